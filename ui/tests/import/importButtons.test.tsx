// The shared template and import buttons of the data pages and the FET
// import button, drawn in jsdom over a fake shell: what they send, the
// notices they show and the import report of the reader's findings.
import ExcelJS from "exceljs";
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { ExcelTemplateButtons, GdptTemplateButton } from "../../src/components/ExcelTemplateButtons";
import { FetImportButton } from "../../src/components/FetImportButton";
import { buildTemplate } from "../../src/import/excel/templateKinds";
import { templateBytes } from "../../src/import/excel/templateSheets";
import { appStore } from "../../src/store";
import { smallSchool } from "./school";
import { container, root, mountContainer, unmountContainer } from "../helpers/dom";

let posted: { cmd: string; args: Record<string, unknown> }[];
let answers: Map<string, (args: Record<string, unknown>) => unknown>;
const school = smallSchool();

beforeEach(() => {
  posted = [];
  answers = new Map();
  window.webkit = {
    messageHandlers: {
      kestrova: {
        postMessage: (message: unknown) => {
          // A template's bytes come ahead of its call as slices; only the call is answered.
          if ((message as { slice?: unknown }).slice) return;
          const { id, cmd, args } = message as { id: number; cmd: string; args: string };
          const parsed = JSON.parse(args) as Record<string, unknown>;
          posted.push({ cmd, args: parsed });
          const answer = answers.get(cmd);
          setTimeout(() => {
            if (answer) window.__KESTROVA_BRIDGE__!.settle(id, true, JSON.stringify(answer(parsed)));
            else window.__KESTROVA_BRIDGE__!.settle(id, false, `Lệnh ${cmd} chưa được hỗ trợ.`);
          }, 0);
        },
      },
    },
  };
  mountContainer();
  appStore.setState({ project: school, toast: null });
});

afterEach(() => {
  unmountContainer();
  appStore.setState({ project: null, toast: null });
  delete window.webkit;
});

async function settle(): Promise<void> {
  for (let i = 0; i < 20; i += 1) await act(() => new Promise((r) => setTimeout(r, 5)));
}

async function choose(selector: string, file: File): Promise<void> {
  const input = container.querySelector(selector) as HTMLInputElement;
  Object.defineProperty(input, "files", { value: [file], configurable: true });
  await act(async () => {
    input.dispatchEvent(new Event("change", { bubbles: true }));
  });
  await settle();
}

