// The accent-insensitive fold and match every list filter uses.
import { describe, expect, it } from "vitest";
import { foldAccents, matchesQuery, prefixedName } from "../../src/lib/text";

describe("foldAccents", () => {
  it.each([
    ["Nguyễn Văn Đức", "nguyen van duc"],
    ["  Trường THPT  ", "truong thpt"],
    ["ĐỖ THỊ HỒNG", "do thi hong"],
    ["Tiếng Việt", "tieng viet"],
    ["ắằẳẵặ ấầẩẫậ ếềểễệ ốồổỗộ ớờởỡợ ứừửữự", "aaaaa aaaaa eeeee ooooo ooooo uuuuu"],
    ["ýỳỷỹỵ íìỉĩị", "yyyyy iiiii"],
    // Decomposed input folds the same as composed input.
    ["Nguye\u0302\u0303n", "nguyen"],
    ["10A1", "10a1"],
    ["", ""],
  ])("%s -> %s", (input, folded) => {
    expect(foldAccents(input)).toBe(folded);
  });
});

describe("matchesQuery", () => {
  it.each([
    ["an empty query matches everything", "  ", ["Toán"], true],
    ["a query without diacritics matches a field with them", "nguyen", ["Nguyễn Văn A"], true],
    ["a query with diacritics matches a field without them", "Nguyễn", ["nguyen van a"], true],
    ["đ matches d", "đuc", ["Duc Anh"], true],
    ["d matches đ", "duc", ["Đức Anh"], true],
    ["numbers are compared as text", "12", [12], true],
    ["null and empty fields are skipped", "a", [null, undefined, ""], false],
    ["a missing word does not match", "hoa", ["Toán", "Lý"], false],
    ["case does not matter", "THPT", ["Trường thpt"], true],
  ])("%s", (_name, query, fields, expected) => {
    expect(matchesQuery(query as string, fields as (string | number | null | undefined)[])).toBe(expected);
  });
});

describe("prefixedName", () => {
  it.each([
    ["Tổ", "Toán - Tin", "Tổ Toán - Tin"],
    ["Tổ", "Tổ Toán - Tin", "Tổ Toán - Tin"],
    ["Tổ", "tổ Văn", "tổ Văn"],
    ["Tổ", "To Ngữ văn", "To Ngữ văn"],
    ["Tổ", "Tổng hợp", "Tổ Tổng hợp"],
    ["Phòng", "Phòng máy 1", "Phòng máy 1"],
    ["Phòng", "PHÒNG MÁY 1", "PHÒNG MÁY 1"],
    ["Phòng", "201", "Phòng 201"],
    ["Phòng", "Phòngthí nghiệm", "Phòng Phòngthí nghiệm"],
  ])("%s + %j reads %j", (prefix, name, expected) => {
    expect(prefixedName(prefix, name)).toBe(expected);
  });
});
