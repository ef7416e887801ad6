// Dates in Vietnamese order whatever the locale, and today as the local day.
import { afterEach, describe, expect, it } from "vitest";
import { DATE_FORMAT_ERROR, dateTextProblem, dateTimeToVietnamese, isoToVietnamese, parseVietnameseDate, todayLocal } from "../../src/lib/dates";

const zone = process.env.TZ;
afterEach(() => {
  process.env.TZ = zone;
});

describe("typed dates", () => {
  it.each<[string, string | null]>([
    ["05/09/2026", "2026-09-05"],
    ["5/9/2026", "2026-09-05"],
    ["05-09-2026", "2026-09-05"],
    ["05.09.2026", "2026-09-05"],
    ["2026-09-05", "2026-09-05"],
    ["29/02/2028", "2028-02-29"],
    ["29/02/2027", null],
    ["09/13/2026", null],
    ["31/04/2026", null],
    ["05/09/26", null],
    ["", null],
    ["mai", null],
  ])("%j is %j", (text, iso) => {
    expect(parseVietnameseDate(text)).toBe(iso);
  });

  it.each([
    ["2026-09-05", "05/09/2026"],
    ["", ""],
    ["không rõ", "không rõ"],
  ])("%j is shown as %j", (iso, shown) => {
    expect(isoToVietnamese(iso)).toBe(shown);
  });
});

describe("stored moments as the planner reads them", () => {
  it.each([
    ["2027-01-01 11:49:52", "01/01/2027 11:49"],
    ["2026-09-05T07:05:00", "05/09/2026 07:05"],
    ["", ""],
    ["hôm qua", "hôm qua"],
  ])("%j is shown as %j", (stored, shown) => {
    expect(dateTimeToVietnamese(stored)).toBe(shown);
  });
});

describe("why a typed date names no day", () => {
  it.each<[string, string | null]>([
    ["05/09/2026", null],
    ["", null],
    ["31/02/2026", 'Ngày "31/02/2026" không tồn tại: tháng 2/2026 chỉ có 28 ngày.'],
    ["29/02/2028", null],
    ["31/04/2026", 'Ngày "31/04/2026" không tồn tại: tháng 4/2026 chỉ có 30 ngày.'],
    ["09/13/2026", 'Ngày "09/13/2026" không tồn tại: không có tháng 13.'],
    ["mai", DATE_FORMAT_ERROR],
    ["05/09/26", DATE_FORMAT_ERROR],
  ])("%j", (text, problem) => {
    expect(dateTextProblem(text)).toBe(problem);
  });
});

describe("today", () => {
  it.each<[string, number, string]>([
    ["Asia/Ho_Chi_Minh", Date.UTC(2026, 11, 31, 23, 30), "2027-01-01"],
    ["Asia/Ho_Chi_Minh", Date.UTC(2027, 0, 1, 16, 59), "2027-01-01"],
    ["Asia/Ho_Chi_Minh", Date.UTC(2027, 0, 1, 17, 0), "2027-01-02"],
    ["UTC", Date.UTC(2026, 11, 31, 23, 30), "2026-12-31"],
  ])("in %s at %i is %s", (tz, at, day) => {
    process.env.TZ = tz;
    expect(todayLocal(new Date(at))).toBe(day);
  });
});
