// The school the assistant's sentence corpus is written against: teachers
// whose names read like day and session words ("Thu", "Sang", "Nam",
// "Năm", "Ba") and a code written like a day ("T3"), two teachers called Hoa, a Hùng and a Hưng, classes, rooms
// and subjects whose names overlap ("Phòng Âm nhạc", "Âm nhạc").
import type { ConstraintDraft } from "../../../src/pages/constraints-ai/constraintDraft";
import type { SentenceReading } from "../../../src/pages/constraints-ai/sentenceParser";
import { project, room, schoolClass, schoolInfo, subject, teacher } from "../../fixtures/records";

export const corpusSchool = project({
  schoolInfo: schoolInfo({ daysPerWeek: 6, hasMorning: true, morningPeriods: 5, hasAfternoon: true, afternoonPeriods: 4, hasEvening: false }),
  teachers: [
    teacher({ id: 1, code: "GV01", lastName: "Nguyễn Thị", firstName: "Lan", shortName: "Lan" }),
    teacher({ id: 2, code: "GV02", lastName: "Trần Văn", firstName: "Hùng", shortName: "Hùng" }),
    teacher({ id: 3, code: "GV03", lastName: "Đặng Thị", firstName: "Thu", shortName: "Thu" }),
    teacher({ id: 4, code: "GV04", lastName: "Lê Văn", firstName: "Sang", shortName: "Sang" }),
    teacher({ id: 5, code: "GV05", lastName: "Hoàng Văn", firstName: "Nam", shortName: "Nam" }),
    teacher({ id: 6, code: "GV06", lastName: "Phạm Thị", firstName: "Hoa", shortName: "Hoa" }),
    teacher({ id: 7, code: "GV07", lastName: "Lê Thị", firstName: "Hoa", shortName: "HoaLT" }),
    teacher({ id: 8, code: "A02", lastName: "Vũ Minh", firstName: "Tuấn", shortName: "Tuấn" }),
    teacher({ id: 9, code: "GV09", lastName: "Phạm Thu", firstName: "Trang", shortName: "Trang" }),
    teacher({ id: 10, code: "GV10", lastName: "Ngô Văn", firstName: "Ba", shortName: "Ba" }),
    teacher({ id: 11, code: "GV11", lastName: "Đỗ Văn", firstName: "Hưng", shortName: "Hưng" }),
    teacher({ id: 12, code: "T01", lastName: "Bùi Thị", firstName: "Mai", shortName: "Mai" }),
    teacher({ id: 13, code: "GV13", lastName: "Nguyễn Thị", firstName: "Năm", shortName: "Năm" }),
    teacher({ id: 14, code: "T02", lastName: "Phan Văn", firstName: "Đức", shortName: "Đức" }),
    teacher({ id: 15, code: "T3", lastName: "Lý Văn", firstName: "Bình", shortName: "Bình" }),
  ],
  classes: [
    schoolClass({ id: 101, code: "1A", name: "1A" }),
    schoolClass({ id: 102, code: "1B", name: "1B" }),
    schoolClass({ id: 103, code: "6A1", name: "6A1" }),
    schoolClass({ id: 104, code: "10A2", name: "10A2" }),
  ],
  rooms: [
    room({ id: 201, code: "TIN1", name: "Phòng Tin học 1" }),
    room({ id: 202, code: "AN1", name: "Phòng Âm nhạc" }),
  ],
  subjects: [
    subject({ id: 301, code: "TOAN", name: "Toán học", shortName: "Toán" }),
    subject({ id: 302, code: "VAN", name: "Ngữ văn", shortName: "Văn" }),
    subject({ id: 303, code: "AN", name: "Âm nhạc", shortName: "Â.Nhạc" }),
    subject({ id: 304, code: "TIN", name: "Tin học", shortName: "Tin" }),
    subject({ id: 305, code: "TD", name: "Thể dục", shortName: "TD" }),
    subject({ id: 306, code: "TA", name: "Tiếng Anh", shortName: "T.Anh" }),
    subject({ id: 307, code: "LY", name: "Vật lý", shortName: "Lý" }),
    subject({ id: 308, code: "MT", name: "Mỹ thuật", shortName: "MT" }),
  ],
});

// A seven-day school whose teachers are called by words of the calendar
// and of counts: Nhật ("chủ nhật"), Sáng ("tiết 4 sáng"), Hai ("hai tiết").
export const wordsSchool = {
  ...corpusSchool,
  schoolInfo: { ...corpusSchool.schoolInfo, daysPerWeek: 7 },
  teachers: [
    ...corpusSchool.teachers,
    teacher({ id: 21, code: "GV21", lastName: "Trần Minh", firstName: "Nhật", shortName: "Nhật" }),
    teacher({ id: 22, code: "GV22", lastName: "Lê Văn", firstName: "Sáng", shortName: "Sáng" }),
    teacher({ id: 23, code: "GV23", lastName: "Phạm Văn", firstName: "Hai", shortName: "Hai" }),
  ],
};

// Short names that are also the day-off verbs, stored as the primary
// sample stores them (the given name): Nghi ("nghỉ"), Hợp ("họp"), Khoa
// ("khóa").
export const verbsSchool = {
  ...corpusSchool,
  teachers: [
    ...corpusSchool.teachers,
    teacher({ id: 31, code: "GV31", lastName: "Trần Thị", firstName: "Nghi", shortName: "Nghi" }),
    teacher({ id: 32, code: "GV32", lastName: "Lê Văn", firstName: "Hợp", shortName: "Hợp" }),
    teacher({ id: 33, code: "GV33", lastName: "Hồ Văn", firstName: "Khoa", shortName: "Khoa" }),
  ],
};

// The same school with an evening session of 3 periods.
export const eveningSchool = { ...corpusSchool, schoolInfo: { ...corpusSchool.schoolInfo, hasEvening: true, eveningPeriods: 3 } };

// One proposal as a line of text: the target's code (codes of every
// candidate when several), "✓" when pre-ticked or "?" when not, the
// summary, and the words its card says were not read (" — Chưa hiểu: …");
// a note as "! " and its reason.
export function renderReading(reading: SentenceReading, school: typeof corpusSchool = corpusSchool): string[] {
  const codeOf = (draft: ConstraintDraft, id: number) => {
    const list =
      draft.targetType === "teacher"
        ? school.teachers
        : draft.targetType === "class"
          ? school.classes
          : draft.targetType === "room"
            ? school.rooms
            : school.subjects;
    return list.find((e) => e.id === id)?.code ?? `#${id}`;
  };
  return [
    ...reading.drafts.map((d) => {
      const unread = /Chưa hiểu: .*$/.exec(d.ambiguousNote ?? "")?.[0];
      return `${d.candidateIds.map((id) => codeOf(d, id)).join("/")} ${d.selected ? "✓" : "?"} ${d.summary}${unread ? ` — ${unread}` : ""}`;
    }),
    ...reading.notes.map((n) => `! ${n.reason}`),
  ];
}
