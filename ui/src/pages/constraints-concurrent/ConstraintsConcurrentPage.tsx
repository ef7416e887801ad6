// Concurrent limits: the most lessons of a subject or a group that may run
// at one time or in one session.  Each kind of target has a tab listing
// all its entities; a limit is edited in place on its row.
import { Fragment, useState } from "react";
import { Check, Pencil, Plus, Trash, X } from "lucide-react";
import { client } from "../../commands/client";
import type { ConcurrentLimit, ProjectData } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { PendingConfirmDialog } from "../../components/ConfirmDialog";
import type { PendingConfirm } from "../../components/useProjectCommand";
import { SelectInput, TextInput } from "../../components/Field";
import { PageTitle } from "../../components/PageTitle";
import { matchesQuery } from "../../lib/text";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import { useAppStore } from "../../store";
import { defaultConcurrentLimit, entitiesOf, limitsOfEntity, readMaxCount, scopeLabel, targetLabel, timeLabel, TYPE_LABELS, type LimitTargetType } from "./concurrentRules";

type Tab = LimitTargetType | "all";
const TABS: [Tab, string][] = [
  ["subject", "Môn học"],
  ["subject_group", "Nhóm môn"],
  ["teacher_group", "Tổ CM"],
  ["class_group", "Nhóm lớp"],
  ["room_group", "Nhóm phòng"],
  ["all", "Tất cả đã cài"],
];

// Where the editor row stands: at the top, on a limit, or under an entity.
type EditAt = { kind: "top" } | { kind: "limit"; id: number } | { kind: "entity"; entityId: number; extra: boolean };

interface Editor {
  at: EditAt;
  form: ConcurrentLimit;
  maxText: string;
  fixedLabel?: string;
}

