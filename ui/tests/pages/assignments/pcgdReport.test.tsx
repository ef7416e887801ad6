// The report of the assignment check tells one verdict per fact: its
// headline is green only when the check raised nothing and no teacher row
// is over quota, and it names the over-quota count the red rows show.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { PcgdIssue, PcgdReport, TeacherLoadStat } from "../../../src/commands/generated";
import { PcgdReportPanel } from "../../../src/pages/assignments/PcgdReportPanel";
import { container, draw, mountContainer, unmountContainer } from "../../helpers/dom";

beforeEach(mountContainer);
afterEach(unmountContainer);

const teacherRow = (id: number, total: number, quota = 17, duty = 0): TeacherLoadStat => ({
  teacherId: id, teacherCode: `GV${id}`, teacherName: `Giáo viên ${id}`, groupName: "", quotaPeriods: quota, concurrentDutyPeriods: duty,
  assignedPeriods: total, combinedPeriods: 0, exceptionPeriods: 0, totalPeriods: total, classCount: 1,
});
const warning = (message: string): PcgdIssue => ({ severity: "warning", category: "Vượt định mức", message, entityType: "teacher", entityId: 1 }) as PcgdIssue;
const error = (message: string): PcgdIssue => ({ severity: "error", category: "Quá tải giáo viên", message, entityType: "teacher", entityId: 2 }) as PcgdIssue;
const report = (issues: PcgdIssue[], teacherStats: TeacherLoadStat[]): PcgdReport => ({ issues, teacherStats, classStats: [], totalAssignments: 2, totalPeriods: 30 });

describe("the check report's headline", () => {
  it.each<[string, PcgdReport, { tone: string; has: string[]; hasNot: string[] }]>([
    ["nothing raised, nobody over", report([], [teacherRow(1, 17), teacherRow(2, 10)]), { tone: "ok", has: ["Không phát hiện lỗi xung đột hoặc quá tải"], hasNot: ["vượt định mức"] }],
    // A report of an older check: nothing raised, yet a row one period over.
    ["no issue but a row over quota", report([], [teacherRow(1, 18), teacherRow(2, 10)]), { tone: "warning", has: ["1 giáo viên vượt định mức", "(vượt +1)"], hasNot: ["quá tải trong bảng PCGD"] }],
    ["a warning per over-quota teacher", report([warning("GV A dạy 18 tiết, vượt định mức 1 tiết"), warning("GV B dạy 20 tiết, vượt định mức 3 tiết")], [teacherRow(1, 18), teacherRow(2, 20)]), { tone: "warning", has: ["Phát hiện 2 cảnh báo; 2 giáo viên vượt định mức."], hasNot: ["quá tải trong bảng PCGD"] }],
    ["an error and nobody over", report([error("GV B có 51 tiết dạy")], [teacherRow(2, 10)]), { tone: "error", has: ["Phát hiện 1 lỗi; không giáo viên nào vượt định mức."], hasNot: ["quá tải trong bảng PCGD"] }],
  ])("%s", async (_name, shown, expected) => {
    await draw(<PcgdReportPanel report={shown} onClose={() => {}} />);
    const headline = container.querySelector("[data-pcgd-headline]");
    expect(headline?.getAttribute("data-pcgd-headline")).toBe(expected.tone);
    const text = container.textContent ?? "";
    for (const part of expected.has) expect(text).toContain(part);
    for (const part of expected.hasNot) expect(headline?.textContent).not.toContain(part);
  });
});
