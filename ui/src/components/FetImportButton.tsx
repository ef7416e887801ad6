// The FET import button of the export page: picks a .fet or .xml file,
// reads it as text and imports its school data in one batch with the web
// view's XML parser; the project returned replaces the open
// one and the import's summary is shown.
import { FileInput } from "lucide-react";
import { client } from "../commands/client";
import { importFetText } from "../import/fet/fetImport";
import { useAppStore } from "../store";
import { FileButton } from "./FileButton";

export function FetImportButton() {
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const showToast = useAppStore((s) => s.showToast);

  const importFile = async (file: File) => {
    const text = await file.text();
    const result = await runAction(async () => {
      const outcome = await importFetText(text, new DOMParser(), client);
      if (!outcome.ok) throw new Error(outcome.error);
      return outcome;
    });
    if (!result) return;
    setProject(result.project);
    // Anything left out makes the summary a warning, not a plain success.
    showToast(result.somethingLeft ? "info" : "success", result.summary);
  };

  return (
    <>
      <FileButton icon={FileInput} data-fet-import accept=".fet,.xml" input={{ "data-fet-file": true }} onFile={(file) => void importFile(file)}>
        Nhập tệp .fet XML
      </FileButton>
    </>
  );
}
