// Figures of the elective page on a grade of 12 classes and 480 students
// with three wishes each out of eight subjects: the automatic split, the
// pre-check of the blocks it makes, and the combined lessons of the sync
// (aim for each: well under 100 ms, as the pre-check runs on every change
// of the project).  Run with `npx vitest bench --run`.
import { bench, describe } from "./failingBench";
import type { GdptStudent } from "../src/commands/generated";
import { suggestRunningClassSplit } from "../src/pages/gdpt-2018/autoSplit";
import { precheckGdptGrade } from "../src/pages/gdpt-2018/precheck";
import { buildGdptCombinedItems } from "../src/pages/gdpt-2018/syncItems";
import { project, schoolClass, subject } from "../tests/fixtures/records";

const classes = Array.from({ length: 12 }, (_, i) => schoolClass({ id: i + 1, name: `10A${i + 1}`, grade: 10, sessionMode: "both" }));
const subjects = Array.from({ length: 8 }, (_, i) => subject({ id: 100 + i, code: `LC${i + 1}`, category: "lua_chon" }));
const students: GdptStudent[] = Array.from({ length: 480 }, (_, i) => ({
  id: i + 1,
  code: `HS${i + 1}`,
  fullName: `Học sinh ${i + 1}`,
  classId: 1 + (i % 12),
  electiveSubjectIds: [100 + (i % 8), 100 + ((i * 3 + 1) % 8), 100 + ((i * 5 + 2) % 8)].filter((id, k, all) => all.indexOf(id) === k),
  topicSubjectIds: [],
  note: "",
}));
const grade = project({ classes, subjects, gdptStudents: students });
const split = suggestRunningClassSplit(grade, 10, { classSize: 40, defaultPeriods: 2 });
if ("error" in split) throw new Error(split.error);
const planned = { ...grade, gdptRunningClasses: split.items.map((rc, i) => ({ ...rc, id: i + 1 })) };

describe(`elective blocks of 480 students (${split.items.length} running classes in ${split.blockCount} blocks)`, () => {
  bench("automatic split", () => {
    suggestRunningClassSplit(grade, 10, { classSize: 40, defaultPeriods: 2 });
  });
  bench("pre-check", () => {
    precheckGdptGrade(planned, 10);
  });
  bench("combined lessons of the sync", () => {
    buildGdptCombinedItems(planned, 10);
  });
});
