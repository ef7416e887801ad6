// @vitest-environment node
// Each group of a split-groups lesson in its own room, read back where a
// planner reads it: the room and teacher workbooks by openpyxl, and the
// student's own week.  The timetables are as the solver leaves them: the
// slot keeps one chosen room, and when several groups need a room of a
// room group the back end publishes the room booked for each group.  The
// last case is a timetable kept from before each group had its own room:
// the third Tin group's slot names PM1, which the first group holds.
import { describe, expect, it } from "vitest";
import type { CombinedAssignmentItem, ProjectData } from "../../src/commands/generated";
import { buildTimetableWorkbook, workbookBytes } from "../../src/export/excel/timetableWorkbook";
import { buildStudentTimetable } from "../../src/export/studentTimetable";
import { running, student } from "../pages/gdpt-2018/fixtures";
import { combined, project, room, schoolClass, schoolInfo, slot, subject, teacher } from "../fixtures/records";
import { hasOpenpyxl, readWithOpenpyxl } from "../helpers/openpyxl";

const [TIN, CN, VAN] = [20, 21, 22];
const COMPUTERS = 4;
const [PM1, PM2] = [40, 41];

type Item = Pick<CombinedAssignmentItem, "classId" | "subjectId" | "teacherId"> & { roomId?: number | null };

function school(items: Item[], booked: { subjectId: number; teacherId: number; roomId: number }[], slotRoom: number): ProjectData {
  return project({
    schoolInfo: schoolInfo({ daysPerWeek: 1, hasMorning: true, morningPeriods: 1, hasAfternoon: false, afternoonPeriods: 0 }),
    classes: [1, 2, 3].map((id) => schoolClass({ id, name: `10A${id}`, grade: 10 })),
    teachers: [1, 2, 3].map((id) => teacher({ id, code: `GV${id}`, lastName: "GV", firstName: `${id}` })),
    subjects: [
      subject({ id: TIN, code: "TIN", name: "Tin học", shortName: "Tin", requiresRoomGroupId: COMPUTERS }),
      subject({ id: CN, code: "CN", name: "Công nghệ", shortName: "CN", requiresRoomGroupId: COMPUTERS }),
      subject({ id: VAN, code: "VAN", name: "Ngữ văn", shortName: "Văn" }),
    ],
    roomGroups: [{ id: COMPUTERS, name: "Phòng máy", note: "" } as never],
    rooms: [room({ id: PM1, code: "PM1", name: "PM1", groupId: COMPUTERS }), room({ id: PM2, code: "PM2", name: "PM2", groupId: COMPUTERS })],
    combinedAssignments: [
      combined({
        id: 300,
        name: "Kíp Tin",
        kind: "split_groups",
        blockCode: "KT",
        periodsPerWeek: 1,
        items: items.map((item, i) => ({ id: i + 1, combinedId: 300, roomId: null, ...item })),
      }),
    ],
    // One student per group, in the group's class and running class.
    gdptStudents: items.map((item, i) => student(i + 1, item.classId)),
    gdptRunningClasses: items.map((item, i) =>
      running({ id: i + 1, subjectId: item.subjectId, teacherId: item.teacherId, blockName: "Kíp Tin", blockCode: "KT", studentIds: [i + 1], periodsPerWeek: 1 }),
    ),
    scheduleSlots: [slot({ id: 1, day: 0, session: 0, period: 0, combinedId: 300, roomId: slotRoom })],
    schoolFacts: { classes: [1, 2, 3].map((classId) => ({ classId, sessions: [{ session: 0, periods: 1 }], load: 0, capacity: 0 })), teachers: [], combinedRooms: booked.map((b) => ({ combinedId: 300, ...b })), placement: { requiredPeriods: 0, placedPeriods: 0, placementRate: 100 } },
  });
}

// The flat layout: per entity and period one row, the days across.
const FLAT_READER = `
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {}
for ws in wb.worksheets:
    for row in ws.iter_rows(min_row=5, values_only=True):
        if row[1] is None: continue
        out[str(row[1])] = "" if row[4] is None else str(row[4])
print(json.dumps(out, ensure_ascii=False))
`;

async function flat(project: ProjectData, kind: string): Promise<Record<string, string>> {
  return readWithOpenpyxl(await workbookBytes(buildTimetableWorkbook(project, kind, "all", "mau5")), FLAT_READER);
}

const cases: {
  name: string;
  items: Item[];
  booked: { subjectId: number; teacherId: number; roomId: number }[];
  slotRoom: number;
  // Per group (in item order): the room its teacher's cell and its student read.
  rooms: (string | null)[];
}[] = [
  { name: "split, one group needs a room group", items: [{ classId: 1, subjectId: TIN, teacherId: 1 }, { classId: 2, subjectId: VAN, teacherId: 2 }], booked: [], slotRoom: PM1, rooms: ["PM1", null] },
  {
    name: "split, both need one",
    items: [{ classId: 1, subjectId: TIN, teacherId: 1 }, { classId: 2, subjectId: CN, teacherId: 2 }],
    booked: [{ subjectId: TIN, teacherId: 1, roomId: PM1 }, { subjectId: CN, teacherId: 2, roomId: PM2 }],
    slotRoom: PM1,
    rooms: ["PM1", "PM2"],
  },
  {
    name: "a kept timetable of three Tin groups on two rooms",
    items: [{ classId: 1, subjectId: TIN, teacherId: 1, roomId: PM1 }, { classId: 2, subjectId: TIN, teacherId: 2, roomId: PM2 }, { classId: 3, subjectId: TIN, teacherId: 3 }],
    booked: [],
    slotRoom: PM1,
    rooms: ["PM1", "PM2", null],
  },
];

describe("each group's room, read back", () => {
  it.each(cases)("the student's week: $name", ({ items, booked, slotRoom, rooms }) => {
    const p = school(items, booked, slotRoom);
    const read = p.gdptStudents.map((s) => buildStudentTimetable(p, s).cells["0-0-0"]?.roomCode || null);
    expect(read).toEqual(rooms);
  });

  describe.runIf(hasOpenpyxl)("by openpyxl", { timeout: 60_000 }, () => {
    it.each(cases)("the room and teacher sheets: $name", async ({ items, booked, slotRoom, rooms }) => {
      const p = school(items, booked, slotRoom);
      const roomSheet = await flat(p, "school_room");
      const teacherSheet = await flat(p, "school_teacher");
      items.forEach((item, i) => {
        const cell = Object.entries(teacherSheet).find(([label]) => label.startsWith(`GV${item.teacherId} `))![1];
        for (const code of ["PM1", "PM2"]) expect(cell.includes(code), `GV${item.teacherId}: ${cell}`).toBe(rooms[i] === code);
      });
      // Each computer room's cell names the one teacher whose group it holds, or is empty.
      for (const code of ["PM1", "PM2"]) {
        const holders = items.filter((_, i) => rooms[i] === code).map((item) => `GV${item.teacherId}`);
        const cell = roomSheet[code] ?? "";
        expect(["GV1", "GV2", "GV3"].filter((t) => cell.includes(t)), `${code}: ${cell}`).toEqual(holders);
      }
    });
  });
});
