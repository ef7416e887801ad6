// The constraint assistant's language-model path: the planner's request
// goes, on his explicit press, to Gemini or OpenAI with a key he supplies,
// and the JSON array that comes back becomes ConstraintDraft records like
// the offline parser's.
//
// The reply is outside input and is read defensively: only keys the
// records hold are kept, with the types they must have (a count the record
// cannot hold is left out and said); the target id must name an existing
// entity of the target's own type (a class is never read as the teacher
// with the same id); a proposal whose kind does not fit its target is
// dropped, so nothing can be written to an entity of another type.  The
// card's text is made from what will be written, not from the model's own
// summary.  Requests go only to the two services' fixed https addresses.
import type { ProjectData } from "../../commands/generated";
import { hasChanges } from "./applyDrafts";
import type { ConstraintDraft, ConstraintDraftKind, DraftBlockedCell, DraftTargetType, SubjectPatch, TeacherPatch } from "./constraintDraft";
import { personFullName } from "../../lib/labels";
import { subjectPatchLabels, teacherPatchLabels } from "./patchLabels";
import { describeCells, TimeReader } from "./timeExpressions";
import { cellKey } from "../../lib/cellKey";
import { sessionLength } from "../../lib/calendar";
import { dayLabel, sessionLabel } from "../../lib/vocabulary";

export type LlmProvider = "gemini" | "openai";

export const GEMINI_ENDPOINT =
  "https://generativelanguage.googleapis.com/v1beta/models/gemini-2.0-flash:generateContent";
export const OPENAI_ENDPOINT = "https://api.openai.com/v1/chat/completions";
export const LLM_TIMEOUT_MS = 25_000;
export const NOT_JSON_ERROR = "Phản hồi AI không phải JSON đọc được.";
export const NOT_AN_ARRAY_ERROR = "Phản hồi AI không phải mảng JSON hợp lệ.";
export const UNMAPPED_TARGET_NOTE = "AI không ánh xạ được mã đối tượng tồn tại trong dự án — vui lòng chọn lại.";
export const NOTHING_TO_WRITE_NOTE = "Đề xuất này không có thay đổi nào ghi được vào ràng buộc.";

type LlmProject = Pick<ProjectData, "teachers" | "subjects" | "schoolInfo"> & Partial<Pick<ProjectData, "classes" | "rooms">>;
export type FetchLike = (url: string, init: RequestInit) => Promise<Response>;

const LISTED_TEACHERS = 120;
const LISTED_SUBJECTS = 60;
const SOURCE_LINE_LENGTH = 80;
const REASON_LENGTH = 80;
const ERROR_BODY_LENGTH = 300;

export function buildLlmPrompt(project: LlmProject): string {
  const teachers = project.teachers
    .slice(0, LISTED_TEACHERS)
    .map((t) => `${t.id}:${t.code}:${personFullName(t)}`)
    .join(" | ");
  const subjects = project.subjects
    .slice(0, LISTED_SUBJECTS)
    .map((s) => `${s.id}:${s.code}:${s.name}`)
    .join(" | ");
  return [
    "Bạn là trợ lý chuyển câu tiếng Việt về ràng buộc thời khóa biểu thành JSON thuần túy (KHÔNG kèm markdown).",
    `Danh sách giáo viên (id:mã:họ tên): ${teachers}`,
    `Danh sách môn học (id:mã:tên): ${subjects}`,
    "Trả về mảng JSON các object:",
    '{"kind":"blocked_slots"|"teacher_constraint"|"subject_constraint","targetType":"teacher"|"subject","matchedId":number,"summary":string,' +
      '"blockedSlots"?:[{"day":0..6,"session":0..2,"period":0..5,"reason":string}],' +
      '"teacherPatch"?:{"avoidFirstPeriod"?:boolean,"avoidLastPeriod"?:boolean,"oneSessionPerDay"?:boolean,"noMorningLastAndAfternoonFirst"?:boolean,"maxPeriodsPerSession"?:number,"maxPeriodsPerDay"?:number,"maxConsecutivePeriods"?:number,"maxDaysPerWeek"?:number,"maxGapsPerSession"?:number},' +
      '"subjectPatch"?:{"doublePeriodSessions"?:number,"alternateDays"?:boolean,"maxPeriodsPerSession"?:number,"sessionOnly"?:"morning"|"afternoon"|"evening"|"any"}}',
    "Lưu ý: Thứ 2 = day 0, Thứ 3 = 1, ..., Thứ 7 = 5, CN = 6. Sáng = session 0, Chiều = 1, Tối = 2. Tiết 1 = period 0.",
  ].join("\n");
}

