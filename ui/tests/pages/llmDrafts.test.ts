// The assistant's language-model path against a stubbed fetch: request
// shapes, reply reading, validation of what the service sends, time-out.
import { describe, expect, it } from "vitest";
import {
  GEMINI_ENDPOINT,
  NOT_AN_ARRAY_ERROR,
  NOT_JSON_ERROR,
  NOTHING_TO_WRITE_NOTE,
  OPENAI_ENDPOINT,
  UNMAPPED_TARGET_NOTE,
  buildLlmPrompt,
  readLlmAnswer,
  requestLlmDrafts,
  type FetchLike,
} from "../../src/pages/constraints-ai/llmDrafts";
import { project, schoolClass, schoolInfo, subject, teacher } from "../fixtures/records";

const manyTeachers = Array.from({ length: 130 }, (_, i) => teacher({ id: i + 1, code: `T${i + 1}`, lastName: "Họ", firstName: `Tên${i + 1}` }));
const school = project({
  schoolInfo: schoolInfo({ daysPerWeek: 4 }),
  teachers: manyTeachers,
  subjects: [subject({ id: 500, code: "TOAN", name: "Toán" })],
});

interface Sent {
  url: string;
  init: RequestInit;
}

function stubFetch(status: number, body: string, sent: Sent[]): FetchLike {
  return async (url, init) => {
    sent.push({ url, init });
    return new Response(body, { status });
  };
}

describe("prompt", () => {
  it("lists the first 120 teachers and the subjects, six lines", () => {
    const prompt = buildLlmPrompt(school);
    const lines = prompt.split("\n");
    expect(lines.length).toBe(6);
    expect(lines[1].startsWith("Danh sách giáo viên (id:mã:họ tên): 1:T1:Họ Tên1 | 2:T2:Họ Tên2")).toBe(true);
    expect(lines[1]).toContain("120:T120:Họ Tên120");
    expect(lines[1]).not.toContain("121:T121");
    expect(lines[2]).toBe("Danh sách môn học (id:mã:tên): 500:TOAN:Toán");
  });
});

