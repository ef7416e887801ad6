// The assistant page drawn in jsdom: a sentence becomes a previewed
// proposal and is written through the constraint command; the key goes to
// the credential-store command and never into local storage; the
// language-model path runs against a stubbed fetch.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { client } from "../../../src/commands/client";
import ConstraintsAiPage from "../../../src/pages/constraints-ai/ConstraintsAiPage";
import { appStore } from "../../../src/store";
import { project, schoolClass, subject, teacher } from "../../fixtures/records";
import { container, root, mountContainer, unmountContainer, bodyText as text } from "../../helpers/dom";

const school = project({
  teachers: [teacher({ id: 1, code: "T01", lastName: "Trần", firstName: "Lan" }), teacher({ id: 2, code: "T02" })],
  subjects: [subject({ id: 5, code: "TOAN", name: "Toán" })],
  classes: [schoolClass({ id: 9, code: "1A", name: "1A" })],
});

beforeEach(() => {
  window.localStorage.clear();
  vi.spyOn(client, "getAiApiKey").mockResolvedValue(null);
  mountContainer();
  appStore.setState({ project: school, toast: null });
});

afterEach(() => {
  unmountContainer();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  appStore.setState({ project: null, toast: null });
});

const button = (label: string) =>
  [...container.querySelectorAll("button")].find((b) => b.textContent?.trim() === label) as HTMLButtonElement;
const flush = () => act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
const lastToast = () => appStore.getState().toast?.text ?? "";

