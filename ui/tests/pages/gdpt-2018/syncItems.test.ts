// A grade's blocks as split-group combined lessons: the items over the
// source classes, rooms taken from room groups, and the lesson's fields.
import { describe, expect, it } from "vitest";
import { buildGdptCombinedItems, ordinaryLessonsReplaced } from "../../../src/pages/gdpt-2018/syncItems";
import { assignment, project, room, schoolClass } from "../../fixtures/records";
import { running, student } from "./fixtures";

const classes = [schoolClass({ id: 1, name: "10A1", grade: 10 }), schoolClass({ id: 2, name: "10A2", grade: 10 }), schoolClass({ id: 3, name: "10A3", grade: 10 })];
const rooms = [room({ id: 30, groupId: 4 }), room({ id: 31, groupId: 4 }), room({ id: 32, groupId: 5 })];
const itemsOf = (list: ReturnType<typeof buildGdptCombinedItems>) => list.map((c) => c.items.map((i) => [i.classId, i.subjectId, i.teacherId ?? null, i.roomId ?? null]));

describe("combined-item distribution", () => {
  it("four running classes over two source classes without students: each running class on both classes", () => {
    const subs = [5, 6, 7, 8].map((subjectId, i) => running({ id: i + 1, subjectId, teacherId: 70 + i, sourceClassIds: [1, 2] }));
    const [lesson] = buildGdptCombinedItems(project({ classes, rooms, gdptRunningClasses: subs }), 10);
    expect(itemsOf([lesson])).toEqual([
      [
        [1, 5, 70, null],
        [2, 5, 70, null],
        [1, 6, 71, null],
        [2, 6, 71, null],
        [1, 7, 72, null],
        [2, 7, 72, null],
        [1, 8, 73, null],
        [2, 8, 73, null],
      ],
    ]);
    expect(lesson).toMatchObject({ id: 0, name: "[GDPT2018 K10] Kíp A (10A1+10A2)", kind: "split_groups", periodsPerWeek: 2, roomId: null, note: "#GDPT_K10 • 4 lớp con" });
  });

  // The page's default way (no student lists): one block of Hóa and Lí
  // over 10A1 and 10A2.  Both classes take both electives in the block, so
  // the ordinary Hóa and Lí lessons of both classes are the ones replaced.
  it("a two-class block without student lists: every class has every elective, and all four ordinary lessons are replaced", () => {
    const HOA = 5, LI = 6;
    const subs = [running({ id: 1, subjectId: HOA, teacherId: 70, sourceClassIds: [1, 2] }), running({ id: 2, subjectId: LI, teacherId: 71, sourceClassIds: [1, 2] })];
    const school = project({
      classes,
      rooms,
      gdptRunningClasses: subs,
      assignments: [
        assignment({ id: 100, classId: 1, subjectId: HOA }),
        assignment({ id: 101, classId: 1, subjectId: LI }),
        assignment({ id: 102, classId: 2, subjectId: HOA }),
        assignment({ id: 103, classId: 2, subjectId: LI }),
        assignment({ id: 104, classId: 1, subjectId: 99 }),
      ],
    });
    const [lesson] = buildGdptCombinedItems(school, 10);
    const subjectsOf = (classId: number) => lesson.items.filter((i) => i.classId === classId).map((i) => i.subjectId).sort();
    expect([subjectsOf(1), subjectsOf(2)]).toEqual([[HOA, LI], [HOA, LI]]);
    expect(ordinaryLessonsReplaced(school, 10).map((a) => a.id)).toEqual([100, 101, 102, 103]);
  });

  it("an item sits on its students' homeroom class, and every source class is present", () => {
    const students = [student(1, 3), student(2, 2)];
    const subs = [running({ id: 1, subjectId: 5, studentIds: [1], sourceClassIds: [1] }), running({ id: 2, subjectId: 6, studentIds: [2], roomId: 32 })];
    const [lesson] = buildGdptCombinedItems(project({ classes, rooms, gdptStudents: students, gdptRunningClasses: subs }), 10);
    // Sources: 1 (stored), 3 and 2 (students' homerooms).
    expect(itemsOf([lesson])).toEqual([
      [
        [3, 5, null, null],
        [2, 6, null, 32],
        [1, 5, null, null],
      ],
    ]);
    expect(lesson.name).toBe("[GDPT2018 K10] Kíp A (10A1+10A3+10A2)");
  });

  it("two running classes sharing a room group get two different rooms of it", () => {
    const subs = [running({ id: 1, subjectId: 5, roomGroupId: 4, sourceClassIds: [1] }), running({ id: 2, subjectId: 5, roomGroupId: 4 }), running({ id: 3, subjectId: 5, roomGroupId: 4 })];
    const [lesson] = buildGdptCombinedItems(project({ classes, rooms, gdptRunningClasses: subs }), 10);
    expect(lesson.items.map((i) => i.roomId)).toEqual([30, 31, null]);
    expect(lesson.note).toBe("#GDPT_K10 • 3 lớp con • roomGroups:4");
  });

  it("a room already fixed on a running class is not handed out from its group", () => {
    const subs = [running({ id: 1, subjectId: 5, roomId: 30, sourceClassIds: [1] }), running({ id: 2, subjectId: 6, roomGroupId: 4 })];
    expect(buildGdptCombinedItems(project({ classes, rooms, gdptRunningClasses: subs }), 10)[0].items.map((i) => i.roomId)).toEqual([30, 31]);
  });

  it("a block without any source class goes on the grade's first class, with its settings", () => {
    const cells = [{ day: 2, session: 1, period: 0 }];
    const subs = [running({ id: 1, subjectId: 5, blockCode: "LC-B", blockColor: "#2563eb", doubleSessions: 1, periodsPerWeek: 4, sessionPref: "afternoon", fixedSlots: cells })];
    const [lesson] = buildGdptCombinedItems(project({ classes, rooms, gdptRunningClasses: subs }), 10);
    expect(lesson).toMatchObject({ blockCode: "LC-B", blockColor: "#2563eb", doubleSessions: 1, periodsPerWeek: 4, sessionPref: "afternoon", fixedSlots: cells });
    expect(lesson.items.map((i) => i.classId)).toEqual([1]);
  });
});

