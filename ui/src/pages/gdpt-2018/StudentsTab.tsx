// Tab 2: the grade's students and their wishes: the demand per subject,
// the Excel import, the split settings and button, the student list and
// its form.
import { useState } from "react";
import { Plus, Trash, UploadCloud, Wand, X } from "lucide-react";
import type { GdptStudent } from "../../commands/generated";
import { client } from "../../commands/client";
import { Button, IconButton } from "../../components/Button";
import { TABLE, TD, TH, THEAD, TR } from "../../components/DataTable";
import { FileButton } from "../../components/FileButton";
import { SelectInput, TextInput } from "../../components/Field";
import { Panel } from "../../components/PageTitle";
import { sectionCount, studentsWithWishes, subjectDemand } from "./autoSplit";
import { clampInt, gradeStudents } from "./gdptRules";
import type { GdptContext } from "./pageContext";
import { StudentForm } from "./StudentForm";
import { checkStudent, filterStudents, importRefusalText, importSuccessText, newStudent, wishChips, type DuplicateMode } from "./studentRules";
import { readGdptStudents } from "../../import/excel/planReaders";
import { GdptTemplateButton } from "../../components/ExcelTemplateButtons";

export function StudentsTab({ ctx }: { ctx: GdptContext }) {
  const { project, grade, settings, setSettings } = ctx;
  const [search, setSearch] = useState("");
  const [editing, setEditing] = useState<GdptStudent | null>(null);
  const [importErrors, setImportErrors] = useState<string[]>([]);
  const students = gradeStudents(project, grade);
  const listed = filterStudents(project, students, search);
  const classNames = new Map(project.classes.map((c) => [c.id, c.name]));
  const demand = subjectDemand(project, grade);
  const wished = demand.filter((d) => d.count > 0);
  const unwished = demand.filter((d) => d.count === 0);

  const importFile = async (file: File) => {
    try {
      const read = await readGdptStudents(await file.arrayBuffer(), project, grade);
      if (read.errors.length > 0) {
        setImportErrors(read.errors);
        ctx.toast("error", importRefusalText(read.errors.length));
        return;
      }
      setImportErrors([]);
      if (read.items.length === 0) {
        ctx.toast("error", "Không đọc được học sinh hợp lệ nào trong tệp Excel.");
        return;
      }
      await ctx.apply(
        () => client.bulkImportGdptStudents(read.items, settings.duplicateMode),
        importSuccessText(read.items.length, settings.duplicateMode, read.skipped),
      );
    } catch (error) {
      ctx.toast("error", `Lỗi đọc tệp Excel: ${error instanceof Error ? error.message : String(error)}`);
    }
  };

  const save = async () => {
    if (!editing) return;
    const checked = checkStudent(project, editing);
    if (!checked.ok) {
      ctx.toast("error", checked.error);
      return;
    }
    if (await ctx.apply(() => client.upsertGdptStudent(checked.item), "Đã lưu thông tin học sinh.")) setEditing(null);
  };

  return (
    <div className="flex flex-col gap-3" data-gdpt-students>
      <Panel
        title={`Thống kê đăng ký môn lựa chọn / chuyên đề Khối ${grade}`}
        aside={
          <span className="text-[13px] text-slate-600">
            {studentsWithWishes(students)}/{students.length} HS đã có nguyện vọng
          </span>
        }
      >
        <div className="mb-3 flex flex-wrap items-center gap-2">
          <SelectInput
            aria-label="Cách xử lý trùng Mã HS"
            title="Cách xử lý khi Mã HS trong tệp đã tồn tại trên hệ thống"
            value={settings.duplicateMode}
            onChange={(e) => setSettings({ ...settings, duplicateMode: e.target.value as DuplicateMode })}
          >
            <option value="upsert">Trùng Mã HS: Cập nhật (Upsert)</option>
            <option value="skip">Trùng Mã HS: Bỏ qua mã đã có</option>
          </SelectInput>
          <GdptTemplateButton grade={grade} />
          <FileButton icon={UploadCloud} accept=".xlsx" input={{ "data-student-import": true }} onFile={(file) => void importFile(file)}>
            Nhập Excel HS
          </FileButton>
        </div>
        {importErrors.length > 0 && (
          <div className="mb-3 rounded-md border border-red-200 bg-red-50 p-3 text-[13px] text-red-700" data-import-errors>
            <div className="mb-1 flex items-center justify-between">
              <span className="font-semibold">Từ chối nhập tệp Excel ({importErrors.length} lỗi Mã HS):</span>
              <IconButton icon={X} title="Đóng" onClick={() => setImportErrors([])} />
            </div>
            <ul className="list-disc pl-5">
              {importErrors.slice(0, 20).map((e, i) => (
                <li key={i}>{e}</li>
              ))}
            </ul>
            {importErrors.length > 20 && <p>...và {importErrors.length - 20} lỗi khác.</p>}
          </div>
        )}
        {wished.length === 0 ? (
          <p className="text-[13px] text-slate-600">Chưa có học sinh nào đăng ký môn lựa chọn hoặc chuyên đề ở Khối {grade}.</p>
        ) : (
          <div className="flex flex-wrap gap-2" data-demand-tiles>
            {[...wished, ...(settings.showZeroDemand ? unwished : [])].map(({ subject, count }) => (
              <div
                key={subject.id}
                title={`${subject.code} — ${subject.name}`}
                data-demand={subject.code}
                className={`flex items-center gap-1.5 rounded-md border px-2 py-1 text-[13px] ${
                  count === 0 ? "border-slate-200 bg-slate-50 text-slate-400" : count < 10 ? "border-amber-200 bg-amber-50 text-amber-700" : "border-slate-200 bg-white text-slate-800"
                }`}
              >
                <span className="h-2.5 w-2.5 rounded-full" style={{ background: subject.color || "#94a3b8" }} />
                <span className="font-medium">{subject.name}</span>
                <span className="tabular-nums">{count} HS</span>
                {count > 0 && <span className="text-xs tabular-nums">({sectionCount(count, settings.classSize)} lớp)</span>}
              </div>
            ))}
            <Button size="sm" variant="quiet" onClick={() => setSettings({ ...settings, showZeroDemand: !settings.showZeroDemand })}>
              {settings.showZeroDemand ? `Ẩn môn 0 HS (${unwished.length})` : `Hiện môn 0 HS (${unwished.length})`}
            </Button>
          </div>
        )}
        <div className="mt-3 flex flex-wrap items-end gap-3 border-t border-slate-100 pt-3 text-[13px]">
          <label className="flex flex-col gap-1">
            Sĩ số tối đa / lớp chạy
            <TextInput type="number" min={10} max={60} className="w-24" value={settings.classSize}
              onChange={(e) => setSettings({ ...settings, classSize: Number(e.target.value) || 0 })}
              onBlur={() => setSettings({ ...settings, classSize: clampInt(settings.classSize, 10, 60) })}
              data-class-size
            />
          </label>
          <label className="flex flex-col gap-1">
            Tiết/tuần mặc định
            <TextInput type="number" min={1} max={8} className="w-24" value={settings.defaultPeriods}
              onChange={(e) => setSettings({ ...settings, defaultPeriods: Number(e.target.value) || 0 })}
              onBlur={() => setSettings({ ...settings, defaultPeriods: clampInt(settings.defaultPeriods, 1, 8) })}
            />
          </label>
          <Button variant="primary" icon={Wand} onClick={ctx.runSplit} data-run-split>
            Gợi ý chia Kíp chạy tự động (không trùng HS)
          </Button>
        </div>
      </Panel>

      <div className="flex flex-wrap items-center gap-2">
        <Button variant="primary" icon={Plus} onClick={() => setEditing(editing ? null : newStudent(project, grade))}>
          Thêm học sinh
        </Button>
        <TextInput className="w-72" placeholder="Tìm mã, họ tên, lớp, email..." value={search} onChange={(e) => setSearch(e.target.value)} />
        {students.length > 0 && (
          <Button
            variant="danger"
            icon={Trash}
            className="ml-auto"
            onClick={() =>
              ctx.ask({
                title: `Xóa tất cả học sinh Khối ${grade}`,
                message: `Xóa toàn bộ ${students.length} học sinh thuộc Khối ${grade}?`,
                run: () => ctx.apply(() => client.deleteEntities("gdpt_students", students.map((s) => s.id)), "Đã xóa toàn bộ học sinh của khối."),
              })
            }
          >
            Xóa tất cả HS khối {grade}
          </Button>
        )}
      </div>
      {editing && <StudentForm project={project} grade={grade} student={editing} onChange={setEditing} onCancel={() => setEditing(null)} onSave={() => void save()} />}
      {students.length === 0 ? (
        <p className="rounded-lg border border-slate-200 bg-white p-4 text-[13px] text-slate-600">
          Chưa có học sinh đăng ký cho Khối {grade}. (Không bắt buộc ở Mức 2; bắt buộc nếu dùng Mức 3 hoặc xuất TKB cá nhân HS.)
        </p>
      ) : (
        <div className="overflow-x-auto rounded-lg border border-slate-200 bg-white">
          <table className={TABLE} data-student-table>
            <thead className={THEAD}>
              <tr>
                <th className={TH}>Mã HS</th>
                <th className={TH}>Họ và tên</th>
                <th className={TH}>Lớp</th>
                <th className={TH}>Email / SĐT</th>
                <th className={TH}>Môn lựa chọn &amp; Chuyên đề</th>
                <th className={TH}>Xóa</th>
              </tr>
            </thead>
            <tbody>
              {listed.map((s) => (
                <tr key={s.id} className={TR} data-student-row={s.code}>
                  <td className={TD}>{s.code}</td>
                  <td className={TD}>
                    <button type="button" className="text-left font-medium hover:text-sky-700" onClick={() => setEditing({ ...s })}>
                      {s.fullName}
                    </button>
                  </td>
                  <td className={TD}>{classNames.get(s.classId) ?? "?"}</td>
                  <td className={TD}>
                    <div>{s.email || "—"}</div>
                    {s.phone && <div className="text-xs text-slate-600">{s.phone}</div>}
                  </td>
                  <td className={TD}>
                    <div className="flex flex-wrap gap-1">
                      {wishChips(project.subjects, s).map((chip, i) => (
                        <span key={i} className={`rounded-full px-2 py-0.5 text-xs ${chip.startsWith("CĐ: ") ? "bg-violet-50 text-violet-800" : "bg-sky-50 text-sky-800"}`}>
                          {chip}
                        </span>
                      ))}
                    </div>
                  </td>
                  <td className={TD}>
                    <IconButton icon={Trash} title="Xóa học sinh" onClick={() => void ctx.apply(() => client.deleteEntity("gdpt_students", s.id), "Đã xóa học sinh.")} />
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </div>
  );
}
