// Nhật ký thao tác: the audit rows the back end keeps in the project file
// for every data-changing command (the newest ones the project carries),
// searched and filtered on the client, exported as shown, or cleared.
import { useState } from "react";
import { Search, Trash } from "lucide-react";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { TABLE, TD, TH, THEAD, TR } from "../../components/DataTable";
import { SelectInput, TextInput } from "../../components/Field";
import { PageTitle } from "../../components/PageTitle";
import { useProjectCommand } from "../../components/useProjectCommand";
import { exportAuditLogWorkbook } from "../../export/saveStatisticsExports";
import { ExportButton } from "../../components/ExportButton";
import { useAppStore } from "../../store";
import { actionChoices, actionLabel, entityLabel, filterAuditRows, summaryText } from "./auditLogRules";
import { dateTimeToVietnamese } from "../../lib/dates";

export default function AuditLogsPage() {
  const project = useAppStore((s) => s.project);
  const apply = useProjectCommand();
  const [query, setQuery] = useState("");
  const [action, setAction] = useState("");
  const [asking, setAsking] = useState(false);
  if (!project) return null;
  const rows = project.auditLogs;
  const choices = actionChoices(rows);
  const chosenAction = choices.includes(action) ? action : "";
  const shown = filterAuditRows(rows, query, chosenAction);

  return (
    <div data-audit-page>
      <PageTitle
        title={`Nhật ký thao tác hệ thống (${rows.length} bản ghi)`}
        description="Tự động ghi lại các thay đổi quan trọng (xếp/tối ưu TKB, lưu phương án, khóa lịch sử, dạy thay, chuyển năm học, xóa dữ liệu) trực tiếp trong tệp .qvt."
        actions={
          <>
            {rows.length > 0 && (
              <Button icon={Trash} data-audit-clear onClick={() => setAsking(true)}>
                Xóa nhật ký
              </Button>
            )}
            {shown.length > 0 && <ExportButton run={() => exportAuditLogWorkbook(project, shown, { action: actionLabel, entity: entityLabel, summary: summaryText })} successPrefix="Đã xuất nhật ký thao tác" />}
          </>
        }
      />
      <div className="mb-3 flex flex-wrap items-center gap-2">
        <div className="relative">
          <Search className="pointer-events-none absolute top-2 left-2 h-4 w-4 text-slate-400" aria-hidden="true" />
          <TextInput className="w-80 pl-8" placeholder="Tìm nội dung, ngày giờ..." aria-label="Tìm nhật ký" data-audit-search value={query} onChange={(e) => setQuery(e.target.value)} />
        </div>
        <SelectInput aria-label="Loại thao tác" data-audit-action value={chosenAction} onChange={(e) => setAction(e.target.value)}>
          <option value="">Tất cả thao tác ({rows.length})</option>
          {choices.map((code) => (
            <option key={code} value={code}>
              {actionLabel(code)}
            </option>
          ))}
        </SelectInput>
      </div>
      <div className="max-h-[calc(100vh-240px)] overflow-auto rounded-lg border border-slate-200 bg-white">
        <table className={TABLE} data-audit-table>
          <thead className={THEAD}>
            <tr>
              <th className={`${TH} w-44`}>Thời gian</th>
              <th className={`${TH} w-48`}>Loại thao tác</th>
              <th className={`${TH} w-36`}>Phạm vi</th>
              <th className={TH}>Nội dung chi tiết</th>
            </tr>
          </thead>
          <tbody>
            {shown.length === 0 ? (
              <tr>
                <td colSpan={4} className={`${TD} py-6 text-center text-slate-600`}>
                  Chưa có nhật ký thao tác nào phù hợp.
                </td>
              </tr>
            ) : (
              shown.map((r) => (
                <tr key={r.id} className={TR} data-audit-row={r.id}>
                  <td className={`${TD} whitespace-nowrap`}>{dateTimeToVietnamese(r.createdAt)}</td>
                  <td className={TD}>
                    <span className="rounded bg-sky-50 px-1.5 py-0.5 text-xs font-medium text-sky-700">{actionLabel(r.action)}</span>
                  </td>
                  <td className={`${TD} text-slate-600`}>{entityLabel(r.entityType)}</td>
                  <td className={TD}>{summaryText(r)}</td>
                </tr>
              ))
            )}
          </tbody>
        </table>
      </div>
      <ConfirmDialog
        open={asking}
        title="Xóa toàn bộ nhật ký thao tác"
        message="Bạn có chắc muốn xóa sạch lịch sử nhật ký thao tác trong tệp dự án này?"
        onCancel={() => setAsking(false)}
        onConfirm={() => {
          setAsking(false);
          void apply(() => client.clearAuditLogs(), "Đã xóa nhật ký hoạt động.");
        }}
      />
    </div>
  );
}
