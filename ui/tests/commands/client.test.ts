// The command client on a fake bridge: names, argument packing, the
// client's own defaults, and the operations that join dialogs and commands.
import { beforeEach, describe, expect, it } from "vitest";
import { COMMAND_ARGUMENT_KEYS, COMMAND_NAMES } from "../../src/commands/generated";
import { FakeBridge } from "../fakeBridge";

let bridge: FakeBridge;

beforeEach(() => {
  bridge = new FakeBridge();
  localStorage.clear();
});

describe("generated methods", () => {
  it("has one method per command, named after it in lower camel case", () => {
    const client = bridge.client();
    expect(COMMAND_NAMES.length).toBe(123);
    for (const name of COMMAND_NAMES) {
      const method = name.replace(/_cmd$/, "").replace(/_([a-z0-9])/g, (_m, c: string) => c.toUpperCase());
      expect(typeof (client as unknown as Record<string, unknown>)[method], name).toBe("function");
    }
  });

  it("packs positional parameters under the command's keys and sends left-out ones as null", async () => {
    bridge.on("open_or_create_default_project_cmd", () => ({}));
    bridge.on("create_project_cmd", () => ({}));
    const client = bridge.client();
    await client.openOrCreateDefaultProject("/tmp/a.qvt");
    await client.createProject("/tmp/b.qvt");
    expect(bridge.calls).toEqual([
      { name: "open_or_create_default_project_cmd", args: { preferredPath: "/tmp/a.qvt", password: null } },
      { name: "create_project_cmd", args: { path: "/tmp/b.qvt", schoolInfo: null, password: null } },
    ]);
    expect(COMMAND_ARGUMENT_KEYS.create_project_cmd).toEqual(["path", "schoolInfo", "password"]);
  });

  it("sends an empty object to a command without arguments", async () => {
    bridge.on("flush_project_cmd", () => null);
    await bridge.client().flushProject();
    expect(bridge.calls).toEqual([{ name: "flush_project_cmd", args: {} }]);
  });

  it("rejects with the back end's error text", async () => {
    bridge.on("open_project_cmd", () => Promise.reject("Mật khẩu mở tệp không đúng."));
    await expect(bridge.client().openProject("/tmp/a.qvt", "x")).rejects.toBe("Mật khẩu mở tệp không đúng.");
  });

  it.each([
    ["startBackgroundSolve", (c: ReturnType<FakeBridge["client"]>) => c.startBackgroundSolve({} as never), "start_background_solve_cmd", { config: {}, autoSave: true }],
    ["solveForClass", (c: ReturnType<FakeBridge["client"]>) => c.solveForClass(4), "solve_for_class_cmd", { classId: 4, timeLimitSecs: 3 }],
    [
      "suggestSwapChainOptions",
      (c: ReturnType<FakeBridge["client"]>) => c.suggestSwapChainOptions([1], 0, 1, 2),
      "suggest_swap_chain_options_cmd",
      { slotIds: [1], targetDay: 0, targetSession: 1, targetPeriod: 2, maxOptions: 5 },
    ],
    ["bulkImportGdptStudents", (c: ReturnType<FakeBridge["client"]>) => c.bulkImportGdptStudents([]), "bulk_import_gdpt_students_cmd", { items: [], duplicateMode: "upsert" }],
    ["autoAssignExamCampaign", (c: ReturnType<FakeBridge["client"]>) => c.autoAssignExamCampaign(9), "auto_assign_exam_campaign_cmd", { campaignId: 9, seed: null, allowRelaxDeficit: false }],
    ["findExamCandidates", (c: ReturnType<FakeBridge["client"]>) => c.findExamCandidates(1, 2), "find_exam_candidates_cmd", { campaignId: 1, positionId: 2, forSubstitution: false }],
    ["saveScheduleSlots", (c: ReturnType<FakeBridge["client"]>) => c.saveScheduleSlots([]), "save_schedule_slots_cmd", { slots: [], qualityScore: null }],
    ["prepareForUpdate", (c: ReturnType<FakeBridge["client"]>) => c.prepareForUpdate(), "prepare_for_update_cmd", { targetVersion: null }],
  ])("%s supplies its default", async (_name, call, command, args) => {
    bridge.on(command, () => null);
    await call(bridge.client());
    expect(bridge.calls).toEqual([{ name: command, args }]);
  });
});

