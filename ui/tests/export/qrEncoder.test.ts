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
  interleavedCodewords,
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

// An independent reading of a code: which modules are function modules
// (worked out from the version alone), then the data bits read back in
// placement order with mask 0 undone.
const ALIGNMENT_CENTRES: Record<number, number[]> = {
  1: [], 2: [6, 18], 3: [6, 22], 4: [6, 26], 5: [6, 30], 6: [6, 34], 7: [6, 22, 38], 8: [6, 24, 42], 9: [6, 26, 46], 10: [6, 28, 50],
};

function functionModules(version: number): boolean[][] {
  const size = 4 * version + 17;
  const taken = Array.from({ length: size }, () => new Array<boolean>(size).fill(false));
  const mark = (r0: number, c0: number, rows: number, cols: number) => {
    for (let r = r0; r < r0 + rows; r++) for (let c = c0; c < c0 + cols; c++) if (r >= 0 && c >= 0 && r < size && c < size) taken[r][c] = true;
  };
  mark(0, 0, 9, 9); // finder, separator and format area, top left
  mark(0, size - 8, 9, 8);
  mark(size - 8, 0, 8, 9);
  for (let i = 0; i < size; i++) taken[6][i] = taken[i][6] = true;
  const centres = ALIGNMENT_CENTRES[version];
  for (const r of centres)
    for (const c of centres) {
      const onFinder = (r === 6 && c === 6) || (r === 6 && c === centres.at(-1)) || (r === centres.at(-1) && c === 6);
      if (!onFinder) mark(r - 2, c - 2, 5, 5);
    }
  if (version >= 7) {
    mark(size - 11, 0, 3, 6);
    mark(0, size - 11, 6, 3);
  }
  return taken;
}

function readCodewords(matrix: QrMatrix): number[] {
  const size = matrix.length;
  const taken = functionModules((size - 17) / 4);
  const bits: number[] = [];
  let upwards = true;
  for (let right = size - 1; right > 0; right -= 2) {
    if (right === 6) right = 5;
    for (let i = 0; i < size; i++) {
      const row = upwards ? size - 1 - i : i;
      for (const col of [right, right - 1]) {
        if (taken[row][col]) continue;
        bits.push((matrix[row][col] ? 1 : 0) ^ ((row + col) % 2 === 0 ? 1 : 0));
      }
    }
    upwards = !upwards;
  }
  const bytes: number[] = [];
  for (let i = 0; i + 8 <= bits.length; i += 8) bytes.push(bits.slice(i, i + 8).reduce((b, bit) => (b << 1) | bit, 0));
  return bytes;
}

describe("every version", () => {
  // The most bytes each version holds at level L, from its data codewords.
  const capacity: [number, number][] = [
    [1, 17], [2, 32], [3, 53], [4, 78], [5, 106], [6, 134], [7, 154], [8, 192], [9, 230], [10, 271],
  ];

  it.each(capacity)("version %i holds %i bytes and no more", (version, bytes) => {
    expect(chooseVersion(bytes)).toBe(version);
    expect(chooseVersion(bytes + 1)).toBe(version === 10 ? null : version + 1);
  });

  it.each(capacity)("version %i: timing pattern, alignment patterns drawn before it, and the masked data read back", (version, bytes) => {
    const text = "k".repeat(bytes);
    const m = encodeQr(text);
    const size = m.length;
    expect(size).toBe(4 * version + 17);
    for (let i = 8; i <= size - 9; i++) {
      expect(m[6][i]).toBe(i % 2 === 0);
      expect(m[i][6]).toBe(i % 2 === 0);
    }
    const centres = ALIGNMENT_CENTRES[version];
    for (const r of centres)
      for (const c of centres) {
        if ((r === 6 && c === 6) || (r === 6 && c === centres.at(-1)) || (r === centres.at(-1) && c === 6)) continue;
        expect([m[r][c], m[r - 1][c], m[r][c + 1], m[r - 2][c], m[r][c + 2], m[r + 2][c - 2]]).toEqual([true, false, false, true, true, true]);
      }
    // Unmasked in placement order, the modules are the interleaved codewords.
    const expected = interleavedCodewords(new TextEncoder().encode(text), version);
    expect(readCodewords(m).slice(0, expected.length)).toEqual(expected);
  });

  it("starts the data with the byte mode, the count and the bytes", () => {
    const words = readCodewords(encodeQr("Kestrova"));
    // 0100 then the 8-bit count 8, then "K" (0x4b): 0100 0000 1000 0100 1011 ...
    expect(words.slice(0, 3)).toEqual([0x40, 0x84, 0xb6]);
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
