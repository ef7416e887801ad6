// The pure rules of the exam invigilation page: which campaign is shown,
// the staff filter and a new support staff profile, the slot editor's
// defaults, checks and posts, the grouping of slots by day and session,
// and the notices of the pre-check and the automatic assignment.
import type {
  ExamAutoAssignResult,
  ExamBusyWindow,
  ExamCampaign,
  ExamCampaignBundle,
  ExamPrecheckIssue,
  ExamSlot,
  ExamSlotPosition,
  ExamSlotSaveImpact,
  ExamStaffProfile,
  ProjectData,
} from "../../commands/generated";
import { roomDisplayName, sortedSlots } from "../../export/exam/examFormat";
import { buildSlotPositions, splitHallwayLabels, type PostRoom } from "../../export/exam/slotPositions";
import { matchesQuery } from "../../lib/text";
import type { NoticeType } from "../../store";

export type ExamTab = "staff" | "schedule" | "rules" | "assign" | "stats";

export function tabLabels(bundle: ExamCampaignBundle): Record<ExamTab, string> {
  return {
    staff: `1. Nhân sự coi thi (${bundle.staffProfiles.length})`,
    schedule: `2. Lịch thi & Phòng (${bundle.slots.length} ca)`,
    rules: "3. Ràng buộc 3 cấp",
    assign: `4. Xếp lịch & Thay thế (${bundle.assignments.length}/${bundle.positions.length})`,
    stats: "5. Thống kê, Xuất Excel & Gửi lịch",
  };
}

// The campaign to show after listing: the one asked for when it is listed,
// else the one shown when it still is, else the first.
export function pickCampaign(campaigns: readonly ExamCampaign[], requested: number | null, current: number | null): number | null {
  if (requested !== null && campaigns.some((c) => c.id === requested)) return requested;
  if (current !== null && campaigns.some((c) => c.id === current)) return current;
  return campaigns[0]?.id ?? null;
}

export const campaignOptionLabel = (c: Pick<ExamCampaign, "name" | "isLocked">): string => (c.isLocked ? `${c.name} (Đã khóa)` : c.name);

// Today's local calendar day ("yyyy-mm-dd", the form every exam date is
// kept in): the UTC day is yesterday before 07:00 in Vietnam.
export { todayLocal } from "../../lib/dates";
import { isoToVietnamese } from "../../lib/dates";

// ----- staff ----------------------------------------------------------------

export interface StaffFilter {
  query: string;
  role: string;
  level: string;
}

export function filterStaff(staff: readonly ExamStaffProfile[], filter: StaffFilter): ExamStaffProfile[] {
  return staff.filter(
    (s) =>
      (filter.role === "" || s.role === filter.role) &&
      (filter.level === "" || s.level === filter.level) &&
      matchesQuery(filter.query, [s.code, s.fullName, s.note]),
  );
}

export interface SupportStaffForm {
  code: string;
  fullName: string;
  role: string;
  level: string;
  maxShifts: string;
  note: string;
}

export const emptySupportStaffForm = (): SupportStaffForm => ({ code: "", fullName: "", role: "boarding_teacher", level: "tieu_hoc", maxShifts: "", note: "" });

// A shift limit typed in a field: a whole number from 1 to 30, or none.
export function shiftLimit(text: string): number | null {
  const n = Math.trunc(Number(text.trim()));
  if (text.trim() === "" || !Number.isFinite(n)) return null;
  return Math.min(30, Math.max(1, n));
}

// A support staff member typed by hand; without a code he gets "NV" and
// the next number.  Null when the name is empty.
export function supportStaffProfile(form: SupportStaffForm, campaignId: number, staffCount: number): ExamStaffProfile | null {
  const fullName = form.fullName.trim();
  if (!fullName) return null;
  return {
    id: 0,
    campaignId,
    teacherId: null,
    code: form.code.trim() || `NV${staffCount + 1}`,
    fullName,
    role: form.role,
    level: form.level,
    subjectIds: [],
    isExempt: false,
    maxShifts: shiftLimit(form.maxShifts),
    allowForeignEnglish: form.role === "foreign_teacher",
    busyWindows: [],
    note: form.note.trim(),
  };
}