describe("file and export operations", () => {
  it("picks one project file with the project filter", async () => {
    bridge.on("dialog|open", () => "/home/a/Truong.qvt");
    expect(await bridge.client().pickOpenQvtFile()).toBe("/home/a/Truong.qvt");
    expect(bridge.calls[0].args).toEqual({
      multiple: false,
      filters: [{ name: "Tệp thời khóa biểu Kestrova", extensions: ["qvt"] }],
    });
  });

  it.each([[null], [["/a.qvt", "/b.qvt"]], [""]])("answers null for a cancelled or odd pick (%j)", async (answer) => {
    bridge.on("dialog|open", () => answer);
    expect(await bridge.client().pickOpenQvtFile()).toBeNull();
  });

  it("saves an export through a free default path and the save dialog", async () => {
    bridge.on("resolve_unique_export_path_cmd", () => "/home/a/Xuat/TKB (2).xlsx");
    bridge.on("dialog|save", () => "/home/a/Xuat/TKB lop.xlsx");
    bridge.on("write_export_file_cmd", () => "/home/a/Xuat/TKB lop.xlsx");
    const path = await bridge.client().saveExportFile(new Uint8Array([1, 2]), "TKB.xlsx", "Excel", ["xlsx"], { exportDir: "  /home/a/Xuat  ", openAfterSave: true });
    expect(path).toBe("/home/a/Xuat/TKB lop.xlsx");
    expect(bridge.calls).toEqual([
      { name: "resolve_unique_export_path_cmd", args: { exportDir: "/home/a/Xuat", filename: "TKB.xlsx" } },
      {
        name: "dialog|save",
        args: { defaultPath: "/home/a/Xuat/TKB (2).xlsx", filters: [{ name: "Excel", extensions: ["xlsx"] }] },
      },
      {
        name: "write_export_file_cmd",
        args: { path: "/home/a/Xuat/TKB lop.xlsx", bytes: { 0: 1, 1: 2 }, openAfterSave: true },
      },
    ]);
  });

  it("writes nothing when the save dialog is cancelled", async () => {
    bridge.on("resolve_unique_export_path_cmd", () => "/x/TKB.xlsx");
    bridge.on("dialog|save", () => null);
    expect(await bridge.client().saveExportFile([1], "TKB.xlsx", "Excel", ["xlsx"], { exportDir: "", openAfterSave: true })).toBeNull();
    expect(bridge.namesCalled()).toEqual(["resolve_unique_export_path_cmd", "dialog|save"]);
  });

  // The client writes where it is told: a folder stored in the preferences
  // but not passed in goes unused, and an empty folder is the back end's.
  it.each([
    ["the back end's folder", "", false, { exportDir: null, openAfterSave: false }],
    ["the folder passed in", " /home/a/Mau ", true, { exportDir: "/home/a/Mau", openAfterSave: true }],
  ])("a direct save and a template go to %s", async (_name, exportDir, openAfterSave, expected) => {
    localStorage.setItem("qv_export_dir", "/home/a/Khac");
    localStorage.setItem("qv_export_auto_open", String(!openAfterSave));
    bridge.on("write_direct_export_file_cmd", () => "/x/a.xlsx");
    bridge.on("write_free_template_export_cmd", () => "/x/b.xlsx");
    const client = bridge.client();
    await client.saveExportFile([1], "a.xlsx", "Excel", ["xlsx"], { exportDir, openAfterSave, mode: "direct" });
    await client.saveFreeTemplateExcel([2], "teachers", "b.xlsx", null, { exportDir, openAfterSave });
    expect(bridge.calls).toEqual([
      { name: "write_direct_export_file_cmd", args: { exportDir: expected.exportDir, filename: "a.xlsx", bytes: [1], openAfterSave: expected.openAfterSave } },
      { name: "write_free_template_export_cmd", args: { exportDir: expected.exportDir, templateKind: "teachers", grade: null, bytes: [2], openAfterSave: expected.openAfterSave } },
    ]);
  });

  it("outside the shell the export folder is the fixed text and no command runs", async () => {
    const client = bridge.client(false);
    expect(await client.getDefaultExportDirText()).toBe("Documents\\Kestrova\\Exports");
    await client.openPathIfAny("/tmp/x");
    expect(await client.pickExportFolder("")).toBeNull();
    expect(bridge.calls).toEqual([]);
  });
});
