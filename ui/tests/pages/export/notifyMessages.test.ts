// @vitest-environment node
// Who receives which timetable, what the text and HTML say, and the checks
// that stop an e-mail or Zalo batch before anything is sent.
import { describe, expect, it } from "vitest";
import {
  buildRecipients,
  emailBatch,
  NO_EMAIL_RECIPIENT,
  NO_ZALO_RECIPIENT,
  SMTP_MISSING,
  ZALO_MISSING,
  zaloBatch,
  type Recipient,
} from "../../../src/pages/export/notifyMessages";
import { makeProject } from "../../fakeBridge";
import { assignment, placed, schoolClass, subject, teacher } from "../../fixtures";

const project = () => {
  const base = makeProject();
  return makeProject({
    schoolInfo: { ...base.schoolInfo, name: "Trường A", semester: "Học kỳ 1", effectiveDate: "2026-09-07" },
    classes: [schoolClass(1, { homeroomTeacherId: 1 }), schoolClass(2, { homeroomTeacherId: 99 })],
    teachers: [teacher(1, { email: "a@x.vn", groupId: 5 }), teacher(2, { zaloId: "z2", groupId: 5 })],
    teacherGroups: [{ id: 5, name: "Tổ Toán", leaderTeacherId: 1, note: "" }],
    subjects: [subject(1)],
    assignments: [assignment(1, 1, 1, 1, 2)],
    scheduleSlots: [placed(1, 1, 0, 0, 1)],
  });
};

const recipient = (over: Partial<Recipient>): Recipient => ({ email: "", name: "X", zaloId: "", text: "t", html: "<p>t</p>", ...over });

describe("notify recipients", () => {
  it("sends each teacher his timetable with a text line per day that has lessons", () => {
    const [first] = buildRecipients(project(), "teachers", "");
    expect(first.name).toBe("Nguyễn Văn 1");
    const lines = first.text.split("\n");
    expect(lines[0]).toBe("THỜI KHÓA BIỂU GV NGUYỄN VĂN 1");
    expect(lines[1]).toBe("Trường A (Học kỳ 1 - " + project().schoolInfo.schoolYear + ", thực hiện từ ngày 07 tháng 09 năm 2026)");
    expect(lines[2]).toBe("");
    expect(lines[3]).toMatch(/^Thứ 2: S2: /);
    expect(lines).toHaveLength(4);
    expect(first.html).toContain("<th");
    expect(first.html).toContain("Sáng T2");
  });

  it("addresses homeroom timetables only to existing teachers", () => {
    const list = buildRecipients(project(), "homeroom", "");
    expect(list.map((r) => r.email)).toEqual(["a@x.vn"]);
    expect(list[0].text).toContain("THỜI KHÓA BIỂU LỚP 6A1");
  });

  it("joins a group's timetables for its leader", () => {
    const [leader] = buildRecipients(project(), "groups", "");
    expect(leader.email).toBe("a@x.vn");
    expect(leader.text.split("\n\n---\n\n")).toHaveLength(2);
    expect(leader.html).toContain("<hr/>");
  });

  it("skips a teacher without e-mail but still reaches him on Zalo", () => {
    const list = buildRecipients(project(), "teachers", "");
    const mail = emailBatch(project(), { host: " smtp.gmail.com ", port: 587, account: " me@x.vn ", password: "p" }, list);
    expect(typeof mail).toBe("object");
    if (typeof mail === "string") return;
    expect(mail.items.map((i) => i.toEmail)).toEqual(["a@x.vn"]);
    expect(mail).toMatchObject({ smtpHost: "smtp.gmail.com", username: "me@x.vn", fromName: "Trường A" });
    expect(mail.items[0].subject).toBe("Thời khóa biểu Học kỳ 1 (2026-09-07) - Trường A");
    const zalo = zaloBatch(" tok ", list);
    expect(zalo).toEqual({ accessToken: "tok", items: [{ userId: "z2", text: list[1].text }] });
  });

  it("cuts a long text message to its first 1,900 characters", () => {
    const zalo = zaloBatch("tok", [recipient({ zaloId: "z", text: "a".repeat(2500) })]);
    expect(typeof zalo !== "string" && zalo.items[0].text.length).toBe(1900);
  });

  it.each([
    [{ host: "", port: 587, account: "me@x.vn", password: "p" }, [recipient({ email: "a@x.vn" })], SMTP_MISSING],
    [{ host: "h", port: 587, account: " ", password: "p" }, [recipient({ email: "a@x.vn" })], SMTP_MISSING],
    [{ host: "h", port: 587, account: "me", password: "" }, [recipient({ email: "a@x.vn" })], SMTP_MISSING],
    [{ host: "h", port: 587, account: "me", password: "p" }, [recipient({ email: "khong-co" })], NO_EMAIL_RECIPIENT],
  ])("refuses the e-mail batch %#", (form, list, text) => {
    expect(emailBatch(project(), form, list)).toBe(text);
  });

  it.each([
    [" ", [recipient({ zaloId: "z" })], ZALO_MISSING],
    ["tok", [recipient({ zaloId: "  " })], NO_ZALO_RECIPIENT],
  ])("refuses the Zalo batch %#", (token, list, text) => {
    expect(zaloBatch(token, list)).toBe(text);
  });

  it.each([
    ["P1", "Phòng 101", "P1 — Phòng 101", "PHÒNG P1 — PHÒNG 101"],
    // A name that begins with "Phòng" is not given a second one.
    ["", "Phòng 101", "Phòng 101", "PHÒNG 101"],
    ["", "", "—", "PHÒNG —"],
    ["P2", "", "P2", "PHÒNG P2"],
    ["P3", "p3", "P3", "PHÒNG P3"],
    // A homeroom named after its class adds nothing to the code.
    ["P4", "Lớp 1", "P4", "PHÒNG P4"],
  ])("addresses room %s / %s to the sender account under its display name", (code, name, shown, title) => {
    const base = project();
    base.classes[0] = { ...base.classes[0], name: "Lớp 1" };
    const withRoom = { ...base, rooms: [{ ...(base.rooms[0] ?? {}), id: 7, code, name } as (typeof base.rooms)[number]] };
    const [room] = buildRecipients(withRoom, "rooms", "me@x.vn");
    expect(room).toMatchObject({ email: "me@x.vn", name: shown, zaloId: "" });
    expect(room.text).toContain(`THỜI KHÓA BIỂU ${title}\n`);
  });
});
