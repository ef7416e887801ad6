// Standard periods per grade: for each grade and subject the periods per
// week, the most periods in one morning or afternoon, and a note, edited
// in a table and saved together.
import { useEffect, useMemo, useState } from "react";
import { Save } from "lucide-react";
import { client } from "../../commands/client";
import { Button } from "../../components/Button";
import { SelectInput, Switch, TextInput } from "../../components/Field";
import { CELL_INPUT, TD } from "../../components/DataTable";
import { RecordTable, type TableColumn } from "../../components/RecordTable";
import { PageTitle } from "../../components/PageTitle";
import { useAppStore } from "../../store";
import { pendingKey, saveInOrder, standardGrades, standardRows, subjectsToSave, weeklySum, withoutSubjects, type PendingCell, type PendingEdits } from "./standardRules";
import { ExcelTemplateButtons } from "../../components/ExcelTemplateButtons";

const PER_SESSION_HINT = "Số tiết tối đa của môn này được xếp trong 1 buổi (buổi sáng hoặc buổi chiều)";
const COLUMNS: TableColumn[] = [
  { label: "Mã môn" },
  { label: "Môn học" },
  { label: "Số tiết / 1 tuần" },
  { label: "Giới hạn số tiết / 1 buổi", title: PER_SESSION_HINT },
  { label: "Ghi chú" },
];

