// Periods per subject or group: the items of one kind with their totals and
// peaks on the left; on the right where the chosen item's lessons sit in the
// week, who teaches them, and the lessons themselves (all, or one cell's).
import { useMemo, useState } from "react";
import type { ProjectData } from "../../commands/generated";
import { Button } from "../../components/Button";
import { SelectInput } from "../../components/Field";
import { TABLE, TD, TH, THEAD, TR, TR_SELECTED } from "../../components/DataTable";
import { TableHead } from "../../components/TableHead";
import { Panel, PageTitle } from "../../components/PageTitle";
import { exportGroupWorkbook } from "../../export/saveStatisticsExports";
import type { LessonView } from "../../lib/lessonView";
import { cellKey, sessionKey } from "../../lib/cellKey";
import { dayName, statWeek } from "../../lib/statistics/cellFigures";
import {
  byCell,
  bySession,
  cellText,
  distribution,
  distributionClasses,
  GROUP_KINDS,
  groupRows,
  roomText,
  selectedRow,
  sessionPeriodText,
  sortLessons,
  teacherChips,
  type GroupKind,
  type GroupMode,
} from "../../lib/statistics/groupStats";
import { ExportButton } from "../../components/ExportButton";
import { EmptyWeek, Segmented, WeekGrid, type GridSelection } from "./StatsParts";

const MODES: [GroupMode, string][] = [
  ["cell", "Số tiết / 1 thời điểm"],
  ["session", "Số tiết / 1 buổi học"],
];