// Two blocks over three classes, students of every class in every running
// class: each class's synced lesson holds the elective of each of its
// students, not only the first class's.
describe("synced lessons of every class", () => {
  const TIN = 5, DIA = 6, KTPL = 7, SINH = 8;
  const students = [1, 2, 3, 4, 5, 6].map((id) => student(id, ((id - 1) % 3) + 1));
  const subs = [
    running({ id: 1, subjectId: TIN, teacherId: 71, blockName: "Kíp 1", studentIds: [1, 2, 3], sourceClassIds: [1, 2, 3] }),
    running({ id: 2, subjectId: DIA, teacherId: 72, blockName: "Kíp 1", studentIds: [4, 5, 6] }),
    running({ id: 3, subjectId: KTPL, teacherId: 73, blockName: "Kíp 2", studentIds: [1, 5], sourceClassIds: [1, 2, 3] }),
    running({ id: 4, subjectId: SINH, teacherId: 74, blockName: "Kíp 2", studentIds: [2, 3, 4, 6] }),
  ];
  const school = project({ classes, rooms, gdptStudents: students, gdptRunningClasses: subs });

  it("lists for each class and block the subjects its students take there", () => {
    const lessons = buildGdptCombinedItems(school, 10);
    const byClass = (lesson: (typeof lessons)[number]) =>
      Object.fromEntries([1, 2, 3].map((c) => [c, lesson.items.filter((i) => i.classId === c).map((i) => i.subjectId).sort()]));
    expect(lessons.map((l) => l.name)).toEqual(["[GDPT2018 K10] Kíp 1 (10A1+10A2+10A3)", "[GDPT2018 K10] Kíp 2 (10A1+10A2+10A3)"]);
    expect(byClass(lessons[0])).toEqual({ 1: [TIN, DIA], 2: [TIN, DIA], 3: [TIN, DIA] });
    // Class 1: students 1 and 4 (KTPL, SINH); class 2: 2 and 5 (SINH, KTPL); class 3: 3 and 6 (SINH only).
    expect(byClass(lessons[1])).toEqual({ 1: [KTPL, SINH], 2: [KTPL, SINH], 3: [SINH] });
  });

  it("names the ordinary lessons of a served subject that the sync replaces", () => {
    const withOrdinary = {
      ...school,
      assignments: [
        assignment({ id: 100, classId: 3, subjectId: TIN }),
        assignment({ id: 101, classId: 3, subjectId: KTPL }), // nobody of 10A3 takes KTPL in a block
        assignment({ id: 102, classId: 1, subjectId: 99 }),
      ],
    };
    expect(ordinaryLessonsReplaced(withOrdinary, 10).map((a) => a.id)).toEqual([100]);
  });
});

