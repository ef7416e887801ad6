// The files section: the timetable workbooks in their seven layouts (the
// seventh being the FSP upload), the printable Word document and the FET
// file.  Each save goes through runAction, so a failure is an error notice
// and never a success text.
import { useState } from "react";
import { FileCode2, FileSpreadsheet, FileText } from "lucide-react";
import type { ProjectData } from "../../commands/generated";
import { Button } from "../../components/Button";
import { FetImportButton } from "../../components/FetImportButton";
import { ChoiceOptions, Field, SelectInput, Switch } from "../../components/Field";
import { Panel } from "../../components/PageTitle";
import type { CellDisplayOptions } from "../../export/cellLabel";
import { defaultFspTerm, isMonday, NOT_MONDAY_WARNING, proposedMonday, type FspLevel, type FspSheetMode } from "../../export/excel/fspChoices";
import { loadExports, loadWorkerExports } from "./loadExports";
import type { DocumentTarget } from "../../export/word/timetableDocument";
import { useAppStore } from "../../store";
import {
  excelButtonText,
  FSP_LAYOUT,
  FSP_SHEET_MODES,
  fspLevelChoices,
  fspSuccessText,
  sheetModeChoices,
  toggleCellSwitch,
  WORD_LABEL_MODES,
  wordSessionChoices,
  wordTargetChoices,
  WORKBOOK_KINDS,
  WORKBOOK_LAYOUTS,
  workbookSuccessText,
} from "./exportChoices";
import { DateInput } from "../../components/DateInput";

const isoDate = (date: Date) =>
  `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, "0")}-${String(date.getDate()).padStart(2, "0")}`;

export function DisplaySwitches({ options, onChange }: { options: CellDisplayOptions; onChange: (next: CellDisplayOptions) => void }) {
  return (
    <div className="mb-4 flex flex-wrap items-center gap-4 rounded-lg border border-slate-200 bg-white px-3 py-2 text-sm">
      <span className="font-medium text-slate-700">Hiển thị nội dung ô:</span>
      <Switch checked={options.showSubject} onChange={(on) => onChange(toggleCellSwitch(options, "showSubject", on))} label="Môn học" />
      <Switch checked={options.showTeacher} onChange={(on) => onChange(toggleCellSwitch(options, "showTeacher", on))} label="Giáo viên" />
      <Switch checked={options.showRoom} onChange={(on) => onChange(toggleCellSwitch(options, "showRoom", on))} label="Phòng học" />
      {options.showSubject && (
        <span className="flex items-center gap-2">
          <span className="text-slate-600">Kiểu tên môn:</span>
          {WORD_LABEL_MODES.map((mode) => (
            <label key={mode.id} className="inline-flex items-center gap-1">
              <input
                type="radio"
                name="cell-label-mode"
                checked={options.subjectLabelMode === mode.id}
                onChange={() => onChange({ ...options, subjectLabelMode: mode.id })}
              />
              {mode.id === "code" ? "Mã môn" : "Tên môn học"}
            </label>
          ))}
        </span>
      )}
    </div>
  );
}

