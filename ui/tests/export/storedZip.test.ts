// The stored ZIP writer: byte layout, CRC-32, names, and a read-back by
// Python's zipfile (an independent reader that checks every CRC).
import { execFileSync } from "node:child_process";
import { mkdtempSync, writeFileSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { buildStoredZip, crc32 } from "../../src/export/storedZip";

const text = (s: string) => new TextEncoder().encode(s);
const u16 = (b: Uint8Array, at: number) => new DataView(b.buffer).getUint16(at, true);
const u32 = (b: Uint8Array, at: number) => new DataView(b.buffer).getUint32(at, true);

describe("crc32", () => {
  it.each([
    ["", 0x00000000],
    ["abc", 0x352441c2],
    ["123456789", 0xcbf43926],
  ])("of %j is the reflected 0xEDB88320 CRC", (input, expected) => {
    expect(crc32(text(input))).toBe(expected);
  });
});

describe("buildStoredZip", { timeout: 60_000 }, () => {
  it("writes only the end record for no entries", () => {
    const zip = buildStoredZip([]);
    expect(zip.length).toBe(22);
    expect(u32(zip, 0)).toBe(0x06054b50);
    expect([u16(zip, 8), u16(zip, 10), u32(zip, 12), u32(zip, 16), u16(zip, 20)]).toEqual([0, 0, 0, 0, 0]);
  });

  it("lays out local headers, data, the directory and the end record", () => {
    const zip = buildStoredZip([
      { path: "10A1\\an.ics", data: text("abc") },
      { path: "Lớp 2/ba.ics", data: text("") },
    ]);
    const name1 = text("10A1/an.ics");
    const name2 = text("Lớp 2/ba.ics");
    // First local header.
    expect(u32(zip, 0)).toBe(0x04034b50);
    expect([u16(zip, 4), u16(zip, 6), u16(zip, 8), u16(zip, 10), u16(zip, 12)]).toEqual([20, 0x0800, 0, 0, 0x5421]);
    expect(u32(zip, 14)).toBe(0x352441c2);
    expect([u32(zip, 18), u32(zip, 22), u16(zip, 26), u16(zip, 28)]).toEqual([3, 3, name1.length, 0]);
    expect(new TextDecoder().decode(zip.slice(30, 30 + name1.length))).toBe("10A1/an.ics");
    const second = 30 + name1.length + 3;
    expect(u32(zip, second)).toBe(0x04034b50);
    const central = second + 30 + name2.length;
    expect(u32(zip, central)).toBe(0x02014b50);
    expect(u32(zip, central + 42)).toBe(0);
    const central2 = central + 46 + name1.length;
    expect(u32(zip, central2 + 42)).toBe(second);
    expect(new TextDecoder().decode(zip.slice(central + 46, central + 46 + name1.length))).toBe("10A1/an.ics");
    const end = central2 + 46 + name2.length;
    expect(end + 22).toBe(zip.length);
    expect([u16(zip, end + 8), u16(zip, end + 10)]).toEqual([2, 2]);
    expect(u32(zip, end + 12)).toBe(end - central);
    expect(u32(zip, end + 16)).toBe(central);
  });

  it("gives two entries of one name distinct names, the number before the extension", () => {
    const zip = buildStoredZip([
      { path: "10A1/Nguyen_An.png", data: text("1") },
      { path: "10A1/Nguyen_An.png", data: text("2") },
      { path: "10A1/Nguyen_An (2).png", data: text("3") },
    ]);
    const body = new TextDecoder().decode(zip);
    expect(body).toContain("10A1/Nguyen_An (3).png");
    expect(body.split("10A1/Nguyen_An (2).png").length - 1).toBe(2); // local + central of one entry
  });

  const python = "/usr/bin/python3";
  it.runIf(existsSync(python))("reads back in Python's zipfile with every CRC checked", () => {
    const dir = mkdtempSync(join(tmpdir(), "kestrova-zip-"));
    try {
      const file = join(dir, "out.zip");
      const big = new Uint8Array(70000).map((_, i) => (i * 31) & 0xff);
      writeFileSync(file, buildStoredZip([
        { path: "Lớp 10A1/Trần Thị Đào.ics", data: text("BEGIN:VCALENDAR") },
        { path: "b/big.bin", data: big },
        { path: "b/big.bin", data: text("x") },
      ]));
      const script = [
        "import sys, zipfile, json",
        "z = zipfile.ZipFile(sys.argv[1])",
        "assert z.testzip() is None",
        "print(json.dumps([[i.filename, i.file_size, i.compress_type, i.flag_bits & 0x800] for i in z.infolist()]))",
      ].join("\n");
      const out = JSON.parse(execFileSync(python, ["-c", script, file]).toString());
      expect(out).toEqual([
        ["Lớp 10A1/Trần Thị Đào.ics", 15, 0, 0x800],
        ["b/big.bin", 70000, 0, 0x800],
        ["b/big (2).bin", 1, 0, 0x800],
      ]);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