export function busyWindowText(w: ExamBusyWindow): string {
  const day = isoToVietnamese(w.date);
  return w.startTime && w.endTime ? `${day} (${w.startTime} – ${w.endTime})` : `${day} (Cả ngày)`;
}

// ----- slots -----------------------------------------------------------------

export interface SlotForm {
  slot: ExamSlot;
  roomIds: number[];
  // Room labels of posts without a project room (an imported room code the
  // project does not know): kept, so editing the slot does not drop them.
  looseRooms: string[];
  hallwayText: string;
}

export function newSlotForm(campaign: Pick<ExamCampaign, "id" | "defaultBufferMinutes">, today: string): SlotForm {
  return {
    slot: {
      id: 0,
      campaignId: campaign.id,
      date: today,
      session: 0,
      startTime: "08:00",
      endTime: "09:00",
      bufferMinutes: campaign.defaultBufferMinutes,
      level: "thcs",
      grade: 6,
      subjectId: null,
      subjectName: "",
      durationMinutes: 60,
      proctorsPerRoom: 2,
      standbyCount: 1,
      requiresListeningEnglish: false,
      requiresItTech: false,
      note: "",
    },
    roomIds: [],
    looseRooms: [],
    hallwayText: "",
  };
}

// An existing slot in the editor: the distinct rooms of its invigilator
// posts and its hallway labels.
export function slotFormOf(slot: ExamSlot, positions: readonly ExamSlotPosition[]): SlotForm {
  const own = positions.filter((p) => p.slotId === slot.id).sort((a, b) => a.sortOrder - b.sortOrder);
  const roomIds: number[] = [];
  const looseRooms: string[] = [];
  for (const p of own) {
    if (p.positionType !== "gt1" && p.positionType !== "gt2") continue;
    if (p.roomId != null && !roomIds.includes(p.roomId)) roomIds.push(p.roomId);
    if (p.roomId == null && !looseRooms.includes(p.label)) looseRooms.push(p.label);
  }
  return {
    slot: { ...slot },
    roomIds,
    looseRooms,
    hallwayText: own
      .filter((p) => p.positionType === "hallway")
      .map((p) => p.label)
      .join("; "),
  };
}

// One hallway invigilator per three rooms, at least one.
export function autoHallwayText(roomCount: number): string {
  const count = Math.max(1, Math.ceil(roomCount / 3));
  return Array.from({ length: count }, (_, i) => `Hành lang Khu ${i + 1}`).join("; ");
}

export const SLOT_FIELDS_ERROR = "Vui lòng nhập đủ Ngày thi, Giờ bắt đầu, Giờ kết thúc và Môn thi.";

export function slotFormError(form: SlotForm): string | null {
  const s = form.slot;
  return !s.date || !s.startTime || !s.endTime || !s.subjectName.trim() ? SLOT_FIELDS_ERROR : null;
}

// The slot as saved (subject name trimmed) and its posts rebuilt from the
// chosen rooms, in the order they were chosen, then the rooms kept by label.
export function slotToSave(form: SlotForm, project: Pick<ProjectData, "rooms" | "classes">): { slot: ExamSlot; positions: ExamSlotPosition[] } {
  const rooms: PostRoom[] = form.roomIds.map((id) => {
    const room = project.rooms.find((r) => r.id === id);
    return {
      roomId: id,
      label: room ? roomDisplayName(room, project.classes) : `P#${id}`,
      classId: project.classes.find((c) => c.defaultRoomId === id)?.id ?? null,
    };
  });
  for (const label of form.looseRooms) rooms.push({ roomId: null, label, classId: null });
  const slot = { ...form.slot, subjectName: form.slot.subjectName.trim() };
  const positions = buildSlotPositions(
    {
      rooms,
      proctorsPerRoom: slot.proctorsPerRoom,
      hallwayLabels: splitHallwayLabels(form.hallwayText),
      standbyCount: slot.standbyCount,
      itTech: slot.requiresItTech === true,
    },
    slot.id,
  );
  return { slot, positions };
}

