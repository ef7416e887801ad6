// The personal-timetable tab: the scopes and their file-name parts, and
// the e-mail batch with its refusals.
import { describe, expect, it } from "vitest";
import { planEmailBatch, scopeStudents, selectedStudent } from "../../../src/pages/gdpt-2018/personalRules";
import { project, schoolClass, schoolInfo } from "../../fixtures/records";
import { student } from "./fixtures";

const p = project({
  schoolInfo: schoolInfo({ name: "THPT Lê Lợi", timetableNumber: "" }),
  classes: [schoolClass({ id: 1, name: "10A1", grade: 10 }), schoolClass({ id: 2, name: "10A2", grade: 10 }), schoolClass({ id: 3, name: "11A1", grade: 11 })],
  gdptStudents: [student(1, 1, [], [], { email: "an@example.vn" }), student(2, 2, [], [], { phone: "0901" }), student(3, 3), student(4, 1)],
});
const smtp = { host: " smtp.example.vn ", port: 587, username: "tkb@example.vn", password: "mat-khau" };

describe("scopes", () => {
  it.each([
    ["one", 2, [2], "HS002"],
    ["one", null, [], "HS"],
    ["class", 2, [2], "Lop_10A2"],
    ["class", null, [1, 4], "Lop_10A1"],
    ["grade", null, [1, 2, 4], "Khoi_10"],
    ["school", null, [1, 2, 3, 4], "ToanTruong"],
  ] as const)("%s with student %j", (scope, chosen, ids, label) => {
    const selected = chosen === null ? undefined : p.gdptStudents.find((s) => s.id === chosen);
    const result = scopeStudents(p, 10, scope, selected);
    expect([result.students.map((s) => s.id), result.label]).toEqual([ids, label]);
  });
  it("the selected student is the chosen one when listed, else the first", () => {
    expect(selectedStudent(p.gdptStudents, 3)?.id).toBe(3);
    expect(selectedStudent(p.gdptStudents.slice(0, 2), 3)?.id).toBe(1);
  });
});

describe("e-mail batch", () => {
  it("nobody with an e-mail sends nothing and counts everyone missing", () => {
    expect(planEmailBatch(p, p.gdptStudents.slice(1), smtp)).toEqual({ kind: "nobody", missing: 3 });
  });
  it.each([
    [[], smtp, "Không có học sinh nào trong phạm vi gửi."],
    [[0], { ...smtp, password: "" }, "Vui lòng nhập tài khoản SMTP & mật khẩu ứng dụng để gửi Email hàng loạt."],
  ])("refuses scope %j", (indexes, settings, error) => {
    expect(planEmailBatch(p, indexes.map((i) => p.gdptStudents[i]), settings)).toEqual({ kind: "refused", error });
  });
  it("sends one notice per student with an e-mail", () => {
    const plan = planEmailBatch(p, p.gdptStudents, smtp);
    expect(plan.kind).toBe("send");
    if (plan.kind !== "send") return;
    expect(plan.missing).toBe(3);
    expect(plan.payload).toMatchObject({ smtpHost: "smtp.example.vn", smtpPort: 587, username: "tkb@example.vn", fromName: "THPT Lê Lợi" });
    expect(plan.payload.items.map((i) => [i.toEmail, i.subject])).toEqual([["an@example.vn", "TKB Cá nhân số 1 — Học sinh 1 (HS001)"]]);
    expect(plan.payload.items[0].htmlBody).toContain("THỜI KHÓA BIỂU CÁ NHÂN — Học sinh 1 (HS001 • Lớp 10A1)");
  });
});
