// @vitest-environment node
// The export actions hand their bytes to the export commands: the mode,
// the file name, the filter and which file opens after saving.
import { describe, expect, it } from "vitest";
import { exportFetFile, exportFspWorkbooks, exportStudentCalendars } from "../../src/export/saveExports";
import { FakeBridge, makeProject } from "../fakeBridge";
import { schoolClass } from "../fixtures/records";

const timetable = (id: number, className: string) => ({
  student: { id, code: `HS${id}`, fullName: `Học sinh ${id}`, classId: 1 },
  homeroomClassName: className,
  homeroomRoomName: "",
  cells: {},
});

describe("export actions", () => {
  it("saves the FET file through the save dialog on a free name", async () => {
    const bridge = new FakeBridge()
      .on("resolve_unique_export_path_cmd", () => "/x/Kestrova_2026-2027.fet")
      .on("dialog|save", () => "/x/a.fet")
      .on("write_export_file_cmd", () => "/x/a.fet");
    expect(await exportFetFile(makeProject(), bridge.client())).toBe("/x/a.fet");
    expect(bridge.calls[0].args.filename).toBe("Kestrova_2026-2027.fet");
    expect(bridge.calls[1].args.filters).toEqual([{ name: "FET XML Timetable", extensions: ["fet", "xml"] }]);
  });

  it("writes one student's calendar as .ics and several as one archive", async () => {
    const bridge = new FakeBridge().on("write_direct_export_file_cmd", (args) => `/x/${args.filename}`);
    const project = makeProject();
    expect(await exportStudentCalendars(project, [timetable(1, "10A1")], "Lop_10A1", bridge.client())).toBe("/x/TKB_HS1_Hoc_sinh_1.ics");
    expect(await exportStudentCalendars(project, [timetable(1, "10A1"), timetable(2, "10A2")], "Khối 10", bridge.client())).toBe(
      "/x/TKB_HocSinh_ICS_Khoi_10_2026-2027.zip",
    );
  });

  it("opens only the last of several FSP files", async () => {
    const bridge = new FakeBridge().on("write_direct_export_file_cmd", (args) => `/x/${args.filename}`);
    const project = makeProject({ classes: [schoolClass({ id: 1, grade: 5 }), schoolClass({ id: 2, grade: 7 })] });
    const paths = await exportFspWorkbooks(
      project,
      { mondayDate: "2026-09-07", term: 1, sheetMode: "three_files", selectedLevel: "TH" },
      bridge.client(),
    );
    expect(paths).toEqual(["/x/TKB_FSP_TH_HK1_2026-2027.xlsx", "/x/TKB_FSP_THCS_HK1_2026-2027.xlsx"]);
    expect(bridge.calls.map((c) => c.args.openAfterSave)).toEqual([false, true]);
  });
});
