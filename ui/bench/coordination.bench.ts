// Figures of the coordination searches on a solved school of sixty classes:
// rebuilding the index after a change of the project, all four kinds of
// option for one absent lesson, an absent teacher's whole day planned, and
// the ranked substitutes of one cell of the class view (aim for each: well
// under 100 ms, so a click answers at once).  Run with `npx vitest bench --run`.
import { bench, describe } from "./failingBench";
import { substituteSuggestions } from "../src/pages/coordination/classSubstitutes";
import { buildCoordinationIndex, lessonsOfDay } from "../src/pages/coordination/coordinationIndex";
import { planDay } from "../src/pages/coordination/dayPlan";
import { optionsForLesson } from "../src/pages/coordination/substituteOptions";
import { bigSchool } from "../tests/timetable/bigSchool";

const project = bigSchool(60);
const index = buildCoordinationIndex(project);
const teacher = index.teachers[0].key;
const day = lessonsOfDay(index, teacher, 0);

describe("coordination on a solved 60-class school", () => {
  bench("index rebuilt", () => {
    buildCoordinationIndex(project);
  });
  bench("four kinds of option for one lesson", () => {
    optionsForLesson(index, day[0], "absent");
  });
  bench(`day plan of an absent teacher (${day.length} lessons)`, () => {
    planDay(index, day, "absent", "school");
  });
  bench("ranked substitutes of one class cell", () => {
    substituteSuggestions(index, 1, { day: 0, session: 0, period: 0 }, "all", "2026-10-05");
  });
});
