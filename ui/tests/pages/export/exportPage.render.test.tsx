// The export page drawn in jsdom: the section follows the sidebar page,
// the FSP box comes with the seventh layout, the last cell switch stays on
// and a Netlify publish without its site id is refused.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import ExportPage from "../../../src/pages/export/ExportPage";
import { appStore } from "../../../src/store";
import { makeProject } from "../../fakeBridge";

declare global {
  var IS_REACT_ACT_ENVIRONMENT: boolean;
}
globalThis.IS_REACT_ACT_ENVIRONMENT = true;
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
} as unknown as typeof ResizeObserver;

let container: HTMLDivElement;
let root: Root;

beforeEach(() => {
  container = document.createElement("div");
  document.body.appendChild(container);
  root = createRoot(container);
});

afterEach(() => {
  act(() => root.unmount());
  container.remove();
  appStore.setState({ project: null, toast: null, activePage: "dashboard" });
});

async function draw(page: string): Promise<void> {
  appStore.setState({ project: makeProject(), activePage: page });
  await act(async () => root.render(<ExportPage />));
}

describe("export page", () => {
  it("shows nothing without an open project", async () => {
    appStore.setState({ project: null, activePage: "export_files" });
    await act(async () => root.render(<ExportPage />));
    expect(container.textContent).toBe("");
  });

  it("draws the seven layouts and the FSP box only with the seventh", async () => {
    await draw("export_files");
    expect(container.querySelectorAll('input[name="excel-layout"]').length).toBe(7);
    expect(container.textContent).not.toContain("Thông số mẫu xuất FSP (FPT)");
    act(() => (container.querySelector('input[value="mau7_fsp"]') as HTMLInputElement).click());
    expect(container.textContent).toContain("Thông số mẫu xuất FSP (FPT)");
    expect(container.querySelector("[data-export-excel]")?.textContent).toBe("Tải xuống tệp Excel mẫu FSP (Mẫu 7)");
  });

  it("keeps the last cell switch on", async () => {
    await draw("export_files");
    // The first switch is the folder bar's auto-open one.
    const switches = () => [...container.querySelectorAll('button[role="switch"]')].slice(1, 4) as HTMLButtonElement[];
    act(() => switches()[0].click());
    act(() => switches()[1].click());
    act(() => switches()[2].click());
    expect(switches().map((s) => s.getAttribute("aria-checked"))).toEqual(["false", "false", "true"]);
  });

  it("refuses to publish without a site id", async () => {
    await draw("export_web");
    const token = container.querySelector("#netlify-token") as HTMLInputElement;
    act(() => {
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
      setter.call(token, "tok");
      token.dispatchEvent(new Event("input", { bubbles: true }));
    });
    const publish = [...container.querySelectorAll("button")].find((b) => b.textContent === "Tải Website TKB lên Netlify ngay")!;
    await act(async () => publish.click());
    expect(appStore.getState().toast).toEqual({
      type: "error",
      text: "Vui lòng nhập đầy đủ Netlify Personal Access Token và Site ID trước khi xuất bản.",
    });
  });
});
