// Pure rules of the file and update dialogs: default names, the proposed
// school year, shortened file names, release notes and progress figures.

const TIME_STAMP_SUFFIXES = /(?:_\d{8}_\d{6}(?:_\d{3})?)+$/;

function two(n: number): string {
  return String(n).padStart(2, "0");
}

export function localStamp(now: Date): string {
  return (
    `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}_` +
    `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}`
  );
}

// "Truong_20260101_101010_123_20260102_111111.qvt" -> "Truong_<now>.qvt".
export function backupDefaultName(openPath: string, now: Date): string {
  const parts = openPath.split(/[\\/]/);
  const name = parts[parts.length - 1] || "ThoiKhoaBieu.qvt";
  const stem = name.replace(/\.qvt$/i, "").replace(TIME_STAMP_SUFFIXES, "") || "ThoiKhoaBieu";
  return `${stem}_${localStamp(now)}.qvt`;
}

// The first two four-digit years of the text, each plus one.
export function nextSchoolYear(schoolYear: string | undefined): string {
  const text = schoolYear || "2026-2027";
  const match = /(\d{4})\D+(\d{4})/.exec(text);
  if (!match) return "2027-2028";
  return `${Number(match[1]) + 1}-${Number(match[2]) + 1}`;
}

export function lastGradeForLevel(level: string): number {
  if (level === "tieu_hoc") return 5;
  if (level === "thcs") return 9;
  return 12;
}

// At most 34 characters: the first 19 and the last 14 around "…".
export function shortFileName(name: string): string {
  if (name.length <= 34) return name;
  return `${name.slice(0, 19)}…${name.slice(-14)}`;
}

export function releaseNoteLines(body: string | undefined): string[] {
  return (body ?? "")
    .split(/\r?\n/)
    .map((line) => line.replace(/^\s*[-•*]\s*/, "").trim())
    .filter((line) => line !== "");
}

export function updateFailureText(error: string): string {
  if (/signature/i.test(error)) {
    return "Không thể xác thực chữ ký gói cập nhật. Quá trình cập nhật đã bị hủy để bảo vệ an toàn.";
  }
  return `Cập nhật không thành công: ${error}`;
}

export function progressPercent(count: number, total: number): number {
  return total > 0 ? Math.min(100, Math.round((count * 100) / total)) : 0;
}

export function megabytes(bytes: number): string {
  return `${(bytes / 1048576).toFixed(2)} MB`;
}

// The text after "PASSWORD_REQUIRED::", trimmed; the fallback when none.
export function passwordRequiredPath(error: string, fallback: string): string | null {
  const marker = "PASSWORD_REQUIRED::";
  const at = error.indexOf(marker);
  if (at < 0) return null;
  return error.slice(at + marker.length).trim() || fallback;
}
