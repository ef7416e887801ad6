// A 60-class school for the long-list tests and benchmarks: 27 assignments
// a class (15 subjects, some taught by two teachers in halves), 1,620 in
// all, every one in room 1 so that the room's list holds them all.
import type { ProjectData, Room } from "../../../src/commands/generated";
import { makeProject } from "../../fakeBridge";
import { assignment, schoolClass, subject, teacher } from "../../fixtures";

export function sixtyClassSchool(): ProjectData {
  const classes = Array.from({ length: 60 }, (_, c) => schoolClass(c + 1, { name: `${6 + Math.floor(c / 15)}A${(c % 15) + 1}`, grade: 6 + Math.floor(c / 15) }));
  const subjects = Array.from({ length: 15 }, (_, s) => subject(s + 1, { code: `MON${s + 1}` }));
  const teachers = Array.from({ length: 90 }, (_, t) => teacher(t + 1));
  const assignments = classes.flatMap((c, ci) => Array.from({ length: 27 }, (_, k) => ({ ...assignment(ci * 27 + k + 1, c.id, (k % 15) + 1, ((ci + k) % 90) + 1, 2), roomId: 1 })));
  const rooms: Room[] = [{ id: 1, code: "P1", name: "Phòng 1", groupId: null, locationId: null, capacity: 45, isSubjectRoom: false, note: "" }];
  return makeProject({ classes, subjects, teachers, assignments, rooms });
}
