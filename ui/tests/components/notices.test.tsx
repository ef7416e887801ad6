// The notices that stay until closed lay fixed over the page's last rows
// and buttons; they stack in the page column's flow, in its bottom-right
// corner, under the page and never over it.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { Notices } from "../../src/components/Notices";
import { appStore } from "../../src/store";
import { container, draw, mountContainer, unmountContainer } from "../helpers/dom";

beforeEach(mountContainer);
afterEach(() => {
  unmountContainer();
  appStore.setState({ toast: null, notices: [] });
});

describe("the notice stack", () => {
  it("stacks the notices that stay in one corner of the page column's flow", () => {
    const { showToast } = appStore.getState();
    showToast("error", "Không mở được tệp.");
    showToast("info", "Đã bỏ qua 2 dòng.\nDòng 4: thiếu mã lớp.");
    draw(
      <div data-column>
        <main data-page="dashboard" />
        <Notices />
      </div>,
    );
    const stack = container.querySelector("[data-notice-stack]") as HTMLElement;
    expect(stack.previousElementSibling?.getAttribute("data-page")).toBe("dashboard");
    expect(stack.className.split(" ")).not.toContain("fixed");
    expect(stack.className).toContain("items-end");
    expect([...stack.querySelectorAll("[data-notice]")].map((n) => n.getAttribute("data-notice"))).toEqual(["info", "error"]);
  });
});
