// The pages drawn in jsdom from a store holding a small project: they draw
// their sections and react to the planner's clicks without a back end.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import DashboardPage from "../../src/pages/dashboard/DashboardPage";
import ScenariosPage from "../../src/pages/scenarios/ScenariosPage";
import SchoolInfoPage from "../../src/pages/school-info/SchoolInfoPage";
import { appStore } from "../../src/store";
import { makeProject } from "../fakeBridge";
import { assignment, placed, schoolClass, subject, teacher } from "../fixtures";
import { container, root, mountContainer, unmountContainer } from "../helpers/dom";

beforeEach(mountContainer);

afterEach(() => {
  unmountContainer();
  appStore.setState({ project: null, toast: null });
});

function draw(element: React.ReactElement): void {
  act(() => root.render(element));
}

const scenario = (id: number, over: object = {}) => ({
  id,
  name: `Phương án ${id}`,
  description: "",
  sortOrder: id,
  createdAt: "",
  updatedAt: "",
  isActive: id === 1,
  placementRate: 50,
  qualityScore: 70,
  effectiveFrom: "",
  effectiveTo: "",
  isLockedHistory: false,
  isValid: false,
  ...over,
});

describe("dashboard", () => {
  it("shows the problem cards of the placed lessons and the detail of the first card with a number", () => {
    appStore.setState({
      project: makeProject({
        classes: [schoolClass(1)],
        teachers: [teacher(1)],
        subjects: [subject(1)],
        assignments: [assignment(1, 1, 1, 1, 3)],
        scheduleSlots: [placed(1, 1, 0, 0, 0), placed(2, 1, 0, 0, 3)],
        scenarios: [scenario(1)],
      }),
    });
    draw(<DashboardPage />);
    const cards = [...container.querySelectorAll("[data-card]")].map((c) => (c as HTMLElement).dataset.card);
    expect(cards).toEqual(["unplaced", "teacher_gaps", "single_sessions", "cross_shift", "exceed_limit"]);
    expect(container.textContent).toContain("Chi tiết: Tiết chưa xếp đủ (1)");
    expect(container.querySelector("[data-empty-project]")).toBeNull();
    act(() => (container.querySelector('[data-card="teacher_gaps"]') as HTMLElement).click());
    expect(container.textContent).toContain("Chi tiết: GV bị tiết trống giữa giờ (1)");
    expect(container.textContent).toContain("2 tiết");
  });

  it("offers the samples for an empty project and warns about the missing base data", () => {
    appStore.setState({ project: makeProject() });
    draw(<DashboardPage />);
    expect(container.querySelectorAll("[data-sample]").length).toBe(3);
    expect(container.querySelector('[data-warning="missing_base"]')?.textContent).toContain("Dữ liệu cơ sở chưa đủ");
    expect(container.textContent).toContain("Phương án hiện tại chưa có tiết học nào được xếp");
  });
});

describe("school settings", () => {
  it("refuses to save with every session off and says why", () => {
    const base = makeProject();
    appStore.setState({ project: makeProject({ schoolInfo: { ...base.schoolInfo, hasMorning: false, hasAfternoon: false } }) });
    draw(<SchoolInfoPage />);
    act(() => (container.querySelector("form") as HTMLFormElement).requestSubmit());
    expect(appStore.getState().toast).toEqual({
      type: "error",
      text: "Phải bật ít nhất một buổi học (Sáng, Chiều hoặc Tối) trước khi lưu.",
    });
  });
});

describe("scenarios", () => {
  it("offers delete only on deletable rows and disables the snapshot at 20", () => {
    const scenarios = Array.from({ length: 20 }, (_, i) => scenario(i + 1, i === 2 ? { isLockedHistory: true } : {}));
    appStore.setState({ project: makeProject({ scenarios }) });
    draw(<ScenariosPage />);
    expect(container.textContent).toContain("Quản lý Phương án & Phiên bản hiệu lực (20 / 20)");
    const deleteButtons = container.querySelectorAll('button[title="Xóa phương án"]');
    expect(deleteButtons.length).toBe(18);
    const snapshot = [...container.querySelectorAll("button")].find((b) => b.textContent === "Sao lưu phương án hiện tại");
    expect(snapshot?.disabled).toBe(true);
  });

  it("the only scenario has no delete button", () => {
    appStore.setState({ project: makeProject({ scenarios: [scenario(1, { isActive: false })] }) });
    draw(<ScenariosPage />);
    expect(container.querySelectorAll('button[title="Xóa phương án"]').length).toBe(0);
  });
});
