// The shared searchable drop-down: accent-insensitive filter over code,
// label and second line, cyclic arrows, Enter picks, the clear button.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { SearchSelect, type SearchOption } from "../../src/components/SearchSelect";
import { container, root, mountContainer, unmountContainer } from "../helpers/dom";

const OPTIONS: SearchOption[] = [
  { value: 1, label: "Nguyễn Văn An", code: "GV01", secondLine: "Tổ Toán" },
  { value: 2, label: "Đỗ Thị Bình", code: "GV02", secondLine: "Tổ Văn" },
  { value: 3, label: "Lê Minh Châu", code: "GV03" },
];

let picked: (string | number | null)[];

function draw(value: string | number | null, extra: Partial<React.ComponentProps<typeof SearchSelect>> = {}) {
  act(() => root.render(<SearchSelect options={OPTIONS} value={value} onChange={(v) => picked.push(v)} {...extra} />));
}

function open() {
  const trigger = container.querySelector("button") as HTMLButtonElement;
  act(() => {
    trigger.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, button: 0 }));
    trigger.click();
  });
}

const filterField = () => document.querySelector('input[placeholder="Gõ mã hoặc tên để lọc..."]') as HTMLInputElement;
const rows = () => [...document.querySelectorAll('[role="option"]')].map((r) => r.textContent);

function typeFilter(text: string) {
  const input = filterField();
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  act(() => {
    setter.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

function key(name: string) {
  act(() => {
    filterField().dispatchEvent(new KeyboardEvent("keydown", { key: name, bubbles: true }));
  });
}

beforeEach(() => {
  picked = [];
  mountContainer();
});

afterEach(unmountContainer);

describe("SearchSelect", () => {
  it("shows the placeholder, then the chosen label with a clear button that reports null", () => {
    draw(null);
    expect(container.textContent).toContain("-- Chọn --");
    expect(container.querySelector('button[title="Xóa lựa chọn"]')).toBeNull();
    draw("2");
    expect(container.textContent).toContain("Đỗ Thị Bình");
    act(() => (container.querySelector('button[title="Xóa lựa chọn"]') as HTMLButtonElement).click());
    expect(picked).toEqual([null]);
  });

  it("filters without regard to accents and picks with the arrows and Enter", () => {
    draw(null, { emptyLabel: "(Không chọn)" });
    open();
    expect(rows().length).toBe(4);
    typeFilter("do thi");
    expect(rows()).toEqual(["GV02Đỗ Thị BìnhTổ Văn"]);
    typeFilter("to");
    // Matches the second lines "Tổ Toán" and "Tổ Văn"; the empty choice is gone while filtering.
    expect(rows().length).toBe(2);
    key("ArrowDown");
    key("ArrowDown");
    key("Enter");
    expect(picked).toEqual([1]);
  });

  it("says so when nothing matches", () => {
    draw(null);
    open();
    typeFilter("zzz");
    expect(document.body.textContent).toContain("Không tìm thấy kết quả phù hợp.");
  });
});
