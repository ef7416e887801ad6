// The Excel template and import buttons of a data page: the template is
// built from the open project and saved into the export folder; a chosen
// workbook is read, its records go to the page's bulk command, and the
// reader's row findings open the import report.  Every data page uses
// this one component with its kind.
import { useState } from "react";
import { FileSpreadsheet, Upload } from "lucide-react";
import { client } from "../commands/client";
import { hasRecords, IMPORT_KINDS, READ_FAILED, unchangedText, type PageImportKind } from "../import/excel/importKinds";
import type { RowIssue } from "../import/excel/sheetReading";
import { buildTemplate, templateFileName } from "../import/excel/templateKinds";
import { templateBytes } from "../import/excel/templateSheets";
import { errorText } from "../store/busySlice";
import { exportTarget } from "../store/exportPrefs";
import { useAppStore } from "../store";
import { Button } from "./Button";
import { ConfirmDialog } from "./ConfirmDialog";
import { FileButton } from "./FileButton";
import { ImportReportDialog } from "./ImportReportDialog";

// `onImported` runs after records were sent (the standards page drops its
// pending edits then, as they were typed over the older values).
export function ExcelTemplateButtons({ kind, onImported }: { kind: PageImportKind; onImported?: () => void }) {
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const showToast = useAppStore((s) => s.showToast);
  const [issues, setIssues] = useState<RowIssue[]>([]);
  const [covering, setCovering] = useState<{ text: string; run: () => Promise<void> } | null>(null);
  if (!project) return null;
  const row = IMPORT_KINDS[kind];

  const saveTemplate = async () => {
    const path = await runAction(async () => {
      const bytes = await templateBytes(buildTemplate(kind, project));
      return client.saveFreeTemplateExcel(bytes, kind, templateFileName(kind), null, exportTarget());
    });
    if (path) showToast("success", row.savedText(String(path)));
  };

  const importFile = async (file: File) => {
    let result;
    try {
      result = await row.read(await file.arrayBuffer(), project);
    } catch (error) {
      showToast("error", READ_FAILED(errorText(error)));
      return;
    }
    setIssues(result.issues);
    if (!hasRecords(result)) {
      if (result.unchanged > 0) showToast("info", unchangedText(result));
      else showToast(row.noneLevel, row.noneText);
      return;
    }
    // A file with rows left out or findings is summed up in a notice that
    // stays until closed, not in a success that goes on its own.
    const leftOut = result.skipped > 0 || result.issues.length > 0;
    const finish = (next: Awaited<ReturnType<typeof row.send>> | null) => {
      if (next) setProject(next);
      if (next && leftOut) showToast("info", row.doneText(result));
      onImported?.();
    };
    const done = leftOut ? undefined : row.doneText(result);
    if (!row.asksOverLessons) {
      finish(await runAction(() => row.send(client, result, setProject), done));
      return;
    }
    // Refused when a record lands on placed lessons, named as the form
    // names them; confirmed, the records are saved and the lessons kept.
    let refusal = "";
    const next = await runAction(async () => {
      try {
        return await row.send(client, result, setProject, true);
      } catch (error) {
        const text = errorText(error);
        if (!COVERS_LESSONS.test(text)) throw error;
        refusal = text;
        return null;
      }
    }, done);
    if (!refusal) {
      finish(next);
      return;
    }
    setCovering({ text: refusal, run: async () => finish(await runAction(() => row.send(client, result, setProject, false), done)) });
  };

  return (
    <>
      <Button icon={FileSpreadsheet} data-excel-template={kind} onClick={() => void saveTemplate()}>
        {row.templateLabel}
      </Button>
      <FileButton icon={Upload} data-excel-import={kind} accept=".xlsx" input={{ "data-excel-file": kind }} onFile={(file) => void importFile(file)}>
        {row.importLabel}
      </FileButton>
      <ImportReportDialog title={row.reportTitle} issues={issues} onClose={() => setIssues([])} />
      <ConfirmDialog
        open={covering !== null}
        title="Ngoại lệ trùng tiết đã xếp"
        message={covering?.text ?? ""}
        confirmLabel="Vẫn nhập ngoại lệ"
        danger={false}
        onCancel={() => setCovering(null)}
        onConfirm={() => {
          const confirmed = covering;
          setCovering(null);
          void confirmed?.run();
        }}
      />
    </>
  );
}

// The back end's refusal of records that would cover placed lessons.
const COVERS_LESSONS = /trùng \d+ tiết đã xếp/;

// The student template of one grade for the elective-block page, whose
// import keeps its own refusal rules for student codes.
export function GdptTemplateButton({ grade }: { grade: number }) {
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  if (!project) return null;
  const save = async () => {
    const path = await runAction(async () => {
      const bytes = await templateBytes(buildTemplate("gdpt_students", project, grade));
      return client.saveFreeTemplateExcel(bytes, "gdpt_students", templateFileName("gdpt_students", grade), grade, exportTarget());
    });
    if (path) showToast("success", `Đã lưu tệp mẫu Excel học sinh chuẩn Kestrova: ${String(path)}`);
  };
  return (
    <Button icon={FileSpreadsheet} data-excel-template="gdpt_students" onClick={() => void save()}>
      Mẫu Excel HS (đủ Email/Zalo/PIN)
    </Button>
  );
}
