// Trợ lý AI (Tiếng Việt): the planner types constraint requests in
// Vietnamese, has them read by the offline parser or, on his explicit press,
// by a language-model service, checks and corrects the proposals, and writes
// the confirmed ones through the constraint commands.
//
// The service key is read from and written to the system's credential store
// through the back end; it lives only in this page's state otherwise and is
// never put into local storage.  Only the provider choice is kept there.
import { useEffect, useState } from "react";
import { KeyRound, Trash2, TriangleAlert } from "lucide-react";
import { client } from "../../commands/client";
import type { ProjectData } from "../../commands/generated";
import { Button, IconButton } from "../../components/Button";
import { Field, SelectInput, TextInput } from "../../components/Field";
import { PageTitle, Panel } from "../../components/PageTitle";
import { useAppStore } from "../../store";
import { errorText } from "../../store/busySlice";
import { draftBatch, draftsToApply, hasChanges } from "./applyDrafts";
import type { ConstraintDraft } from "./constraintDraft";
import { requestLlmDrafts } from "./llmDrafts";
import { appendSample, sampleSentences } from "./samples";
import { readConstraintSentences, type LineNote } from "./sentenceParser";
import { personFullName } from "../../lib/labels";

const PROVIDER_KEY = "qv_ai_provider";

function storedProvider(): string {
  try {
    return window.localStorage.getItem(PROVIDER_KEY) || "gemini";
  } catch {
    return "gemini";
  }
}

const KIND_BADGES: Record<ConstraintDraft["kind"], string> = {
  blocked_slots: "Tiết nghỉ cố định",
  teacher_constraint: "Yêu cầu GV",
  subject_constraint: "Yêu cầu Môn",
};

// The record reader's own texts ("invalid args `item` for command …") are
// for developers; the planner reads what happened.
export function applyFailureText(error: unknown): string {
  const text = errorText(error);
  if (/^(?:invalid args|command |Command )/.test(text))
    return "Đề xuất có giá trị mà ràng buộc không nhận được; không có thay đổi nào được lưu.";
  return text;
}

