import { describe, expect, it } from "vitest";
import { slugify } from "../../src/export/slug";

describe("slugify", () => {
  it.each([
    ["Lớp 10A1 (Đội tuyển)", "Lop_10A1_Doi_tuyen"],
    ["!!! ... ???", ""],
    ["  Nguyễn   Thị   Ánh  ", "Nguyen_Thi_Anh"],
    ["đường-đi_ĐẦU", "duong-di_DAU"],
    ["Khối 12 / Ban KHTN", "Khoi_12_Ban_KHTN"],
    ["..\\..\\etc/passwd", "etc_passwd"],
    ["Ưu tiên Ơn Ừ", "Uu_tien_On_U"],
  ])("%j gives %j", (input, expected) => {
    expect(slugify(input)).toBe(expected);
  });

  it("keeps at most 48 characters from the allowed set", () => {
    const slug = slugify("Trường Trung học phổ thông chuyên Lê Hồng Phong — Thành phố Hồ Chí Minh");
    expect(slug.length).toBe(48);
    expect(slug).toMatch(/^[A-Za-z0-9_-]+$/);
    expect(slug.startsWith("Truong_Trung_hoc_pho_thong_chuyen_Le_Hong_Phong")).toBe(true);
  });
});