export function GroupView({ project, lessons }: { project: ProjectData; lessons: LessonView[] }) {
  const week = statWeek(project);
  const [kind, setKind] = useState<GroupKind>("subject");
  const [mode, setMode] = useState<GroupMode>("cell");
  const [chosenId, setChosenId] = useState<number | null>(null);
  const [filter, setFilter] = useState<GridSelection | null>(null);
  const rows = useMemo(() => groupRows(project, lessons, kind), [project, lessons, kind]);
  const row = selectedRow(rows, chosenId);
  const spread = useMemo(() => distribution(row?.lessons ?? [], mode), [row, mode]);
  const keyOf = (at: GridSelection) => (at.period === null ? sessionKey(at.day, at.session) : cellKey(at.day, at.session, at.period));
  const filterKey = filter ? keyOf(filter) : null;
  const shown = sortLessons(row ? (filterKey ? row.lessons.filter((l) => (mode === "cell" ? byCell(l) : bySession(l)) === filterKey) : row.lessons) : []);
  const chips = teacherChips(project, shown);

  const choose = (next: { kind?: GroupKind; mode?: GroupMode; item?: number | null }) => {
    if (next.kind !== undefined) {
      setKind(next.kind);
      setChosenId(null);
    }
    if (next.mode !== undefined) setMode(next.mode);
    if (next.item !== undefined) setChosenId(next.item);
    setFilter(null);
  };

  return (
    <div data-stats-view="stats_by_group">
      <PageTitle
        title="Thống kê số tiết theo Môn học & Nhóm đối tượng"
        actions={<ExportButton run={() => exportGroupWorkbook(project, lessons, kind, row?.item.id ?? null)} successPrefix="Đã xuất thống kê chi tiết theo môn/nhóm" />}
      />
      <div className="mb-3 flex flex-wrap items-center gap-3">
        <SelectInput aria-label="Nhóm đối tượng" data-group-kind value={kind} onChange={(e) => choose({ kind: e.target.value as GroupKind })}>
          {GROUP_KINDS.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </SelectInput>
        <Segmented name="Cách đếm" value={mode} choices={MODES} onChange={(m) => choose({ mode: m })} />
      </div>
      {week.days.length === 0 || week.sessions.length === 0 ? (
        <EmptyWeek />
      ) : (
        <div className="grid gap-4 xl:grid-cols-[340px_minmax(0,1fr)]">
          <Panel title={`Danh mục (${rows.length}) — Bấm để xem chi tiết bên phải`} className="self-start">
            {rows.length === 0 ? (
              <p className="text-[13px] text-slate-600">Chưa có dữ liệu nhóm trong danh mục này.</p>
            ) : (
              <div className="max-h-[60vh] overflow-auto">
                <table className={TABLE} data-group-list>
                  <thead className={THEAD}>
                    <tr>
                      <th className={TH}>Đối tượng</th>
                      <th className={`${TH} text-right`}>Tổng</th>
                      <th className={`${TH} text-right`}>{mode === "cell" ? "Đỉnh/tiết" : "Đỉnh/buổi"}</th>
                    </tr>
                  </thead>
                  <tbody>
                    {rows.map((r) => (
                      <tr
                        key={r.item.id}
                        data-group-item={r.item.id}
                        className={`${r === row ? TR_SELECTED : TR} cursor-pointer`}
                        tabIndex={0}
                        onClick={() => choose({ item: r.item.id })}
                        onKeyDown={(e) => e.key === "Enter" && choose({ item: r.item.id })}
                      >
                        <td className={TD}>
                          <span className="mr-1.5 rounded bg-slate-100 px-1 text-xs text-slate-600">{r.item.code}</span>
                          {r.item.name}
                        </td>
                        <td className={`${TD} text-right`}>{r.total}</td>
                        <td className={`${TD} text-right`}>{mode === "cell" ? r.peakCell : r.peakSession}</td>
                      </tr>
                    ))}
                  </tbody>
                </table>
              </div>
            )}
          </Panel>
          <div className="min-w-0 space-y-4">
            <Panel title={row ? `Phân bố theo ${mode === "cell" ? "từng tiết" : "từng buổi"}: ${row.item.name} (${row.total} tiết)` : "Chọn 1 đối tượng ở bảng bên trái"}>
              {row && (
                <WeekGrid
                  name="group"
                  week={week}
                  perSession={mode === "session"}
                  selected={filter}
                  onSelect={(at) => {
                    if (!spread.has(keyOf(at))) return;
                    setFilter(filterKey === keyOf(at) ? null : at);
                  }}
                  render={(at) => {
                    const own = spread.get(keyOf(at));
                    if (!own) return <span className="text-slate-400">—</span>;
                    return (
                      <>
                        <div className="font-semibold text-slate-900">{own.length} tiết</div>
                        <div className="truncate text-xs text-slate-600">{distributionClasses(own, mode)}</div>
                      </>
                    );
                  }}
                />
              )}
            </Panel>
            {row && (
              <Panel
                title={`Chi tiết tiết học — ${row.item.name}${filter ? ` tại ${cellText(filter.day, filter.session, filter.period)}` : ""} (${shown.length} tiết)`}
                aside={
                  filter && (
                    <Button size="sm" onClick={() => setFilter(null)}>
                      Hiện toàn bộ ({row.total} tiết)
                    </Button>
                  )
                }
              >
                {chips.length > 0 && (
                  <div className="mb-3 flex flex-wrap gap-1.5" data-teacher-chips>
                    {chips.map((c) => (
                      <span key={c.teacherId ?? "none"} className="rounded-full border border-slate-200 bg-slate-50 px-2 py-0.5 text-xs text-slate-800">
                        {c.text}
                      </span>
                    ))}
                  </div>
                )}
                {shown.length === 0 ? (
                  <p className="text-[13px] text-slate-600">Chưa có tiết học nào được xếp cho đối tượng này.</p>
                ) : (
                  <div className="max-h-96 overflow-auto">
                    <table className={TABLE} data-group-detail>
                      <TableHead titles={["STT", "Thứ", "Buổi / Tiết", "Lớp", "Môn học", "Giáo viên giảng dạy", "Phòng học"]} />
                      <tbody>
                        {shown.map((l, i) => (
                          <tr key={l.slot.id} className={TR}>
                            <td className={TD}>{i + 1}</td>
                            <td className={TD}>{dayName(l.slot.day)}</td>
                            <td className={TD}>{sessionPeriodText(l)}</td>
                            <td className={TD}>{l.classNames}</td>
                            <td className={TD}>{l.subjectName}</td>
                            <td className={TD}>{l.teacherFull}</td>
                            <td className={TD}>{roomText(l)}</td>
                          </tr>
                        ))}
                      </tbody>
                    </table>
                  </div>
                )}
              </Panel>
            )}
          </div>
        </div>
      )}
    </div>
  );
}