describe("Excel template and import buttons", () => {
  it("saves the page's template through the export folder command", async () => {
    answers.set("write_free_template_export_cmd", () => "/xuat/DanhSachPhongHoc.xlsx");
    act(() => root.render(<ExcelTemplateButtons kind="rooms" />));
    expect([...container.querySelectorAll("button")].map((b) => b.textContent)).toEqual(["Xuất / Mẫu Excel", "Nhập Excel"]);
    await act(async () => (container.querySelector("[data-excel-template]") as HTMLElement).click());
    await settle();
    expect(posted.map((p) => p.cmd)).toEqual(["write_free_template_export_cmd"]);
    expect(posted[0].args).toMatchObject({ templateKind: "rooms", grade: null });
    expect(appStore.getState().toast).toMatchObject({ type: "success", text: "Đã lưu tệp Excel phòng học: /xuat/DanhSachPhongHoc.xlsx" });
  });

  it("saves the student template of one grade", async () => {
    answers.set("write_free_template_export_cmd", () => "/xuat/HocSinh_GDPT2018_Khoi6.xlsx");
    act(() => root.render(<GdptTemplateButton grade={6} />));
    await act(async () => (container.querySelector('[data-excel-template="gdpt_students"]') as HTMLElement).click());
    await settle();
    expect(posted[0]).toMatchObject({ cmd: "write_free_template_export_cmd", args: { templateKind: "gdpt_students", grade: 6 } });
    expect(appStore.getState().toast).toMatchObject({ type: "success", text: "Đã lưu tệp mẫu Excel học sinh chuẩn Kestrova: /xuat/HocSinh_GDPT2018_Khoi6.xlsx" });
  });

  it("imports a filled template through the bulk command and shows the row findings", async () => {
    const book = new ExcelJS.Workbook();
    await book.xlsx.load((await templateBytes(buildTemplate("rooms", school))).buffer as ArrayBuffer);
    const sheet = book.worksheets[0];
    sheet.getCell("B6").value = "P202";
    sheet.getCell("C6").value = "Phòng 202";
    sheet.getCell("D6").value = "Nhóm chưa có";
    sheet.getCell("H7").value = "dòng chỉ có ghi chú";
    const bytes = new Uint8Array(await book.xlsx.writeBuffer());
    answers.set("bulk_import_rooms_cmd", () => ({ ...school, rooms: [...school.rooms, { id: 3, code: "P202", name: "Phòng 202", capacity: 45, isSubjectRoom: true, note: "" }] }));
    act(() => root.render(<ExcelTemplateButtons kind="rooms" />));
    await choose("[data-excel-file]", new File([bytes], "phong.xlsx"));
    expect(posted.map((p) => p.cmd)).toEqual(["bulk_import_rooms_cmd"]);
    expect((posted[0].args.items as { code: string }[]).map((r) => r.code)).toEqual(["P101", "LAB", "P202"]);
    expect(appStore.getState().toast).toMatchObject({ type: "info", text: "Đã nhập 3 phòng học từ Excel. Bỏ qua 1 dòng lỗi (xem báo cáo)." });
    expect(appStore.getState().project!.rooms).toHaveLength(3);
    expect(document.body.textContent).toContain("Báo cáo lỗi nhập Excel Phòng học (2 lỗi/cảnh báo theo dòng & cột)");
    expect(document.body.textContent).toContain('Không tìm thấy nhóm phòng "Nhóm chưa có".');
  });

  it("an exception that lands on placed lessons is asked about as the form asks, then imported when confirmed", async () => {
    const book = new ExcelJS.Workbook();
    const sheet = book.addWorksheet("Dữ liệu");
    const rows = [["TIÊU ĐỀ"], ["Năm học"], ["STT", "Tên"], [1, "Chào cờ", "Toàn trường", "", "Thứ 2", "Sáng", "Tiết 1", "Có"]];
    rows.forEach((row, r) => row.forEach((value, c) => (sheet.getCell(r + 1, c + 1).value = value)));
    const bytes = new Uint8Array(await book.xlsx.writeBuffer());
    const refusal = 'Ngoại lệ "Chào cờ" trùng 1 tiết đã xếp: Lớp 6A1 - môn Toán (Thứ 2, buổi sáng, tiết 1). Nếu vẫn lưu, các tiết này vẫn được giữ trong TKB.';
    let asked = 0;
    window.webkit!.messageHandlers!.kestrova!.postMessage = (message: unknown) => {
      const { id, cmd, args } = message as { id: number; cmd: string; args: string };
      const parsed = JSON.parse(args) as Record<string, unknown>;
      posted.push({ cmd, args: parsed });
      asked += 1;
      setTimeout(() => {
        if (parsed.refuseOverLessons) window.__KESTROVA_BRIDGE__!.settle(id, false, refusal);
        else window.__KESTROVA_BRIDGE__!.settle(id, true, JSON.stringify(school));
      }, 0);
    };
    act(() => root.render(<ExcelTemplateButtons kind="exceptions" />));
    await choose("[data-excel-file]", new File([bytes], "ngoaile.xlsx"));
    expect(posted.map((p) => [p.cmd, p.args.refuseOverLessons])).toEqual([["bulk_import_exceptions_cmd", true]]);
    expect(document.body.textContent).toContain(refusal);
    const confirm = [...document.querySelectorAll("button")].find((b) => b.textContent === "Vẫn nhập ngoại lệ")!;
    await act(async () => confirm.click());
    await settle();
    expect(asked).toBe(2);
    expect(posted.map((p) => [p.cmd, p.args.refuseOverLessons])).toEqual([
      ["bulk_import_exceptions_cmd", true],
      ["bulk_import_exceptions_cmd", false],
    ]);
    expect(appStore.getState().toast).toMatchObject({ type: "success", text: "Đã nhập 1 dữ liệu ngoại lệ từ Excel." });
  });

  it("an unchanged teacher template sends nothing and says so", async () => {
    const bytes = await templateBytes(buildTemplate("teachers", school));
    act(() => root.render(<ExcelTemplateButtons kind="teachers" />));
    await choose("[data-excel-file]", new File([bytes as BlobPart], "gv.xlsx"));
    expect(posted).toEqual([]);
    expect(appStore.getState().toast).toMatchObject({ type: "info", text: "Không có thay đổi: 2 dòng trong tệp trùng với dữ liệu hiện có." });
  });

  it("a file that is not a workbook gives the read error", async () => {
    act(() => root.render(<ExcelTemplateButtons kind="classes" />));
    await choose("[data-excel-file]", new File(["không phải xlsx"], "x.xlsx"));
    expect(posted).toEqual([]);
    expect(appStore.getState().toast?.type).toBe("error");
    expect(appStore.getState().toast?.text.startsWith("Lỗi đọc tệp Excel: ")).toBe(true);
  });
});

describe("FET import button", () => {
  const FET = `<?xml version="1.0"?><fet><Subjects_List><Subject><Name>Tin học</Name><Code>TIN</Code></Subject></Subjects_List></fet>`;

  it("imports the file and shows the summary", async () => {
    const after = { ...school, subjects: [...school.subjects, { ...school.subjects[0], id: 9, code: "TIN", name: "Tin học" }] };
    answers.set("get_project_data_cmd", () => school);
    answers.set("import_school_batch_cmd", () => after);
    act(() => root.render(<FetImportButton />));
    await choose("[data-fet-file]", new File([FET], "truong.fet"));
    expect(posted.map((p) => p.cmd)).toEqual(["get_project_data_cmd", "import_school_batch_cmd"]);
    expect(appStore.getState().toast).toMatchObject({ type: "success", text: "Đã nhập từ FET XML: 0 lớp, 0 GV, 1 môn, 0 phòng, 0 PCGD." });
    expect(appStore.getState().project!.subjects).toHaveLength(4);
  });

  it("a file with something left shows the summary as a notice, not a plain success", async () => {
    answers.set("get_project_data_cmd", () => school);
    answers.set("import_school_batch_cmd", () => school);
    const withRoomRule = FET.replace("</fet>", "<Space_Constraints_List><ConstraintRoomNotAvailableTimes><Weight_Percentage>100</Weight_Percentage></ConstraintRoomNotAvailableTimes></Space_Constraints_List></fet>");
    act(() => root.render(<FetImportButton />));
    await choose("[data-fet-file]", new File([withRoomRule], "truong.fet"));
    expect(appStore.getState().toast).toMatchObject({ type: "info", text: "Đã nhập từ FET XML: 0 lớp, 0 GV, 1 môn, 0 phòng, 0 PCGD.\nBỏ qua 1 ràng buộc phòng." });
  });

  it("a file with entities is refused without any command", async () => {
    act(() => root.render(<FetImportButton />));
    await choose("[data-fet-file]", new File(['<!DOCTYPE fet [<!ENTITY a "x">]><fet>&a;</fet>'], "x.fet"));
    expect(posted).toEqual([]);
    expect(appStore.getState().toast?.type).toBe("error");
    expect(appStore.getState().toast?.text.startsWith("Tệp XML không hợp lệ: ")).toBe(true);
  });
});
