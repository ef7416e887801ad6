// The bulk dialog of the timetable views: lock, unlock, colour or clear the
// lessons that a scope, day, session and period pick out.  The host saves
// the new slot list; this only gathers the filter.
import { useState } from "react";
import type { ProjectData } from "../../commands/generated";
import { codeNameLabel, personFullName } from "../../lib/labels";
import { BULK_SCOPES, BULK_TITLES, startingBulkFilter, type BulkFilter, type BulkKind, type BulkScope } from "../../lib/timetable/bulkEdit";
import { gridDayCount } from "../../lib/timetable/gridLayout";
import { COLOR_TAGS } from "../../lib/timetable/schoolGrid";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import { Button } from "../Button";
import { Field, SelectInput } from "../Field";
import { Modal } from "../Modal";

function objectsOf(project: ProjectData, scope: BulkScope): [number, string][] {
  if (scope === "class") return project.classes.map((c) => [c.id, c.name]);
  if (scope === "teacher") return project.teachers.map((t) => [t.id, personFullName(t) || t.code]);
  if (scope === "subject") return project.subjects.map((s) => [s.id, s.name || s.code]);
  if (scope === "room") return project.rooms.map((r) => [r.id, codeNameLabel(r)]);
  return [];
}

const choice = (value: string): number | "all" => (value === "all" ? "all" : Number(value));

export function BulkDialog({ project, kind, onRun, onClose }: { project: ProjectData; kind: BulkKind; onRun: (filter: BulkFilter) => void; onClose: () => void }) {
  const [filter, setFilter] = useState<BulkFilter>(startingBulkFilter);
  const objects = objectsOf(project, filter.scope);
  const days = gridDayCount(project.schoolInfo);
  return (
    <Modal
      open
      onClose={onClose}
      title={BULK_TITLES[kind]}
      footer={
        <>
          <Button onClick={onClose}>Hủy</Button>
          <Button variant={kind === "clear" ? "danger" : "primary"} data-bulk-run onClick={() => onRun(filter)}>
            Thực hiện
          </Button>
        </>
      }
    >
      <div className="grid grid-cols-2 gap-3" data-bulk-dialog={kind}>
        <Field label="Phạm vi đối tượng">
          <SelectInput value={filter.scope} onChange={(e) => setFilter({ ...filter, scope: e.target.value as BulkScope, objectId: null })}>
            {BULK_SCOPES.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </SelectInput>
        </Field>
        <Field label="Chọn đối tượng">
          <SelectInput
            value={filter.objectId ?? ""}
            disabled={filter.scope === "all"}
            onChange={(e) => setFilter({ ...filter, objectId: e.target.value === "" ? null : Number(e.target.value) })}
          >
            <option value="">-- Chọn --</option>
            {objects.map(([id, label]) => (
              <option key={id} value={id}>
                {label}
              </option>
            ))}
          </SelectInput>
        </Field>
        {kind === "color" && (
          <div className="col-span-2">
            <p className="mb-1 text-[13px] font-medium text-slate-700">Chọn màu tô:</p>
            <div className="flex gap-2">
              {COLOR_TAGS.map(([name, color]) => (
                <button
                  key={name}
                  type="button"
                  title={name}
                  aria-label={name}
                  aria-pressed={filter.color === color}
                  onClick={() => setFilter({ ...filter, color })}
                  className={`flex items-center gap-1 rounded-md border px-2 py-1 text-[13px] ${filter.color === color ? "border-sky-600 ring-2 ring-sky-500/40" : "border-slate-300"}`}
                >
                  <span className="inline-block h-4 w-4 rounded border border-slate-300" style={{ background: color ?? "white" }} />
                  {name}
                </button>
              ))}
            </div>
          </div>
        )}
        <Field label="Buổi học">
          <SelectInput value={String(filter.session)} onChange={(e) => setFilter({ ...filter, session: choice(e.target.value) })}>
            <option value="all">Tất cả</option>
            {SESSION_LABELS.map((label, i) => (
              <option key={label} value={i}>
                {label}
              </option>
            ))}
          </SelectInput>
        </Field>
        <Field label="Thứ">
          <SelectInput value={String(filter.day)} onChange={(e) => setFilter({ ...filter, day: choice(e.target.value) })}>
            <option value="all">Tất cả</option>
            {DAY_LABELS.slice(0, days).map((label, i) => (
              <option key={label} value={i}>
                {label}
              </option>
            ))}
          </SelectInput>
        </Field>
        <Field label="Tiết">
          <SelectInput value={String(filter.period)} onChange={(e) => setFilter({ ...filter, period: choice(e.target.value) })}>
            <option value="all">Tất cả</option>
            {Array.from({ length: 6 }, (_, i) => (
              <option key={i} value={i}>
                Tiết {i + 1}
              </option>
            ))}
          </SelectInput>
        </Field>
      </div>
    </Modal>
  );
}