function ExcelCard({ project, options }: { project: ProjectData; options: CellDisplayOptions }) {
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  const info = project.schoolInfo;
  const [kind, setKind] = useState("school_class");
  const [sheetMode, setSheetMode] = useState("three_sheets");
  const [layout, setLayout] = useState("mau1");
  const [monday, setMonday] = useState(() => isoDate(proposedMonday(info.effectiveDate)));
  const [term, setTerm] = useState(() => defaultFspTerm(info.semester));
  const [fspMode, setFspMode] = useState<FspSheetMode>("one_file_by_level");
  const [level, setLevel] = useState<FspLevel>("TH");

  const exportExcel = async () => {
    if (layout === FSP_LAYOUT) {
      const paths = await runAction(async () => (await loadWorkerExports()).exportFspWorkbooks(project, { mondayDate: monday, term, sheetMode: fspMode, selectedLevel: level }));
      const text = paths ? fspSuccessText(paths) : null;
      if (text) showToast("success", text);
      return;
    }
    const path = await runAction(async () => (await loadWorkerExports()).exportTimetableWorkbook(project, kind, sheetMode, layout, options));
    if (path) showToast("success", workbookSuccessText(layout, path));
  };

  return (
    <Panel title="Xuất Thời khóa biểu ra Excel (.xlsx) — 7 cấu trúc">
      <div className="grid gap-3 md:grid-cols-2">
        <Field label="Loại thời khóa biểu" htmlFor="excel-kind">
          <SelectInput id="excel-kind" value={kind} onChange={(e) => setKind(e.target.value)}>
            <ChoiceOptions choices={WORKBOOK_KINDS} />
          </SelectInput>
        </Field>
        <Field label="Chế độ trang (sheet) buổi học" htmlFor="excel-sheets">
          <SelectInput id="excel-sheets" value={sheetMode} onChange={(e) => setSheetMode(e.target.value)}>
            <ChoiceOptions choices={sheetModeChoices(info)} />
          </SelectInput>
        </Field>
      </div>
      <p className="mt-4 mb-2 text-[13px] font-medium text-slate-700">Chọn cấu trúc bảng Excel (7 mẫu):</p>
      <div className="grid gap-2" role="radiogroup">
        {WORKBOOK_LAYOUTS.map((choice) => (
          <label
            key={choice.id}
            className={`flex cursor-pointer gap-2 rounded-md border px-3 py-2 ${layout === choice.id ? "border-sky-500 bg-sky-50" : "border-slate-200 hover:bg-slate-50"}`}
          >
            <input type="radio" name="excel-layout" value={choice.id} checked={layout === choice.id} onChange={() => setLayout(choice.id)} className="mt-1" />
            <span>
              <span className="block text-sm font-medium text-slate-900">{choice.title}</span>
              <span className="block text-xs text-slate-600">{choice.description}</span>
            </span>
          </label>
        ))}
      </div>
      {layout === FSP_LAYOUT && (
        <div className="mt-3 rounded-md border border-amber-200 bg-amber-50 p-3">
          <p className="mb-2 text-sm font-semibold text-amber-700">Thông số mẫu xuất FSP (FPT)</p>
          <div className="grid gap-3 md:grid-cols-3">
            <Field label="Ngày Thứ 2 áp dụng TKB" htmlFor="fsp-monday" error={monday && !isMonday(monday) ? NOT_MONDAY_WARNING : undefined}>
              <DateInput id="fsp-monday" value={monday} onChange={(v) => setMonday(v)} />
            </Field>
            <Field label="Học kỳ (cột term)" htmlFor="fsp-term">
              <SelectInput id="fsp-term" value={term} onChange={(e) => setTerm(Number(e.target.value))}>
                {[1, 2, 3].map((t) => (
                  <option key={t} value={t}>
                    {`${t} — Học kỳ ${t}`}
                  </option>
                ))}
              </SelectInput>
            </Field>
            <Field label="Phân tách sheet / tệp" htmlFor="fsp-mode">
              <SelectInput id="fsp-mode" value={fspMode} onChange={(e) => setFspMode(e.target.value as FspSheetMode)}>
                <ChoiceOptions choices={FSP_SHEET_MODES} />
              </SelectInput>
            </Field>
          </div>
          {fspMode === "single_level" && (
            <div className="mt-3 flex flex-wrap gap-2">
              {fspLevelChoices(project).map((c) => (
                <Button key={c.id} size="sm" variant={level === c.id ? "primary" : "secondary"} aria-pressed={level === c.id} onClick={() => setLevel(c.id)}>
                  {c.label}
                </Button>
              ))}
            </div>
          )}
        </div>
      )}
      <div className="mt-4 flex justify-end">
        <Button variant="primary" icon={FileSpreadsheet} data-export-excel onClick={() => void exportExcel()}>
          {excelButtonText(layout)}
        </Button>
      </div>
    </Panel>
  );
}

