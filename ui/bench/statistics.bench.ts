// Figures of the statistics tabs on a solved school of sixty classes: what
// the overview derives when it opens (cells, teaching loads, the ranked
// free teachers of one cell), the subject list of the group tab, and the
// per-period workbook built to its bytes.  Run with `npx vitest bench --run`.
import { bench, describe } from "./failingBench";
import { buildTimeslotWorkbook } from "../src/export/excel/statisticsWorkbooks";
import { workbookBytes } from "../src/export/excel/timetableWorkbook";
import { lessonViewsOf } from "../src/lib/timetable/timetableData";
import { cellFigures } from "../src/lib/statistics/cellFigures";
import { cellKey } from "../src/lib/cellKey";
import { freeTeachers, rankSubstitutes } from "../src/lib/statistics/freeTeachers";
import { groupRows } from "../src/lib/statistics/groupStats";
import { teacherLoads } from "../src/lib/statistics/teacherLoad";
import { bigSchool } from "../tests/timetable/bigSchool";

const project = bigSchool(60);
const lessons = lessonViewsOf(project);

describe("statistics of a solved 60-class school", () => {
  bench("overview opened: cells, teaching loads and the ranked free teachers of one cell", () => {
    const cells = cellFigures(project, lessons);
    teacherLoads(project, lessons);
    const cell = cells.get(cellKey(2, 0, 2))!;
    rankSubstitutes(freeTeachers(project, lessons, cell), lessons, project.substitutionLogs, cell, new Date());
  });
  bench("group tab: every subject with its total and peaks", () => {
    groupRows(project, lessons, "subject");
  });
  bench("per-period workbook built to its bytes", async () => {
    await workbookBytes(buildTimeslotWorkbook(project, lessons).workbook);
  });
});