describe("reading the answer", () => {
  it("reads a fenced array like a bare one, and [] as nothing", () => {
    const bare = '[{"kind":"teacher_constraint","targetType":"teacher","matchedId":3,"summary":" x ","teacherPatch":{"avoidFirstPeriod":true}}]';
    expect(readLlmAnswer("```JSON\n" + bare + "\n```", "yêu cầu", school)).toEqual(readLlmAnswer(bare, "yêu cầu", school));
    expect(readLlmAnswer("[]", "x", school)).toEqual([]);
  });

  it("refuses what is not an array, and what is not JSON in Vietnamese", () => {
    expect(() => readLlmAnswer('{"kind":"x"}', "x", school)).toThrow(NOT_AN_ARRAY_ERROR);
    expect(() => readLlmAnswer("không phải JSON", "x", school)).toThrow(NOT_JSON_ERROR);
  });

  it("accepts ids of the whole project and leaves unknown ones unmatched", () => {
    const drafts = readLlmAnswer(
      '[{"targetType":"teacher","matchedId":125,"teacherPatch":{"avoidFirstPeriod":true}},{"targetType":"teacher","matchedId":9999},{"targetType":"subject","matchedId":3},7,"x"]',
      "r".repeat(100),
      school,
    );
    expect(drafts.map((d) => [d.id, d.kind, d.matchedId, d.selected])).toEqual([
      ["llm-1", "teacher_constraint", 125, true],
      ["llm-2", "teacher_constraint", null, false],
      ["llm-3", "subject_constraint", null, false],
    ]);
    expect(drafts[1].ambiguousNote).toBe(UNMAPPED_TARGET_NOTE);
    expect(drafts[1].candidateIds).toEqual([]);
    expect(drafts[0].sourceLine.length).toBe(80);
    expect(drafts[0].summary).toBe("Hạn chế tiết 1 (mềm)");
  });

  // The card says what the patch writes, whatever the model's own summary
  // claims; a class or room target stays that type, never the teacher (or
  // subject) that happens to share its id.
  it.each([
    ['{"kind":"teacher_constraint","targetType":"teacher","matchedId":1,"summary":"Hạn chế tiết 1 (mềm)","teacherPatch":{"maxDaysPerWeek":1}}', "teacher", 1, "Tối đa 1 ngày/tuần"],
    ['{"kind":"subject_constraint","targetType":"subject","matchedId":500,"summary":"Học tiết đôi","subjectPatch":{"doublePeriodSessions":0,"alternateDays":false}}', "subject", 500, "Môn Toán: Không cần học cách ngày · Không xếp tiết đôi"],
    ['{"kind":"blocked_slots","targetType":"class","matchedId":1,"summary":"GV 1 nghỉ","blockedSlots":[{"day":0,"session":0,"period":0}]}', "class", 1, "Khóa 1 tiết nghỉ (Thứ 2 · Sáng tiết 1)"],
    ['{"kind":"blocked_slots","targetType":"room","matchedId":7,"blockedSlots":[{"day":1,"session":0,"period":0}]}', "room", null, "Khóa 1 tiết nghỉ (Thứ 3 · Sáng tiết 1)"],
  ])("card text and target of %s", (element, targetType, matchedId, summary) => {
    const withClass = { ...school, classes: [schoolClass({ id: 1, code: "6A1", name: "6A1" })] };
    const [draft] = readLlmAnswer(`[${element}]`, "x", withClass);
    expect([draft.targetType, draft.matchedId, draft.summary]).toEqual([targetType, matchedId, summary]);
  });

  it("drops a target type it does not know instead of reading it as a teacher", () => {
    expect(readLlmAnswer('[{"kind":"blocked_slots","targetType":"student","matchedId":1,"blockedSlots":[{"day":0,"session":0,"period":0}]}]', "x", school)).toEqual([]);
  });

  it("keeps only cells of the school's week, each once, and names the rest", () => {
    const [draft] = readLlmAnswer(
      JSON.stringify([
        {
          kind: "blocked_slots",
          targetType: "teacher",
          matchedId: 1,
          blockedSlots: [
            { day: 4, session: 0, period: 0, reason: "họp" },
            { day: 5, session: 0, period: 0 },
            { day: 0, session: 3, period: 0 },
            { day: 0, session: 0, period: 6 },
            { day: 1.5, session: 0, period: 0 },
            { day: 0, session: 2, period: 5, reason: 42 },
          ],
        },
      ]),
      "x",
      school,
    );
    // A four-day school with mornings of five periods only: Friday, the
    // afternoon, the evening and a sixth period are not in its week.
    expect(draft.blockedSlots).toEqual([]);
    expect(draft.selected).toBe(false);
    expect(draft.ambiguousNote).toBe(
      `${NOTHING_TO_WRITE_NOTE} ` +
        "Đã bỏ 5 tiết trường không có, không ghi: Thứ 6 · Sáng tiết 1, Thứ 7 · Sáng tiết 1, Thứ 2 · Buổi 4 tiết 1, Thứ 2 · Sáng tiết 7, Thứ 2 · Tối tiết 6. " +
        "Đã bỏ 1 ô không đọc được (thứ/buổi/tiết phải là số nguyên).",
    );
    const [kept] = readLlmAnswer(
      JSON.stringify([
        {
          kind: "blocked_slots",
          targetType: "teacher",
          matchedId: 1,
          blockedSlots: [
            { day: 3, session: 0, period: 4, reason: "họp" },
            { day: 3, session: 0, period: 4, reason: "lặp" },
            { day: 0, session: 0, period: 0, reason: 42 },
            { day: 0, session: 1, period: 0 },
          ],
        },
      ]),
      "x",
      school,
    );
    // A cell repeated counts once, with its first reason.
    expect(kept.blockedSlots).toEqual([
      { day: 3, session: 0, period: 4, reason: "họp" },
      { day: 0, session: 0, period: 0, reason: "AI trích xuất" },
    ]);
    expect(kept.summary).toBe("Khóa 2 tiết nghỉ (Thứ 2 · Sáng tiết 1; Thứ 5 · Sáng tiết 5)");
    expect(kept.selected).toBe(false);
    expect(kept.ambiguousNote).toBe("Đã bỏ 1 tiết trường không có, không ghi: Thứ 2 · Chiều tiết 1.");
  });

  it("drops a proposal whose kind does not fit its target", () => {
    const drafts = readLlmAnswer(
      '[{"kind":"blocked_slots","targetType":"subject","matchedId":500},{"kind":"subject_constraint","targetType":"teacher","matchedId":1}]',
      "x",
      school,
    );
    expect(drafts).toEqual([]);
  });

  it("keeps the patch keys the records hold, with their types, and no id keys", () => {
    const [t, s] = readLlmAnswer(
      JSON.stringify([
        {
          kind: "teacher_constraint",
          targetType: "teacher",
          matchedId: 1,
          teacherPatch: {
            avoidFirstPeriod: true,
            maxDaysPerWeek: 4,
            maxConsecutivePeriods: 2.5,
            maxGapsPerSession: "2",
            teacherId: 77,
            weight: 9,
            oneSessionPerDay: 1,
            maxPeriodsPerDay: 5,
            noMorningLastAndAfternoonFirst: true,
            colour: "red",
          },
        },
        {
          kind: "subject_constraint",
          targetType: "subject",
          matchedId: 500,
          subjectPatch: { doublePeriodSessions: 2, sessionOnly: "night", alternateDays: true, subjectId: 1, maxPeriodsPerSession: 2, classId: 4 },
        },
      ]),
      "x",
      school,
    );
    // The fraction is left out and named, and the card is not pre-ticked.
    expect(t.teacherPatch).toEqual({
      avoidFirstPeriod: true,
      noMorningLastAndAfternoonFirst: true,
      maxDaysPerWeek: 4,
      maxPeriodsPerDay: 5,
      weight: 9,
    });
    expect(t.selected).toBe(false);
    expect(t.ambiguousNote).toBe("Đã bỏ giá trị không hợp lệ (chỉ nhận số nguyên từ 0 đến 255): maxConsecutivePeriods = 2.5.");
    expect(s.subjectPatch).toEqual({ doublePeriodSessions: 2, alternateDays: true, maxPeriodsPerSession: 2 });
  });

  it("shows a proposal whose patch ends empty without offering it", () => {
    const drafts = readLlmAnswer(
      JSON.stringify([
        { kind: "teacher_constraint", targetType: "teacher", matchedId: 1, teacherPatch: { teacherId: 1, colour: "red" } },
        { kind: "subject_constraint", targetType: "subject", matchedId: 500 },
        { kind: "blocked_slots", targetType: "teacher", matchedId: 1, blockedSlots: [{ day: 9, session: 0, period: 0 }] },
        { kind: "teacher_constraint", targetType: "teacher", matchedId: 1, teacherPatch: { maxPeriodsPerDay: 4 } },
      ]),
      "x",
      school,
    );
    expect(drafts.map((d) => [d.selected, d.ambiguousNote ?? null])).toEqual([
      [false, NOTHING_TO_WRITE_NOTE],
      [false, NOTHING_TO_WRITE_NOTE],
      [false, `${NOTHING_TO_WRITE_NOTE} Đã bỏ 1 tiết trường không có, không ghi: Ngày 10 · Sáng tiết 1.`],
      [true, null],
    ]);
  });
});

