// The three views of the teachers page that set related data at once: the
// homeroom teacher of each class, each teacher's concurrent duties (kept in
// the note) and the leader of each department.
import { useEffect, useState } from "react";
import { client } from "../../commands/client";
import type { ProjectData } from "../../commands/generated";
import { Button } from "../../components/Button";
import { SelectInput, Switch, TextInput } from "../../components/Field";
import { CELL_INPUT, TD } from "../../components/DataTable";
import { labelColumns, RecordTable } from "../../components/RecordTable";
import type { ProjectCommand } from "../../components/useProjectCommand";
import { leaderChoices, matchesDuty, matchesHomeroom, teacherOptionLabel } from "./teacherRules";
import { personFullName } from "../../lib/labels";

const HOMEROOM_COLUMNS = labelColumns(["Khối", "Lớp học", "Giáo viên chủ nhiệm", "Tổ chuyên môn"]);
const DUTY_COLUMNS = labelColumns(["Mã GV", "Họ và tên", "Tổ chuyên môn", "Nội dung kiêm nhiệm", "Lưu"]);
const LEADER_COLUMNS = labelColumns(["Tổ chuyên môn", "Số thành viên", "Tổ trưởng chuyên môn"]);

interface TabProps {
  project: ProjectData;
  apply: ProjectCommand;
}

export function HomeroomTab({ project, apply }: TabProps) {
  const [query, setQuery] = useState("");
  const teacherOf = (id: number | null | undefined) => project.teachers.find((t) => t.id === id);
  const assigned = project.classes.filter((c) => c.homeroomTeacherId != null).length;
  const rows = project.classes.filter((c) => matchesHomeroom(c, teacherOf(c.homeroomTeacherId), query));
  return (
    <section>
      <h2 className="text-sm font-semibold">
        Danh sách Giáo viên chủ nhiệm ({assigned}/{project.classes.length} lớp đã gán)
      </h2>
      <p className="mb-2 text-[13px] text-slate-600">Chọn giáo viên chủ nhiệm trực tiếp cho từng lớp học. Dữ liệu tự động đồng bộ sang bảng Lớp học và Bảng PCGD tổng hợp.</p>
      <TextInput className="mb-2 w-64" value={query} onChange={(e) => setQuery(e.target.value)} placeholder="Tìm lớp hoặc GVCN..." />
      <RecordTable
        columns={HOMEROOM_COLUMNS}
        rows={rows}
        rowId={(c) => c.id}
        height="max-h-[calc(100vh-300px)]"
        cells={(c) => (
          <>
            <td className={TD}>Khối {c.grade}</td>
            <td className={`${TD} font-medium`}>{c.name}</td>
            <td className={TD}>
              <select
                className={`${CELL_INPUT} max-w-72`}
                aria-label={`GVCN lớp ${c.name}`}
                value={c.homeroomTeacherId ?? ""}
                onChange={(e) => void apply(() => client.upsertClass({ ...c, homeroomTeacherId: e.target.value ? Number(e.target.value) : null }), `Đã cập nhật GVCN lớp ${c.name}.`)}
              >
                <option value="">— Chưa gán GVCN —</option>
                {project.teachers.map((t) => (
                  <option key={t.id} value={t.id}>
                    {teacherOptionLabel(t)}
                  </option>
                ))}
              </select>
            </td>
            <td className={TD}>{project.teacherGroups.find((g) => g.id === teacherOf(c.homeroomTeacherId)?.groupId)?.name ?? "—"}</td>
          </>
        )}
      />
    </section>
  );
}