// One block of Lí and Hóa over 10A1–10A3, each class with a 3-period
// ordinary Hóa and Lí.  Per block the student lists decide: without any
// list every class takes every running class; with lists items go only
// where students are, and a running class whose list is still empty
// ("Hóa 10.1", nobody enrolled yet) gets no item and replaces nothing.
describe("sync per block: student lists decide where items go", () => {
  const LI = 5, HOA = 6;
  const ordinary = [1, 2, 3].flatMap((classId) => [
    assignment({ id: 100 + classId, classId, subjectId: LI, periodsPerWeek: 3 }),
    assignment({ id: 200 + classId, classId, subjectId: HOA, periodsPerWeek: 3 }),
  ]);
  const students = [1, 2, 3].map((id) => student(id, id));
  const cases: { name: string; studentIds: [number[], number[]]; items: Record<number, number[]>; replaced: number[] }[] = [
    { name: "block without lists", studentIds: [[], []], items: { 1: [LI, HOA], 2: [LI, HOA], 3: [LI, HOA] }, replaced: [101, 201, 102, 202, 103, 203] },
    { name: "block with lists", studentIds: [[1, 2], [3]], items: { 1: [LI], 2: [LI], 3: [HOA] }, replaced: [101, 102, 203] },
    { name: "block with lists and one empty running class", studentIds: [[1, 2, 3], []], items: { 1: [LI], 2: [LI], 3: [LI] }, replaced: [101, 102, 103] },
  ];
  it.each(cases)("$name", ({ studentIds, items, replaced }) => {
    const subs = [
      running({ id: 1, name: "Lí 10.1", subjectId: LI, teacherId: 70, sourceClassIds: [1, 2, 3], studentIds: studentIds[0] }),
      running({ id: 2, name: "Hóa 10.1", subjectId: HOA, teacherId: 71, sourceClassIds: [1, 2, 3], studentIds: studentIds[1] }),
    ];
    const school = project({ classes, rooms, gdptStudents: students, gdptRunningClasses: subs, assignments: ordinary });
    const [lesson] = buildGdptCombinedItems(school, 10);
    const byClass = Object.fromEntries([1, 2, 3].map((c) => [c, lesson.items.filter((i) => i.classId === c).map((i) => i.subjectId).sort()]));
    expect(byClass).toEqual(items);
    const gone = new Set(ordinaryLessonsReplaced(school, 10).map((a) => a.id));
    expect(ordinary.filter((a) => gone.has(a.id)).map((a) => a.id)).toEqual(replaced);
    // Every ordinary lesson kept is a subject the class is not taught in the block.
    for (const a of ordinary.filter((x) => !gone.has(x.id))) expect(items[a.classId]).not.toContain(a.subjectId);
  });

  it("a class with no student in the block gets a filler item that replaces none of its lessons", () => {
    const subs = [running({ id: 1, subjectId: LI, sourceClassIds: [1, 2, 3], studentIds: [1, 2] })];
    const school = project({ classes, rooms, gdptStudents: students.slice(0, 2), gdptRunningClasses: subs, assignments: ordinary });
    const [lesson] = buildGdptCombinedItems(school, 10);
    expect(lesson.items.map((i) => i.classId)).toEqual([1, 2, 3]);
    expect(ordinaryLessonsReplaced(school, 10).map((a) => a.id)).toEqual([101, 102]);
  });
});
