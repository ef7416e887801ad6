// Narrowing the school's week under placed lessons: the page names how
// many lessons stand in what goes and asks; confirmed, the week is saved
// and those lessons go to the tray; a week that strands nothing is saved
// at once.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { client } from "../../src/commands/client";
import type { ProjectData, ScheduleSlot, SchoolInfo } from "../../src/commands/generated";
import SchoolInfoPage from "../../src/pages/school-info/SchoolInfoPage";
import { slotsOutsideWeek } from "../../src/pages/school-info/draft";
import { appStore } from "../../src/store";
import { makeProject } from "../fakeBridge";
import { assignment, placed, schoolClass, subject, teacher } from "../fixtures";
import { bodyText, container, root, mountContainer, unmountContainer } from "../helpers/dom";

beforeEach(mountContainer);

afterEach(() => {
  unmountContainer();
  vi.restoreAllMocks();
  appStore.setState({ project: null, toast: null });
});

// Six days, 5 morning and 4 afternoon periods; lessons in both sessions.
function school(): ProjectData {
  const base = makeProject();
  return makeProject({
    schoolInfo: { ...base.schoolInfo, name: "THPT Hòa Bình", schoolYear: "2026-2027", timetableNumber: "1", hasMorning: true, hasAfternoon: true, morningPeriods: 5, afternoonPeriods: 4 },
    classes: [schoolClass(1)],
    teachers: [teacher(1)],
    subjects: [subject(1)],
    assignments: [assignment(1, 1, 1, 1, 4)],
    scheduleSlots: [placed(1, 1, 0, 0, 0), placed(2, 1, 0, 1, 0), placed(3, 1, 1, 1, 2), placed(4, 1, 5, 0, 4)],
  });
}

describe("which placed lessons a narrower week leaves outside", () => {
  const info = school().schoolInfo;
  it.each<[string, Partial<SchoolInfo>, number[]]>([
    ["the same week", {}, []],
    ["afternoon switched off", { hasAfternoon: false }, [2, 3]],
    ["morning shortened to 4 periods", { morningPeriods: 4 }, [4]],
    ["five days", { daysPerWeek: 5 }, [4]],
    ["afternoon shortened to 3 periods", { afternoonPeriods: 3 }, []],
  ])("%s", (_name, change, ids) => {
    expect(slotsOutsideWeek(school().scheduleSlots, { ...info, ...change }).map((s: ScheduleSlot) => s.id)).toEqual(ids);
  });
});

describe("switching a session off under placed lessons", () => {
  const afternoonSwitch = () => [...container.querySelectorAll("label")].find((l) => l.textContent === "Học buổi Chiều")!.querySelector("button")!;
  const submit = () => act(() => (container.querySelector("form") as HTMLFormElement).requestSubmit());
  const button = (text: string) => [...document.body.querySelectorAll("button")].find((b) => b.textContent === text)!;

  async function open() {
    const project = school();
    appStore.setState({ project });
    await act(async () => root.render(<SchoolInfoPage />));
    const savedInfo = vi.spyOn(client, "saveSchoolInfo").mockImplementation(async (info) => ({ ...project, schoolInfo: info }));
    const savedSlots = vi.spyOn(client, "saveScheduleSlots").mockImplementation(async (slots) => ({ ...project, schoolInfo: { ...project.schoolInfo, hasAfternoon: false }, scheduleSlots: slots }));
    return { savedInfo, savedSlots };
  }

  it("asks, naming the lessons, and saves nothing until confirmed", async () => {
    const { savedInfo, savedSlots } = await open();
    act(() => afternoonSwitch().click());
    submit();
    expect(bodyText()).toContain("2 tiết đã xếp đang nằm ở buổi, tiết hoặc ngày sẽ không còn trong tuần học (2 tiết buổi Chiều).");
    expect(savedInfo).not.toHaveBeenCalled();
    act(() => button("Hủy").click());
    expect(savedInfo).not.toHaveBeenCalled();
    expect(savedSlots).not.toHaveBeenCalled();
    // Cancelled, the switch shows the stored week again, not the refused one.
    expect(afternoonSwitch().getAttribute("aria-checked")).toBe("true");
  });

  it("confirmed, saves the week and then the lessons without those outside it", async () => {
    const { savedInfo, savedSlots } = await open();
    act(() => afternoonSwitch().click());
    submit();
    await act(async () => button("Lưu và chuyển tiết về khay").click());
    expect(savedInfo.mock.calls[0][0]).toMatchObject({ hasAfternoon: false });
    expect(savedSlots.mock.calls[0][0].map((s) => s.id)).toEqual([1, 4]);
    expect(savedInfo.mock.invocationCallOrder[0]).toBeLessThan(savedSlots.mock.invocationCallOrder[0]);
    expect(appStore.getState().project!.scheduleSlots.map((s) => s.id)).toEqual([1, 4]);
    expect(appStore.getState().toast?.text).toBe("Đã lưu Thông tin chung; 2 tiết ngoài tuần học đã được chuyển về khay tiết chưa xếp.");
  });

  it("a change that strands no lesson is saved at once", async () => {
    const { savedInfo, savedSlots } = await open();
    act(() => {
      const input = container.querySelector("#si-name") as HTMLInputElement;
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, "THPT Mới");
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await act(async () => (container.querySelector("form") as HTMLFormElement).requestSubmit());
    expect(savedInfo).toHaveBeenCalledTimes(1);
    expect(savedSlots).not.toHaveBeenCalled();
    expect(document.body.querySelector('[role="dialog"]')).toBeNull();
  });
});

describe("an impossible date", () => {
  it("is refused with its reason and nothing is saved", async () => {
    const project = school();
    appStore.setState({ project: { ...project, schoolInfo: { ...project.schoolInfo, effectiveDate: "2026-09-05" } } });
    await act(async () => root.render(<SchoolInfoPage />));
    const saved = vi.spyOn(client, "saveSchoolInfo").mockImplementation(async (info) => ({ ...project, schoolInfo: info }));
    act(() => {
      const input = container.querySelector("#si-date") as HTMLInputElement;
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, "31/02/2026");
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
    expect(bodyText()).toContain('Ngày "31/02/2026" không tồn tại: tháng 2/2026 chỉ có 28 ngày.');
    await act(async () => (container.querySelector("form") as HTMLFormElement).requestSubmit());
    expect(saved).not.toHaveBeenCalled();
    expect(appStore.getState().toast).toEqual({ type: "error", text: 'Ngày "31/02/2026" không tồn tại: tháng 2/2026 chỉ có 28 ngày.' });
  });
});
