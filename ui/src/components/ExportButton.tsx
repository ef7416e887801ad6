// The "Xuất Excel" button of the statistics views and the audit log: saves
// one workbook through runAction and names the saved file in a notice; a
// failure is the back end's text in an error notice.
import { FileSpreadsheet } from "lucide-react";
import { useAppStore } from "../store";
import { Button } from "./Button";

export function ExportButton({ run, successPrefix, disabled, title }: { run: () => Promise<string | null>; successPrefix: string; disabled?: boolean; title?: string }) {
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  const onClick = async () => {
    const path = await runAction(run);
    if (path) showToast("success", `${successPrefix}: ${path}`);
  };
  return (
    <Button variant="primary" icon={FileSpreadsheet} data-stats-export disabled={disabled} title={title} onClick={() => void onClick()}>
      Xuất Excel
    </Button>
  );
}
