// The export page drawn in jsdom: the section follows the sidebar page,
// the FSP box comes with the seventh layout, the last cell switch stays on
// and a Netlify publish without its site id is refused; the print section
// lays out one sheet per entity, with its copy for printing under the body.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import ExportPage from "../../../src/pages/export/ExportPage";
import { matrixClassesPerPage } from "../../../src/pages/export/SheetPages";
import { appStore } from "../../../src/store";
import type { ProjectData } from "../../../src/commands/generated";
import { makeProject } from "../../fakeBridge";
import { schoolClass } from "../../fixtures/records";
import { container, root, mountContainer, unmountContainer } from "../../helpers/dom";

const THREE_CLASSES = { classes: [1, 2, 3].map((id) => schoolClass({ id, name: `10A${id}` })) };

beforeEach(mountContainer);

afterEach(() => {
  unmountContainer();
  appStore.setState({ project: null, toast: null, activePage: "dashboard" });
});

async function draw(page: string, over: Partial<ProjectData> = {}): Promise<void> {
  appStore.setState({ project: makeProject(over), activePage: page });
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
    expect([...container.querySelectorAll("#fsp-term option")].map((o) => o.textContent)).toEqual([
      "1 — Học kỳ 1",
      "2 — Học kỳ 2",
      "3 — Học kỳ 3",
    ]);
  });

  it("names the desktop's file manager, not Windows Explorer, on the open-folder button", async () => {
    await draw("export_files");
    const titles = [...container.querySelectorAll("button[title]")].map((b) => b.getAttribute("title") ?? "");
    expect(titles).toContain("Mở thư mục xuất tệp trong trình quản lý tệp của máy");
    expect(titles.some((t) => t.includes("Windows"))).toBe(false);
  });

  it("offers the FET export before the FET import", async () => {
    await draw("export_files");
    const card = [...container.querySelectorAll("button, label")].map((b) => b.textContent?.trim()).filter((t) => t?.includes(".fet XML"));
    expect(card).toEqual(["Xuất tệp .fet XML", "Nhập tệp .fet XML"]);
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

  it("lays out a sheet per class, keeps the print copy under the body and prints in a browser", async () => {
    await draw("export_print", THREE_CLASSES);
    const project = appStore.getState().project!;
    const sheets = container.querySelectorAll("[data-print-preview] [data-print-sheet]");
    expect(sheets.length).toBe(3);
    // Every sheet names the school in its head, also when cut from the rest.
    for (const sheet of sheets) expect(sheet.querySelector(".kp-head-left")!.textContent).toContain(project.schoolInfo.name);
    const copy = document.querySelector("body > #kestrova-print")!;
    expect(copy.querySelectorAll("[data-print-sheet]").length).toBe(project.classes.length);
    expect(copy.querySelector("style")!.textContent).toContain("@page{size:A4 landscape;margin:9mm}");
    const print = vi.spyOn(window, "print").mockImplementation(() => {});
    await act(async () => (container.querySelector("[data-print-now]") as HTMLButtonElement).click());
    expect(print).toHaveBeenCalledTimes(1);
    print.mockRestore();
  });

  it("a big preview holds a place for every sheet and draws those that come into view; the print copy holds them all", async () => {
    // An observer that reports the first two places as in view.
    const observed: Element[] = [];
    class FirstTwoInView {
      constructor(private readonly report: (entries: { isIntersecting: boolean }[]) => void) {}
      observe(element: Element) {
        observed.push(element);
        if (observed.indexOf(element) < 2) this.report([{ isIntersecting: true }]);
      }
      disconnect() {}
    }
    vi.stubGlobal("IntersectionObserver", FirstTwoInView);
    vi.useFakeTimers();
    try {
      const classes = Array.from({ length: 20 }, (_, i) => schoolClass({ id: i + 1, name: `10A${i + 1}` }));
      await draw("export_print", { classes });
      // The sheets are built a few per step.
      for (let i = 0; i < 20; i++) await act(async () => vi.runOnlyPendingTimers());
      expect(container.querySelectorAll("[data-print-preview] [data-print-slot]").length).toBe(20);
      expect(container.querySelectorAll("[data-print-preview] [data-print-sheet]").length).toBe(2);
      expect(container.querySelectorAll('[data-print-preview] [data-print-slot="waiting"]').length).toBe(18);
      expect(document.querySelectorAll("body > #kestrova-print [data-print-sheet]").length).toBe(20);
    } finally {
      vi.useRealTimers();
      vi.unstubAllGlobals();
    }
  });

  // Sixty classes on one A4 sheet left 4 mm a class (cells broke into
  // single letters) and were drawn at once (the window froze 220 ms): the
  // matrix is cut into pages of at most 13 classes on A4, drawn in the
  // preview as they come into view; the print copy holds every page.
  it("the whole-school matrix of 30 classes: pages of 13 classes, drawn in view, all in the print copy", async () => {
    expect([matrixClassesPerPage("A4", "landscape"), matrixClassesPerPage("A3", "landscape"), matrixClassesPerPage("A5", "landscape")]).toEqual([13, 15, 11]);
    const observed: Element[] = [];
    class FirstInView {
      constructor(private readonly report: (entries: { isIntersecting: boolean }[]) => void) {}
      observe(element: Element) {
        observed.push(element);
        if (observed.indexOf(element) < 1) this.report([{ isIntersecting: true }]);
      }
      disconnect() {}
    }
    vi.stubGlobal("IntersectionObserver", FirstInView);
    try {
      const classes = Array.from({ length: 30 }, (_, i) => schoolClass({ id: i + 1, name: `10A${i + 1}` }));
      await draw("export_print", { classes });
      // Only the matrix's first page is in view.
      observed.length = 0;
      await act(async () => {
        const element = container.querySelector("#print-view") as HTMLSelectElement;
        Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value")!.set!.call(element, "school_all");
        element.dispatchEvent(new Event("change", { bubbles: true }));
      });
      expect(container.querySelectorAll("[data-print-preview] [data-print-slot]").length).toBe(3);
      const drawn = [...container.querySelectorAll("[data-print-preview] [data-print-sheet]")];
      expect(drawn.map((sheet) => sheet.getAttribute("data-print-sheet"))).toEqual(["school_all"]);
      expect([...drawn[0].querySelectorAll("thead th")].slice(3).map((th) => th.textContent)).toEqual(classes.slice(0, 13).map((c) => c.name));
      const copy = [...document.querySelectorAll("body > #kestrova-print [data-print-sheet]")];
      expect(copy.map((sheet) => sheet.querySelectorAll("thead th").length - 3)).toEqual([13, 13, 4]);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("prints the assignment summary upright and goes back to all entities with another view", async () => {
    await draw("export_print", THREE_CLASSES);
    const select = (id: string, value: string) =>
      act(() => {
        const element = container.querySelector(id) as HTMLSelectElement;
        Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value")!.set!.call(element, value);
        element.dispatchEvent(new Event("change", { bubbles: true }));
      });
    const project = appStore.getState().project!;
    select("#print-entity", String(project.classes[0].id));
    expect(container.querySelectorAll("[data-print-preview] [data-print-sheet]").length).toBe(1);
    select("#print-view", "teacher");
    select("#print-view", "class");
    expect((container.querySelector("#print-entity") as HTMLSelectElement).value).toBe("all");
    select("#print-paper", "A3");
    select("#print-view", "pcgd_summary");
    expect(document.querySelector("#kestrova-print style")!.textContent).toContain("@page{size:A3 portrait;margin:9mm}");
    expect(container.querySelector("#print-entity")).toBeNull();
    expect(container.querySelector("[data-print-png]")).toBeNull();
    expect(container.querySelector("[data-print-now]")!.textContent).toBe("In ngay / Lưu PDF (A3)");
  });
});