function WordCard({ project, options }: { project: ProjectData; options: CellDisplayOptions }) {
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  const [target, setTarget] = useState<DocumentTarget>("class");
  const [filter, setFilter] = useState("all");
  const [labelMode, setLabelMode] = useState(options.subjectLabelMode);

  const exportWord = async () => {
    const path = await runAction(async () => (await loadWorkerExports()).exportTimetableDocument(project, target, filter, { ...options, subjectLabelMode: labelMode }));
    if (path) showToast("success", `Đã xuất tệp Word: ${path}`);
  };

  return (
    <Panel title="Xuất Thời khóa biểu ra Word (.docx) sẵn in">
      <p className="mb-3 text-xs text-slate-600">
        Bản Word được thiết kế theo màu Kestrova, căn giữa trang giấy, tách cột Buổi/Tiết và có dòng Nghỉ trưa ở giữa 2 buổi.
      </p>
      <div className="grid gap-3 md:grid-cols-3">
        <Field label="Đối tượng xuất Word (mỗi đối tượng 1 trang ngang)" htmlFor="word-target">
          <SelectInput id="word-target" value={target} onChange={(e) => setTarget(e.target.value as DocumentTarget)}>
            <ChoiceOptions choices={wordTargetChoices(project)} />
          </SelectInput>
        </Field>
        <Field label="Buổi học" htmlFor="word-session">
          <SelectInput id="word-session" value={filter} onChange={(e) => setFilter(e.target.value)}>
            <ChoiceOptions choices={wordSessionChoices(project.schoolInfo)} />
          </SelectInput>
        </Field>
        <Field label="Hiển thị môn học trên bảng Word" htmlFor="word-label">
          <SelectInput id="word-label" value={labelMode} onChange={(e) => setLabelMode(e.target.value as "code" | "name")}>
            <ChoiceOptions choices={WORD_LABEL_MODES} />
          </SelectInput>
        </Field>
      </div>
      <div className="mt-4 flex justify-end">
        <Button variant="primary" icon={FileText} onClick={() => void exportWord()}>
          Tải xuống tệp Word (.docx)
        </Button>
      </div>
    </Panel>
  );
}

function SummaryCard({ project }: { project: ProjectData }) {
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  const exportSummary = async () => {
    const path = await runAction(async () => (await loadWorkerExports()).exportTeacherSummaryWorkbook(project));
    if (path) showToast("success", `Đã xuất Bảng PCGD tổng hợp GV: ${path}`);
  };
  return (
    <Panel title="Xuất Bảng Phân công giảng dạy (Mẫu tổng hợp GV)">
      <div className="flex justify-end">
        <Button icon={FileSpreadsheet} onClick={() => void exportSummary()}>
          Tải xuống Bảng PCGD tổng hợp GV (.xlsx)
        </Button>
      </div>
    </Panel>
  );
}

function FetCard({ project }: { project: ProjectData }) {
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  const exportFet = async () => {
    let leftOut: string[] = [];
    const path = await runAction(async () => {
      const exports = await loadExports();
      leftOut = exports.fetLeftOut(project);
      return exports.exportFetFile(project);
    });
    // The file holds the lessons, combined ones too; the notice names what
    // it does not carry, so no one takes it for the whole school.
    if (path) showToast("success", `Đã xuất tệp chuẩn FET XML: ${path}` + (leftOut.length > 0 ? `. Tệp không mang: ${leftOut.join("; ")}.` : ""));
  };
  return (
    <Panel title="Liên thông chuẩn quốc tế FET XML (.fet)">
      <div className="flex justify-end gap-2">
        <Button icon={FileCode2} onClick={() => void exportFet()}>
          Xuất tệp .fet XML
        </Button>
        <FetImportButton />
      </div>
    </Panel>
  );
}

export function FilesSection({ project, options, onOptions }: { project: ProjectData; options: CellDisplayOptions; onOptions: (next: CellDisplayOptions) => void }) {
  return (
    <div className="flex flex-col gap-4">
      <DisplaySwitches options={options} onChange={onOptions} />
      <ExcelCard project={project} options={options} />
      <WordCard project={project} options={options} />
      <SummaryCard project={project} />
      <FetCard project={project} />
    </div>
  );
}