function type(element: HTMLTextAreaElement | HTMLInputElement, value: string) {
  const prototype = element instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  act(() => {
    Object.getOwnPropertyDescriptor(prototype, "value")!.set!.call(element, value);
    element.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

async function draw() {
  await act(async () => root.render(<ConstraintsAiPage />));
}

describe("constraint assistant page", () => {
  it("previews a sentence and writes the confirmed proposal, then empties the page", async () => {
    const saved = vi.spyOn(client, "applyConstraintBatch").mockResolvedValue({ ...school, notebook: "saved" });
    await draw();
    expect(text()).toContain("Trợ lý nhập ràng buộc bằng tiếng Việt (AI & Offline)");
    type(container.querySelector("[data-ai-request]")!, "GV T01 nghỉ sáng thứ 3");
    act(() => button("Phân tích ngay (Offline — Miễn phí)").click());
    expect(text()).toContain("Xem trước & Xác nhận ràng buộc (1/1 sẽ được áp dụng)");
    expect(text()).toContain("Khóa 5 tiết nghỉ (Thứ 3 · Sáng)");
    expect(text()).toContain("Câu gốc: “GV T01 nghỉ sáng thứ 3”");
    await act(async () => button("Xác nhận áp dụng vào CSDL").click());
    await flush();
    expect(saved).toHaveBeenCalledTimes(1);
    const [slots, limits, rules] = saved.mock.calls[0];
    expect([slots.map((c) => `${c.targetType}${c.targetId}`), limits, rules]).toEqual([Array(5).fill("teacher1"), [], []]);
    expect(appStore.getState().project?.notebook).toBe("saved");
    expect(text()).not.toContain("Xem trước & Xác nhận");
    expect((container.querySelector("[data-ai-request]") as HTMLTextAreaElement).value).toBe("");
  });

  it("applies every confirmed proposal in one batch, each merged on the ones before it", async () => {
    const batch = vi.spyOn(client, "applyConstraintBatch").mockResolvedValue({ ...school, notebook: "after" });
    await draw();
    act(() => (container.querySelectorAll("[data-ai-sample]")[0] as HTMLButtonElement).click());
    act(() => (container.querySelectorAll("[data-ai-sample]")[1] as HTMLButtonElement).click());
    act(() => button("Phân tích ngay (Offline — Miễn phí)").click());
    expect(text()).toContain("(2/2 sẽ được áp dụng)");
    await act(async () => button("Xác nhận áp dụng vào CSDL").click());
    await flush();
    expect(batch).toHaveBeenCalledTimes(1);
    const [slots, limits] = batch.mock.calls[0];
    expect(slots.length).toBeGreaterThan(0);
    expect(limits).toHaveLength(1);
    expect(limits[0]).toMatchObject({ teacherId: 2, avoidFirstPeriod: true, maxConsecutivePeriods: 3, maxDaysPerWeek: 4, weight: 5 });
    expect(appStore.getState().project?.notebook).toBe("after");
  });

  // The back end refuses the batch at its second card (a teacher deleted
  // meanwhile): nothing was written, the cards stay, and the store shows
  // the project as the file holds it, reloaded.
  it("keeps the proposals and reloads the stored project when the batch fails", async () => {
    const batch = vi.spyOn(client, "applyConstraintBatch").mockRejectedValue("Không có giáo viên #2 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
    const reload = vi.spyOn(client, "getProjectData").mockResolvedValue({ ...school, notebook: "as stored" });
    const single = vi.spyOn(client, "upsertTeacherConstraint");
    await draw();
    type(container.querySelector("[data-ai-request]")!, "GV T01 tối đa 3 tiết liên tiếp\nGV T02 tối đa 4 ngày/tuần");
    act(() => button("Phân tích ngay (Offline — Miễn phí)").click());
    expect(text()).toContain("(2/2 sẽ được áp dụng)");
    await act(async () => button("Xác nhận áp dụng vào CSDL").click());
    await flush();
    expect(batch).toHaveBeenCalledTimes(1);
    expect(batch.mock.calls[0][1].map((c) => c.teacherId)).toEqual([1, 2]);
    expect(single).not.toHaveBeenCalled();
    expect(lastToast()).toBe("Không có giáo viên #2 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
    expect(reload).toHaveBeenCalledTimes(1);
    expect(appStore.getState().project?.notebook).toBe("as stored");
    expect(text()).toContain("(2/2 sẽ được áp dụng)");
  });

  it("never shows the record reader's own text", async () => {
    vi.spyOn(client, "applyConstraintBatch").mockRejectedValue("invalid args `teacherConstraints` for command `apply_constraint_batch_cmd`: expected u8");
    vi.spyOn(client, "getProjectData").mockResolvedValue(school);
    await draw();
    type(container.querySelector("[data-ai-request]")!, "GV T01 nghỉ sáng thứ 3");
    act(() => button("Phân tích ngay (Offline — Miễn phí)").click());
    await act(async () => button("Xác nhận áp dụng vào CSDL").click());
    await flush();
    expect(lastToast()).toBe("Đề xuất có giá trị mà ràng buộc không nhận được; không có thay đổi nào được lưu.");
    expect(text()).toContain("(1/1 sẽ được áp dụng)");
  });

  it("refuses an empty request and a confirmation with nothing chosen", async () => {
    await draw();
    act(() => button("Phân tích ngay (Offline — Miễn phí)").click());
    expect(lastToast()).toBe("Vui lòng nhập yêu cầu ràng buộc bằng tiếng Việt.");
    type(container.querySelector("[data-ai-request]")!, "GV T01 nghỉ sáng thứ 3");
    act(() => button("Phân tích ngay (Offline — Miễn phí)").click());
    act(() => (container.querySelector('[data-ai-draft] input[type="checkbox"]') as HTMLInputElement).click());
    await act(async () => button("Xác nhận áp dụng vào CSDL").click());
    expect(lastToast()).toBe("Hãy chọn ít nhất 1 ràng buộc hợp lệ để áp dụng.");
  });

  it("stores the trimmed key through the credential command, never in local storage", async () => {
    const stored = vi.spyOn(client, "setAiApiKey").mockResolvedValue(null);
    await draw();
    act(() => button("Cài API Key AI (tùy chọn)").click());
    const select = container.querySelector("#ai-provider") as HTMLSelectElement;
    act(() => {
      select.value = "openai";
      select.dispatchEvent(new Event("change", { bubbles: true }));
    });
    type(container.querySelector("#ai-key")!, "  sk-secret-123  ");
    await act(async () => button("Lưu cấu hình").click());
    expect(stored).toHaveBeenCalledWith("sk-secret-123");
    expect(window.localStorage.getItem("qv_ai_provider")).toBe("openai");
    const everything = Object.keys(window.localStorage).map((k) => `${k}=${window.localStorage.getItem(k)}`).join("\n");
    expect(everything).not.toContain("sk-secret");
    expect(lastToast()).toBe("Đã lưu cấu hình AI API cục bộ trên máy.");
    expect(text()).toContain("API Key (OPENAI) đã cài");
  });

  it("says the key is set only after a save that succeeded", async () => {
    const stored = vi.spyOn(client, "setAiApiKey").mockRejectedValueOnce("Không lưu được khóa vào kho mật khẩu.");
    await draw();
    act(() => button("Cài API Key AI (tùy chọn)").click());
    type(container.querySelector("#ai-key")!, "sk-typed");
    expect(text()).not.toContain("đã cài");
    await act(async () => button("Lưu cấu hình").click());
    await flush();
    expect(stored).toHaveBeenCalledWith("sk-typed");
    expect(lastToast()).toBe("Không lưu được khóa vào kho mật khẩu.");
    expect(text()).not.toContain("đã cài");
    expect(text()).toContain("Cài API Key AI (tùy chọn)");
  });

  it("asks for a key before the language-model path and opens the settings", async () => {
    const fetched = vi.fn();
    vi.stubGlobal("fetch", fetched);
    await draw();
    type(container.querySelector("[data-ai-request]")!, "GV T01 nghỉ thứ 2");
    await act(async () => button("Phân tích bằng LLM API").click());
    expect(lastToast()).toBe("Chưa cấu hình API Key Gemini/OpenAI. Hãy dùng phân tích Offline hoặc nhập API Key.");
    expect(container.querySelector("[data-ai-settings]")).not.toBeNull();
    expect(fetched).not.toHaveBeenCalled();
  });

  it("reads proposals from the stubbed service with the stored key, and shows a failure", async () => {
    vi.spyOn(client, "getAiApiKey").mockResolvedValue("gm-key");
    const reply = (answer: string) =>
      new Response(JSON.stringify({ candidates: [{ content: { parts: [{ text: answer }] } }] }), { status: 200 });
    const fetched = vi
      .fn()
      .mockResolvedValueOnce(reply('```json\n[{"kind":"teacher_constraint","targetType":"teacher","matchedId":1,"summary":"Tránh tiết 1","teacherPatch":{"avoidFirstPeriod":true}}]\n```'))
      .mockResolvedValueOnce(new Response("quota", { status: 429 }));
    vi.stubGlobal("fetch", fetched);
    await draw();
    await flush();
    expect(text()).toContain("API Key (GEMINI) đã cài");
    type(container.querySelector("[data-ai-request]")!, "cô Lan tránh tiết 1");
    await act(async () => button("Phân tích bằng LLM API").click());
    await flush();
    expect(fetched.mock.calls[0][1].headers["x-goog-api-key"]).toBe("gm-key");
    expect(text()).toContain("Hạn chế tiết 1 (mềm)");
    expect(text()).toContain("(1/1 sẽ được áp dụng)");
    await act(async () => button("Phân tích bằng LLM API").click());
    await flush();
    expect(lastToast()).toBe("Lỗi phân tích: Gemini API lỗi (429): quota");
    expect(text()).toContain("Hạn chế tiết 1 (mềm)");
  });

  it("lets the planner pick the target of an ambiguous proposal", async () => {
    const twins = project({
      teachers: [teacher({ id: 1, code: "A1", lastName: "Lê", firstName: "Hoa" }), teacher({ id: 2, code: "A2", lastName: "Lê", firstName: "Hoa" })],
    });
    appStore.setState({ project: twins });
    await draw();
    type(container.querySelector("[data-ai-request]")!, "Lê Hoa nghỉ thứ 2");
    act(() => button("Phân tích ngay (Offline — Miễn phí)").click());
    expect(text()).toContain("(0/1 sẽ được áp dụng)");
    expect(text()).toContain("Tìm thấy 2 giáo viên trùng tên");
    const target = container.querySelector('[data-ai-draft] select') as HTMLSelectElement;
    act(() => {
      target.value = "2";
      target.dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(text()).toContain("(1/1 sẽ được áp dụng)");
    expect(text()).not.toContain("Tìm thấy 2 giáo viên trùng tên");
  });

  it("lists the lines it could not read beside the proposals", async () => {
    await draw();
    type(container.querySelector("[data-ai-request]")!, "GV T01 nghỉ thứ 2\nXin chào cả nhà\nGV T01 nghỉ tối thứ 5");
    act(() => button("Phân tích ngay (Offline — Miễn phí)").click());
    expect(text()).toContain("(1/1 sẽ được áp dụng)");
    const notes = [...container.querySelectorAll("[data-ai-note]")].map((n) => n.textContent);
    expect(notes).toEqual([
      "“Xin chào cả nhà” — Không tìm thấy giáo viên, lớp, phòng hoặc môn học nào trong câu (ghi rõ mã hoặc họ tên).",
      "“GV T01 nghỉ tối thứ 5” — Trường không học buổi tối.",
    ]);
  });

  it("writes a class's blocked cells to the class", async () => {
    const saved = vi.spyOn(client, "applyConstraintBatch").mockResolvedValue(school);
    await draw();
    type(container.querySelector("[data-ai-request]")!, "Lớp 1A nghỉ học thứ 2");
    act(() => button("Phân tích ngay (Offline — Miễn phí)").click());
    expect((container.querySelector("[data-ai-draft] select") as HTMLSelectElement).selectedOptions[0].textContent).toBe("1A — 1A");
    await act(async () => button("Xác nhận áp dụng vào CSDL").click());
    await flush();
    expect(new Set(saved.mock.calls[0][0].map((c) => `${c.targetType}${c.targetId}`))).toEqual(new Set(["class9"]));
  });

  // A model reply of three cards: the second fails in the back end (its
  // teacher was deleted meanwhile), so the one batch writes none of them;
  // the third named an evening the school does not have, which its card
  // says and which is never sent.
  it("writes a model reply all or nothing and names the cells outside the week", async () => {
    vi.spyOn(client, "getAiApiKey").mockResolvedValue("gm-key");
    const answer = JSON.stringify([
      { kind: "teacher_constraint", targetType: "teacher", matchedId: 1, teacherPatch: { maxConsecutivePeriods: 3 } },
      { kind: "teacher_constraint", targetType: "teacher", matchedId: 2, teacherPatch: { maxDaysPerWeek: 4 } },
      {
        kind: "blocked_slots",
        targetType: "teacher",
        matchedId: 1,
        blockedSlots: [
          { day: 0, session: 0, period: 0 },
          { day: 0, session: 0, period: 0 },
          { day: 0, session: 2, period: 0 },
        ],
      },
    ]);
    vi.stubGlobal(
      "fetch",
      vi.fn().mockResolvedValue(new Response(JSON.stringify({ candidates: [{ content: { parts: [{ text: answer }] } }] }), { status: 200 })),
    );
    const stored = { ...school, teachers: school.teachers.filter((t) => t.id !== 2), notebook: "as stored" };
    const batch = vi
      .spyOn(client, "applyConstraintBatch")
      .mockRejectedValue("Không có giáo viên #2 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
    const reload = vi.spyOn(client, "getProjectData").mockResolvedValue(stored);
    await draw();
    await flush();
    type(container.querySelector("[data-ai-request]")!, "T01 tối đa 3 tiết liên tiếp, T02 tối đa 4 ngày, T01 nghỉ tối thứ 2");
    await act(async () => button("Phân tích bằng LLM API").click());
    await flush();
    expect(text()).toContain("Khóa 1 tiết nghỉ (Thứ 2 · Sáng tiết 1)");
    expect(text()).toContain("Đã bỏ 1 tiết trường không có, không ghi: Thứ 2 · Tối tiết 1.");
    expect(text()).toContain("(2/3 sẽ được áp dụng)");
    await act(async () => button("Xác nhận áp dụng vào CSDL").click());
    await flush();
    // One call for both ticked cards; the unticked one is not in it.
    expect(batch).toHaveBeenCalledTimes(1);
    const [slots, limits] = batch.mock.calls[0];
    expect([slots, limits.map((l) => l.teacherId)]).toEqual([[], [1, 2]]);
    expect(lastToast()).toBe("Không có giáo viên #2 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
    expect(reload).toHaveBeenCalledTimes(1);
    expect(appStore.getState().project).toEqual(stored);
    expect(text()).toContain("(2/3 sẽ được áp dụng)");
  });

  it("offers no language-model proposal with nothing to write, and counts only the written ones", async () => {
    vi.spyOn(client, "getAiApiKey").mockResolvedValue("gm-key");
    const upsert = vi.spyOn(client, "applyConstraintBatch").mockResolvedValue(school);
    const answer = JSON.stringify([
      { kind: "teacher_constraint", targetType: "teacher", matchedId: 1, summary: "Tối đa 4 tiết/ngày", teacherPatch: { maxPeriodsPerDay: 4 } },
      { kind: "teacher_constraint", targetType: "teacher", matchedId: 2, summary: "Không rõ", teacherPatch: { teacherId: 2 } },
    ]);
    vi.stubGlobal(
      "fetch",
      vi.fn().mockResolvedValue(new Response(JSON.stringify({ candidates: [{ content: { parts: [{ text: answer }] } }] }), { status: 200 })),
    );
    await draw();
    await flush();
    type(container.querySelector("[data-ai-request]")!, "cô Lan tối đa 4 tiết/ngày");
    await act(async () => button("Phân tích bằng LLM API").click());
    await flush();
    expect(text()).toContain("(1/2 sẽ được áp dụng)");
    const boxes = [...container.querySelectorAll('[data-ai-draft] input[type="checkbox"]')] as HTMLInputElement[];
    expect(boxes.map((b) => [b.checked, b.disabled])).toEqual([
      [true, false],
      [false, true],
    ]);
    await act(async () => button("Xác nhận áp dụng vào CSDL").click());
    await flush();
    expect(upsert).toHaveBeenCalledTimes(1);
    expect(upsert.mock.calls[0][1]).toHaveLength(1);
    expect(upsert.mock.calls[0][1][0]).toMatchObject({ teacherId: 1, maxPeriodsPerDay: 4 });
    expect(lastToast()).toBe("Đã áp dụng 1 ràng buộc vào cơ sở dữ liệu!");
  });
});
