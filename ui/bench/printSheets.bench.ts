// Figures of the print page's data on a solved school of sixty classes:
// every class's sheet (what the page lays out for "all"), every teacher's,
// the whole-school matrix, and one timetable image drawn on a canvas that
// records nothing.  Run with `npx vitest bench --run`.
import { bench, describe } from "./failingBench";
import { DEFAULT_CELL_OPTIONS } from "../src/export/cellLabel";
import { drawTimetableImage } from "../src/export/png/timetableImage";
import { entitySheets, projectLessons, schoolMatrix } from "../src/export/print/printSheets";
import { recordingContext } from "../tests/helpers/canvas";
import { bigSchool } from "../tests/timetable/bigSchool";

const project = bigSchool(60);
const lessons = projectLessons(project);
const quiet = recordingContext();
const surface = () => ({ context: quiet, toPng: async () => new Uint8Array([137]) });

describe(`print data of a solved 60-class school (${lessons.length} lessons)`, () => {
  bench("every class's sheet", () => {
    entitySheets(project, "class", "all", "all", DEFAULT_CELL_OPTIONS, lessons);
  });
  bench("every teacher's sheet", () => {
    entitySheets(project, "teacher", "all", "all", DEFAULT_CELL_OPTIONS, lessons);
  });
  bench("whole-school matrix", () => {
    schoolMatrix(project, "all", DEFAULT_CELL_OPTIONS, lessons);
  });
  bench("one class's timetable image drawn", async () => {
    await drawTimetableImage(project, { view: "class", entityId: project.classes[0].id, sessionFilter: "all", options: DEFAULT_CELL_OPTIONS }, surface, lessons);
  });
});
