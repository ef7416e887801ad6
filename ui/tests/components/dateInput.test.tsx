// The date field: a typed day is handed out as its ISO day; a text that
// names no day is marked with its reason below the field and handed to
// the form through onProblem, which is cleared once the text names a day.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DateInput } from "../../src/components/DateInput";
import { container, root, mountContainer, unmountContainer } from "../helpers/dom";

beforeEach(mountContainer);
afterEach(unmountContainer);

function type(text: string) {
  act(() => {
    const input = container.querySelector("input") as HTMLInputElement;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

describe("date field", () => {
  it("reports a day that does not exist, keeps the older day, and clears the report once mended", () => {
    const changed = vi.fn();
    const problems: (string | null)[] = [];
    act(() => root.render(<DateInput value="2026-02-01" onChange={changed} onProblem={(p) => problems.push(p)} />));
    type("31/02/2026");
    expect(changed).not.toHaveBeenCalled();
    expect(container.textContent).toContain('Ngày "31/02/2026" không tồn tại: tháng 2/2026 chỉ có 28 ngày.');
    expect(container.querySelector("input")!.getAttribute("aria-invalid")).toBe("true");
    type("28/02/2026");
    expect(changed).toHaveBeenLastCalledWith("2026-02-28");
    expect(problems).toEqual([null, 'Ngày "31/02/2026" không tồn tại: tháng 2/2026 chỉ có 28 ngày.', null]);
  });
});
