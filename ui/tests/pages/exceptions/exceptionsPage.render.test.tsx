// The exceptions page over placed lessons: the save asks the back end to
// refuse an exception that covers lessons, shows the lessons it names and
// saves only when the planner confirms; any other refusal is a notice.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { client } from "../../../src/commands/client";
import type { ExceptionItem } from "../../../src/commands/generated";
import ExceptionsPage from "../../../src/pages/exceptions/ExceptionsPage";
import { appStore } from "../../../src/store";
import { makeProject } from "../../fakeBridge";
import { bodyText, click, container, draw, mountContainer, unmountContainer } from "../../helpers/dom";

const SAVED: ExceptionItem = { id: 1, name: "Chào cờ", targetType: "school", targetId: null, day: 0, session: 0, period: 0, countsAsPeriod: true, note: "" };
const COVERS = 'Ngoại lệ "Chào cờ" trùng 1 tiết đã xếp: 6A1 Toán (Thứ 2, tiết 1 sáng). Nếu vẫn lưu, các tiết này vẫn được giữ trong TKB.';

beforeEach(() => {
  mountContainer();
  appStore.setState({ project: makeProject({ exceptions: [SAVED] }), toast: null });
});

afterEach(() => {
  vi.restoreAllMocks();
  unmountContainer();
  appStore.setState({ project: null, toast: null });
});

const buttonWith = (text: string) => [...document.querySelectorAll("button")].find((b) => b.textContent?.trim() === text);

async function editAndSave() {
  await draw(<ExceptionsPage />);
  await click(container.querySelector('button[title="Sửa trực tiếp"]'));
  await act(async () => (container.querySelector("[data-save-row]") as HTMLButtonElement).click());
}

describe("exceptions over placed lessons", () => {
  it("asks with the lessons named, and saves keeping them once confirmed", async () => {
    const saved = vi.spyOn(client, "upsertException").mockImplementation(async (_item, refuse) => {
      if (refuse) throw new Error(COVERS);
      return makeProject({ exceptions: [SAVED] });
    });
    await editAndSave();
    expect(saved).toHaveBeenCalledTimes(1);
    expect(saved.mock.calls[0][1]).toBe(true);
    expect(bodyText()).toContain("Ngoại lệ trùng tiết đã xếp");
    expect(bodyText()).toContain("6A1 Toán (Thứ 2, tiết 1 sáng)");
    expect(appStore.getState().toast).toBeNull();
    await act(async () => buttonWith("Vẫn lưu ngoại lệ")!.click());
    expect(saved).toHaveBeenCalledTimes(2);
    expect(saved.mock.calls[1][1]).toBe(false);
    expect(appStore.getState().toast?.text).toBe("Đã cập nhật dữ liệu ngoại lệ.");
  });

  it("saves at once when nothing is covered, and shows any other refusal", async () => {
    const saved = vi.spyOn(client, "upsertException").mockResolvedValue(makeProject({ exceptions: [SAVED] }));
    await editAndSave();
    expect(saved).toHaveBeenCalledTimes(1);
    expect(appStore.getState().toast?.text).toBe("Đã cập nhật dữ liệu ngoại lệ.");
    expect(buttonWith("Vẫn lưu ngoại lệ")).toBeUndefined();

    saved.mockRejectedValue(new Error("Tiết 9 vượt quá số tiết của buổi sáng."));
    await editAndSave();
    expect(appStore.getState().toast).toMatchObject({ type: "error", text: "Tiết 9 vượt quá số tiết của buổi sáng." });
    expect(buttonWith("Vẫn lưu ngoại lệ")).toBeUndefined();
  });
});
