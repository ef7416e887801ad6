// The constraint assistant's sentence parser: the phrase rules on folded
// text, teacher and subject matching, days and periods.
import { describe, expect, it } from "vitest";
import {
  extractDays,
  extractPeriods,
  matchTeachersInText,
  parseConstraintSentences,
  readConstraintSentences,
} from "../../src/pages/constraints-ai/sentenceParser";
import { project, schoolInfo, subject, teacher } from "../fixtures/records";
import { foldAccents } from "../../src/lib/text";

const school = project({
  schoolInfo: schoolInfo({ daysPerWeek: 6, hasMorning: true, morningPeriods: 5, hasAfternoon: true, afternoonPeriods: 4, hasEvening: false }),
  teachers: [
    teacher({ id: 1, code: "T01", lastName: "Nguyễn Thị", firstName: "Lan" }),
    teacher({ id: 2, code: "T02", lastName: "Trần Văn", firstName: "Hùng", shortName: "Hùng TV" }),
    teacher({ id: 3, code: "T03", lastName: "Lê Minh", firstName: "Đức" }),
    teacher({ id: 4, code: "T04", lastName: "Lê Minh", firstName: "Đức" }),
  ],
  subjects: [
    subject({ id: 10, code: "TOAN", name: "Toán học", shortName: "Toán" }),
    subject({ id: 11, code: "VAN", name: "Ngữ văn" }),
  ],
});
const eveningSchool = project({ ...school, schoolInfo: { ...school.schoolInfo, hasEvening: true, eveningPeriods: 3 } });

describe("days and periods", () => {
  it.each([
    ["nghi thu 3 va t5", 6, [1, 3]],
    ["tiet 3 thu 2", 6, [0]],
    ["thu 7 va chu nhat", 5, []],
    ["thu 7 va chu nhat", 7, [5, 6]],
    ["hop cn", 7, [6]],
    ["t 4", 6, [2]],
  ])("%j in a %i-day week names days %j", (text, days, expected) => {
    expect(extractDays(text, days)).toEqual(expected);
  });

  it.each([
    ["tiet 1-2", [0, 1]],
    ["tiet 4 den 2", [1, 2, 3]],
    ["tiet 1, 3 va 5", [0, 2, 4]],
    ["tiet 6 & 2", [1, 5]],
    ["tiet 3", [2]],
    ["tiet 7", []],
    ["tiet 34", []],
  ])("%j names periods %j", (text, expected) => {
    expect(extractPeriods(text)).toEqual(expected);
  });
});

describe("teacher matching", () => {
  it("finds by code, full name and short name, then by title and given name", () => {
    expect(matchTeachersInText("GV T01 nghỉ", school.teachers).map((t) => t.id)).toEqual([1]);
    expect(matchTeachersInText("thầy trần văn hùng họp", school.teachers).map((t) => t.id)).toEqual([2]);
    expect(matchTeachersInText("hung tv họp", school.teachers).map((t) => t.id)).toEqual([2]);
    // "Lan" is no code, full name or short name; the title finds her.
    expect(matchTeachersInText("Cô Lan nghỉ thứ 2", school.teachers).map((t) => t.id)).toEqual([1]);
    expect(matchTeachersInText("Lan nghỉ thứ 2", school.teachers)).toEqual([]);
    // A code is a whole word: "T011" is not T01.
    expect(matchTeachersInText("T011 nghỉ", school.teachers)).toEqual([]);
  });
});