export default function SubjectStandardsPage() {
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const showToast = useAppStore((s) => s.showToast);
  const grades = useMemo(() => (project ? standardGrades(project) : []), [project]);
  const [grade, setGrade] = useState<number | "all" | null>(null);
  const [subjectId, setSubjectId] = useState<number | "all">("all");
  const [query, setQuery] = useState("");
  const [onlyFilled, setOnlyFilled] = useState(false);
  const [pending, setPending] = useState<PendingEdits>({});
  // Pending edits belong to the file they were typed in.
  useEffect(() => setPending({}), [project?.filePath]);
  if (!project) return null;
  if (project.subjects.length === 0 || grades.length === 0) {
    return (
      <div>
        <PageTitle title="Tiết chuẩn môn học theo từng Khối" />
        <p className="rounded-lg border border-slate-200 bg-white p-4 text-sm text-slate-700">
          Vui lòng khai báo <b>Khối học</b> và <b>Môn học</b> trước khi thiết lập số tiết chuẩn.
        </p>
      </div>
    );
  }
  const shownGrade = grade ?? grades[0];
  const rows = standardRows(project, { grade: shownGrade, subjectId, query, onlyFilled }, pending);
  const filled = rows.filter((r) => r.texts.weekly !== "").length;
  const pendingCount = Object.keys(pending).length;

  const edit = (sid: number, g: number, fields: PendingCell) => {
    const key = pendingKey(sid, g);
    setPending({ ...pending, [key]: { ...pending[key], ...fields } });
  };

  // One subject after another; the first refusal stops the run and says
  // which subject it was, and the edits not yet saved stay on the table.
  const save = async () => {
    if (pendingCount === 0) {
      showToast("info", "Chưa có thay đổi nào trên bảng tiết chuẩn.");
      return;
    }
    const items = subjectsToSave(project.subjects, pending);
    const saved = new Set<number>();
    await runAction(async () => {
      try {
        await saveInOrder(
          items,
          (item) => client.upsertSubject(item),
          (item, next) => {
            setProject(next);
            saved.add(item.id);
          },
        );
      } finally {
        setPending((current) => withoutSubjects(current, saved));
      }
    }, "Đã lưu bảng tiết chuẩn & giới hạn số tiết/buổi.");
  };

  const digits = (text: string, max: number) => text.replace(/\D/g, "").slice(0, max);

  return (
    <div data-standards-page>
      <PageTitle
        title="Tiết chuẩn môn học theo từng Khối"
        description="Nhập số tiết chuẩn mỗi tuần và giới hạn số tiết tối đa trong 1 buổi học (buổi sáng hoặc buổi chiều) cho từng khối."
        actions={
          <>
            <ExcelTemplateButtons kind="standards" onImported={() => setPending({})} />
            <Button variant="primary" icon={Save} onClick={() => void save()}>
              Lưu tiết chuẩn{pendingCount > 0 ? ` (${pendingCount})` : ""}
            </Button>
          </>
        }
      />
      <div className="mb-3 flex flex-wrap items-center gap-3">
        <label className="flex items-center gap-1.5 text-[13px]">
          Khối:
          <SelectInput value={shownGrade} onChange={(e) => setGrade(e.target.value === "all" ? "all" : Number(e.target.value))}>
            {grades.map((g) => (
              <option key={g} value={g}>
                Khối {g}
              </option>
            ))}
            <option value="all">(Tất cả các khối)</option>
          </SelectInput>
        </label>
        <label className="flex items-center gap-1.5 text-[13px]">
          Môn học:
          <SelectInput value={subjectId} onChange={(e) => setSubjectId(e.target.value === "all" ? "all" : Number(e.target.value))}>
            <option value="all">(Tất cả các môn)</option>
            {project.subjects.map((s) => (
              <option key={s.id} value={s.id}>
                {s.code} — {s.name}
              </option>
            ))}
          </SelectInput>
        </label>
        <TextInput className="w-56" value={query} onChange={(e) => setQuery(e.target.value)} placeholder="Tìm mã hoặc tên môn..." />
        <Switch checked={onlyFilled} onChange={setOnlyFilled} label="Chỉ hiện môn đã nhập" />
        <span className="ml-auto text-[13px] text-slate-600 tabular-nums">
          {shownGrade === "all" ? "Tất cả khối" : `Khối ${shownGrade}`}: {weeklySum(rows)} tiết/tuần • {filled}/{rows.length} dòng có tiết chuẩn
        </span>
      </div>
      <RecordTable
        columns={shownGrade === "all" ? [{ label: "Khối" }, ...COLUMNS] : COLUMNS}
        rows={rows}
        rowId={(r) => r.subject.id * 100 + r.grade}
        rowKey={(r) => `${r.grade}_${r.subject.id}`}
        look={(r) => ({ tone: r.texts.pending ? "editing" : undefined })}
        height="max-h-[calc(100vh-300px)]"
        cells={({ subject, grade: g, texts }) => (
          <>
            {shownGrade === "all" && <td className={TD}>Khối {g}</td>}
            <td className={`${TD} font-semibold`}>{subject.code}</td>
            <td className={TD}>
              <span className="inline-flex items-center gap-1.5">
                <span className="h-2.5 w-2.5 rounded-full" style={{ background: subject.color || "#6366f1" }} aria-hidden="true" />
                {subject.name}
              </span>
            </td>
            <td className={TD}>
              <input className={`${CELL_INPUT} w-16`} inputMode="numeric" placeholder="—" aria-label={`Số tiết ${subject.name} khối ${g}`} value={texts.weekly} onChange={(e) => edit(subject.id, g, { weekly: digits(e.target.value, 2) })} />
            </td>
            <td className={TD}>
              <input
                className={`${CELL_INPUT} w-20`}
                inputMode="numeric"
                placeholder="Mặc định"
                title={PER_SESSION_HINT}
                value={texts.perSession}
                onChange={(e) => edit(subject.id, g, { perSession: digits(e.target.value, 1) })}
              />
            </td>
            <td className={TD}>
              <input className={CELL_INPUT} placeholder="Ghi chú riêng cho khối này..." value={texts.note} onChange={(e) => edit(subject.id, g, { note: e.target.value })} />
            </td>
          </>
        )}
        empty="Không có dòng môn học phù hợp với bộ lọc hiện tại."
      />
      <p className="mt-3 rounded-md bg-slate-100 p-3 text-[13px] text-slate-700">
        <b>Lưu ý:</b> Cột "Giới hạn số tiết / 1 buổi" áp dụng riêng cho từng buổi sáng hoặc buổi chiều của khối đó: nhập 2 cho Tiếng Việt khối 1 nghĩa là không bao giờ xếp quá 2 tiết Tiếng Việt
        trong một buổi sáng hoặc một buổi chiều; để trống thì phần mềm dùng mặc định của bộ xếp lịch.
      </p>
    </div>
  );
}
