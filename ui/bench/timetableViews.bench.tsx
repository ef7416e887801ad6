// Figures of the editing views on a solved school of sixty classes: judging
// every cell of one class's week for one drag (aim: under 16 ms, so that
// dragging stays smooth) and drawing the whole-school table (aim: under
// 200 ms).  Run with `npx vitest bench --run`.
import { bench, describe } from "vitest";
import { renderToString } from "react-dom/server";
import { DndContext } from "@dnd-kit/core";
import { displayCells, gridRows, gridSessions } from "../src/lib/timetable/gridLayout";
import { evaluateCells } from "../src/lib/timetable/moveChecks";
import { indexByColumnCell, schoolColumns, schoolRows } from "../src/lib/timetable/schoolGrid";
import { lessonViewsOf } from "../src/lib/timetable/timetableData";
import { SchoolTable } from "../src/pages/timetable-school/TimetableSchoolPage";
import { bigSchool } from "../tests/timetable/bigSchool";

const project = bigSchool(60);
const cells = displayCells(gridRows(gridSessions(project.schoolInfo)), 6);

describe("one drag on a solved 60-class school", () => {
  let n = 0;
  const built = lessonViewsOf(project);
  bench("every cell of the class's week judged (lesson list of the open project)", () => {
    const lessons = [...built]; // a new list: the per-list index is rebuilt as after a save
    const moving = lessons[(n++ * 37) % lessons.length];
    evaluateCells(project, lessons, moving, "class", moving.classIds[0], cells);
  });
  bench("every cell of the class's week judged (fresh lesson list each drag)", () => {
    const lessons = lessonViewsOf(project);
    const moving = lessons[(n++ * 37) % lessons.length];
    evaluateCells(project, lessons, moving, "class", moving.classIds[0], cells);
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