// The question before a slot's save that would drop part of its plan, from
// the back end's counts; none when nothing would go.
export function slotDropQuestion(impact: Pick<ExamSlotSaveImpact, "droppedAssignments" | "droppedPinned" | "droppedSubstitutions">): string | null {
  if (impact.droppedAssignments === 0 && impact.droppedSubstitutions === 0) return null;
  const parts: string[] = [];
  if (impact.droppedAssignments > 0) {
    const pinned = impact.droppedPinned > 0 ? ` (${impact.droppedPinned} ô đã ghim)` : "";
    parts.push(`${impact.droppedAssignments} phân công giám thị${pinned}`);
  }
  if (impact.droppedSubstitutions > 0) parts.push(`${impact.droppedSubstitutions} lượt trong nhật ký thay thế`);
  return `Thay đổi phòng hoặc vị trí của khung giờ này sẽ gỡ ${parts.join(" và ")}. Các vị trí giữ nguyên vẫn giữ phân công. Vẫn lưu?`;
}

export interface SlotGroup {
  date: string;
  session: number;
  slots: ExamSlot[];
}

// Slots in exam-slot order, grouped by date and session.
export function groupSlots(slots: readonly ExamSlot[]): SlotGroup[] {
  const groups: SlotGroup[] = [];
  for (const slot of sortedSlots(slots)) {
    const last = groups[groups.length - 1];
    if (last && last.date === slot.date && last.session === slot.session) last.slots.push(slot);
    else groups.push({ date: slot.date, session: slot.session, slots: [slot] });
  }
  return groups;
}

// ----- assignment ------------------------------------------------------------

export interface Notice {
  type: NoticeType;
  text: string;
}

export function precheckNotice(issues: readonly ExamPrecheckIssue[]): Notice {
  const errors = issues.filter((i) => i.severity === "error").length;
  if (errors === 0) return { type: "success", text: "Pre-check đạt: đủ quân số và không trùng phòng thi." };
  return { type: "error", text: `Pre-check phát hiện ${issues.length} vấn đề cần xử lý.` };
}

export function autoAssignNotice(result: Pick<ExamAutoAssignResult, "assignedPositions" | "totalPositions" | "lockedKept" | "relaxedCount" | "unassignedPositions">): Notice {
  const relaxed = result.relaxedCount > 0 ? `, nới lỏng tạm ${result.relaxedCount} ô` : "";
  return {
    type: result.unassignedPositions === 0 ? "success" : "info",
    text: `Đã xếp ${result.assignedPositions}/${result.totalPositions} vị trí (giữ nguyên ${result.lockedKept} ô khóa${relaxed}).`,
  };
}

// "Xếp lại ngẫu nhiên": a whole seed from 1 to 1,000,000,000.
export function randomSeed(random: () => number = Math.random): number {
  return 1 + Math.min(999_999_999, Math.floor(random() * 1_000_000_000));
}

// A slot's invigilator rooms as table rows, and its other posts.
export interface RoomRow {
  label: string;
  gt1: ExamSlotPosition | null;
  gt2: ExamSlotPosition | null;
}

export function slotPostRows(slotId: number, positions: readonly ExamSlotPosition[]): { rooms: RoomRow[]; others: ExamSlotPosition[] } {
  const own = positions.filter((p) => p.slotId === slotId).sort((a, b) => a.sortOrder - b.sortOrder || a.id - b.id);
  const rooms: RoomRow[] = [];
  const others: ExamSlotPosition[] = [];
  for (const p of own) {
    if (p.positionType !== "gt1" && p.positionType !== "gt2") {
      others.push(p);
      continue;
    }
    let row = rooms.find((r) => r.label === p.label);
    if (!row) {
      row = { label: p.label, gt1: null, gt2: null };
      rooms.push(row);
    }
    if (p.positionType === "gt1" && !row.gt1) row.gt1 = p;
    if (p.positionType === "gt2" && !row.gt2) row.gt2 = p;
  }
  return { rooms, others };
}
