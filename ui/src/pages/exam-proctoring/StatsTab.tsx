// Statistics tab: the duties of every staff member by type with his
// substitutions, the tiles over the whole campaign, the two workbooks and
// the personal notices by e-mail.
import { useState } from "react";
import { FileSpreadsheet, Mail } from "lucide-react";
import { Button } from "../../components/Button";
import { TABLE, TD, TR } from "../../components/DataTable";
import { TableHead } from "../../components/TableHead";
import { TextInput } from "../../components/Field";
import { exportExamScheduleWorkbook, exportInvigilationWorkbook } from "../../export/exam/examExports";
import { levelLabel, postLabel, roleLabel } from "../../export/exam/examFormat";
import { useAppStore } from "../../store";
import { EmailDialog } from "./EmailDialog";
import { StaffFilterSelects } from "./StaffFilterSelects";
import type { ExamPageContext } from "./examContext";
import { filterStaff } from "./examPageRules";
import { staffStats, statTiles } from "./examStatsRules";

export function StatsTab({ context }: { context: ExamPageContext }) {
  const { project, bundle, commands } = context;
  const runAction = useAppStore((s) => s.runAction);
  const showToast = useAppStore((s) => s.showToast);
  const [query, setQuery] = useState("");
  const [role, setRole] = useState("");
  const [level, setLevel] = useState("");
  const [mailing, setMailing] = useState(false);
  const stats = staffStats(bundle);
  const tiles = statTiles(stats, bundle.substitutions.length);
  const shownIds = new Set(filterStaff(bundle.staffProfiles, { query, role, level }).map((s) => s.id));
  const shown = stats.filter((s) => shownIds.has(s.staff.id));
  // A log row keeps the names of its two staff members, so a profile deleted
  // since is still named, as it was.
  const nameOf = (id: number | null | undefined, kept: string) => {
    const profile = id == null ? undefined : bundle.staffProfiles.find((s) => s.id === id);
    if (profile) return profile.fullName;
    return `${kept || (id == null ? "?" : `#${id}`)} (đã xóa hồ sơ)`;
  };

  const exportSchedule = async () => {
    const path = await runAction(() => exportExamScheduleWorkbook(project, bundle, commands));
    if (path) showToast("success", `Đã xuất Excel Lịch kiểm tra: ${path}`);
  };
  const exportInvigilation = async () => {
    const path = await runAction(() => exportInvigilationWorkbook(project, bundle, commands));
    if (path) showToast("success", `Đã xuất Excel Lịch coi thi (3 sheet): ${path}`);
  };

  return (
    <div className="flex flex-col gap-3">
      <div className="grid grid-cols-2 gap-3 md:grid-cols-5">
        <Tile label="Cao nhất / Thấp nhất" value={`${tiles.highest} / ${tiles.lowest} ca`} />
        <Tile label="Trung bình / GV tham gia" value={`${tiles.average} ca`} />
        <Tile label="Vượt định mức ca" value={`${tiles.overShifts} người`} warn={tiles.overShifts > 0} />
        <Tile label="Hành lang / Dự phòng > 1" value={`${tiles.overHallwayStandby} người`} warn={tiles.overHallwayStandby > 0} />
        <Tile label="Lượt thay thế đột xuất" value={`${tiles.substitutions} lượt`} />
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <TextInput value={query} onChange={(e) => setQuery(e.target.value)} placeholder="Lọc mã, họ tên..." aria-label="Lọc nhân sự" className="w-56" />
        <StaffFilterSelects role={role} level={level} onRole={setRole} onLevel={setLevel} />
        <div className="ml-auto flex flex-wrap gap-2">
          <Button icon={FileSpreadsheet} data-exam-export-schedule onClick={() => void exportSchedule()}>
            Xuất Excel Lịch kiểm tra
          </Button>
          <Button icon={FileSpreadsheet} data-exam-export-invigilation onClick={() => void exportInvigilation()}>
            Xuất Excel Lịch coi thi (3 sheet)
          </Button>
          <Button variant="primary" icon={Mail} onClick={() => setMailing(true)}>
            Gửi Email cá nhân
          </Button>
        </div>
      </div>
      <div className="max-h-[calc(100vh-380px)] overflow-auto rounded-lg border border-slate-200 bg-white">
        <table className={TABLE}>
          <TableHead titles={["Mã GV", "Họ và tên", "Nhóm vai trò", "Cấp", "Tổng ca", "GT1", "GT2", "Hành lang", "Dự phòng", "Định mức", "Ghi chú thay thế"]} />
          <tbody>
            {shown.map((s) => (
              <tr key={s.staff.id} data-exam-stat={s.staff.code} className={s.overShifts || s.overHallwayStandby ? "h-8 bg-amber-50" : TR}>
                <td className={`${TD} font-medium`}>{s.staff.code}</td>
                <td className={TD}>{s.staff.fullName}</td>
                <td className={TD}>{roleLabel(s.staff.role)}</td>
                <td className={TD}>{levelLabel(s.staff.level)}</td>
                <td className={`${TD} font-semibold`}>{s.counts.total}</td>
                <td className={TD}>{s.counts.byType.gt1}</td>
                <td className={TD}>{s.counts.byType.gt2}</td>
                <td className={TD}>{s.counts.byType.hallway}</td>
                <td className={TD}>{s.counts.byType.standby}</td>
                <td className={TD}>{s.staff.maxShifts ?? "—"}</td>
                <td className={TD}>{s.note}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {bundle.substitutions.length > 0 && (
        <section className="rounded-lg border border-slate-200 bg-white p-3">
          <h3 className="text-sm font-semibold text-slate-900">Nhật ký thay thế đột xuất ({bundle.substitutions.length})</h3>
          <ul className="mt-1 divide-y divide-slate-100 text-[13px]">
            {bundle.substitutions.map((sub) => {
              const post = bundle.positions.find((p) => p.id === sub.positionId);
              return (
                <li key={sub.id} className="py-1">
                  <span className="text-slate-600 tabular-nums">{new Date(sub.timestamp).toLocaleString("vi-VN")}</span> — {nameOf(sub.originalStaffId, sub.originalStaffName)} →{" "}
                  <span className="font-medium">{nameOf(sub.substituteStaffId, sub.substituteStaffName)}</span>
                  {post ? ` • ${post.label} [${postLabel(post.positionType)}]` : ""} • Lý do: {sub.reason}
                </li>
              );
            })}
          </ul>
        </section>
      )}
      {mailing && <EmailDialog context={context} onClose={() => setMailing(false)} />}
    </div>
  );
}

function Tile({ label, value, warn = false }: { label: string; value: string; warn?: boolean }) {
  return (
    <div className={`rounded-lg border p-3 ${warn ? "border-amber-200 bg-amber-50" : "border-slate-200 bg-white"}`}>
      <p className="text-xs text-slate-600">{label}</p>
      <p className={`mt-1 text-lg font-semibold tabular-nums ${warn ? "text-amber-700" : "text-slate-900"}`}>{value}</p>
    </div>
  );
}
