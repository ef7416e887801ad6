// @vitest-environment jsdom
// Figures of the long lists of the school-data pages on a 60-class school
// (1,620 teaching assignments, all in one room): the room's list drawn in a
// window by the shared table against the same rows drawn whole, and the
// assignment page switching to that room.  jsdom lays nothing out, so the
// scroll box is given a laptop screen's 640 px.  Run with
// `npx vitest bench --run bench/dataPages.bench.tsx`.
import { act } from "react";
import { createRoot } from "react-dom/client";
import { bench, describe } from "./failingBench";
import { TABLE, TD } from "../src/components/DataTable";
import { labelColumns, RecordTable } from "../src/components/RecordTable";
import type { Assignment } from "../src/commands/generated";
import AssignmentsPage from "../src/pages/assignments/AssignmentsPage";
import { appStore } from "../src/store";
import { sixtyClassSchool } from "../tests/pages/assignments/sixtyClassSchool";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
} as unknown as typeof ResizeObserver;
Object.defineProperty(HTMLElement.prototype, "clientHeight", { configurable: true, get: () => 640 });
Object.defineProperty(HTMLElement.prototype, "offsetHeight", { configurable: true, get: () => 32 });

const project = sixtyClassSchool();
const rows = project.assignments;
const columns = labelColumns(["TT", "Lớp", "Môn", "Số tiết"]);
const cells = (a: Assignment, index: number) => (
  <>
    <td className={TD}>{index + 1}</td>
    <td className={TD}>{a.classId}</td>
    <td className={TD}>{a.subjectId}</td>
    <td className={TD}>{a.periodsPerWeek}</td>
  </>
);

function drawn(element: React.ReactElement) {
  const container = document.createElement("div");
  document.body.appendChild(container);
  const root = createRoot(container);
  act(() => root.render(element));
  act(() => root.unmount());
  container.remove();
}

describe("a list of 1,620 assignments", () => {
  bench("shared table, drawn in a window", () => {
    drawn(<RecordTable columns={columns} rows={rows} rowId={(a) => a.id} tick={{ ticked: new Set(), onChange: () => {}, label: (_, i) => `Chọn mục ${i + 1}` }} cells={cells} />);
  });
  bench("the same rows drawn whole", () => {
    drawn(
      <table className={TABLE}>
        <tbody>
          {rows.map((a, i) => (
            <tr key={a.id}>
              <td className={TD}>
                <input type="checkbox" aria-label={`Chọn mục ${i + 1}`} />
              </td>
              {cells(a, i)}
            </tr>
          ))}
        </tbody>
      </table>,
    );
  });
});

describe("the assignment page of a 60-class school", () => {
  bench("drawn, then switched to the room that holds all 1,620 assignments", () => {
    appStore.setState({ project, toast: null });
    const container = document.createElement("div");
    document.body.appendChild(container);
    const root = createRoot(container);
    act(() => root.render(<AssignmentsPage />));
    act(() => container.querySelector<HTMLButtonElement>('[data-side-tab="room"]')?.click());
    act(() => root.unmount());
    container.remove();
  });
});
