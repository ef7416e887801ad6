// One invigilator's personal notice: its subject, its plain text, and the
// e-mail body that wraps the text with every special character escaped.
import type { ExamCampaignBundle, ExamStaffProfile, ProjectData } from "../../commands/generated";
import { arrivalTime, displayDate, dutiesOf, levelGradeText, postLabel, sessionWord } from "./examFormat";

export interface InvigilationNotice {
  subject: string;
  text: string;
  html: string;
}

function escapeText(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

export function buildInvigilationNotice(
  project: Pick<ProjectData, "schoolInfo">,
  bundle: ExamCampaignBundle,
  staff: ExamStaffProfile,
): InvigilationNotice {
  const school = project.schoolInfo.name;
  const campaign = bundle.campaign;
  const lines = [
    `Kính gửi Thầy/Cô ${staff.fullName} (${staff.code}),`,
    `${school} trân trọng thông báo lịch coi thi đợt "${campaign.name}" (${campaign.schoolYear || project.schoolInfo.schoolYear}):`,
    "",
  ];
  const duties = dutiesOf(staff.id, bundle);
  if (duties.length === 0) lines.push("Hiện chưa có phân công ca coi thi nào trong đợt này.");
  duties.forEach(({ slot, position }, i) => {
    lines.push(
      `${i + 1}. Ngày ${displayDate(slot.date)} (${sessionWord(slot.session)} ${slot.startTime}–${slot.endTime}, ` +
        `có mặt nhận đề: ${arrivalTime(slot.startTime, slot.bufferMinutes)}) — ${slot.subjectName} ` +
        `(${levelGradeText(slot.level, slot.grade)}) — Vị trí: ${position.label} [${postLabel(position.positionType)}]`,
    );
  });
  lines.push("", "Trân trọng cảm ơn Thầy/Cô.");
  const text = lines.join("\n");
  const html =
    `<div style="font-family: Arial, sans-serif; font-size: 14px; line-height: 1.6; color: #1e293b;">` +
    `${escapeText(text).replace(/\n/g, "<br>")}</div>`;
  return { subject: `[${school}] Lịch coi thi — ${campaign.name}`, text, html };
}