type Json = unknown;
const isObject = (v: Json): v is Record<string, Json> => typeof v === "object" && v !== null && !Array.isArray(v);
const isInteger = (v: Json): v is number => typeof v === "number" && Number.isInteger(v);
// The limits of the records are small whole numbers (0-255): a fraction, a
// negative or a larger number is left out of the patch and named on the
// card, never sent for the back end's record reader to refuse in its own
// words.
const isCount = (v: Json): v is number => isInteger(v) && v >= 0 && v <= 255;
const isNumber = (v: Json): v is number => typeof v === "number";

// The answer text of each service; "[]" when any step of its path is missing.
function geminiAnswerText(reply: Json): string {
  if (!isObject(reply) || !Array.isArray(reply.candidates)) return "[]";
  const content = isObject(reply.candidates[0]) ? reply.candidates[0].content : undefined;
  const parts = isObject(content) ? content.parts : undefined;
  const text = Array.isArray(parts) && isObject(parts[0]) ? parts[0].text : undefined;
  return typeof text === "string" ? text : "[]";
}

function openaiAnswerText(reply: Json): string {
  if (!isObject(reply) || !Array.isArray(reply.choices)) return "[]";
  const message = isObject(reply.choices[0]) ? reply.choices[0].message : undefined;
  const content = isObject(message) ? message.content : undefined;
  return typeof content === "string" ? content : "[]";
}

function stripFences(text: string): string {
  return text
    .trim()
    .replace(/^```json\s*/i, "")
    .replace(/```\s*$/, "")
    .trim();
}

// Every limit, flag and the weight of the teacher record, and every rule
// of the subject record, pass through with the type the record gives them;
// the target's own id keys (teacherId, subjectId, classId) never do.
const TEACHER_BOOLEAN_KEYS = [
  "avoidFirstPeriod",
  "avoidLastPeriod",
  "oneSessionPerDay",
  "noMorningLastAndAfternoonFirst",
  "oneLocationPerSession",
  "gapBetweenLocations",
  "noTwoLocationMoves",
] as const;
const TEACHER_COUNT_KEYS = [
  "maxDaysPerWeek",
  "minDaysPerWeek",
  "maxSessionsPerWeek",
  "minSessionsPerWeek",
  "maxPeriodsPerSession",
  "minPeriodsPerSession",
  "maxConsecutivePeriods",
  "maxPeriodsPerDay",
  "maxPeriodsPerSessionPerClass",
  "maxLessonPlansPerSession",
  "maxGapsPerSession",
  "maxMorningSessions",
  "maxAfternoonSessions",
  "weight",
] as const;
const SUBJECT_BOOLEAN_KEYS = ["alternateDays", "avoidDoubleAcrossBreak", "avoidDouble23", "avoidDouble34"] as const;
const SUBJECT_COUNT_KEYS = [
  "doublePeriodSessions",
  "maxPeriodsPerSession",
  "minPeriodsPerSession",
  "maxSessionsPerWeek",
  "minSessionsPerWeek",
  "maxMorningPeriodsPerWeek",
  "maxAfternoonPeriodsPerWeek",
] as const;
const SESSION_ONLY_VALUES = new Set(["morning", "afternoon", "evening", "any"]);

function readCount(value: Record<string, Json>, key: string, patch: Record<string, unknown>, refused: string[]): void {
  if (isCount(value[key])) patch[key] = value[key];
  else if (isNumber(value[key])) refused.push(`${key} = ${String(value[key])}`);
}

function readTeacherPatch(value: Json, refused: string[]): TeacherPatch {
  const patch: TeacherPatch = {};
  if (!isObject(value)) return patch;
  for (const key of TEACHER_BOOLEAN_KEYS) if (typeof value[key] === "boolean") patch[key] = value[key] as boolean;
  for (const key of TEACHER_COUNT_KEYS) readCount(value, key, patch, refused);
  return patch;
}

function readSubjectPatch(value: Json, refused: string[]): SubjectPatch {
  const patch: SubjectPatch = {};
  if (!isObject(value)) return patch;
  for (const key of SUBJECT_BOOLEAN_KEYS) if (typeof value[key] === "boolean") patch[key] = value[key] as boolean;
  for (const key of SUBJECT_COUNT_KEYS) readCount(value, key, patch, refused);
  if (typeof value.sessionOnly === "string" && SESSION_ONLY_VALUES.has(value.sessionOnly)) patch.sessionOnly = value.sessionOnly;
  if (Array.isArray(value.avoidDoubleDays) && value.avoidDoubleDays.every((d) => isInteger(d) && d >= 0 && d <= 6))
    patch.avoidDoubleDays = value.avoidDoubleDays as number[];
  return patch;
}

