// Tab 4: one student's personal week, and the exports of a scope's
// personal timetables: print cards, calendar files, QR cards, the list of
// students without contact and the batch e-mail of personal notices.
import { useState } from "react";
import { CalendarDays, FileSpreadsheet, Image, Mail, Printer, QrCode } from "lucide-react";
import type { GdptStudent } from "../../commands/generated";
import { Button } from "../../components/Button";
import { SelectInput, TextInput } from "../../components/Field";
import { Panel } from "../../components/PageTitle";
import type { CardsPerPage } from "../../export/print/studentCards";
import { exportMissingContactsWorkbook, exportQrCardSheet, exportStudentPhoneImages, exportStudentTimetableCards } from "../../export/saveExports";
import { buildStudentTimetable, studentDays, type StudentCell } from "../../export/studentTimetable";
import { cellKey } from "../../lib/cellKey";
import { sessionsInUse } from "../../lib/calendar";
import { DAY_LABELS, SESSION_LABELS } from "../../lib/vocabulary";
import { useAppStore } from "../../store";
import { client } from "../../commands/client";
import { gradeStudents } from "./gdptRules";
import type { GdptContext } from "./pageContext";
import { exportStudentCalendarFiles, NO_STUDENTS_TO_EXPORT } from "./personalExports";
import { hasEmail, hasNoContact, planEmailBatch, scopeStudents, searchAllStudents, selectedStudent, type RecipientScope } from "./personalRules";

interface SendResult {
  sent: number;
  failed: number;
  missing: number;
  detail: string;
}

