// The teaching-assignment template of a sixty-class school (every
// assignment pre-filled, the code look-up sheet, the drop-down lists)
// built to its bytes, and the same bytes read back by the assignment
// reader; the FET file of that school read back and planned into the
// batch that imports it into an empty project.  Run with
// `npx vitest bench --run`.
// @vitest-environment node
import { JSDOM } from "jsdom";
import { bench, describe } from "./failingBench";
import { buildFetXml } from "../src/export/fetExport";
import { readAssignments } from "../src/import/excel/planReaders";
import { buildTemplate } from "../src/import/excel/templateKinds";
import { templateBytes } from "../src/import/excel/templateSheets";
import { planFetImport } from "../src/import/fet/fetPlan";
import { readFetText } from "../src/import/fet/fetRead";
import { project as emptyProject } from "../tests/fixtures/records";
import { bigSchool } from "../tests/timetable/bigSchool";

const project = bigSchool(60);
const parser = new new JSDOM("").window.DOMParser();
let bytes: Uint8Array = new Uint8Array();
const fetText = buildFetXml(project);

describe(`import templates of a 60-class school (${project.assignments.length} assignments)`, () => {
  bench(
    "assignment template built to its bytes",
    async () => {
      bytes = await templateBytes(buildTemplate("pcgd", project));
    },
    { iterations: 5 },
  );
  bench(
    "assignment template read back",
    async () => {
      if (bytes.length === 0) bytes = await templateBytes(buildTemplate("pcgd", project));
      await readAssignments(bytes, project);
    },
    { iterations: 5 },
  );
  bench("FET file of the school read and planned into one batch", () => {
    const read = readFetText(fetText, parser);
    if (read.ok) planFetImport(read.data, emptyProject());
  });
});
