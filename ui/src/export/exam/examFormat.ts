// The small rules every exam output shares: labels of roles, levels and
// post types, the arrival time before a slot, the date as a Vietnamese
// reader writes it, the one order of exam slots, and the campaign's file
// names.  The page, the three workbooks and the e-mail notice all use these,
// so a slot reads the same on screen, on paper and in a mailbox.
import type { ExamCampaign, ExamCampaignBundle, ExamSlot, ExamSlotPosition, ExamStaffProfile, ProjectData, Room, SchoolClass } from "../../commands/generated";
import { classNameSet, codeNameLabel } from "../../lib/labels";
import { EXAM_LEVEL_LABELS, EXAM_POST_LABELS, EXAM_STAFF_ROLE_LABELS } from "../../lib/vocabulary";

export const POST_TYPES = ["gt1", "gt2", "hallway", "standby", "it_tech"] as const;
export type PostType = (typeof POST_TYPES)[number];

export const roleLabel = (code: string): string => EXAM_STAFF_ROLE_LABELS[code] ?? code;
export const levelLabel = (code: string): string => EXAM_LEVEL_LABELS[code] ?? code;
export const postLabel = (code: string): string => EXAM_POST_LABELS[code] ?? code;

const two = (n: number) => String(n).padStart(2, "0");

// The time the invigilators must be there to take the papers: the start
// minus the buffer, never before midnight.  A start written some other way
// is shown as it is, since guessing at it would print a wrong time.
export function arrivalTime(startTime: string, bufferMinutes: number): string {
  const match = /^(\d{1,2}):(\d{2})$/.exec(startTime);
  if (!match) return startTime;
  const minutes = Math.max(0, Number(match[1]) * 60 + Number(match[2]) - bufferMinutes);
  return `${two(Math.floor(minutes / 60))}:${two(minutes % 60)}`;
}

// "2026-10-20" reads "20/10/2026"; anything else stays as typed.
export function displayDate(date: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  return match ? `${match[3]}/${match[2]}/${match[1]}` : date;
}

export const sessionWord = (session: number): string => (session === 0 ? "Sáng" : "Chiều");

// Plain text comparison (not the locale's), so the order is the same on
// every machine: "2026-10-20" before "2026-10-21", "07:30" before "08:00".
function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

export function compareSlots(a: ExamSlot, b: ExamSlot): number {
  return compareText(a.date, b.date) || a.session - b.session || compareText(a.startTime, b.startTime);
}

export function sortedSlots(slots: readonly ExamSlot[]): ExamSlot[] {
  return [...slots].sort(compareSlots);
}

// "THCS — Khối 8" in the schedule workbook, "THCS K8" elsewhere; the grade
// only when there is one.
export function levelGradeText(level: string, grade: number, separator: " — Khối " | " K" = " K"): string {
  return grade > 0 ? `${levelLabel(level)}${separator}${grade}` : levelLabel(level);
}

// A room as the print pages name it: the code, or code and name when the
// name says more (and is not just a class's name).
export function roomDisplayName(room: Pick<Room, "code" | "name">, classes: readonly Pick<SchoolClass, "code" | "name">[]): string {
  return codeNameLabel(room, classNameSet(classes));
}

// Every run of characters that is not a letter, a digit, "_" or "-"
// becomes one "_": "Giữa kỳ 1 / 2026" gives "Giữa_kỳ_1_2026".
export function fileSafeName(name: string): string {
  return name.normalize("NFC").replace(/[^\p{L}\p{N}_-]+/gu, "_");
}

export const EXAM_TEMPLATE_FILE = "Mau_LichThi_Kestrova.xlsx";
export const scheduleWorkbookName = (campaign: Pick<ExamCampaign, "name">): string => `LichKiemTra_${fileSafeName(campaign.name)}.xlsx`;
export const invigilationWorkbookName = (campaign: Pick<ExamCampaign, "name">): string => `LichCoiThi_${fileSafeName(campaign.name)}.xlsx`;

// "{school} • Năm học {year} • {semester}", the campaign's year and semester
// before the school's.
export function examSubtitle(project: Pick<ProjectData, "schoolInfo">, campaign: Pick<ExamCampaign, "schoolYear" | "semester">): string {
  const info = project.schoolInfo;
  return `${info.name} • Năm học ${campaign.schoolYear || info.schoolYear} • ${campaign.semester || info.semester}`;
}

export const staffText = (staff: Pick<ExamStaffProfile, "fullName" | "code">): string => `${staff.fullName} (${staff.code})`;

// Look-ups over one bundle, built once per output.
export interface BundleIndex {
  slotById: Map<number, ExamSlot>;
  positionById: Map<number, ExamSlotPosition>;
  staffById: Map<number, ExamStaffProfile>;
  // The staff on each post.
  staffOfPosition: Map<number, ExamStaffProfile>;
  // Each slot's posts in their order.
  positionsOfSlot: Map<number, ExamSlotPosition[]>;
}

export function indexBundle(bundle: ExamCampaignBundle): BundleIndex {
  const slotById = new Map(bundle.slots.map((s) => [s.id, s]));
  const positionById = new Map(bundle.positions.map((p) => [p.id, p]));
  const staffById = new Map(bundle.staffProfiles.map((s) => [s.id, s]));
  const staffOfPosition = new Map<number, ExamStaffProfile>();
  for (const a of bundle.assignments) {
    const staff = staffById.get(a.staffId);
    if (staff) staffOfPosition.set(a.positionId, staff);
  }
  const positionsOfSlot = new Map<number, ExamSlotPosition[]>();
  for (const p of [...bundle.positions].sort((a, b) => a.sortOrder - b.sortOrder || a.id - b.id)) {
    const list = positionsOfSlot.get(p.slotId) ?? [];
    list.push(p);
    positionsOfSlot.set(p.slotId, list);
  }
  return { slotById, positionById, staffById, staffOfPosition, positionsOfSlot };
}

// The distinct labels of a slot's invigilator posts, in post order: the
// rooms of the slot.
export function roomLabelsOf(positions: readonly ExamSlotPosition[]): string[] {
  const labels: string[] = [];
  for (const p of positions) {
    if ((p.positionType === "gt1" || p.positionType === "gt2") && !labels.includes(p.label)) labels.push(p.label);
  }
  return labels;
}

// One staff member's assignments whose post and slot exist, in slot order.
export interface StaffDuty {
  slot: ExamSlot;
  position: ExamSlotPosition;
}

export function dutiesOf(staffId: number, bundle: ExamCampaignBundle, index: BundleIndex = indexBundle(bundle)): StaffDuty[] {
  const duties: StaffDuty[] = [];
  for (const a of bundle.assignments) {
    if (a.staffId !== staffId) continue;
    const position = index.positionById.get(a.positionId);
    const slot = position ? index.slotById.get(position.slotId) : undefined;
    if (position && slot) duties.push({ slot, position });
  }
  return duties.sort((x, y) => compareSlots(x.slot, y.slot) || x.position.sortOrder - y.position.sortOrder);
}