export default function ConstraintsConcurrentPage() {
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const [tab, setTab] = useState<Tab>("subject");
  const [query, setQuery] = useState("");
  const [group, setGroup] = useState("all");
  const [status, setStatus] = useState("all");
  const [editor, setEditor] = useState<Editor | null>(null);
  const [ticked, setTicked] = useState<Set<number>>(new Set());
  const [confirm, setConfirm] = useState<PendingConfirm | null>(null);
  if (!project) return null;
  const limits = project.concurrentLimits;

  const apply = async (work: () => Promise<ProjectData>, text: string) => {
    const next = await runAction(work, text);
    if (next) setProject(next);
    return next !== null;
  };

  const edit = (at: EditAt, form: ConcurrentLimit, fixedLabel?: string) => setEditor({ at, form: { ...form }, maxText: String(form.maxCount), fixedLabel });

  const save = async () => {
    if (!editor) return;
    const maxCount = readMaxCount(editor.maxText);
    if (maxCount === null) return;
    const item = { ...editor.form, maxCount };
    if (await apply(() => client.upsertConcurrentLimit(item), item.id === 0 ? "Đã lưu giới hạn số tiết." : "Đã cập nhật giới hạn số tiết.")) setEditor(null);
  };

  const remove = async (id: number) => {
    if (await apply(() => client.deleteEntity("concurrent_limits", id), "Đã xóa giới hạn.")) {
      setTicked((current) => new Set([...current].filter((x) => x !== id)));
      if (editor?.at.kind === "limit" && editor.at.id === id) setEditor(null);
    }
  };

  const tick = (id: number, on: boolean) => setTicked(on ? new Set([...ticked, id]) : new Set([...ticked].filter((x) => x !== id)));

  const editorRow = (key: string) => {
    if (!editor) return null;
    const f = editor.form;
    const set = (patch: Partial<ConcurrentLimit>) => setEditor({ ...editor, form: { ...f, ...patch } });
    const num = (v: string) => (v === "" ? null : Number(v));
    const maxOk = readMaxCount(editor.maxText) !== null;
    return (
      <tr
        key={key}
        data-limit-editor
        className="border-b border-slate-100 bg-sky-50"
        onKeyDown={(e) => {
          if (e.key === "Enter") {
            e.preventDefault();
            void save();
          } else if (e.key === "Escape") {
            e.preventDefault();
            setEditor(null);
          }
        }}
      >
        <td />
        <td className="px-2 py-1">
          {editor.fixedLabel ? (
            <span className="font-medium">{editor.fixedLabel}</span>
          ) : (
            <div className="flex gap-1">
              <SelectInput aria-label="Loại đối tượng" value={f.targetType} onChange={(e) => set({ targetType: e.target.value, targetId: null })}>
                {TABS.filter(([t]) => t !== "all").map(([t, label]) => (
                  <option key={t} value={t}>
                    {label}
                  </option>
                ))}
              </SelectInput>
              <SelectInput aria-label="Đối tượng" value={f.targetId ?? ""} onChange={(e) => set({ targetId: num(e.target.value) })}>
                <option value="">-- Tất cả --</option>
                {entitiesOf(project, f.targetType as LimitTargetType).map((en) => (
                  <option key={en.id} value={en.id}>
                    {en.label}
                  </option>
                ))}
              </SelectInput>
            </div>
          )}
        </td>
        <td className="px-2">
          <SelectInput autoFocus aria-label="Phạm vi" value={f.scope} onChange={(e) => set({ scope: e.target.value })}>
            <option value="timeslot">1 thời điểm</option>
            <option value="session">1 buổi học</option>
          </SelectInput>
        </td>
        <td className="px-2">
          <div className="flex gap-1">
            <SelectInput aria-label="Thứ" value={f.day ?? ""} onChange={(e) => set({ day: num(e.target.value) })}>
              <option value="">Mọi thứ</option>
              {DAY_LABELS.slice(0, project.schoolInfo.daysPerWeek).map((d, i) => (
                <option key={d} value={i}>
                  {d}
                </option>
              ))}
            </SelectInput>
            <SelectInput aria-label="Buổi" value={f.session ?? ""} onChange={(e) => set({ session: num(e.target.value) })}>
              <option value="">Mọi buổi</option>
              {SESSION_LABELS.map((s, i) => (
                <option key={s} value={i}>
                  {s}
                </option>
              ))}
            </SelectInput>
            {f.scope === "timeslot" && (
              <SelectInput aria-label="Tiết" value={f.period ?? ""} onChange={(e) => set({ period: num(e.target.value) })}>
                <option value="">Mọi tiết</option>
                {Array.from({ length: 6 }, (_, i) => (
                  <option key={i} value={i}>
                    Tiết {i + 1}
                  </option>
                ))}
              </SelectInput>
            )}
          </div>
        </td>
        <td className="px-2">
          <TextInput
            type="number"
            min={1}
            max={100}
            className={`w-20 ${maxOk ? "" : "border-red-600"}`}
            aria-label="Tối đa"
            aria-invalid={!maxOk}
            title={maxOk ? undefined : "Nhập số tiết tối đa từ 1 đến 100."}
            value={editor.maxText}
            onChange={(e) => setEditor({ ...editor, maxText: e.target.value })}
          />
        </td>
        <td className="px-2">
          <TextInput aria-label="Ghi chú" placeholder="Ghi chú" value={f.note} onChange={(e) => set({ note: e.target.value })} />
        </td>
        <td className="px-2">
          <div className="flex justify-end gap-1">
            <IconButton icon={Check} title="Lưu (Enter)" disabled={!maxOk} onClick={() => void save()} />
            <IconButton icon={X} title="Hủy (Esc)" onClick={() => setEditor(null)} />
          </div>
        </td>
      </tr>
    );
  };

  const isEditing = (at: EditAt) => editor !== null && JSON.stringify(editor.at) === JSON.stringify(at);

  const limitCells = (l: ConcurrentLimit | undefined) => (
    <>
      <td className="px-2">{l ? scopeLabel(l.scope) : "—"}</td>
      <td className="px-2">{l ? timeLabel(l) : "—"}</td>
      <td className="px-2 tabular-nums">{l ? l.maxCount : "—"}</td>
      <td className="px-2 text-slate-600">{l?.note || "—"}</td>
    </>
  );

  const tickCell = (l: ConcurrentLimit | undefined) => (
    <td className="px-3">{l && <input type="checkbox" aria-label="Chọn giới hạn" checked={ticked.has(l.id)} onChange={(e) => tick(l.id, e.target.checked)} />}</td>
  );

  const entityRows = (type: LimitTargetType) => {
    const entities = entitiesOf(project, type).filter((en) => {
      if (!matchesQuery(query, [en.code, en.name, en.subLabel])) return false;
      if (type === "subject" && group === "none" && en.groupId != null) return false;
      if (type === "subject" && group !== "all" && group !== "none" && en.groupId !== Number(group)) return false;
      const has = limitsOfEntity(limits, type, en.id).length > 0;
      if (status === "set" && !has) return false;
      if (status === "unset" && has) return false;
      return true;
    });
    if (entities.length === 0)
      return (
        <tr>
          <td colSpan={7} className="p-4 text-center text-slate-600">
            Không có đối tượng nào trong mục này hoặc không khớp bộ lọc.
          </td>
        </tr>
      );
    return entities.map((en) => {
      const own = limitsOfEntity(limits, type, en.id);
      const first = own[0];
      const openMain = () => (first ? edit({ kind: "limit", id: first.id }, first, en.label) : edit({ kind: "entity", entityId: en.id, extra: false }, defaultConcurrentLimit(type, en.id), en.label));
      const mainAt: EditAt = first ? { kind: "limit", id: first.id } : { kind: "entity", entityId: en.id, extra: false };
      return (
        <Fragment key={en.id}>
          {isEditing(mainAt) ? (
            editorRow(`e${en.id}`)
          ) : (
            <tr data-entity-row={en.id} className="h-8 border-b border-slate-100 hover:bg-slate-50">
              {tickCell(first)}
              <td className="px-2">
                <button type="button" className="inline-flex items-center gap-2 text-left hover:underline" onClick={openMain}>
                  {en.color && <span className="h-2.5 w-2.5 rounded-full" style={{ background: en.color }} />}
                  {en.code && <span className="font-medium">{en.code}</span>}
                  <span>{en.name}</span>
                  {en.subLabel && <span className="text-slate-600">({en.subLabel})</span>}
                </button>
                <span className={`ml-2 rounded px-1.5 py-0.5 text-[11px] ${first ? "bg-emerald-50 text-emerald-700" : "bg-slate-100 text-slate-600"}`}>{first ? "Đã giới hạn" : "Chưa giới hạn"}</span>
              </td>
              {limitCells(first)}
              <td className="px-2">
                <div className="flex justify-end gap-1">
                  <IconButton icon={Pencil} title={first ? "Sửa giới hạn" : "Thiết lập giới hạn"} onClick={openMain} />
                  {first && (
                    <>
                      <IconButton icon={Plus} title="Thêm giới hạn khác cho đối tượng này" onClick={() => edit({ kind: "entity", entityId: en.id, extra: true }, defaultConcurrentLimit(type, en.id), `↳ Thêm cho ${en.label}`)} />
                      <IconButton icon={Trash} title="Xóa giới hạn" onClick={() => void remove(first.id)} />
                    </>
                  )}
                </div>
              </td>
            </tr>
          )}
          {own.slice(1).map((l) =>
            isEditing({ kind: "limit", id: l.id }) ? (
              editorRow(`l${l.id}`)
            ) : (
              <tr key={l.id} className="h-8 border-b border-slate-100 hover:bg-slate-50">
                {tickCell(l)}
                <td className="px-2 pl-6 text-slate-600">↳ Quy tắc bổ sung</td>
                {limitCells(l)}
                <td className="px-2">
                  <div className="flex justify-end gap-1">
                    <Button size="sm" variant="quiet" onClick={() => edit({ kind: "limit", id: l.id }, l, en.label)}>
                      Sửa
                    </Button>
                    <Button size="sm" variant="quiet" onClick={() => void remove(l.id)}>
                      Xóa
                    </Button>
                  </div>
                </td>
              </tr>
            ),
          )}
          {isEditing({ kind: "entity", entityId: en.id, extra: true }) && editorRow(`x${en.id}`)}
        </Fragment>
      );
    });
  };

  const allRows = () => {
    const shown = limits.filter((l) => matchesQuery(query, [targetLabel(project, l), TYPE_LABELS[l.targetType as LimitTargetType], l.note]));
    if (shown.length === 0)
      return (
        <tr>
          <td colSpan={7} className="p-4 text-center text-slate-600">
            Chưa có giới hạn số tiết đồng thời nào.
          </td>
        </tr>
      );
    return shown.map((l) =>
      isEditing({ kind: "limit", id: l.id }) ? (
        editorRow(`l${l.id}`)
      ) : (
        <tr key={l.id} data-limit-row={l.id} className="h-8 border-b border-slate-100 hover:bg-slate-50" onDoubleClick={() => edit({ kind: "limit", id: l.id }, l)}>
          {tickCell(l)}
          <td className="px-2">
            <button type="button" className="text-left hover:underline" onClick={() => edit({ kind: "limit", id: l.id }, l)}>
              [{TYPE_LABELS[l.targetType as LimitTargetType] ?? l.targetType}] {targetLabel(project, l)}
            </button>
          </td>
          {limitCells(l)}
          <td className="px-2">
            <div className="flex justify-end gap-1">
              <IconButton icon={Pencil} title="Sửa giới hạn" onClick={() => edit({ kind: "limit", id: l.id }, l)} />
              <IconButton icon={Trash} title="Xóa giới hạn" onClick={() => void remove(l.id)} />
            </div>
          </td>
        </tr>
      ),
    );
  };

  const allTicked = limits.length > 0 && limits.every((l) => ticked.has(l.id));

  return (
    <div className="mx-auto flex max-w-7xl flex-col gap-4" data-concurrent-page>
      <PageTitle
        title={`Giới hạn số tiết / 1 thời điểm & 1 buổi (${limits.length})`}
        description="Danh mục đối tượng được liệt kê sẵn theo từng nhóm. Bấm Sửa trực tiếp trên dòng để cài đặt giới hạn đồng thời."
      />
      <div className="flex flex-wrap gap-1 border-b border-slate-200" role="tablist">
        {TABS.map(([t, label]) => {
          const n = t === "all" ? limits.length : limits.filter((l) => l.targetType === t).length;
          return (
            <button
              key={t}
              type="button"
              role="tab"
              aria-selected={tab === t}
              className={`-mb-px border-b-2 px-3 py-1.5 text-sm ${tab === t ? "border-sky-600 font-medium text-sky-700" : "border-transparent text-slate-600 hover:text-slate-900"}`}
              onClick={() => {
                setTab(t);
                setEditor(null);
              }}
            >
              {label}
              {n > 0 && <span className="ml-1 tabular-nums">({n})</span>}
            </button>
          );
        })}
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <Button variant="primary" icon={Plus} onClick={() => edit({ kind: "top" }, defaultConcurrentLimit(tab === "all" ? "subject" : tab))}>
          Thêm giới hạn tùy chỉnh
        </Button>
        <TextInput className="w-64" placeholder="Tìm mã, tên đối tượng..." value={query} onChange={(e) => setQuery(e.target.value)} aria-label="Tìm đối tượng" />
        {tab === "subject" && (
          <SelectInput value={group} onChange={(e) => setGroup(e.target.value)} aria-label="Nhóm môn">
            <option value="all">Tất cả nhóm môn</option>
            {project.subjectGroups.map((g) => (
              <option key={g.id} value={g.id}>
                Nhóm: {g.name}
              </option>
            ))}
            <option value="none">Chưa phân nhóm</option>
          </SelectInput>
        )}
        {tab !== "all" && (
          <SelectInput value={status} onChange={(e) => setStatus(e.target.value)} aria-label="Trạng thái">
            <option value="all">Mọi trạng thái</option>
            <option value="set">Đã giới hạn</option>
            <option value="unset">Chưa giới hạn</option>
          </SelectInput>
        )}
        <span className="flex-1" />
        {ticked.size > 0 && (
          <Button
            variant="danger"
            onClick={() => {
              const ids = [...ticked];
              setConfirm({
                title: "Xóa các giới hạn đã chọn",
                message: `Xóa ${ids.length} giới hạn số tiết đã chọn?`,
                run: async () => {
                  if (await apply(() => client.deleteEntities("concurrent_limits", ids), `Đã xóa ${ids.length} giới hạn.`)) setTicked(new Set());
                },
              });
            }}
          >
            Xóa đã chọn ({ticked.size})
          </Button>
        )}
        {limits.length > 0 && (
          <Button
            variant="danger"
            onClick={() =>
              setConfirm({
                title: "Xóa tất cả giới hạn số tiết",
                message: `Xóa toàn bộ ${limits.length} giới hạn số tiết đồng thời?`,
                run: async () => {
                  if (await apply(() => client.clearEntities("concurrent_limits"), "Đã xóa tất cả giới hạn số tiết.")) setTicked(new Set());
                },
              })
            }
          >
            Xóa tất cả
          </Button>
        )}
      </div>
      <div className="overflow-x-auto rounded-lg border border-slate-200 bg-white">
        <table className="w-full text-[13px]">
          <thead className="sticky top-0 bg-slate-50 text-left text-slate-600">
            <tr className="border-b border-slate-200">
              <th className="w-8 px-3 py-2">
                <input type="checkbox" aria-label="Chọn tất cả giới hạn" checked={allTicked} disabled={limits.length === 0} onChange={() => setTicked(allTicked ? new Set() : new Set(limits.map((l) => l.id)))} />
              </th>
              <th className="px-2 py-2 font-medium">Đối tượng</th>
              <th className="px-2 py-2 font-medium">Phạm vi</th>
              <th className="px-2 py-2 font-medium">Thời điểm áp dụng</th>
              <th className="px-2 py-2 font-medium">Tối đa</th>
              <th className="px-2 py-2 font-medium">Ghi chú</th>
              <th className="px-2 py-2 text-right font-medium">Thao tác</th>
            </tr>
          </thead>
          <tbody>
            {editor?.at.kind === "top" && editorRow("top")}
            {tab === "all" ? allRows() : entityRows(tab)}
          </tbody>
        </table>
      </div>
      <PendingConfirmDialog pending={confirm} onClose={() => setConfirm(null)} />
    </div>
  );
}
