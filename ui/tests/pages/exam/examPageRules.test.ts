// The pure rules of the exam page: the campaign shown after listing, the
// staff filter and a support staff profile, the slot editor's posts, the
// grouping of slots, the notices and the statistics.
import { describe, expect, it } from "vitest";
import {
  autoAssignNotice,
  autoHallwayText,
  busyWindowText,
  filterStaff,
  groupSlots,
  newSlotForm,
  pickCampaign,
  precheckNotice,
  randomSeed,
  shiftLimit,
  slotFormError,
  slotFormOf,
  slotPostRows,
  slotToSave,
  supportStaffProfile,
  tabLabels,
  todayLocal,
  SLOT_FIELDS_ERROR,
} from "../../../src/pages/exam-proctoring/examPageRules";
import { emailItems, NO_EMAIL_RECIPIENTS, staffStats, statTiles } from "../../../src/pages/exam-proctoring/examStatsRules";
import { makeProject } from "../../fakeBridge";
import { room, schoolClass, teacher } from "../../fixtures/records";
import { bundle, campaign, duty, examSlot, post, rules, staff } from "../../fixtures/exam";

describe("campaign shown", () => {
  const list = [campaign({ id: 3 }), campaign({ id: 5 })];
  it.each([
    ["the one asked for", 5, 3, 5],
    ["the current one when the one asked for is gone", 9, 3, 3],
    ["the first when neither is listed", 9, 8, 3],
    ["the first without a wish", null, null, 3],
  ])("%s", (_, requested, current, shown) => {
    expect(pickCampaign(list, requested, current)).toBe(shown);
  });
  it("none without campaigns", () => {
    expect(pickCampaign([], 1, 1)).toBeNull();
  });
  it("names the tabs with their counts", () => {
    expect(Object.values(tabLabels(bundle()))).toEqual([
      "1. Nhân sự coi thi (3)",
      "2. Lịch thi & Phòng (2 ca)",
      "3. Ràng buộc 3 cấp",
      "4. Xếp lịch & Thay thế (4/6)",
      "5. Thống kê, Xuất Excel & Gửi lịch",
    ]);
  });
  it("takes today's local date, not the UTC one", () => {
    // 06:30 in Vietnam on 1 January is still 31 December in UTC.
    const zone = process.env.TZ;
    process.env.TZ = "Asia/Ho_Chi_Minh";
    try {
      expect(todayLocal(new Date(Date.UTC(2026, 11, 31, 23, 30)))).toBe("2027-01-01");
    } finally {
      process.env.TZ = zone;
    }
  });
});

describe("staff", () => {
  const list = [
    staff(1, { code: "GV01", fullName: "Nguyễn Văn Đức", role: "subject_teacher", level: "thcs" }),
    staff(2, { code: "BT01", fullName: "Lê Hoa", role: "boarding_teacher", level: "tieu_hoc", note: "bán trú khu A" }),
  ];
  it.each([
    ["a name without accents", { query: "duc", role: "", level: "" }, [1]],
    ["a note", { query: "khu a", role: "", level: "" }, [2]],
    ["a role", { query: "", role: "boarding_teacher", level: "" }, [2]],
    ["a level", { query: "", role: "", level: "thcs" }, [1]],
    ["nothing", { query: "", role: "", level: "" }, [1, 2]],
  ])("filters by %s", (_, filter, ids) => {
    expect(filterStaff(list, filter).map((s) => s.id)).toEqual(ids);
  });

  it("gives a support profile without a code the next NV number", () => {
    const item = supportStaffProfile({ code: " ", fullName: "  Trần Bảo ", role: "foreign_teacher", level: "all", maxShifts: "40", note: " x " }, 7, 12);
    expect(item).toMatchObject({ id: 0, campaignId: 7, teacherId: null, code: "NV13", fullName: "Trần Bảo", maxShifts: 30, allowForeignEnglish: true, note: "x", busyWindows: [] });
  });
  it("refuses a support profile without a name", () => {
    expect(supportStaffProfile({ code: "A", fullName: " ", role: "staff", level: "thcs", maxShifts: "", note: "" }, 1, 0)).toBeNull();
  });
  it.each([
    ["", null],
    ["abc", null],
    ["0", 1],
    ["5", 5],
    ["99", 30],
  ])("a shift limit typed %j is %j", (text, limit) => {
    expect(shiftLimit(text)).toBe(limit);
  });
  it.each([
    [{ date: "2026-10-20", startTime: "07:00", endTime: "09:00" }, "20/10/2026 (07:00 – 09:00)"],
    [{ date: "2026-10-20", startTime: "07:00", endTime: "" }, "20/10/2026 (Cả ngày)"],
    [{ date: "2026-10-20" }, "20/10/2026 (Cả ngày)"],
  ])("a busy window %j reads %s", (w, text) => {
    expect(busyWindowText(w)).toBe(text);
  });
});

