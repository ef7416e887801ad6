// The whole-school table's toolbar: the kind of columns, the session and
// quick filters, the spotlight on combined lessons, the teachers' gaps list
// and the bulk actions (lock, unlock, colour, clear) with their dialog.
import { Button } from "../../components/Button";
import { BulkDialog } from "../../components/timetable/BulkDialog";
import type { ViewKind } from "../../lib/timetable/dropVerdicts";
import { appStore, useAppStore } from "../../store";
import { runBulk } from "./schoolEdits";
import type { SchoolView } from "./schoolView";

const KINDS: [ViewKind, string][] = [
  ["class", "Theo Lớp"],
  ["teacher", "Theo Giáo viên"],
  ["room", "Theo Phòng học"],
];

export function SchoolToolbar({ view }: { view: SchoolView }) {
  const kind = useAppStore((s) => s.school.kind);
  const sessionFilter = useAppStore((s) => s.school.sessionFilter);
  const filter = useAppStore((s) => s.school.filter);
  const spotlight = useAppStore((s) => s.school.spotlight);
  const gapsShown = useAppStore((s) => s.school.gapsShown);
  const { setSchool, chooseSchoolKind } = appStore.getState();
  return (
    <div className="flex flex-wrap items-center gap-2">
      <h1 className="mr-2 text-xl font-semibold text-slate-900">Thời khóa biểu toàn trường</h1>
      {KINDS.map(([value, label]) => (
        <Button key={value} size="sm" variant={kind === value ? "primary" : "secondary"} onClick={() => chooseSchoolKind(value)}>
          {label}
        </Button>
      ))}
      <select
        className="h-7 rounded-md border border-slate-300 px-1 text-[13px]"
        value={String(sessionFilter)}
        onChange={(e) => setSchool({ sessionFilter: e.target.value === "all" ? "all" : (Number(e.target.value) as 0 | 1 | 2) })}
        aria-label="Buổi"
      >
        <option value="all">Tất cả các buổi</option>
        {view.sessions.map((s) => (
          <option key={s.session} value={s.session}>
            {["Chỉ buổi Sáng", "Chỉ buổi Chiều", "Chỉ buổi Tối"][s.session]}
          </option>
        ))}
      </select>
      <input className="h-7 w-40 rounded-md border border-slate-300 px-2 text-[13px]" placeholder="Lọc nhanh..." value={filter} onChange={(e) => setSchool({ filter: e.target.value })} />
      <label className="flex items-center gap-1 text-[13px]" title="Làm mờ các tiết bắt buộc để tập trung quan sát các Kíp chạy / lớp tổ hợp GDPT 2018">
        <input type="checkbox" checked={spotlight} onChange={(e) => setSchool({ spotlight: e.target.checked })} />
        Nổi bật Kíp chạy
      </label>
      <Button size="sm" onClick={() => setSchool({ gapsShown: !gapsShown })}>
        Tiết trống GV ({view.gapRows.length})
      </Button>
      <span className="ml-auto flex flex-wrap gap-1">
        <Button size="sm" onClick={() => setSchool({ bulk: "lock" })}>
          Cố định TKB
        </Button>
        <Button size="sm" onClick={() => setSchool({ bulk: "unlock" })}>
          Mở khóa
        </Button>
        <Button size="sm" onClick={() => setSchool({ bulk: "color" })}>
          Tô màu theo đối tượng
        </Button>
        <Button size="sm" variant="danger" onClick={() => setSchool({ bulk: "clear" })}>
          Xóa TKB
        </Button>
      </span>
    </div>
  );
}

// The bulk action chosen in the toolbar, with its filter dialog.
export function BulkActionDialog({ view }: { view: SchoolView }) {
  const bulk = useAppStore((s) => s.school.bulk);
  if (!bulk) return null;
  return <BulkDialog project={view.project} kind={bulk} onClose={() => appStore.getState().setSchool({ bulk: null })} onRun={(filter) => void runBulk(view, bulk, filter)} />;
}