interface ReadCells {
  cells: DraftBlockedCell[];
  // Cells the school's week does not have ("Tối Thứ 5 tiết 1"), and
  // entries that are no cell at all (a fraction, a text).
  outside: string[];
  unreadable: number;
}

// The reply's cells that lie in the school's own week, each once (the
// first reason kept).  What the school does not have is named, never sent
// for the back end to refuse.
function readCells(value: Json, info: LlmProject["schoolInfo"]): ReadCells | undefined {
  if (!Array.isArray(value)) return undefined;
  const read: ReadCells = { cells: [], outside: [], unreadable: 0 };
  const seen = new Set<string>();
  for (const entry of value) {
    if (!isObject(entry)) {
      read.unreadable++;
      continue;
    }
    const { day, session, period, reason } = entry;
    if (!isInteger(day) || !isInteger(session) || !isInteger(period) || day < 0 || session < 0 || period < 0) {
      read.unreadable++;
      continue;
    }
    const key = cellKey(day, session, period);
    if (seen.has(key)) continue;
    seen.add(key);
    if (day >= Math.min(7, info.daysPerWeek) || session > 2 || period >= sessionLength(info, session)) {
      read.outside.push(`${dayLabel(day)} · ${sessionLabel(session)} tiết ${period + 1}`);
      continue;
    }
    read.cells.push({ day, session, period, reason: typeof reason === "string" ? reason.slice(0, REASON_LENGTH) : "AI trích xuất" });
  }
  return read;
}

const LISTED_OUTSIDE = 6;

function outsideNote(read: ReadCells): string[] {
  const notes: string[] = [];
  if (read.outside.length > 0) {
    const listed = read.outside.slice(0, LISTED_OUTSIDE).join(", ");
    const more = read.outside.length > LISTED_OUTSIDE ? ` và ${read.outside.length - LISTED_OUTSIDE} tiết khác` : "";
    notes.push(`Đã bỏ ${read.outside.length} tiết trường không có, không ghi: ${listed}${more}.`);
  }
  if (read.unreadable > 0) notes.push(`Đã bỏ ${read.unreadable} ô không đọc được (thứ/buổi/tiết phải là số nguyên).`);
  return notes;
}

const KINDS_OF_TARGET: Record<DraftTargetType, ConstraintDraftKind[]> = {
  teacher: ["blocked_slots", "teacher_constraint"],
  subject: ["subject_constraint"],
  class: ["blocked_slots"],
  room: ["blocked_slots"],
};
const TARGET_TYPES = new Set<string>(Object.keys(KINDS_OF_TARGET));
const DRAFT_KINDS = new Set<string>(["blocked_slots", "teacher_constraint", "subject_constraint"]);

// Turns the service's answer text into proposals; throws with the text the
// page shows after "Lỗi phân tích: ".
export function readLlmAnswer(answer: string, requestText: string, project: LlmProject): ConstraintDraft[] {
  let parsed: Json;
  try {
    parsed = JSON.parse(stripFences(answer));
  } catch {
    // The engine's own parse message is English and names a character
    // position; the planner reads what went wrong.
    throw new Error(NOT_JSON_ERROR);
  }
  if (!Array.isArray(parsed)) throw new Error(NOT_AN_ARRAY_ERROR);
  const idsOf: Record<DraftTargetType, Set<number>> = {
    teacher: new Set(project.teachers.map((t) => t.id)),
    subject: new Set(project.subjects.map((s) => s.id)),
    class: new Set((project.classes ?? []).map((c) => c.id)),
    room: new Set((project.rooms ?? []).map((r) => r.id)),
  };
  const drafts: ConstraintDraft[] = [];
  const elements = parsed.filter(isObject);
  elements.forEach((element, index) => {
    const kind: ConstraintDraftKind | null =
      typeof element.kind === "string" && DRAFT_KINDS.has(element.kind) ? (element.kind as ConstraintDraftKind) : null;
    // The target's type as the reply names it; without one, the kind's own.
    let targetType: DraftTargetType;
    if (typeof element.targetType === "string" && TARGET_TYPES.has(element.targetType)) targetType = element.targetType as DraftTargetType;
    else if (element.targetType === undefined || element.targetType === null) targetType = kind === "subject_constraint" ? "subject" : "teacher";
    else return;
    const draftKind = kind ?? (targetType === "subject" ? "subject_constraint" : targetType === "teacher" ? "teacher_constraint" : "blocked_slots");
    if (!KINDS_OF_TARGET[targetType].includes(draftKind)) return;
    const matchedId = isInteger(element.matchedId) && idsOf[targetType].has(element.matchedId) ? element.matchedId : null;
    const refused: string[] = [];
    const draft: ConstraintDraft = {
      id: `llm-${index + 1}`,
      sourceLine: requestText.slice(0, SOURCE_LINE_LENGTH),
      selected: matchedId !== null,
      kind: draftKind,
      targetType,
      matchedId,
      candidateIds: matchedId !== null ? [matchedId] : [],
      summary: "",
      blockedSlots: [],
    };
    const cells = readCells(element.blockedSlots, project.schoolInfo);
    if (draftKind === "blocked_slots") draft.blockedSlots = cells?.cells ?? [];
    if (draftKind === "teacher_constraint") draft.teacherPatch = readTeacherPatch(element.teacherPatch, refused);
    if (draftKind === "subject_constraint") draft.subjectPatch = readSubjectPatch(element.subjectPatch, refused);
    draft.summary = summaryOf(draft, project);
    const notes: string[] = [];
    if (matchedId === null) notes.push(UNMAPPED_TARGET_NOTE);
    else if (!hasChanges(draft)) {
      // Nothing the records can hold survived the reading: shown, not
      // offered for writing.
      draft.selected = false;
      notes.push(NOTHING_TO_WRITE_NOTE);
    }
    const dropped = draftKind === "blocked_slots" && cells ? outsideNote(cells) : [];
    if (dropped.length > 0) {
      draft.selected = false;
      notes.push(...dropped);
    }
    if (refused.length > 0) {
      draft.selected = false;
      notes.push(`Đã bỏ giá trị không hợp lệ (chỉ nhận số nguyên từ 0 đến 255): ${refused.join(", ")}.`);
    }
    if (notes.length > 0) draft.ambiguousNote = notes.join(" ");
    drafts.push(draft);
  });
  return drafts;
}