describe("parseConstraintSentences", () => {
  it("yields nothing for empty or short lines", () => {
    expect(parseConstraintSentences("", school)).toEqual([]);
    expect(parseConstraintSentences("abc;\n x ;ab", school)).toEqual([]);
  });

  it("pairs each session with the day written next to it", () => {
    const [draft, ...rest] = parseConstraintSentences("GV T01 nghỉ sáng thứ 3 và chiều thứ 5", school);
    expect(rest).toEqual([]);
    expect(draft.id).toBe("draft-1");
    expect(draft.kind).toBe("blocked_slots");
    expect(draft.selected).toBe(true);
    expect(draft.matchedId).toBe(1);
    // Tuesday morning and Thursday afternoon: two half-days.
    const halfDays = new Set(draft.blockedSlots!.map((c) => `${c.day}/${c.session}`));
    expect([...halfDays]).toEqual(["1/0", "3/1"]);
    expect(draft.blockedSlots!.length).toBe(9);
    expect(draft.summary).toBe("Khóa 9 tiết nghỉ (Thứ 3 · Sáng; Thứ 5 · Chiều)");
  });

  it("blocks named periods in every session the school uses", () => {
    const [draft] = parseConstraintSentences("GV T01 nghỉ tiết 1-2 thứ 4", school);
    expect(draft.blockedSlots!.map((c) => [c.day, c.session, c.period])).toEqual([
      [2, 0, 0],
      [2, 0, 1],
      [2, 1, 0],
      [2, 1, 1],
    ]);
  });

  it("gives each cell the line as its reason, cut at 60 characters", () => {
    const line = "GV T01 họp thứ 2 " + "rất quan trọng ".repeat(6);
    const [draft] = parseConstraintSentences(line, school);
    expect(draft.blockedSlots!.length).toBe(9);
    expect(draft.blockedSlots![0].reason).toBe(line.trim().slice(0, 60));
  });

  it("reads a limit without a day-off word as a teacher constraint only", () => {
    const drafts = parseConstraintSentences("GV T01 dạy tối đa 4 tiết/ngày thứ 2", school);
    expect(drafts.map((d) => d.kind)).toEqual(["teacher_constraint"]);
    expect(drafts[0].teacherPatch).toEqual({ maxPeriodsPerDay: 4 });
    expect(drafts[0].summary).toBe("Tối đa 4 tiết/ngày");
  });

  it("takes \"tối\" before a day as the evening, and \"tối đa\" as a limit", () => {
    const [blocked, limits] = parseConstraintSentences("GV T01 nghỉ tối thứ 5, tối đa 3 tiết liên tiếp", eveningSchool);
    expect(blocked.summary).toBe("Khóa 3 tiết nghỉ (Thứ 5 · Tối)");
    expect(limits.teacherPatch).toEqual({ maxConsecutivePeriods: 3 });
    // Only "tối đa": no evening, so every session the school uses.
    const [all] = parseConstraintSentences("GV T01 nghỉ thứ 5, tối đa 3 tiết liên tiếp", eveningSchool);
    expect(all.summary).toBe("Khóa 12 tiết nghỉ (Thứ 5 · Sáng/Chiều/Tối)");
  });

  it("reports a session the school does not teach instead of blocking the whole day", () => {
    const reading = readConstraintSentences("GV T01 nghỉ tối thứ 5", school);
    expect(reading.drafts).toEqual([]);
    expect(reading.notes).toEqual([{ line: "GV T01 nghỉ tối thứ 5", reason: "Trường không học buổi tối." }]);
  });

  it.each([
    ["GV T02 tránh tiết 1", { avoidFirstPeriod: true }, "Hạn chế tiết 1 (mềm)"],
    ["GV T02 tránh tiết cuối", { avoidLastPeriod: true }, "Hạn chế tiết cuối (mềm)"],
    ["GV T02 chỉ dạy 1 buổi", { oneSessionPerDay: true }, "Chỉ dạy 1 buổi/ngày"],
    ["GV T02 không dạy cuối sáng và đầu chiều", { noMorningLastAndAfternoonFirst: true }, "Không dạy cuối sáng + đầu chiều"],
    ["GV T02 không quá 3 tiết / buổi", { maxPeriodsPerSession: 3 }, "Tối đa 3 tiết/buổi"],
    ["GV T02 tối đa 4 ngày", { maxDaysPerWeek: 4 }, "Tối đa 4 ngày/tuần"],
    ["GV T02 <= 1 tiết trống", { maxGapsPerSession: 1 }, "Tối đa 1 tiết trống/buổi"],
    ["GV T02 tối đa 0 tiết liên tục", { maxConsecutivePeriods: 0 }, "Tối đa 0 tiết liên tiếp"],
  ])("%j sets %j", (line, patch, summary) => {
    const [draft] = parseConstraintSentences(line, school);
    expect(draft.kind).toBe("teacher_constraint");
    expect(draft.teacherPatch).toEqual(patch);
    expect(draft.summary).toBe(summary);
  });

  it("marks teachers of one name as ambiguous, unselected, with both candidates", () => {
    const [draft] = parseConstraintSentences("Thầy Lê Minh Đức nghỉ thứ 2", school);
    expect(draft.selected).toBe(false);
    expect(draft.matchedId).toBe(3);
    expect(draft.candidateIds).toEqual([3, 4]);
    expect(draft.ambiguousNote).toBe("Tìm thấy 2 giáo viên trùng tên (Lê Minh Đức [T03], Lê Minh Đức [T04]). Vui lòng chọn đúng người.");
  });

  it("stops at a teacher title without a rule; a line without a teacher goes on to the subjects", () => {
    expect(parseConstraintSentences("Cô Lan dạy Toán tiết đôi", school)).toEqual([]);
    const [draft] = parseConstraintSentences("Môn Toán học 2 buổi tiết đôi và học cách ngày", school);
    expect(draft.kind).toBe("subject_constraint");
    expect(draft.matchedId).toBe(10);
    expect(draft.subjectPatch).toEqual({ doublePeriodSessions: 2, alternateDays: true });
    expect(draft.summary).toBe("Môn Toán học: 2 buổi tiết đôi · Học cách ngày");
  });

  it.each([
    ["Môn Toán học tiết đôi", { doublePeriodSessions: 1 }],
    ["Toán chỉ học sáng", { sessionOnly: "morning" }],
    ["Ngữ văn buổi chiều, tối đa 2 tiết/buổi", { sessionOnly: "afternoon", maxPeriodsPerSession: 2 }],
  ])("subject rule %j", (line, patch) => {
    const [draft] = parseConstraintSentences(line, school);
    expect(draft.subjectPatch).toEqual(patch);
  });

  it("numbers proposals over the whole input, blocked cells before limits", () => {
    const drafts = parseConstraintSentences("GV T01 nghỉ thứ 2, tối đa 4 tiết/ngày; Toán cách ngày", school);
    expect(drafts.map((d) => [d.id, d.kind])).toEqual([
      ["draft-1", "blocked_slots"],
      ["draft-2", "teacher_constraint"],
      ["draft-3", "subject_constraint"],
    ]);
  });

  it("works on folded text whatever the accents and case", () => {
    expect(foldAccents(" THỨ Đủ ")).toBe("thu du");
    const [a] = parseConstraintSentences("gv t01 NGHỈ SÁNG THỨ 3", school);
    const [b] = parseConstraintSentences("GV T01 nghi sang thu 3", school);
    expect(a.blockedSlots).toEqual(b.blockedSlots!.map((c) => ({ ...c, reason: "gv t01 NGHỈ SÁNG THỨ 3" })));
  });
});
