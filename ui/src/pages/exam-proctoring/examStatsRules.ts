// The statistics tab's figures and the e-mail batch of personal notices:
// per staff member his duties by type, substitutions in and out, and
// whether he is over his shift limit or the hallway / standby limit.
import type { EmailItem, ExamCampaignBundle, ExamStaffProfile, ProjectData } from "../../commands/generated";
import { indexBundle } from "../../export/exam/examFormat";
import { buildInvigilationNotice } from "../../export/exam/invigilationNotice";
import { staffCounts, substitutionNotes, type StaffCounts } from "../../export/exam/invigilationWorkbook";

export interface StaffStat {
  staff: ExamStaffProfile;
  counts: StaffCounts;
  overShifts: boolean;
  overHallwayStandby: boolean;
  note: string;
}

export function staffStats(bundle: ExamCampaignBundle): StaffStat[] {
  const index = indexBundle(bundle);
  const combined = bundle.rules.combineHallwayStandbyLimit;
  return bundle.staffProfiles.map((staff) => {
    const counts = staffCounts(staff.id, bundle, index);
    const hallway = counts.byType.hallway;
    const standby = counts.byType.standby;
    return {
      staff,
      counts,
      overShifts: staff.maxShifts != null && counts.total > staff.maxShifts,
      overHallwayStandby: combined ? hallway + standby > 1 : hallway > 1 || standby > 1,
      note: substitutionNotes(staff, counts).join(" • "),
    };
  });
}

export interface StatTiles {
  highest: number;
  lowest: number;
  average: string;
  overShifts: number;
  overHallwayStandby: number;
  substitutions: number;
}

// Highest, lowest and average over the staff who are not exempt (0 when
// there are none); the average with one decimal.
export function statTiles(stats: readonly StaffStat[], substitutions: number): StatTiles {
  const totals = stats.filter((s) => !s.staff.isExempt).map((s) => s.counts.total);
  const sum = totals.reduce((a, b) => a + b, 0);
  return {
    highest: totals.length ? Math.max(...totals) : 0,
    lowest: totals.length ? Math.min(...totals) : 0,
    average: (totals.length ? sum / totals.length : 0).toFixed(1),
    overShifts: stats.filter((s) => s.overShifts).length,
    overHallwayStandby: stats.filter((s) => s.overHallwayStandby).length,
    substitutions,
  };
}

export const NO_EMAIL_RECIPIENTS = "Không có nhân sự nào có địa chỉ Email trong danh sách Giáo viên.";

// One mail per staff member linked to a teacher with an address.
export function emailItems(project: ProjectData, bundle: ExamCampaignBundle): EmailItem[] {
  const items: EmailItem[] = [];
  for (const staff of bundle.staffProfiles) {
    const email = project.teachers.find((t) => t.id === staff.teacherId)?.email.trim() ?? "";
    if (!email) continue;
    const notice = buildInvigilationNotice(project, bundle, staff);
    items.push({ toEmail: email, toName: staff.fullName, subject: notice.subject, htmlBody: notice.html });
  }
  return items;
}
