// The dashboard against the issue list of the stored timetable: a lesson
// that breaks the hard test (a clash, a lesson in a session the class no
// longer attends) is an error the page shows, and the page is green, says
// "Dữ liệu ổn định" and shows its placement percentage only when the list
// holds no error.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { client } from "../../src/commands/client";
import type { DiagnosticIssue } from "../../src/commands/generated";
import DashboardPage from "../../src/pages/dashboard/DashboardPage";
import { appStore } from "../../src/store";
import { makeProject } from "../fakeBridge";
import { assignment, placed, schoolClass, subject, teacher } from "../fixtures";
import { container, root, mountContainer, unmountContainer } from "../helpers/dom";

beforeEach(mountContainer);

afterEach(() => {
  unmountContainer();
  vi.restoreAllMocks();
  appStore.setState({ project: null, toast: null });
});

const issue = (over: Partial<DiagnosticIssue>): DiagnosticIssue => ({ id: "x", severity: "error", category: "", title: "", detail: "", entityType: "", entityId: 0, fixAction: null, ...over });

// As the back end answers today for two lessons of one teacher in one cell.
const CLASH = issue({ id: "clash-1", category: "Trùng lịch", title: "GV Nguyễn An dạy 2 tiết cùng lúc vào Thứ 2 sáng tiết 1", detail: "Các tiết trùng: 10A1 Toán; 10A2 Toán.", entityType: "teacher", entityId: 1 });
// A lesson left in the afternoon after the school switched its afternoon
// off: the issue list judges it by the hard test and lists it as an error.
const OFF_SESSION = issue({ id: "session-7", category: "Sai buổi học", title: "Lớp 10A1 có tiết Toán vào buổi chiều, buổi lớp không học", detail: "Chuyển tiết này sang buổi lớp có học.", entityType: "class", entityId: 1 });
const GAPS = issue({ id: "gap2-1", severity: "warning", category: "Buổi có ≥ 2 tiết trống", title: "GV Nguyễn An có 2 tiết trống" });

// A school with every lesson placed: the slot count alone says 100 %.
function solvedSchool() {
  return makeProject({
    classes: [schoolClass(1), schoolClass(2)],
    teachers: [teacher(1)],
    subjects: [subject(1)],
    assignments: [assignment(1, 1, 1, 1, 1), assignment(2, 2, 1, 1, 1)],
    scheduleSlots: [placed(1, 1, 0, 0, 0), placed(2, 2, 0, 0, 0)],
    scenarios: [{ id: 1, name: "PA 1", description: "", sortOrder: 1, createdAt: "", updatedAt: "", isActive: true, placementRate: 100, qualityScore: 90, effectiveFrom: "", effectiveTo: "", isLockedHistory: false, isValid: true }],
  });
}

async function drawWith(issues: DiagnosticIssue[]) {
  vi.spyOn(client, "diagnoseTimetable").mockResolvedValue(issues);
  vi.spyOn(client, "evaluateTimetableHealth").mockRejectedValue("không có");
  appStore.setState({ project: solvedSchool() });
  await act(async () => root.render(<DashboardPage />));
}

const progress = () => container.querySelector('[data-counter="solver_panel"], [data-counter="scenarios"]')?.textContent ?? "";

describe("the dashboard shows the errors of the issue list", () => {
  it.each<[string, DiagnosticIssue[], { errors: number; stable: boolean; progress: string }]>([
    ["a teacher clash", [CLASH, GAPS], { errors: 1, stable: false, progress: "1 lỗi" }],
    ["a lesson in a switched-off session", [OFF_SESSION], { errors: 1, stable: false, progress: "1 lỗi" }],
    ["both", [CLASH, OFF_SESSION], { errors: 2, stable: false, progress: "2 lỗi" }],
    ["only warnings", [GAPS], { errors: 0, stable: true, progress: "100%" }],
    ["nothing", [], { errors: 0, stable: true, progress: "100%" }],
  ])("%s", async (_name, issues, expected) => {
    await drawWith(issues);
    const card = container.querySelector('[data-card="hard_errors"]') as HTMLElement;
    expect(card.textContent).toContain(String(expected.errors));
    expect(card.className.includes("bg-red-50")).toBe(expected.errors > 0);
    expect(container.querySelector("[data-data-stable]") !== null).toBe(expected.stable);
    expect(container.textContent?.includes("Dữ liệu ổn định")).toBe(expected.stable);
    expect(container.querySelector('[data-warning="timetable_errors"]') !== null).toBe(!expected.stable);
    expect(progress()).toContain(expected.progress);
    if (expected.errors > 0) expect(container.textContent).not.toContain("100%");
  });

  it("lists each error with its title and detail as the first card", async () => {
    await drawWith([CLASH, OFF_SESSION, GAPS]);
    expect(container.textContent).toContain("Chi tiết: Lỗi trong danh sách vấn đề (2)");
    expect(container.textContent).toContain(CLASH.title);
    expect(container.textContent).toContain(OFF_SESSION.title);
    expect(container.textContent).not.toContain(GAPS.title);
  });

  it("calls nothing stable before the issue list answered", async () => {
    vi.spyOn(client, "diagnoseTimetable").mockRejectedValue("lỗi");
    vi.spyOn(client, "evaluateTimetableHealth").mockRejectedValue("không có");
    appStore.setState({ project: solvedSchool() });
    await act(async () => root.render(<DashboardPage />));
    expect(container.textContent).not.toContain("Dữ liệu ổn định");
    expect(container.querySelector("[data-issue-list-pending]")).not.toBeNull();
  });
});

// The health scores of a timetable with lessons still in the tray judge
// only what is placed: the pillars say so instead of a plain 100/100.
describe("the health pillars over an incomplete timetable", () => {
  const HEALTH = {
    teacherGaps: 0, singlePeriodSessions: 0, teacherActiveSessions: 2, teacherLocationViolations: 0, subjectDoubleMissing: 0, subjectDoubleBreakSplits: 0,
    subjectGroupViolations: 0, softConstraintViolations: 0, fairnessScore: 100, teacherSatisfactionScore: 100, studentScienceScore: 100, roomEfficiencyScore: 100, perturbedSlots: 0,
  };

  it.each<[string, number, boolean]>([
    ["every period placed", 1, false],
    ["two of the three periods in the tray", 3, true],
  ])("%s", async (_name, periods, incomplete) => {
    const school = solvedSchool();
    school.assignments[0].periodsPerWeek = periods;
    vi.spyOn(client, "diagnoseTimetable").mockResolvedValue([]);
    vi.spyOn(client, "evaluateTimetableHealth").mockResolvedValue(HEALTH);
    appStore.setState({ project: school });
    await act(async () => root.render(<DashboardPage />));
    const pillars = [...container.querySelectorAll("[data-pillars] [data-pillar]")];
    expect(pillars).toHaveLength(4);
    for (const pillar of pillars) {
      expect(pillar.getAttribute("data-pillar")).toBe(incomplete ? "marked" : "plain");
      expect(pillar.textContent?.includes("(TKB chưa đủ tiết)")).toBe(incomplete);
    }
    expect(container.querySelector("[data-pillars-incomplete]")?.textContent ?? null).toBe(incomplete ? "TKB còn 2 tiết chưa xếp: điểm chỉ tính trên các tiết đã xếp" : null);
  });
});