export default function ConstraintsAiPage() {
  const project = useAppStore((s) => s.project);
  const runAction = useAppStore((s) => s.runAction);
  const setProject = useAppStore((s) => s.setProject);
  const showToast = useAppStore((s) => s.showToast);
  const [request, setRequest] = useState("");
  const [drafts, setDrafts] = useState<ConstraintDraft[]>([]);
  // The lines (or parts of lines) the offline parser could not read.
  const [notes, setNotes] = useState<LineNote[]>([]);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [provider, setProvider] = useState(storedProvider);
  const [apiKey, setApiKey] = useState("");
  // The key the credential store holds: the button says "đã cài" and the
  // language-model path runs only with a key whose save succeeded, not
  // with one typed into the field.
  const [savedKey, setSavedKey] = useState("");
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    let live = true;
    client
      .getAiApiKey()
      .then((key) => {
        if (!live) return;
        setApiKey(key ?? "");
        setSavedKey((key ?? "").trim());
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);

  if (!project) return null;

  const saveSettings = async () => {
    try {
      window.localStorage.setItem(PROVIDER_KEY, provider);
      const trimmed = apiKey.trim();
      await client.setAiApiKey(trimmed);
      setApiKey(trimmed);
      setSavedKey(trimmed);
      showToast("success", "Đã lưu cấu hình AI API cục bộ trên máy.");
      setSettingsOpen(false);
    } catch (error) {
      showToast("error", errorText(error));
    }
  };

  const analyse = async (withModel: boolean) => {
    if (request.trim() === "") {
      showToast("error", "Vui lòng nhập yêu cầu ràng buộc bằng tiếng Việt.");
      return;
    }
    setBusy(true);
    try {
      if (withModel && savedKey === "") {
        showToast("error", "Chưa cấu hình API Key Gemini/OpenAI. Hãy dùng phân tích Offline hoặc nhập API Key.");
        setSettingsOpen(true);
        return;
      }
      const reading = withModel
        ? { drafts: await requestLlmDrafts(request.trim(), project, provider, savedKey), notes: [] }
        : readConstraintSentences(request, project);
      const result = reading.drafts;
      setDrafts(result);
      setNotes(reading.notes);
      if (result.length === 0)
        showToast("info", "Chưa nhận diện được quy tắc nào. Hãy ghi rõ mã/tên GV (hoặc tên môn) kèm thứ/buổi/giới hạn.");
      else showToast("success", `Đã phân tích được ${result.length} ràng buộc. Hãy kiểm tra và xác nhận áp dụng.`);
    } catch (error) {
      showToast("error", `Lỗi phân tích: ${errorText(error)}`);
    } finally {
      setBusy(false);
    }
  };

  const apply = async () => {
    const batch = draftBatch(draftsToApply(drafts), project);
    if (batch.written === 0) {
      showToast("error", "Hãy chọn ít nhất 1 ràng buộc hợp lệ để áp dụng.");
      return;
    }
    // One command, one transaction: every card is written or none is.
    const result = await runAction(async () => {
      try {
        return await client.applyConstraintBatch(batch.blockedSlots, batch.teacherConstraints, batch.subjectConstraints);
      } catch (error) {
        throw new Error(applyFailureText(error));
      }
    }, `Đã áp dụng ${batch.written} ràng buộc vào cơ sở dữ liệu!`);
    if (!result) {
      // The cards stay for the planner to mend; the pages show the project
      // as the file holds it.
      const stored = await client.getProjectData().catch(() => null);
      if (stored) setProject(stored);
      return;
    }
    setProject(result);
    setDrafts([]);
    setNotes([]);
    setRequest("");
  };

  const update = (id: string, change: (draft: ConstraintDraft) => ConstraintDraft) =>
    setDrafts((list) => list.map((d) => (d.id === id ? change(d) : d)));

  const chooseTarget = (draft: ConstraintDraft, value: string) =>
    update(draft.id, (d) => {
      const next: ConstraintDraft = { ...d, matchedId: value === "" ? null : Number(value), selected: value !== "" };
      if (d.targetType !== "subject") delete next.ambiguousNote;
      return next;
    });

  const selectedCount = drafts.filter((d) => d.selected && hasChanges(d)).length;
  const keySet = savedKey !== "";

  return (
    <div className="mx-auto flex max-w-5xl flex-col gap-4" data-constraints-ai-page>
      <PageTitle
        title="Trợ lý nhập ràng buộc bằng tiếng Việt (AI & Offline)"
        description="Nhập nhiều câu yêu cầu tiếng Việt tự nhiên (mỗi dòng 1 câu). Hệ thống chuyển thành ràng buộc có xem trước để bạn xác nhận trước khi lưu."
        actions={
          <Button icon={KeyRound} onClick={() => setSettingsOpen((open) => !open)} data-ai-settings-toggle>
            {keySet ? `API Key (${provider.toUpperCase()}) đã cài` : "Cài API Key AI (tùy chọn)"}
          </Button>
        }
      />

      {settingsOpen && (
        <Panel title="Kết nối AI nâng cao (Tùy chọn — chế độ Offline vẫn hoạt động hoàn toàn không cần mạng)">
          <div className="grid gap-3 sm:grid-cols-2" data-ai-settings>
            <Field label="Nhà cung cấp LLM" htmlFor="ai-provider">
              <SelectInput id="ai-provider" value={provider} onChange={(e) => setProvider(e.target.value)}>
                <option value="gemini">Google Gemini (gemini-2.0-flash)</option>
                <option value="openai">OpenAI (gpt-4o-mini)</option>
              </SelectInput>
            </Field>
            <Field label="API Key (lưu cục bộ trên máy của bạn)" htmlFor="ai-key">
              <TextInput
                id="ai-key"
                type="password"
                autoComplete="off"
                placeholder="Dán API Key của bạn tại đây..."
                value={apiKey}
                onChange={(e) => setApiKey(e.target.value)}
              />
            </Field>
          </div>
          <div className="mt-3 flex justify-end gap-2">
            <Button onClick={() => setSettingsOpen(false)}>Đóng</Button>
            <Button variant="primary" onClick={() => void saveSettings()}>
              Lưu cấu hình
            </Button>
          </div>
        </Panel>
      )}

      <Panel>
        <div className="mb-2 flex flex-wrap items-center gap-2 text-[13px]">
          <span className="font-medium text-slate-700">Mẫu câu nhanh:</span>
          {sampleSentences(project).map((sentence) => (
            <button
              key={sentence}
              type="button"
              data-ai-sample
              className="rounded-full border border-sky-200 bg-sky-50 px-2.5 py-0.5 text-sky-800 hover:bg-sky-100 focus-visible:outline-2 focus-visible:outline-sky-500"
              onClick={() => setRequest((current) => appendSample(current, sentence))}
            >
              + {sentence}
            </button>
          ))}
        </div>
        <textarea
          rows={5}
          data-ai-request
          aria-label="Yêu cầu ràng buộc"
          className="w-full rounded-md border border-slate-300 px-3 py-2 text-sm focus-visible:outline-2 focus-visible:outline-sky-500"
          placeholder={
            "Nhập mỗi dòng một yêu cầu. Ví dụ:\nGV T01 nghỉ sáng thứ 3 và chiều thứ 5\nGV T02 tránh tiết 1, dạy tối đa 3 tiết liên tiếp\nMôn Toán học 1 buổi tiết đôi và học cách ngày"
          }
          value={request}
          onChange={(e) => setRequest(e.target.value)}
        />
        <p className="mt-1 text-[13px] text-slate-600">
          Mẹo: ghi rõ <b>Mã GV</b> hoặc <b>Họ tên</b> để nhận diện chính xác tuyệt đối; nếu trùng tên, phần xem trước sẽ cho chọn đúng người.
        </p>
        <div className="mt-3 flex flex-wrap justify-end gap-2">
          {(request !== "" || drafts.length > 0) && (
            <Button
              variant="quiet"
              disabled={busy}
              title="Xóa nội dung nhập và kết quả xem trước để nhập mới"
              onClick={() => {
                setRequest("");
                setDrafts([]);
                setNotes([]);
              }}
            >
              Làm mới
            </Button>
          )}
          <Button variant="primary" disabled={busy} onClick={() => void analyse(false)} data-ai-offline>
            Phân tích ngay (Offline — Miễn phí)
          </Button>
          <Button disabled={busy} onClick={() => void analyse(true)} data-ai-llm>
            Phân tích bằng LLM API
          </Button>
        </div>
      </Panel>

      {notes.length > 0 && (
        <Panel title={`Dòng chưa đọc được hoặc bị bỏ qua một phần (${notes.length})`}>
          <ul className="flex flex-col gap-1 text-[13px]" data-ai-notes>
            {notes.map((note, index) => (
              <li key={index} className="flex items-start gap-1.5 text-amber-800" data-ai-note>
                <TriangleAlert className="mt-0.5 h-3.5 w-3.5 shrink-0" aria-hidden="true" />
                <span>
                  “{note.line}” — {note.reason}
                </span>
              </li>
            ))}
          </ul>
        </Panel>
      )}

      {drafts.length > 0 && (
        <Panel
          title={`Xem trước & Xác nhận ràng buộc (${selectedCount}/${drafts.length} sẽ được áp dụng)`}
          aside={
            <div className="flex gap-2">
              <Button
                size="sm"
                onClick={() => {
                  setDrafts([]);
                  setNotes([]);
                }}
              >
                Hủy
              </Button>
              <Button size="sm" variant="primary" onClick={() => void apply()} data-ai-apply>
                Xác nhận áp dụng vào CSDL
              </Button>
            </div>
          }
        >
          <ul className="flex flex-col gap-2">
            {drafts.map((draft) => (
              <DraftCard
                key={draft.id}
                draft={draft}
                project={project}
                onToggle={(selected) => update(draft.id, (d) => ({ ...d, selected }))}
                onTarget={(value) => chooseTarget(draft, value)}
                onRemove={() => setDrafts((list) => list.filter((d) => d.id !== draft.id))}
              />
            ))}
          </ul>
        </Panel>
      )}
    </div>
  );
}

function DraftCard({
  draft,
  project,
  onToggle,
  onTarget,
  onRemove,
}: {
  draft: ConstraintDraft;
  project: ProjectData;
  onToggle: (selected: boolean) => void;
  onTarget: (value: string) => void;
  onRemove: () => void;
}) {
  const tone = draft.ambiguousNote
    ? "border-amber-300 bg-amber-50"
    : draft.selected
      ? "border-emerald-300 bg-emerald-50"
      : "border-slate-200 bg-slate-50 opacity-60";
  const applicable = hasChanges(draft);
  const options =
    draft.targetType === "teacher"
      ? project.teachers.map((t) => ({ id: t.id, label: `${t.code} — ${personFullName(t)}` }))
      : draft.targetType === "class"
        ? project.classes.map((c) => ({ id: c.id, label: `${c.code} — ${c.name}` }))
        : draft.targetType === "room"
          ? project.rooms.map((r) => ({ id: r.id, label: `${r.code} — ${r.name}` }))
          : project.subjects.map((s) => ({ id: s.id, label: `${s.code} — ${s.name}` }));
  return (
    <li className={`rounded-lg border p-3 ${tone}`} data-ai-draft={draft.id}>
      <div className="flex flex-wrap items-center gap-2">
        <input
          type="checkbox"
          aria-label="Áp dụng ràng buộc này"
          checked={draft.selected && applicable}
          disabled={!applicable}
          onChange={(e) => onToggle(e.target.checked)}
          className="h-4 w-4 accent-sky-600"
        />
        <span className="rounded bg-white px-1.5 py-0.5 text-xs font-semibold text-slate-700 ring-1 ring-slate-200">
          {KIND_BADGES[draft.kind]}
        </span>
        <span className="min-w-0 flex-1 text-sm font-medium text-slate-900">{draft.summary}</span>
        <IconButton icon={Trash2} title="Bỏ dòng này" onClick={onRemove} />
      </div>
      <div className="mt-2 flex flex-wrap items-center gap-2 text-[13px]">
        <span className="text-slate-600">Đối tượng:</span>
        <SelectInput
          aria-label="Đối tượng"
          className="min-w-64"
          value={draft.matchedId === null ? "" : String(draft.matchedId)}
          onChange={(e) => onTarget(e.target.value)}
        >
          <option value="">-- Chọn --</option>
          {options.map((o) => (
            <option key={o.id} value={o.id}>
              {o.label}
            </option>
          ))}
        </SelectInput>
      </div>
      <p className="mt-1 text-[13px] text-slate-600">Câu gốc: “{draft.sourceLine}”</p>
      {draft.ambiguousNote && (
        <p className="mt-1 flex items-center gap-1 text-[13px] text-amber-700">
          <TriangleAlert className="h-3.5 w-3.5" aria-hidden="true" />
          {draft.ambiguousNote}
        </p>
      )}
    </li>
  );
}