describe("slot editor", () => {
  const school = makeProject({
    rooms: [room({ id: 1, code: "P101", name: "Phòng 101" }), room({ id: 2, code: "P102", name: "6A1" })],
    classes: [schoolClass({ id: 4, name: "6A1", defaultRoomId: 2 })],
  });

  it("starts a new slot on the campaign's buffer and the fixed defaults", () => {
    expect(newSlotForm(campaign({ id: 2, defaultBufferMinutes: 20 }), "2026-10-01")).toEqual({
      slot: expect.objectContaining({ id: 0, campaignId: 2, date: "2026-10-01", session: 0, startTime: "08:00", endTime: "09:00", bufferMinutes: 20, level: "thcs", grade: 6, subjectId: null, subjectName: "", durationMinutes: 60, proctorsPerRoom: 2, standbyCount: 1 }),
      roomIds: [],
      looseRooms: [],
      hallwayText: "",
    });
  });

  it.each([
    [0, "Hành lang Khu 1"],
    [3, "Hành lang Khu 1"],
    [4, "Hành lang Khu 1; Hành lang Khu 2"],
    [7, "Hành lang Khu 1; Hành lang Khu 2; Hành lang Khu 3"],
  ])("%i rooms give the hallways %s", (rooms, text) => {
    expect(autoHallwayText(rooms)).toBe(text);
  });

  it.each([
    [{ date: "" }, SLOT_FIELDS_ERROR],
    [{ startTime: "" }, SLOT_FIELDS_ERROR],
    [{ endTime: "" }, SLOT_FIELDS_ERROR],
    [{ subjectName: "  " }, SLOT_FIELDS_ERROR],
    [{ subjectName: "Toán" }, null],
  ])("checks %j", (fields, error) => {
    const form = newSlotForm(campaign(), "2026-10-01");
    expect(slotFormError({ ...form, slot: { ...form.slot, subjectName: "Văn", ...fields } })).toBe(error);
  });

  it("rebuilds the posts in the order the rooms were chosen, a missing room by its id", () => {
    const form = newSlotForm(campaign(), "2026-10-01");
    const { slot, positions } = slotToSave(
      { slot: { ...form.slot, id: 8, subjectName: " Toán ", standbyCount: 2, requiresItTech: true }, roomIds: [2, 1, 99], looseRooms: [], hallwayText: "Khu A;\nKhu B; " },
      school,
    );
    expect(slot.subjectName).toBe("Toán");
    expect(positions.map((p) => [p.sortOrder, p.positionType, p.label, p.roomId, p.classId, p.slotId])).toEqual([
      [0, "gt1", "P102", 2, 4, 8],
      [1, "gt2", "P102", 2, 4, 8],
      [2, "gt1", "P101 — Phòng 101", 1, null, 8],
      [3, "gt2", "P101 — Phòng 101", 1, null, 8],
      [4, "gt1", "P#99", 99, null, 8],
      [5, "gt2", "P#99", 99, null, 8],
      [6, "hallway", "Khu A", null, null, 8],
      [7, "hallway", "Khu B", null, null, 8],
      [8, "standby", "Dự phòng 1", null, null, 8],
      [9, "standby", "Dự phòng 2", null, null, 8],
      [10, "it_tech", "Trực kỹ thuật phòng máy", null, null, 8],
    ]);
  });

  it("one invigilator gives GT1 posts only", () => {
    const form = newSlotForm(campaign(), "2026-10-01");
    const { positions } = slotToSave({ slot: { ...form.slot, proctorsPerRoom: 1, standbyCount: 0 }, roomIds: [1], looseRooms: [], hallwayText: "" }, school);
    expect(positions.map((p) => p.positionType)).toEqual(["gt1"]);
  });

  it("loads a slot's distinct rooms and hallway labels back into the editor", () => {
    const b = bundle();
    const form = slotFormOf(b.slots[1], [...b.positions, post(30, 2, "hallway", "Khu 2", 9)]);
    expect(form.roomIds).toEqual([1, 2]);
    expect(form.looseRooms).toEqual([]);
    expect(form.hallwayText).toBe("Hành lang Khu 1; Khu 2");
  });

  it("keeps an imported room the project does not know when the slot is edited and saved", () => {
    const b = bundle();
    const positions = [post(40, 2, "gt1", "P999", 0), post(41, 2, "gt2", "P999", 1), post(42, 2, "gt1", "P101", 2, { roomId: 1 })];
    const form = slotFormOf(b.slots[1], positions);
    expect([form.roomIds, form.looseRooms]).toEqual([[1], ["P999"]]);
    expect(slotToSave(form, school).positions.map((p) => `${p.positionType}:${p.label}:${p.roomId}`).slice(0, 4)).toEqual([
      "gt1:P101 — Phòng 101:1",
      "gt2:P101 — Phòng 101:1",
      "gt1:P999:null",
      "gt2:P999:null",
    ]);
  });
});

