// The exam page drawn in jsdom on a fake back end: the empty state, the
// assignment tab's posts and a choice by hand that locks the post, a locked
// campaign, a support staff member without a code, the slot editor's save,
// and the schedule import that saves all rows or none.
import ExcelJS from "exceljs";
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { ExamCampaignBundle, ExamSlot } from "../../../src/commands/generated";
import { workbookBytes } from "../../../src/export/excel/timetableWorkbook";
import ExamProctoringPage from "../../../src/pages/exam-proctoring/ExamProctoringPage";
import { appStore } from "../../../src/store";
import { FakeBridge, makeProject } from "../../fakeBridge";
import { room, teacher } from "../../fixtures/records";
import { bundle as makeBundle, campaign } from "../../fixtures/exam";
import { container, root, mountContainer, unmountContainer } from "../../helpers/dom";

beforeEach(() => {
  mountContainer();
  appStore.setState({ project: makeProject({ rooms: [room({ id: 1, code: "P101", name: "P101" }), room({ id: 2, code: "P102", name: "P102" })] }), toast: null });
});

afterEach(() => {
  unmountContainer();
  appStore.setState({ project: null, toast: null });
});

const settle = () => act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
const everywhere = () => document.body;
const button = (text: string) => [...everywhere().querySelectorAll("button")].find((b) => b.textContent?.trim() === text) as HTMLButtonElement | undefined;
const click = async (el: Element | null | undefined) => {
  expect(el).toBeTruthy();
  await act(async () => (el as HTMLElement).click());
  await settle();
};
const type = (el: Element | null, value: string) =>
  act(() => {
    const input = el as HTMLInputElement;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });

// A back end holding one bundle that the exam commands answer.
function backEnd(current: ExamCampaignBundle | null) {
  const state = { bundle: current };
  const bridge = new FakeBridge()
    .on("list_exam_campaigns_cmd", () => (state.bundle ? [state.bundle.campaign] : []))
    .on("load_exam_campaign_bundle_cmd", () => state.bundle)
    .on("set_exam_assignment_cmd", (args) => {
      const b = state.bundle!;
      b.assignments = [...b.assignments.filter((a) => a.positionId !== args.positionId), { id: 99, campaignId: 1, positionId: args.positionId as number, staffId: args.staffId as number, isLocked: args.isLocked as boolean, assignedByAuto: false }];
      return b;
    })
    .on("find_exam_candidates_cmd", () => [
      { staffId: 3, code: "GV3", fullName: "Phạm Chi", role: "subject_teacher", level: "thcs", currentShifts: 0, isStandbyInSlot: false, eligible: false, reason: "Miễn coi thi" },
      { staffId: 2, code: "GV2", fullName: "Lê Bình", role: "subject_teacher", level: "thcs", currentShifts: 2, isStandbyInSlot: true, eligible: true, reason: "Phù hợp" },
    ])
    .on("upsert_exam_staff_profile_cmd", () => state.bundle);
  return { bridge, state };
}

async function draw(bridge: FakeBridge) {
  await act(async () => root.render(<ExamProctoringPage commands={bridge.client()} />));
  await settle();
}