export function DutiesTab({ project, apply }: TabProps) {
  const [query, setQuery] = useState("");
  const [onlyWithDuty, setOnlyWithDuty] = useState(false);
  const [pending, setPending] = useState<Record<number, string>>({});
  // Pending texts belong to the file they were typed for.
  useEffect(() => setPending({}), [project.filePath]);
  const withDuty = project.teachers.filter((t) => t.note.trim() !== "").length;
  const rows = project.teachers.filter((t) => matchesDuty(t, query, onlyWithDuty));
  const saveDuty = async (id: number) => {
    const teacher = project.teachers.find((t) => t.id === id);
    const text = pending[id];
    if (!teacher || text === undefined) return;
    const ok = await apply(() => client.upsertTeacher({ ...teacher, note: text.trim() }), `Đã lưu kiêm nhiệm cho ${personFullName(teacher)}.`);
    if (ok) {
      setPending((current) => {
        const next = { ...current };
        delete next[id];
        return next;
      });
    }
  };
  return (
    <section>
      <h2 className="text-sm font-semibold">Danh sách Giáo viên kiêm nhiệm ({withDuty} GV có kiêm nhiệm)</h2>
      <p className="mb-2 text-[13px] text-slate-600">
        Nhập chức vụ kiêm nhiệm (VD: Phó Hiệu trưởng, Bí thư Đoàn, Thư ký Hội đồng...). Nội dung tự động hiển thị ở cột Kiêm nhiệm khi xuất Bảng PCGD tổng hợp.
      </p>
      <div className="mb-2 flex items-center gap-3">
        <TextInput className="w-64" value={query} onChange={(e) => setQuery(e.target.value)} placeholder="Tìm mã, tên GV hoặc kiêm nhiệm..." />
        <Switch checked={onlyWithDuty} onChange={setOnlyWithDuty} label="Chỉ hiện GV có kiêm nhiệm" />
      </div>
      <RecordTable
        columns={DUTY_COLUMNS}
        rows={rows}
        rowId={(t) => t.id}
        height="max-h-[calc(100vh-300px)]"
        cells={(t) => {
          const text = pending[t.id] ?? t.note;
          return (
            <>
              <td className={`${TD} font-medium`}>{t.code}</td>
              <td className={TD}>{personFullName(t)}</td>
              <td className={TD}>{project.teacherGroups.find((g) => g.id === t.groupId)?.name ?? "—"}</td>
              <td className={TD}>
                <input
                  className={CELL_INPUT}
                  value={text}
                  placeholder="Nhập chức vụ kiêm nhiệm..."
                  onChange={(e) => setPending({ ...pending, [t.id]: e.target.value })}
                  onKeyDown={(e) => e.key === "Enter" && text !== t.note && void saveDuty(t.id)}
                />
              </td>
              <td className={TD}>
                <Button size="sm" variant="primary" disabled={text === t.note} title={text === t.note ? "Chưa có thay đổi" : undefined} onClick={() => void saveDuty(t.id)}>
                  Lưu
                </Button>
              </td>
            </>
          );
        }}
      />
    </section>
  );
}

export function LeadersTab({ project, apply }: TabProps) {
  const groups = project.teacherGroups;
  const assigned = groups.filter((g) => g.leaderTeacherId != null).length;
  if (groups.length === 0) return <p className="text-[13px] text-slate-600">Chưa có tổ chuyên môn nào. Hãy sang tab Nhóm giáo viên để tạo tổ trước.</p>;
  return (
    <section>
      <h2 className="text-sm font-semibold">
        Danh sách Tổ trưởng chuyên môn ({assigned}/{groups.length} tổ đã gán)
      </h2>
      <p className="mb-2 text-[13px] text-slate-600">Chọn tổ trưởng trực tiếp cho từng tổ chuyên môn. Ưu tiên hiển thị giáo viên thuộc tổ ở đầu danh sách chọn.</p>
      <RecordTable
        columns={LEADER_COLUMNS}
        rows={groups}
        rowId={(g) => g.id}
        height=""
        cells={(g) => {
          const { own, others } = leaderChoices(g, project.teachers);
          return (
            <>
              <td className={`${TD} font-medium`}>{g.name}</td>
              <td className={TD}>{own.length} GV</td>
              <td className={TD}>
                <SelectInput
                  className="max-w-80"
                  aria-label={`Tổ trưởng tổ ${g.name}`}
                  value={g.leaderTeacherId ?? ""}
                  onChange={(e) => void apply(() => client.upsertTeacherGroup({ ...g, leaderTeacherId: e.target.value ? Number(e.target.value) : null }), `Đã cập nhật tổ trưởng tổ ${g.name}.`)}
                >
                  <option value="">— Chưa gán tổ trưởng —</option>
                  <optgroup label={`Giáo viên trong tổ ${g.name}`}>
                    {own.map((t) => (
                      <option key={t.id} value={t.id}>
                        {teacherOptionLabel(t)}
                      </option>
                    ))}
                  </optgroup>
                  <optgroup label="Giáo viên khác">
                    {others.map((t) => (
                      <option key={t.id} value={t.id}>
                        {teacherOptionLabel(t)}
                      </option>
                    ))}
                  </optgroup>
                </SelectInput>
              </td>
            </>
          );
        }}
      />
    </section>
  );
}
