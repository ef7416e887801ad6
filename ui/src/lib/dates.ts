// Calendar dates as the program keeps them (ISO "yyyy-mm-dd") and as a
// Vietnamese planner reads and types them ("dd/mm/yyyy"), whatever the
// machine's locale: the web view's own date field follows the system locale
// (month first under C or en_US), so no page uses it.  Today is the local
// calendar day: in Vietnam (UTC+7) the UTC date is yesterday before 07:00.

const pad = (n: number) => String(n).padStart(2, "0");

// The local calendar day of `now` as "yyyy-mm-dd".
export function todayLocal(now: Date = new Date()): string {
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

function validDay(year: number, month: number, day: number): boolean {
  if (year < 1000 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  return day <= new Date(Date.UTC(year, month, 0)).getUTCDate();
}

const iso = (year: number, month: number, day: number) => `${year}-${pad(month)}-${pad(day)}`;

// "2026-09-05" → "05/09/2026"; a text that is not an ISO day comes back as it is.
export function isoToVietnamese(text: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text.trim());
  return match ? `${match[3]}/${match[2]}/${match[1]}` : text;
}

// A stored moment "2027-01-01 11:49:52" (or with "T") as the planner reads
// it, "01/01/2027 11:49"; a text of another form comes back as it is.
export function dateTimeToVietnamese(text: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2})/.exec(text.trim());
  return match ? `${match[3]}/${match[2]}/${match[1]} ${match[4]}:${match[5]}` : text;
}

// What a planner typed as a day: "5/9/2026", "05-09-2026", "05.09.2026"
// (day first), or an ISO "2026-09-05"; null when it names no real day.
export function parseVietnameseDate(text: string): string | null {
  const t = text.trim();
  const dayFirst = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/.exec(t);
  if (dayFirst) {
    const [day, month, year] = [Number(dayFirst[1]), Number(dayFirst[2]), Number(dayFirst[3])];
    return validDay(year, month, day) ? iso(year, month, day) : null;
  }
  const isoMatch = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(t);
  if (isoMatch) {
    const [year, month, day] = [Number(isoMatch[1]), Number(isoMatch[2]), Number(isoMatch[3])];
    return validDay(year, month, day) ? iso(year, month, day) : null;
  }
  return null;
}

export const DATE_FORMAT_ERROR = "Ngày phải có dạng ngày/tháng/năm, VD: 05/09/2026.";

// Why a typed text names no day, or null when it names one (or is empty):
// a text in the right form whose day the month does not have is told so,
// since "must look like 05/09/2026" is no answer to "31/02/2026".
export function dateTextProblem(text: string): string | null {
  const t = text.trim();
  if (t === "" || parseVietnameseDate(t) !== null) return null;
  const dayFirst = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/.exec(t);
  if (dayFirst) {
    const [day, month, year] = [Number(dayFirst[1]), Number(dayFirst[2]), Number(dayFirst[3])];
    if (month < 1 || month > 12) return `Ngày "${t}" không tồn tại: không có tháng ${month}.`;
    if (year >= 1000 && day >= 1) return `Ngày "${t}" không tồn tại: tháng ${month}/${year} chỉ có ${new Date(Date.UTC(year, month, 0)).getUTCDate()} ngày.`;
  }
  return DATE_FORMAT_ERROR;
}