describe("exam page", () => {
  it("asks for a first campaign when the file has none", async () => {
    const { bridge } = backEnd(null);
    await draw(bridge);
    expect(container.textContent).toContain("Chưa có đợt thi nào trong tệp dự án này");
    expect(button("Tạo đợt thi đầu tiên")).toBeTruthy();
  });

  it("shows the posts of each slot and locks a post chosen by hand", async () => {
    const { bridge } = backEnd(makeBundle());
    await draw(bridge);
    expect(container.textContent).toContain("4. Xếp lịch & Thay thế (4/6)");
    expect(container.textContent).toContain("Ngày 20/10/2026 — Buổi Chiều");
    expect(container.querySelector('[data-exam-post="Toán/gt1/P101"]')?.textContent).toContain("Trần An (GV1)");
    const empty = container.querySelector('[data-exam-post="Toán/gt1/P102"] button');
    expect(empty?.textContent).toBe("Chưa xếp — bấm chọn");
    await click(empty);
    const dialog = everywhere().querySelector("[data-exam-candidates]")!;
    expect(dialog.textContent).toContain("Dự phòng ca này");
    const choices = [...dialog.querySelectorAll("li button")] as HTMLButtonElement[];
    expect(choices.map((b) => b.disabled)).toEqual([true, false]);
    await click(choices[1]);
    const call = bridge.calls.find((c) => c.name === "set_exam_assignment_cmd")!;
    expect(call.args).toEqual({ campaignId: 1, positionId: 12, staffId: 2, isLocked: true });
    expect(appStore.getState().toast).toEqual({ type: "success", text: "Đã gán & ghim Lê Bình." });
    expect(container.querySelector('[data-exam-post="Toán/gt1/P102"]')?.textContent).toContain("Lê Bình (GV2)");
  });

  it("lists the pre-check, runs the automatic assignment on seed 42 and a random seed with the relax switch, and shows its warnings", async () => {
    const { bridge, state } = backEnd(makeBundle());
    bridge
      .on("precheck_exam_campaign_cmd", () => [{ severity: "error", slotId: 2, category: "Quân số", message: "Thiếu 1 giám thị" }])
      .on("auto_assign_exam_campaign_cmd", () => ({ totalPositions: 6, assignedPositions: 5, unassignedPositions: 1, lockedKept: 1, relaxedCount: 0, warnings: ["Ca Toán thiếu GT2"], bundle: state.bundle }))
      .on("clear_unlocked_exam_assignments_cmd", () => state.bundle);
    await draw(bridge);
    await click(button("Pre-check quân số"));
    expect(container.querySelector("[data-exam-issues]")?.textContent).toBe("Kết quả Pre-check quân số (1)[Quân số] Thiếu 1 giám thị");
    expect(appStore.getState().toast).toEqual({ type: "error", text: "Pre-check phát hiện 1 vấn đề cần xử lý." });
    await click(button("Xếp tự động"));
    expect(appStore.getState().toast).toEqual({ type: "info", text: "Đã xếp 5/6 vị trí (giữ nguyên 1 ô khóa)." });
    expect(container.textContent).toContain("Lưu ý từ lần xếp gần nhất (1):Ca Toán thiếu GT2");
    await click(container.querySelector('button[role="switch"]'));
    await click(button("Xếp lại ngẫu nhiên"));
    const runs = bridge.calls.filter((c) => c.name === "auto_assign_exam_campaign_cmd").map((c) => c.args);
    expect(runs[0]).toEqual({ campaignId: 1, seed: 42, allowRelaxDeficit: false });
    expect(runs[1].allowRelaxDeficit).toBe(true);
    expect(Number.isInteger(runs[1].seed) && (runs[1].seed as number) >= 1 && (runs[1].seed as number) <= 1_000_000_000).toBe(true);
    await click(button("Xóa ô chưa khóa"));
    expect(bridge.namesCalled()).not.toContain("clear_unlocked_exam_assignments_cmd");
    await click(button("Xác nhận xóa"));
    expect(bridge.namesCalled()).toContain("clear_unlocked_exam_assignments_cmd");
    expect(appStore.getState().toast?.text).toBe("Đã xóa các phân công chưa khóa.");
  });

  it("draws the statistics and mails the notices with the typed account, refusing a missing password", async () => {
    appStore.setState({ project: makeProject({ teachers: [teacher({ id: 7, email: "an@truong.edu.vn" })] }) });
    const b = makeBundle();
    b.staffProfiles[0].teacherId = 7;
    const { bridge } = backEnd(b);
    bridge.on("send_email_batch_cmd", () => ({ sent: 1, failed: 0, message: "Đã gửi 1/1 email." }));
    await draw(bridge);
    await click(container.querySelector('[data-page-tab="stats"]'));
    expect(container.textContent).toContain("2 / 2 ca");
    expect(container.textContent).toContain("Nhật ký thay thế đột xuất (1)");
    expect(container.querySelector('[data-exam-stat="GV3"]')?.textContent).toContain("Miễn coi • Nhờ thay -1");
    expect(container.querySelector('[data-exam-stat="GV1"]')?.className).toContain("bg-amber-50");
    await click(button("Gửi Email cá nhân"));
    type(everywhere().querySelector("#exam-smtp-user"), "phongdaotao@truong.edu.vn");
    await click(button("Gửi hàng loạt"));
    expect(appStore.getState().toast).toEqual({ type: "error", text: "Vui lòng nhập đủ máy chủ SMTP, email và mật khẩu ứng dụng." });
    type(everywhere().querySelector("#exam-smtp-password"), "mat-khau");
    await click(button("Gửi hàng loạt"));
    const call = bridge.calls.find((c) => c.name === "send_email_batch_cmd")!;
    const payload = call.args.payload as { smtpHost: string; smtpPort: number; username: string; fromName: string; items: { toEmail: string }[] };
    expect([payload.smtpHost, payload.smtpPort, payload.username, payload.fromName]).toEqual(["smtp.gmail.com", 587, "phongdaotao@truong.edu.vn", "Trường THPT Nguyễn Du"]);
    expect(payload.items.map((i) => i.toEmail)).toEqual(["an@truong.edu.vn"]);
    expect(appStore.getState().toast).toEqual({ type: "success", text: "Đã gửi 1/1 email." });
  });

  it("keeps the pre-check but not the assignment buttons of a locked campaign", async () => {
    const { bridge } = backEnd(makeBundle({ campaign: campaign({ isLocked: true }) }));
    await draw(bridge);
    expect(button("Đã chốt khóa")).toBeTruthy();
    expect(button("Pre-check quân số")?.disabled).toBe(false);
    for (const text of ["Xếp tự động", "Xếp lại ngẫu nhiên", "Xóa ô chưa khóa"]) expect(button(text)?.disabled).toBe(true);
    expect((container.querySelector("[data-exam-toggle-lock]") as HTMLButtonElement).disabled).toBe(true);
    await click(container.querySelector('[data-page-tab="schedule"]'));
    expect(button("Nhập lịch thi từ Excel")?.disabled).toBe(true);
    expect(button("Thêm khung giờ thi")?.disabled).toBe(true);
    expect(button("Tải mẫu Excel lịch thi")?.disabled).toBe(false);
    expect([...container.querySelectorAll('[data-exam-slot] button')].every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
  });

  it("keeps the emergency substitution of a locked campaign open: it opens, saves and logs", async () => {
    const { bridge, state } = backEnd(makeBundle({ campaign: campaign({ isLocked: true }) }));
    bridge.on("substitute_exam_proctor_cmd", (args) => {
      const b = state.bundle!;
      b.assignments = b.assignments.map((a) => (a.positionId === args.positionId ? { ...a, staffId: args.substituteStaffId as number, isLocked: true } : a));
      b.substitutions = [
        { id: 2, campaignId: 1, assignmentId: 1, positionId: args.positionId as number, originalStaffId: 1, substituteStaffId: args.substituteStaffId as number, originalStaffName: "Trần An", substituteStaffName: "Lê Bình", reason: args.reason as string, timestamp: "2026-10-20 07:00:00" },
        ...b.substitutions,
      ];
      return { ...b };
    });
    await draw(bridge);
    const substitute = container.querySelector('[data-exam-post="Toán/gt1/P101"] [data-exam-substitute]') as HTMLButtonElement;
    expect(substitute.disabled).toBe(false);
    await click(substitute);
    const dialog = everywhere().querySelector("[data-exam-candidates]")!;
    type(everywhere().querySelector("#exam-sub-reason"), "Ốm đột xuất");
    const choose = dialog.querySelector('[data-exam-candidate="GV2"] button') as HTMLButtonElement;
    expect(choose.textContent).toBe("Chọn coi thay");
    expect(choose.disabled).toBe(false);
    await click(choose);
    const call = bridge.calls.find((c) => c.name === "substitute_exam_proctor_cmd")!;
    expect(call.args).toEqual({ campaignId: 1, positionId: 10, substituteStaffId: 2, reason: "Ốm đột xuất" });
    expect(appStore.getState().toast?.text).toBe("Đã ghi nhận Lê Bình coi thay và cập nhật thống kê.");
    expect(container.querySelector('[data-exam-post="Toán/gt1/P101"]')?.textContent).toContain("Lê Bình (GV2)");
    await click(container.querySelector('[data-page-tab="stats"]'));
    expect(container.textContent).toContain("Nhật ký thay thế đột xuất (2)");
    expect(container.textContent).toContain("Trần An → Lê Bình • P101 [GT1] • Lý do: Ốm đột xuất");
  });

  it("names a deleted staff member of the substitution log as he was", async () => {
    const b = makeBundle();
    b.substitutions = [{ ...b.substitutions[0], originalStaffId: null, originalStaffName: "Ngô Cũ" }];
    const { bridge } = backEnd(b);
    await draw(bridge);
    await click(container.querySelector('[data-page-tab="stats"]'));
    expect(container.textContent).toContain("Ngô Cũ (đã xóa hồ sơ) → Lê Bình");
  });

  it("saves an edited slot at once when nothing of its plan goes, and asks with the back end's counts when some would", async () => {
    const { bridge, state } = backEnd(makeBundle());
    let impact = { droppedAssignments: 0, droppedPinned: 0, droppedSubstitutions: 0 };
    bridge.on("preview_exam_slot_save_cmd", () => impact).on("upsert_exam_slot_with_positions_cmd", () => state.bundle);
    await draw(bridge);
    await click(container.querySelector('[data-page-tab="schedule"]'));
    const edit = () => container.querySelectorAll('[data-exam-slot] button[title="Sửa khung giờ thi"]')[1];
    await click(edit());
    await click(everywhere().querySelector("[data-exam-save-slot]"));
    let saves = bridge.calls.filter((c) => c.name === "upsert_exam_slot_with_positions_cmd");
    expect(saves.map((c) => c.args.allowDrop)).toEqual([false]);
    expect(appStore.getState().toast?.text).toBe("Đã cập nhật khung giờ thi.");

    impact = { droppedAssignments: 2, droppedPinned: 1, droppedSubstitutions: 1 };
    await click(edit());
    await click(everywhere().querySelector("[data-exam-save-slot]"));
    expect(bridge.calls.filter((c) => c.name === "upsert_exam_slot_with_positions_cmd")).toHaveLength(1);
    expect(everywhere().textContent).toContain(
      "Thay đổi phòng hoặc vị trí của khung giờ này sẽ gỡ 2 phân công giám thị (1 ô đã ghim) và 1 lượt trong nhật ký thay thế. Các vị trí giữ nguyên vẫn giữ phân công. Vẫn lưu?",
    );
    await click(button("Vẫn lưu"));
    saves = bridge.calls.filter((c) => c.name === "upsert_exam_slot_with_positions_cmd");
    expect(saves.map((c) => c.args.allowDrop)).toEqual([false, true]);
  });

  it("adds a support staff member without a code as the next NV number", async () => {
    const { bridge } = backEnd(makeBundle());
    await draw(bridge);
    await click(container.querySelector('[data-page-tab="staff"]'));
    await click(container.querySelector("[data-exam-add-staff]"));
    type(everywhere().querySelector("#exam-staff-name"), "Đỗ Thu");
    await click(button("Thêm"));
    const call = bridge.calls.find((c) => c.name === "upsert_exam_staff_profile_cmd")!;
    expect(call.args.item).toMatchObject({ id: 0, code: "NV4", fullName: "Đỗ Thu", role: "boarding_teacher", level: "tieu_hoc" });
    expect(appStore.getState().toast?.text).toBe('Đã thêm nhân sự "Đỗ Thu".');
  });

  it("saves a new slot with the posts of its chosen rooms", async () => {
    const { bridge, state } = backEnd(makeBundle({ slots: [], positions: [], assignments: [] }));
    bridge.on("upsert_exam_slot_with_positions_cmd", () => state.bundle);
    await draw(bridge);
    await click(container.querySelector('[data-page-tab="schedule"]'));
    expect(container.textContent).toContain("Chưa có khung giờ thi nào.");
    await click(container.querySelector("[data-exam-add-slot]"));
    await click(everywhere().querySelector("[data-exam-save-slot]"));
    expect(appStore.getState().toast).toEqual({ type: "error", text: "Vui lòng nhập đủ Ngày thi, Giờ bắt đầu, Giờ kết thúc và Môn thi." });
    type(everywhere().querySelector("#exam-slot-name"), "Ngữ văn");
    await click(everywhere().querySelector('[data-exam-room="P102"]'));
    await click(button("Tự sinh theo tỷ lệ 3 phòng / 1 GT"));
    await click(everywhere().querySelector("[data-exam-save-slot]"));
    const call = bridge.calls.find((c) => c.name === "upsert_exam_slot_with_positions_cmd")!;
    expect(call.args.slot).toMatchObject({ id: 0, subjectName: "Ngữ văn", bufferMinutes: 15, proctorsPerRoom: 2, standbyCount: 1 });
    expect((call.args.positions as { positionType: string; label: string }[]).map((p) => `${p.positionType}:${p.label}`)).toEqual([
      "gt1:P102",
      "gt2:P102",
      "hallway:Hành lang Khu 1",
      "standby:Dự phòng 1",
    ]);
    expect(appStore.getState().toast?.text).toBe("Đã thêm khung giờ thi mới.");
  });
});

async function scheduleFile(rows: (string | number)[][]): Promise<File> {
  const book = new ExcelJS.Workbook();
  const sheet = book.addWorksheet("MauLichThi");
  sheet.addRow(["Ngày", "Buổi", "Bắt đầu", "Kết thúc", "Cấp", "Khối", "Môn"]);
  for (const r of rows) sheet.addRow(r);
  return new File([(await workbookBytes(book)) as BlobPart], "lich.xlsx");
}

async function importInto(file: File) {
  const input = container.querySelector("[data-exam-import-file]") as HTMLInputElement;
  Object.defineProperty(input, "files", { value: [file], configurable: true });
  await act(async () => input.dispatchEvent(new Event("change", { bubbles: true })));
  // Reading the workbook takes a few turns of the event loop.
  for (let i = 0; i < 20 && !appStore.getState().toast; i++) await act(async () => new Promise((resolve) => setTimeout(resolve, 20)));
}

describe("schedule import", () => {
  it("saves nothing when a row is wrong", async () => {
    const { bridge, state } = backEnd(makeBundle({ slots: [], positions: [], assignments: [] }));
    bridge.on("upsert_exam_slot_with_positions_cmd", () => state.bundle);
    await draw(bridge);
    await click(container.querySelector('[data-page-tab="schedule"]'));
    await importInto(await scheduleFile([["2026-10-20", "Sáng", "08:00", "09:00", "THCS", 6, "Toán"], ["2026-10-20", "Sáng", "", "09:00", "THCS", 6, "Văn"]]));
    expect(appStore.getState().toast).toEqual({ type: "error", text: "Tệp lịch thi có 1 lỗi: Dòng 3: Thiếu Ngày thi, Giờ bắt đầu, Giờ kết thúc hoặc Môn thi." });
    expect(bridge.namesCalled()).not.toContain("upsert_exam_slot_with_positions_cmd");
  });

  it("removes the slots it added when a later save fails", async () => {
    const { bridge, state } = backEnd(makeBundle({ slots: [], positions: [], assignments: [] }));
    let saves = 0;
    bridge
      .on("upsert_exam_slot_with_positions_cmd", (args) => {
        saves++;
        if (saves === 2) throw "Khung giờ thi không hợp lệ.";
        state.bundle = { ...state.bundle!, slots: [{ ...(args.slot as ExamSlot), id: 50 }] };
        return state.bundle;
      })
      .on("delete_exam_slot_cmd", (args) => {
        state.bundle = { ...state.bundle!, slots: state.bundle!.slots.filter((s) => s.id !== args.slotId) };
        return state.bundle;
      });
    await draw(bridge);
    await click(container.querySelector('[data-page-tab="schedule"]'));
    await importInto(await scheduleFile([["2026-10-20", "Sáng", "08:00", "09:00", "THCS", 6, "Toán"], ["2026-10-21", "Sáng", "08:00", "09:00", "THCS", 6, "Văn"]]));
    expect(appStore.getState().toast).toEqual({ type: "error", text: "Lỗi nhập lịch thi Excel: Khung giờ thi không hợp lệ." });
    expect(bridge.calls.filter((c) => c.name === "delete_exam_slot_cmd").map((c) => c.args.slotId)).toEqual([50]);
    expect(container.textContent).toContain("Chưa có khung giờ thi nào.");
  });

  it("saves every row of a good sheet", async () => {
    const { bridge, state } = backEnd(makeBundle({ slots: [], positions: [], assignments: [] }));
    bridge.on("upsert_exam_slot_with_positions_cmd", (args) => {
      state.bundle = { ...state.bundle!, slots: [...state.bundle!.slots, { ...(args.slot as ExamSlot), id: 60 + state.bundle!.slots.length }] };
      return state.bundle;
    });
    await draw(bridge);
    await click(container.querySelector('[data-page-tab="schedule"]'));
    await importInto(await scheduleFile([["2026-10-20", "Sáng", "08:00", "09:00", "THCS", 6, "Toán"], ["2026-10-21", "Chiều", "13:30", "15:00", "THCS", 7, "Văn"]]));
    expect(appStore.getState().toast).toEqual({ type: "success", text: "Đã nhập 2 khung giờ thi từ Excel." });
    expect(container.textContent).toContain("Ngày 21/10/2026 — Buổi Chiều (1 khung giờ)");
  });
});
