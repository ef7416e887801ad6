// A small school for the import tests: every kind of record the templates
// write, with names that the readers must find again.
import type { ProjectData } from "../../src/commands/generated";
import { assignment, combined, exception, grade, project, room, schoolClass, schoolInfo, subject, teacher } from "../fixtures/records";

export function smallSchool(fields: Partial<ProjectData> = {}): ProjectData {
  return project({
    schoolInfo: schoolInfo({ name: "THCS Hòa Bình", schoolYear: "2026-2027", daysPerWeek: 5 }),
    grades: [grade({ gradeNumber: 6, defaultSessionMode: "both", morningPeriods: 5, note: "Khối đầu cấp" }), grade({ gradeNumber: 7 })],
    locations: [{ id: 1, code: "CS1", name: "Cơ sở chính", address: "", note: "" }],
    roomGroups: [{ id: 1, name: "Phòng thí nghiệm", note: "" }],
    rooms: [
      room({ id: 1, code: "P101", name: "Phòng 101", groupId: null, locationId: 1, capacity: 40, isSubjectRoom: false }),
      room({ id: 2, code: "LAB", name: "Phòng Lý", groupId: 1, capacity: 30, isSubjectRoom: true, note: "Có máy chiếu" }),
    ],
    classGroups: [{ id: 1, name: "Khối 6", note: "" }],
    classes: [
      schoolClass({ id: 1, code: "L6A1", name: "6A1", grade: 6, groupId: 1, sessionMode: "morning", homeroomTeacherId: 1, locationId: 1, defaultRoomId: 1 }),
      schoolClass({ id: 2, code: "L6A2", name: "6A2", grade: 6, sessionMode: "all" }),
      schoolClass({ id: 3, code: "L7A1", name: "7A1", grade: 7, sessionMode: "afternoon" }),
    ],
    teacherGroups: [{ id: 1, name: "Tổ Toán", leaderTeacherId: 1, note: "" }],
    teachers: [
      teacher({ id: 1, code: "GV01", lastName: "Nguyễn Thị", firstName: "Lan", shortName: "Lan", groupId: 1, email: "lan@truong.vn", quotaPeriods: 19, zaloId: "z-1", employmentType: "co_huu" }),
      teacher({ id: 2, code: "GV02", lastName: "Trần", firstName: "Minh", shortName: "Minh", quotaPeriods: 0, concurrentDutyPeriods: 3, employmentType: "thinh_giang" }),
    ],
    subjectGroups: [{ id: 1, name: "Tự nhiên", note: "" }],
    subjects: [
      subject({ id: 1, code: "TOAN", name: "Toán", shortName: "Toán", color: "#111111", groupId: 1, category: "bat_buoc", difficulty: 3, standardPeriods: { "6": 4, "7": 4 }, maxPeriodsPerSessionByGrade: { "6": 2 } }),
      subject({ id: 2, code: "LY", name: "Vật lý", shortName: "Lý", color: "#222222", requiresRoomId: 2, category: "lua_chon", difficulty: 2 }),
      subject({ id: 3, code: "TD", name: "Thể dục", shortName: "TD", color: "#333333", category: "bat_buoc", difficulty: 1, standardNotesByGrade: { "7": "Sân ngoài" } }),
    ],
    assignments: [
      assignment({ id: 1, classId: 1, subjectId: 1, teacherId: 1, periodsPerWeek: 4, sessionPref: "morning", roomId: 1 }),
      assignment({ id: 2, classId: 2, subjectId: 2, teacherId: null, periodsPerWeek: 2, note: "Chưa có GV" }),
    ],
    combinedAssignments: [
      combined({
        id: 1,
        kind: "merge_classes",
        name: "Ghép TD 6A1 + 6A2",
        periodsPerWeek: 2,
        sessionPref: "afternoon",
        blockCode: "K1",
        doubleSessions: 1,
        items: [
          { id: 1, classId: 1, subjectId: 3, teacherId: 2, roomId: 2 },
          { id: 2, classId: 2, subjectId: 3, teacherId: 2 },
        ],
      }),
    ],
    exceptions: [
      exception({ id: 1, name: "Chào cờ", targetType: "school", day: 0, session: 0, period: 0, countsAsPeriod: true }),
      exception({ id: 2, name: "Sinh hoạt lớp", targetType: "class", targetId: 1, day: 4, session: 1, period: 3, countsAsPeriod: false, note: "GVCN" }),
      exception({ id: 3, name: "Họp tổ", targetType: "teacher_group", targetId: 1, day: 2, session: 1, period: 4 }),
    ],
    gdptStudents: [{ id: 1, code: "HS01", fullName: "Lê Văn Bình", classId: 1, email: "b@x.vn", phone: "", birthDate: "2013-01-02", electiveSubjectIds: [2, 1], topicSubjectIds: [], note: "" }],
    ...fields,
  });
}
