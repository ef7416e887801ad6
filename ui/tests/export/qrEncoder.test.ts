// The QR encoder: version choice, Reed-Solomon, pattern placement and the
// format bits, and a decode of real codes by zbarimg (an independent reader).
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import {
  QR_FORMAT_BITS,
  QR_TOO_LONG_ERROR,
  chooseVersion,
  encodeQr,
  qrSize,
  qrSvgDataUri,
  reedSolomonRemainder,
  type QrMatrix,
} from "../../src/export/qr/qrEncoder";

const versionOf = (m: QrMatrix) => (m.length - 17) / 4;

describe("version choice", () => {
  it.each([
    [0, 1],
    [17, 1],
    [18, 2],
    [32, 2],
    [60, 4],
    [152, 7],
    [230, 9],
    [231, 10],
    [271, 10],
  ])("%i bytes need version %i", (bytes, version) => {
    expect(chooseVersion(bytes)).toBe(version);
  });

  it("refuses a text beyond version 10 instead of cutting it", () => {
    expect(chooseVersion(272)).toBeNull();
    expect(() => encodeQr("x".repeat(272))).toThrow(QR_TOO_LONG_ERROR);
  });

  it("counts bytes of the UTF-8 form, not characters", () => {
    // 9 letters of two bytes each: 18 bytes, version 2.
    expect(versionOf(encodeQr("ăăăăăăăăă"))).toBe(2);
  });
});

describe("Reed-Solomon", () => {
  it("gives the known error codewords of a version 1-M example", () => {
    // The standard's worked example "01234567" at level M (16 data, 10 EC).
    const data = [0x10, 0x20, 0x0c, 0x56, 0x61, 0x80, 0xec, 0x11, 0xec, 0x11, 0xec, 0x11, 0xec, 0x11, 0xec, 0x11];
    expect(reedSolomonRemainder(data, 10)).toEqual([0xa5, 0x24, 0xd4, 0xc1, 0xed, 0x36, 0xc7, 0x87, 0x2c, 0x55]);
  });
});

describe("matrix", () => {
  it("has the size of its version and the dark module", () => {
    const m = encodeQr("https://truong.example/tkb#student=HS001");
    expect(m.length).toBe(qrSize(versionOf(m)));
    expect(m[m.length - 8][8]).toBe(true);
  });

  it("writes the format bits of level L, mask 0 in both copies", () => {
    const m = encodeQr("Kestrova");
    const size = m.length;
    const first: boolean[] = [];
    // Bits 14..0 along row 8 (columns 0-5, 7, 8) then up column 8 (rows 7, 5..0).
    for (const c of [0, 1, 2, 3, 4, 5, 7, 8]) first.push(m[8][c]);
    for (const r of [7, 5, 4, 3, 2, 1, 0]) first.push(m[r][8]);
    const second: boolean[] = [];
    for (let r = size - 1; r >= size - 7; r--) second.push(m[r][8]);
    for (let c = size - 8; c < size; c++) second.push(m[8][c]);
    const expected = Array.from({ length: 15 }, (_, i) => ((QR_FORMAT_BITS >>> (14 - i)) & 1) === 1);
    expect(first).toEqual(expected);
    expect(second).toEqual(expected);
  });

  it("draws the alignment pattern on the timing row from version 7 on", () => {
    const m = encodeQr("y".repeat(140)); // version 7, centres 6, 22, 38
    expect(versionOf(m)).toBe(7);
    // The 5x5 pattern around (6, 22): light ring at distance 1.
    expect([m[6][22], m[6][21], m[6][23], m[5][22], m[7][22], m[4][22], m[6][20]]).toEqual([
      true, false, false, false, false, true, true,
    ]);
  });

  it("carries the version blocks from version 7 on only", () => {
    const six = encodeQr("z".repeat(120));
    const seven = encodeQr("z".repeat(140));
    expect(versionOf(six)).toBe(6);
    expect(versionOf(seven)).toBe(7);
    // Version 7 is 000111 + BCH 110010010100: bit 0 (LSB) is 0, bit 2 is 1.
    const s = seven.length;
    const bitsAt = (m: QrMatrix, i: number) => [m[s - 11 + (i % 3)][Math.floor(i / 3)], m[Math.floor(i / 3)][s - 11 + (i % 3)]];
    expect(bitsAt(seven, 0)).toEqual([false, false]);
    expect(bitsAt(seven, 2)).toEqual([true, true]);
    expect(bitsAt(seven, 17)).toEqual([false, false]);
  });

  it("makes an SVG data URI with a two-module quiet zone", () => {
    const uri = qrSvgDataUri("A");
    expect(uri.startsWith("data:image/svg+xml;charset=utf-8,")).toBe(true);
    const svg = decodeURIComponent(uri.slice("data:image/svg+xml;charset=utf-8,".length));
    expect(svg).toContain('viewBox="0 0 25 25"');
    expect(svg).toContain('shape-rendering="crispEdges"');
    expect(svg).toContain('xmlns="http://www.w3.org/2000/svg"');
    expect(svg).toContain('fill="#0f172a"');
    expect(svg).toContain("M2,2h1v1h-1z"); // the top-left finder's corner
  });
});

// A PGM image of the code, 4 pixels a module with a 4-module margin.
function writePgm(matrix: QrMatrix, file: string): void {
  const scale = 4;
  const margin = 4;
  const side = (matrix.length + 2 * margin) * scale;
  const pixels = new Uint8Array(side * side).fill(255);
  matrix.forEach((row, y) =>
    row.forEach((dark, x) => {
      if (!dark) return;
      for (let dy = 0; dy < scale; dy++)
        for (let dx = 0; dx < scale; dx++)
          pixels[((y + margin) * scale + dy) * side + (x + margin) * scale + dx] = 0;
    }),
  );
  const header = new TextEncoder().encode(`P5\n${side} ${side}\n255\n`);
  const out = new Uint8Array(header.length + pixels.length);
  out.set(header);
  out.set(pixels, header.length);
  writeFileSync(file, out);
}

describe.runIf(existsSync("/usr/bin/zbarimg"))("decoded by zbarimg", { timeout: 60_000 }, () => {
  const texts = [
    "A",
    "https://thpt-kestrova.example.vn/#student=" + encodeURIComponent("HS-0012"),
    "Trường THCS Nguyễn Trãi — Lớp 8A2: Đặng Thị Ánh",
    "https://x.example/tkb/" + "a".repeat(120), // version 7
    "https://x.example/" + "b".repeat(230), // version 10, four blocks
  ];
  it.each(texts)("%s", (text) => {
    const dir = mkdtempSync(join(tmpdir(), "kestrova-qr-"));
    try {
      const file = join(dir, "code.pgm");
      writePgm(encodeQr(text), file);
      const decoded = execFileSync("/usr/bin/zbarimg", ["--quiet", "--raw", "-Sbinary", file]).toString("utf8");
      expect(decoded.replace(/\n$/, "")).toBe(text);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
