// Figures of the editing views on a solved school of sixty classes: reading
// the back end's verdicts of every cell of one class's week for one drag
// (the judging itself is the back end's, benchmarked there) and drawing the
// whole-school table (aim: under 200 ms).  Run with `npx vitest bench --run`.
import { bench, describe } from "./failingBench";
import { renderToString } from "react-dom/server";
import { DndContext } from "@dnd-kit/core";
import { displayCells, gridRows, gridSessions } from "../src/lib/timetable/gridLayout";
import type { MoveCellVerdict } from "../src/commands/generated";
import { verdictsFromAnswer } from "../src/lib/timetable/dropVerdicts";
import { indexByColumnCell, schoolColumns, schoolRows } from "../src/lib/timetable/schoolGrid";
import { lessonViewsOf } from "../src/lib/timetable/timetableData";
import { SchoolTable } from "../src/pages/timetable-school/SchoolTable";
import { bigSchool } from "../tests/timetable/bigSchool";

const project = bigSchool(60);
const cells = displayCells(gridRows(gridSessions(project.schoolInfo)), 6);

describe("one drag on a solved 60-class school", () => {
  const lessons = lessonViewsOf(project);
  const answer: MoveCellVerdict[] = cells.map((c, i) => ({
    ...c,
    caseCode: i % 3 === 0 ? 3 : 1,
    tone: "green",
    actionLabel: "Chuyển",
    fixedBlocked: false,
    reasons: [],
    hardRule: null,
    softWarnings: [],
    targetSlotIds: i % 3 === 0 ? [lessons[i].slot.id] : [],
    moves: [],
  }));
  bench("the back end's answer for every cell of the class's week read", () => {
    verdictsFromAnswer(answer, lessons);
  });
});

describe("whole-school view of a solved 60-class school", () => {
  bench("table drawn (60 columns by 30 periods)", () => {
    const lessons = lessonViewsOf(project);
    renderToString(
      <DndContext>
        <SchoolTable
          project={project}
          kind="class"
          columns={schoolColumns(project, "class", "")}
          rows={schoolRows(project, "all")}
          byCell={indexByColumnCell(lessons, "class")}
          verdicts={null}
          dragColumn={null}
          selection={[]}
          changed={new Set()}
          spotlight={false}
          onCellClick={() => {}}
          onDragStart={() => {}}
          onDragEnd={() => {}}
          onHover={() => {}}
          onDrop={() => {}}
        />
      </DndContext>,
    );
  });
});