describe("requests", () => {
  it("sends Gemini its key in a header and reads the first candidate", async () => {
    const sent: Sent[] = [];
    const reply = { candidates: [{ content: { parts: [{ text: '[{"targetType":"teacher","matchedId":2}]' }] } }] };
    const drafts = await requestLlmDrafts("GV T2 nghỉ", school, "gemini", "k-123", stubFetch(200, JSON.stringify(reply), sent));
    expect(drafts.length).toBe(1);
    expect(sent[0].url).toBe(GEMINI_ENDPOINT);
    expect(sent[0].init.method).toBe("POST");
    expect((sent[0].init.headers as Record<string, string>)["x-goog-api-key"]).toBe("k-123");
    const body = JSON.parse(sent[0].init.body as string);
    expect(body.contents[0].role).toBe("user");
    expect(body.contents[0].parts[0].text.endsWith("\n\nYêu cầu người dùng:\nGV T2 nghỉ")).toBe(true);
    expect(body.generationConfig).toEqual({ responseMimeType: "application/json" });
  });

  it("sends any other provider to OpenAI with a bearer key", async () => {
    const sent: Sent[] = [];
    const drafts = await requestLlmDrafts("x", school, "other", "sk-1", stubFetch(200, '{"choices":[]}', sent));
    expect(drafts).toEqual([]);
    expect(sent[0].url).toBe(OPENAI_ENDPOINT);
    expect((sent[0].init.headers as Record<string, string>).Authorization).toBe("Bearer sk-1");
    const body = JSON.parse(sent[0].init.body as string);
    expect(body.model).toBe("gpt-4o-mini");
    expect(body.temperature).toBe(0.1);
    expect(body.messages.map((m: { role: string }) => m.role)).toEqual(["system", "user"]);
  });

  it("reports a failed status with the first 300 characters of the body", async () => {
    const body = "e".repeat(400);
    await expect(requestLlmDrafts("x", school, "gemini", "k", stubFetch(403, body, []))).rejects.toThrow(
      `Gemini API lỗi (403): ${"e".repeat(300)}`,
    );
  });

  it("gives up after the time limit", async () => {
    const hanging: FetchLike = (_url, init) =>
      new Promise((_resolve, reject) => init.signal!.addEventListener("abort", () => reject(new Error("aborted"))));
    await expect(requestLlmDrafts("x", school, "openai", "k", hanging, 20)).rejects.toThrow("Hết thời gian chờ phản hồi AI");
  });
});
