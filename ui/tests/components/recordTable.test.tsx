// The shared list table drawn in jsdom: a short list is drawn whole, a long
// one only around what is in view, and the teaching-assignment list of a
// 60-class school (1,620 assignments, all in one room so the room tab lists
// them all) stays a few dozen rows however long it is.
import { act } from "react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { labelColumns, RecordTable, VIRTUAL_FROM } from "../../src/components/RecordTable";
import { TD } from "../../src/components/DataTable";
import AssignmentsPage from "../../src/pages/assignments/AssignmentsPage";
import { appStore } from "../../src/store";
import { sixtyClassSchool } from "../pages/assignments/sixtyClassSchool";
import { container, mountContainer, unmountContainer, draw } from "../helpers/dom";

// jsdom lays nothing out: every scroll box is given the height of a table
// on a laptop screen and every row the height of a table row.
const VIEW_HEIGHT = 640;
const heights = {
  clientHeight: Object.getOwnPropertyDescriptor(HTMLElement.prototype, "clientHeight"),
  offsetHeight: Object.getOwnPropertyDescriptor(HTMLElement.prototype, "offsetHeight"),
};
beforeAll(() => {
  Object.defineProperty(HTMLElement.prototype, "clientHeight", { configurable: true, get: () => VIEW_HEIGHT });
  Object.defineProperty(HTMLElement.prototype, "offsetHeight", { configurable: true, get: () => 32 });
});
afterAll(() => {
  for (const [name, descriptor] of Object.entries(heights)) if (descriptor) Object.defineProperty(HTMLElement.prototype, name, descriptor);
});

beforeEach(mountContainer);
afterEach(() => {
  unmountContainer();
  appStore.setState({ project: null, toast: null });
});

const listedRows = () => container.querySelectorAll("tbody tr:not([data-spacer])");

interface Row {
  id: number;
  name: string;
}
const rowsOf = (n: number): Row[] => Array.from({ length: n }, (_, i) => ({ id: i + 1, name: `Dòng ${i + 1}` }));
const table = (rows: Row[], ticked = new Set<number>()) => (
  <RecordTable
    columns={labelColumns(["Tên"])}
    rows={rows}
    rowId={(r) => r.id}
    tick={{ ticked, onChange: () => {}, label: (r) => `Chọn ${r.name}` }}
    cells={(r) => <td className={TD}>{r.name}</td>}
    empty="Không có dòng nào."
  />
);

describe("the shared list table", () => {
  it.each([
    [1, 1],
    [VIRTUAL_FROM, VIRTUAL_FROM],
  ])("a list of %i rows is drawn whole", (count, drawn) => {
    draw(table(rowsOf(count)));
    expect(listedRows()).toHaveLength(drawn);
    expect(container.querySelector("[data-spacer]")).toBeNull();
  });

  it.each([VIRTUAL_FROM + 1, 1600, 20000])("a list of %i rows draws only the rows in view and a margin", (count) => {
    draw(table(rowsOf(count)));
    const drawn = listedRows().length;
    expect(drawn).toBeGreaterThanOrEqual(VIEW_HEIGHT / 32);
    expect(drawn).toBeLessThan(60);
    expect(container.textContent).toContain("Dòng 1");
    expect(container.textContent).not.toContain(`Dòng ${count}`);
    // The spacer below stands for the rows not drawn, so the scroll bar is that of the whole list.
    const spacer = container.querySelector<HTMLElement>('[data-spacer] td');
    expect(parseFloat(spacer?.style.height ?? "0")).toBe((count - drawn) * 32);
  });

  it("a row being edited in a long list is drawn as its editor in its place", () => {
    draw(
      <RecordTable
        columns={labelColumns(["Tên", "Thao tác"])}
        rows={rowsOf(1600)}
        rowId={(r) => r.id}
        cells={(r) => <td className={TD}>{r.name}</td>}
        editor={{ id: 5, cells: <td className={TD}>đang sửa</td>, onSave: () => {}, onCancel: () => {} }}
      />,
    );
    const rows = [...listedRows()];
    expect(rows[4].hasAttribute("data-row-editor")).toBe(true);
    expect(rows[4].textContent).toContain("đang sửa");
    expect(rows.map((r) => r.textContent)).not.toContain("Dòng 5");
    expect(rows[5].textContent).toBe("Dòng 6");
  });

  it("the head box of a long list ticks every row, drawn or not", () => {
    let next = new Set<number>();
    draw(
      <RecordTable
        columns={labelColumns(["Tên"])}
        rows={rowsOf(1600)}
        rowId={(r) => r.id}
        tick={{ ticked: new Set([5]), onChange: (ids) => (next = ids), label: (r) => `Chọn ${r.name}` }}
        cells={(r) => <td className={TD}>{r.name}</td>}
      />,
    );
    const head = container.querySelector<HTMLInputElement>('thead input[type="checkbox"]');
    expect(head?.indeterminate).toBe(true);
    act(() => head?.click());
    expect(next.size).toBe(1600);
  });

  it.each([
    ["Enter", "saved"],
    ["Escape", "cancelled"],
  ])("%s in an open editor is taken as its button", (key, outcome) => {
    const heard: string[] = [];
    draw(
      <RecordTable
        columns={labelColumns(["Tên", "Thao tác"])}
        rows={rowsOf(3)}
        rowId={(r) => r.id}
        cells={(r) => <td className={TD}>{r.name}</td>}
        editor={{ id: 2, cells: <td className={TD}><input aria-label="Tên" /></td>, onSave: () => heard.push("saved"), onCancel: () => heard.push("cancelled") }}
      />,
    );
    expect(container.textContent).not.toContain("Dòng 2");
    const input = container.querySelector('[data-row-editor] input[aria-label="Tên"]');
    act(() => input?.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true })));
    expect(heard).toEqual([outcome]);
  });

  it("an empty list says so, and not while a new record is being added", () => {
    draw(table([]));
    expect(container.textContent).toContain("Không có dòng nào.");
    draw(
      <RecordTable
        columns={labelColumns(["Tên"])}
        rows={[] as Row[]}
        rowId={(r) => r.id}
        tick={{ ticked: new Set(), onChange: () => {}, label: (r) => r.name }}
        cells={(r) => <td className={TD}>{r.name}</td>}
        editor={{ id: 0, cells: <td className={TD}>mới</td>, onSave: () => {}, onCancel: () => {} }}
        empty="Không có dòng nào."
      />,
    );
    expect(container.textContent).not.toContain("Không có dòng nào.");
    expect(container.textContent).toContain("Mới");
  });
});

describe("the teaching-assignment list of a 60-class school", () => {
  it("lists all 1,620 assignments of one room in a window of a few dozen rows", () => {
    appStore.setState({ project: sixtyClassSchool(), toast: null });
    draw(<AssignmentsPage />);
    act(() => container.querySelector<HTMLButtonElement>('[data-side-tab="room"]')?.click());
    expect(container.textContent).toContain("1620 mục • 3240 tiết/tuần");
    const rows = container.querySelectorAll("[data-assignment-list] tbody tr[data-assignment-row]");
    expect(rows.length).toBeGreaterThan(0);
    expect(rows.length).toBeLessThan(60);
  });

  it("a class's own list of 27 assignments is drawn whole", () => {
    appStore.setState({ project: sixtyClassSchool(), toast: null });
    draw(<AssignmentsPage />);
    expect(container.querySelectorAll("[data-assignment-list] tbody tr[data-assignment-row]")).toHaveLength(27);
  });
});