export function PersonalTab({ ctx }: { ctx: GdptContext }) {
  const { project, grade } = ctx;
  const runAction = useAppStore((s) => s.runAction);
  const [search, setSearch] = useState("");
  const [chosenId, setChosenId] = useState<number | null>(null);
  const [scope, setScope] = useState<RecipientScope>("class");
  const [perPage, setPerPage] = useState<CardsPerPage>(2);
  const [site, setSite] = useState("");
  const [smtp, setSmtp] = useState({ host: "smtp.gmail.com", port: 587, username: "", password: "" });
  const [result, setResult] = useState<SendResult | null>(null);
  const listed = searchAllStudents(project, search);
  const selected = selectedStudent(listed, chosenId);
  const target = scopeStudents(project, grade, scope, selected);
  const noContact = target.students.filter(hasNoContact);

  // The QR sheet refuses an empty scope with its own text.
  const exportWith = async (work: () => Promise<string | null>, success: (path: string) => string, checkEmpty = true) => {
    if (checkEmpty && target.students.length === 0) {
      ctx.toast("error", NO_STUDENTS_TO_EXPORT);
      return;
    }
    const path = await runAction(work);
    if (path) ctx.toast("success", success(path));
  };

  const send = async () => {
    const plan = planEmailBatch(project, target.students, smtp);
    if (plan.kind === "refused") {
      ctx.toast("error", plan.error);
      return;
    }
    if (plan.kind === "nobody") {
      setResult({ sent: 0, failed: 0, missing: plan.missing, detail: "Chưa có học sinh nào khai báo Email hợp lệ." });
      ctx.toast("error", "Chưa có học sinh nào có địa chỉ Email hợp lệ.");
      return;
    }
    const answer = await runAction(() => client.sendEmailBatch(plan.payload));
    if (!answer) return;
    setResult({ sent: answer.sent, failed: answer.failed, missing: plan.missing, detail: answer.message });
    ctx.toast(answer.failed > 0 ? "info" : "success", answer.message);
  };

  return (
    <div className="grid gap-3 lg:grid-cols-[280px_1fr]" data-gdpt-personal>
      <Panel title={`Tra cứu TKB Cá nhân học sinh (${listed.length})`}>
        <TextInput className="mb-2 w-full" placeholder="Tìm Mã HS, Họ tên hoặc Lớp..." value={search} onChange={(e) => setSearch(e.target.value)} />
        {project.gdptStudents.length === 0 ? (
          <p className="text-[13px] text-slate-600">Chưa có học sinh nào. Hãy nhập danh sách học sinh ở Tab 2 để xem và xuất TKB cá nhân.</p>
        ) : (
          <ul className="max-h-[60vh] overflow-y-auto" data-personal-list>
            {listed.map((s) => (
              <li key={s.id}>
                <button
                  type="button"
                  onClick={() => setChosenId(s.id)}
                  className={`w-full rounded-md px-2 py-1.5 text-left text-[13px] ${s.id === selected?.id ? "bg-sky-50 text-sky-900" : "hover:bg-slate-50"}`}
                  data-personal-student={s.code}
                >
                  <span className="font-medium">{s.fullName}</span>
                  <span className="block text-xs text-slate-600">
                    {s.code} • Lớp {project.classes.find((c) => c.id === s.classId)?.name ?? "?"} • {s.electiveSubjectIds.length + s.topicSubjectIds.length} môn
                  </span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </Panel>
      <div className="flex min-w-0 flex-col gap-3">
        {selected && <PersonalWeek ctx={ctx} student={selected} />}
        <Panel title={`Xuất TKB Cá nhân học sinh hàng loạt & Thẻ Mã QR (${target.students.length} học sinh)`}>
          <div className="flex flex-col gap-3 text-[13px]">
            <SelectInput aria-label="Phạm vi" className="w-72" value={scope} onChange={(e) => setScope(e.target.value as RecipientScope)} data-personal-scope>
              <option value="one">Chỉ 1 học sinh đang chọn</option>
              <option value="class">Cả lớp đang chọn</option>
              <option value="grade">
                Cả Khối {grade} ({gradeStudents(project, grade).length} HS)
              </option>
              <option value="school">Toàn trường ({project.gdptStudents.length} HS)</option>
            </SelectInput>
            <div className="flex flex-wrap items-center gap-2">
              <span className="font-medium">In / Xuất PDF gộp (có đường cắt nét đứt)</span>
              <SelectInput aria-label="Số phiếu mỗi trang" value={perPage} onChange={(e) => setPerPage(Number(e.target.value) as CardsPerPage)}>
                {[1, 2, 4].map((n) => (
                  <option key={n} value={n}>
                    {n} phiếu / A4
                  </option>
                ))}
              </SelectInput>
              <Button
                icon={Printer}
                onClick={() =>
                  void exportWith(
                    () => exportStudentTimetableCards(project, target.students, perPage, target.label),
                    (path) => `Đã tạo trang in PDF (${perPage} phiếu/A4): ${path}`,
                  )
                }
                data-export-cards
              >
                Tạo tệp In / PDF ({target.students.length} phiếu)
              </Button>
            </div>
            <div>
              <p className="font-medium">Ảnh PNG dọc điện thoại (.zip) &amp; Lịch (.ics)</p>
              <p className="text-xs text-slate-600">Gói ảnh chia thư mục theo lớp để gửi GVCN; tệp lịch .ics nhập được vào Google Calendar, Outlook, lịch điện thoại.</p>
              <div className="mt-1 flex flex-wrap gap-2">
                <Button
                  icon={Image}
                  onClick={() => void exportWith(() => exportStudentPhoneImages(project, target.students, target.label), (path) => `Đã xuất gói ảnh PNG điện thoại: ${path}`)}
                  data-export-png
                >
                  Xuất .ZIP PNG
                </Button>
                <Button
                  icon={CalendarDays}
                  onClick={() => void exportWith(() => exportStudentCalendarFiles(project, target.students, target.label), (path) => `Đã xuất file lịch .ics: ${path}`)}
                  data-export-ics
                >
                  Xuất .ICS
                </Button>
              </div>
            </div>
            <div className="flex flex-wrap items-center gap-2">
              <TextInput className="w-96" value={site} placeholder="Link trang TKB Online của trường (https://…)" onChange={(e) => setSite(e.target.value)} aria-label="Link trang TKB Online" />
              <Button
                icon={QrCode}
                onClick={() => void exportWith(() => exportQrCardSheet(project, target.students, target.label, site), (path) => `Đã tạo trang in thẻ Mã QR cá nhân: ${path}`, false)}
              >
                Xuất phiếu Mã QR cá nhân ({target.students.length} HS)
              </Button>
            </div>
          </div>
        </Panel>
        <Panel title="Gửi TKB Cá nhân tự động (Email) & Theo dõi thiếu liên hệ">
          <div className="flex flex-col gap-3 text-[13px]">
            {noContact.length > 0 && (
              <div>
                <Button
                  icon={FileSpreadsheet}
                  onClick={async () => {
                    const path = await runAction(() => exportMissingContactsWorkbook(project, noContact));
                    if (path) ctx.toast("success", `Đã xuất DS ${noContact.length} HS thiếu Email/SĐT: ${path}`);
                  }}
                >
                  Xuất DS thiếu Email/SĐT ({noContact.length})
                </Button>
              </div>
            )}
            <div className="grid grid-cols-2 gap-2 md:grid-cols-4">
              <TextInput aria-label="SMTP Host" placeholder="SMTP Host" value={smtp.host} onChange={(e) => setSmtp({ ...smtp, host: e.target.value })} />
              <TextInput aria-label="Port" type="number" placeholder="Port" value={smtp.port} onChange={(e) => setSmtp({ ...smtp, port: Number(e.target.value) || 0 })} />
              <TextInput aria-label="Email gửi (SMTP)" placeholder="Email gửi (SMTP)" value={smtp.username} onChange={(e) => setSmtp({ ...smtp, username: e.target.value })} />
              <TextInput aria-label="Mật khẩu ứng dụng" placeholder="Mật khẩu ứng dụng" type="password" autoComplete="off" value={smtp.password} onChange={(e) => setSmtp({ ...smtp, password: e.target.value })} />
            </div>
            <div className="flex flex-wrap items-center gap-2">
              <span className="rounded-full bg-emerald-50 px-2 py-0.5 text-xs text-emerald-700">Có Email: {target.students.filter(hasEmail).length}</span>
              <span className="rounded-full bg-amber-50 px-2 py-0.5 text-xs text-amber-700">Thiếu liên hệ: {noContact.length}</span>
              {result && (
                <span className="rounded-full bg-slate-100 px-2 py-0.5 text-xs text-slate-700" title={result.detail} data-send-result>
                  Đã gửi: {result.sent} • Lỗi: {result.failed}
                </span>
              )}
              <Button variant="primary" icon={Mail} className="ml-auto" onClick={() => void send()}>
                Gửi Email TKB cá nhân hàng loạt
              </Button>
            </div>
          </div>
        </Panel>
      </div>
    </div>
  );
}

function PersonalWeek({ ctx, student }: { ctx: GdptContext; student: GdptStudent }) {
  const { project } = ctx;
  const t = buildStudentTimetable(project, student);
  const days = Array.from({ length: studentDays(project.schoolInfo) }, (_, i) => i);
  const sessions = sessionsInUse(project.schoolInfo);
  return (
    <Panel
      title={`TKB Cá nhân: ${student.fullName} (${student.code})`}
      aside={<span className="rounded-full bg-amber-50 px-2 py-0.5 text-xs text-amber-700">Ô vàng (→ Phòng): Tiết chạy khác phòng chính</span>}
    >
      <p className="mb-2 text-[13px] text-slate-700">
        Lớp hành chính: {t.homeroomClassName}
        {t.homeroomRoomName ? ` • Phòng chính: ${t.homeroomRoomName}` : ""} • Tổng: {t.totalPeriods} tiết/tuần
      </p>
      <div className="overflow-x-auto">
        <table className="w-full border-collapse text-xs" data-personal-week>
          <thead>
            <tr>
              <th className="w-12 border border-slate-200 bg-slate-50 px-1 py-1 font-medium text-slate-600">Tiết</th>
              {days.map((d) => (
                <th key={d} className="border border-slate-200 bg-slate-50 px-1 py-1 font-medium text-slate-600">
                  {DAY_LABELS[d]}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {sessions.map((s, si) => (
              <SessionBand key={s.session} first={si === 0} session={s.session} periods={s.periods} days={days} cells={t.cells} />
            ))}
          </tbody>
        </table>
      </div>
      <p className="mt-2 text-[13px] text-slate-700">
        <span className="font-medium">Môn lựa chọn / lớp chạy đang học:</span> {t.electiveSummary.join(" • ")}
      </p>
    </Panel>
  );
}

function SessionBand({ first, session, periods, days, cells }: { first: boolean; session: number; periods: number; days: number[]; cells: Record<string, StudentCell> }) {
  return (
    <>
      {!first && (
        <tr>
          <td colSpan={days.length + 1} className="border border-slate-200 bg-slate-100 py-0.5 text-center text-[11px] font-medium tracking-wide text-slate-500">
            — NGHỈ TRƯA —
          </td>
        </tr>
      )}
      {Array.from({ length: periods }, (_, p) => (
        <tr key={p}>
          <td className="border border-slate-200 bg-slate-50 px-1 text-center font-medium text-slate-600">
            {(SESSION_LABELS[session] ?? "?").charAt(0)}
            {p + 1}
          </td>
          {days.map((d) => (
            <WeekCell key={d} cell={cells[cellKey(d, session, p)]} />
          ))}
        </tr>
      ))}
    </>
  );
}

function WeekCell({ cell }: { cell: StudentCell | undefined }) {
  if (!cell) return <td className="h-11 border border-slate-200" />;
  if (cell.kind === "free") return <td className="h-11 border border-slate-200 bg-slate-50 px-1 text-center text-slate-400" data-kind="free">Trống tiết</td>;
  const tint = cell.kind === "running" ? { background: `${cell.blockColor ?? "#7c3aed"}1f` } : cell.kind === "exception" ? { background: "#f1f5f9" } : undefined;
  return (
    <td className="h-11 border border-slate-200 px-1 align-top" style={tint} data-kind={cell.kind}>
      <div className="font-semibold text-slate-900">{cell.subjectName}</div>
      <div className="text-[11px] text-slate-600">
        {cell.teacherCode}
        {cell.roomName && (cell.isAwayRoom ? <span className="ml-1 rounded bg-amber-100 px-0.5 font-semibold text-amber-800">→ {cell.roomName}</span> : <span className="ml-1">{cell.roomName}</span>)}
      </div>
    </td>
  );
}