// The card's text, from what the proposal writes.
function summaryOf(draft: ConstraintDraft, project: LlmProject): string {
  if (draft.kind === "blocked_slots") {
    const cells = draft.blockedSlots ?? [];
    if (cells.length === 0) return "Khóa 0 tiết nghỉ";
    return `Khóa ${cells.length} tiết nghỉ (${describeCells(cells, new TimeReader([], new Set(), project.schoolInfo))})`;
  }
  if (draft.kind === "teacher_constraint") return teacherPatchLabels(draft.teacherPatch ?? {}).join(" · ") || "Không có giới hạn nào";
  const labels = subjectPatchLabels(draft.subjectPatch ?? {}).join(" · ") || "Không có quy tắc nào";
  const subject = project.subjects.find((s) => s.id === draft.matchedId);
  return subject ? `Môn ${subject.name}: ${labels}` : labels;
}

export async function requestLlmDrafts(
  requestText: string,
  project: LlmProject,
  provider: string,
  key: string,
  fetchImpl: FetchLike = (url, init) => fetch(url, init),
  timeoutMs: number = LLM_TIMEOUT_MS,
): Promise<ConstraintDraft[]> {
  const prompt = buildLlmPrompt(project);
  const gemini = provider === "gemini";
  const url = gemini ? GEMINI_ENDPOINT : OPENAI_ENDPOINT;
  const headers: Record<string, string> = { "Content-Type": "application/json" };
  let body: unknown;
  if (gemini) {
    headers["x-goog-api-key"] = key;
    body = {
      contents: [{ role: "user", parts: [{ text: `${prompt}\n\nYêu cầu người dùng:\n${requestText}` }] }],
      generationConfig: { responseMimeType: "application/json" },
    };
  } else {
    headers["Authorization"] = `Bearer ${key}`;
    body = {
      model: "gpt-4o-mini",
      messages: [
        { role: "system", content: prompt },
        { role: "user", content: requestText },
      ],
      temperature: 0.1,
    };
  }

  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeoutMs);
  try {
    const response = await fetchImpl(url, {
      method: "POST",
      headers,
      body: JSON.stringify(body),
      signal: controller.signal,
      redirect: "error",
    });
    const text = await response.text();
    if (!response.ok)
      throw new Error(`${gemini ? "Gemini" : "OpenAI"} API lỗi (${response.status}): ${text.slice(0, ERROR_BODY_LENGTH)}`);
    let reply: Json;
    try {
      reply = JSON.parse(text);
    } catch {
      throw new Error(NOT_JSON_ERROR);
    }
    const answer = gemini ? geminiAnswerText(reply) : openaiAnswerText(reply);
    return readLlmAnswer(answer, requestText, project);
  } catch (error) {
    if (controller.signal.aborted) throw new Error(`Hết thời gian chờ phản hồi AI (${timeoutMs / 1000} giây).`);
    throw error;
  } finally {
    clearTimeout(timer);
  }
}