describe("slots and posts", () => {
  it("groups slots by date and session in slot order", () => {
    const slots = [examSlot(1, { date: "2026-10-21" }), examSlot(2, { session: 1, startTime: "14:00" }), examSlot(3, { startTime: "07:00" }), examSlot(4, { startTime: "09:00" })];
    expect(groupSlots(slots).map((g) => [g.date, g.session, g.slots.map((s) => s.id)])).toEqual([
      ["2026-10-20", 0, [3, 4]],
      ["2026-10-20", 1, [2]],
      ["2026-10-21", 0, [1]],
    ]);
  });

  it("puts a slot's rooms into rows with GT1 and GT2, the rest apart", () => {
    const { rooms, others } = slotPostRows(2, bundle().positions);
    expect(rooms.map((r) => [r.label, r.gt1?.id ?? null, r.gt2?.id ?? null])).toEqual([
      ["P101", 10, 11],
      ["P102", 12, null],
    ]);
    expect(others.map((p) => p.id)).toEqual([13, 14]);
  });
});

describe("notices", () => {
  it.each([
    [[], "success", "Pre-check đạt: đủ quân số và không trùng phòng thi."],
    [[{ severity: "warning", category: "Quân số", message: "m" }], "success", "Pre-check đạt: đủ quân số và không trùng phòng thi."],
    [
      [
        { severity: "error", category: "Quân số", message: "a" },
        { severity: "warning", category: "Phòng", message: "b" },
      ],
      "error",
      "Pre-check phát hiện 2 vấn đề cần xử lý.",
    ],
  ])("pre-check %j", (issues, type, text) => {
    expect(precheckNotice(issues)).toEqual({ type, text });
  });

  it.each([
    [{ assignedPositions: 6, totalPositions: 6, lockedKept: 1, relaxedCount: 0, unassignedPositions: 0 }, "success", "Đã xếp 6/6 vị trí (giữ nguyên 1 ô khóa)."],
    [{ assignedPositions: 5, totalPositions: 6, lockedKept: 0, relaxedCount: 2, unassignedPositions: 1 }, "info", "Đã xếp 5/6 vị trí (giữ nguyên 0 ô khóa, nới lỏng tạm 2 ô)."],
  ])("automatic assignment %j", (result, type, text) => {
    expect(autoAssignNotice(result)).toEqual({ type, text });
  });

  it.each([
    [0, 1],
    [0.5, 500_000_001],
    [0.9999999999, 1_000_000_000],
  ])("a random draw of %f gives the seed %i", (draw, seed) => {
    expect(randomSeed(() => draw)).toBe(seed);
  });
});

describe("statistics", () => {
  it("flags staff over their shift limit and over the hallway / standby limit", () => {
    const b = bundle({ assignments: [duty(1, 10, 1), duty(2, 20, 1), duty(3, 13, 2), duty(4, 14, 2)] });
    const combined = staffStats(b);
    expect(combined.map((s) => [s.staff.id, s.counts.total, s.overShifts, s.overHallwayStandby])).toEqual([
      [1, 2, true, false],
      [2, 2, false, true],
      [3, 0, false, false],
    ]);
    const separate = staffStats({ ...b, rules: rules({ combineHallwayStandbyLimit: false }) });
    expect(separate[1].overHallwayStandby).toBe(false);
    expect(combined[2].note).toBe("Miễn coi • Nhờ thay -1");
  });

  it("figures the tiles over staff who are not exempt", () => {
    const stats = staffStats(bundle());
    expect(statTiles(stats, 1)).toEqual({ highest: 2, lowest: 2, average: "2.0", overShifts: 1, overHallwayStandby: 0, substitutions: 1 });
    expect(statTiles([], 0)).toMatchObject({ highest: 0, lowest: 0, average: "0.0" });
  });

  it("mails only staff linked to a teacher with an address", () => {
    const school = makeProject({ teachers: [teacher({ id: 11, email: " an@truong.edu.vn " }), teacher({ id: 12, email: "  " })] });
    const b = bundle({ staffProfiles: [staff(1, { teacherId: 11, fullName: "Trần An" }), staff(2, { teacherId: 12 }), staff(3)] });
    const items = emailItems(school, b);
    expect(items.map((i) => [i.toEmail, i.toName, i.subject])).toEqual([["an@truong.edu.vn", "Trần An", "[Trường THPT Nguyễn Du] Lịch coi thi — Giữa kỳ 1"]]);
    expect(items[0].htmlBody).toContain("Kính gửi Thầy/Cô Trần An (GV1),");
    expect(NO_EMAIL_RECIPIENTS).toBe("Không có nhân sự nào có địa chỉ Email trong danh sách Giáo viên.");
  });
});
