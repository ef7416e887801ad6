// QR codes for the student cards: byte mode, error correction level L,
// versions 1 to 10 and mask pattern 0 (the subset the cards need: a link of
// at most a few hundred bytes, scanned from paper by a phone).
//
// The steps follow the standard's order: pick the version, build the bit
// stream, split into blocks and add Reed-Solomon codewords, interleave,
// draw the function patterns (alignment before timing, so an alignment
// pattern that sits on the timing row of version 7 and above is still
// drawn), place the data in the zig-zag order, mask, and write the format
// and version information.  No penalty evaluation: mask 0 always scans.

export type QrMatrix = boolean[][]; // [row][column], true = dark

interface VersionInfo {
  totalCodewords: number;
  ecPerBlock: number;
  blocks: number;
  alignment: number[];
}

// Level L, versions 1..10 (index 0 unused).
const VERSIONS: (VersionInfo | null)[] = [
  null,
  { totalCodewords: 26, ecPerBlock: 7, blocks: 1, alignment: [] },
  { totalCodewords: 44, ecPerBlock: 10, blocks: 1, alignment: [6, 18] },
  { totalCodewords: 70, ecPerBlock: 15, blocks: 1, alignment: [6, 22] },
  { totalCodewords: 100, ecPerBlock: 20, blocks: 1, alignment: [6, 26] },
  { totalCodewords: 134, ecPerBlock: 26, blocks: 1, alignment: [6, 30] },
  { totalCodewords: 172, ecPerBlock: 18, blocks: 2, alignment: [6, 34] },
  { totalCodewords: 196, ecPerBlock: 20, blocks: 2, alignment: [6, 22, 38] },
  { totalCodewords: 242, ecPerBlock: 24, blocks: 2, alignment: [6, 24, 42] },
  { totalCodewords: 292, ecPerBlock: 30, blocks: 2, alignment: [6, 26, 46] },
  { totalCodewords: 346, ecPerBlock: 18, blocks: 4, alignment: [6, 28, 50] },
];

export const QR_MAX_VERSION = 10;
// Version 10 holds 274 data codewords: 4 mode bits and a 16-bit count leave
// room for 271 bytes.
export const QR_MAX_BYTES = 271;
export const QR_TOO_LONG_ERROR = `Nội dung quá dài để tạo mã QR (tối đa ${QR_MAX_BYTES} byte). Hãy rút ngắn địa chỉ trang web.`;

// Format information of level L with mask 0, BCH-coded and masked.
export const QR_FORMAT_BITS = 0x77c4;

export function dataCodewords(version: number): number {
  const v = VERSIONS[version]!;
  return v.totalCodewords - v.ecPerBlock * v.blocks;
}

export function qrSize(version: number): number {
  return 4 * version + 17;
}

function countBits(version: number): number {
  return version <= 9 ? 8 : 16;
}

// The smallest version that holds `byteCount` bytes, or null when none does.
export function chooseVersion(byteCount: number): number | null {
  for (let version = 1; version <= QR_MAX_VERSION; version++)
    if (4 + countBits(version) + 8 * byteCount <= 8 * dataCodewords(version)) return version;
  return null;
}

// ----- GF(256) with the primitive polynomial 0x11D -------------------------

const EXP = new Uint8Array(512);
const LOG = new Uint8Array(256);
(() => {
  let x = 1;
  for (let i = 0; i < 255; i++) {
    EXP[i] = x;
    LOG[x] = i;
    x <<= 1;
    if (x & 0x100) x ^= 0x11d;
  }
  for (let i = 255; i < 512; i++) EXP[i] = EXP[i - 255];
})();

function gfMultiply(a: number, b: number): number {
  if (a === 0 || b === 0) return 0;
  return EXP[LOG[a] + LOG[b]];
}

// Coefficients of prod (x - alpha^i), i = 0..degree-1, highest first, the
// leading 1 left out.
function generatorPolynomial(degree: number): number[] {
  let poly = [1];
  for (let i = 0; i < degree; i++) {
    const next = new Array(poly.length + 1).fill(0);
    for (let j = 0; j < poly.length; j++) {
      next[j] ^= poly[j];
      next[j + 1] ^= gfMultiply(poly[j], EXP[i]);
    }
    poly = next;
  }
  return poly.slice(1);
}

// The remainder of data(x) * x^e divided by the generator.
export function reedSolomonRemainder(data: number[], degree: number): number[] {
  const generator = generatorPolynomial(degree);
  const remainder = new Array(degree).fill(0);
  for (const byte of data) {
    const factor = byte ^ remainder.shift()!;
    remainder.push(0);
    for (let i = 0; i < degree; i++) remainder[i] ^= gfMultiply(generator[i], factor);
  }
  return remainder;
}

// ----- codewords -----------------------------------------------------------

function dataStream(bytes: Uint8Array, version: number): number[] {
  const capacityBits = 8 * dataCodewords(version);
  const bits: number[] = [];
  const put = (value: number, length: number) => {
    for (let i = length - 1; i >= 0; i--) bits.push((value >>> i) & 1);
  };
  put(0b0100, 4);
  put(bytes.length, countBits(version));
  for (const b of bytes) put(b, 8);
  const terminator = Math.min(4, capacityBits - bits.length);
  put(0, terminator);
  while (bits.length % 8 !== 0) bits.push(0);
  const codewords: number[] = [];
  for (let i = 0; i < bits.length; i += 8) {
    let byte = 0;
    for (let k = 0; k < 8; k++) byte = (byte << 1) | bits[i + k];
    codewords.push(byte);
  }
  for (let pad = 0; codewords.length < dataCodewords(version); pad++) codewords.push(pad % 2 === 0 ? 236 : 17);
  return codewords;
}

export function interleavedCodewords(bytes: Uint8Array, version: number): number[] {
  const info = VERSIONS[version]!;
  const data = dataStream(bytes, version);
  const blockCount = info.blocks;
  const shortLength = Math.floor(data.length / blockCount);
  const shortBlocks = blockCount - (data.length % blockCount);
  const blocks: number[][] = [];
  let at = 0;
  for (let b = 0; b < blockCount; b++) {
    const length = shortLength + (b < shortBlocks ? 0 : 1);
    blocks.push(data.slice(at, at + length));
    at += length;
  }
  const ecBlocks = blocks.map((block) => reedSolomonRemainder(block, info.ecPerBlock));
  const out: number[] = [];
  for (let column = 0; column <= shortLength; column++)
    for (const block of blocks) if (column < block.length) out.push(block[column]);
  for (let column = 0; column < info.ecPerBlock; column++) for (const ec of ecBlocks) out.push(ec[column]);
  return out;
}

// ----- the matrix ----------------------------------------------------------

class Canvas {
  readonly modules: boolean[][];
  readonly isFunction: boolean[][];
  constructor(readonly size: number) {
    this.modules = Array.from({ length: size }, () => new Array<boolean>(size).fill(false));
    this.isFunction = Array.from({ length: size }, () => new Array<boolean>(size).fill(false));
  }
  setFunction(row: number, column: number, dark: boolean): void {
    if (row < 0 || column < 0 || row >= this.size || column >= this.size) return;
    this.modules[row][column] = dark;
    this.isFunction[row][column] = true;
  }
}

// A finder with its light separator, centred at (row, column).
function drawFinder(canvas: Canvas, centreRow: number, centreColumn: number): void {
  for (let dr = -4; dr <= 4; dr++)
    for (let dc = -4; dc <= 4; dc++) {
      const ring = Math.max(Math.abs(dr), Math.abs(dc));
      canvas.setFunction(centreRow + dr, centreColumn + dc, ring !== 2 && ring !== 4);
    }
}

function drawAlignment(canvas: Canvas, centreRow: number, centreColumn: number): void {
  for (let dr = -2; dr <= 2; dr++)
    for (let dc = -2; dc <= 2; dc++)
      canvas.setFunction(centreRow + dr, centreColumn + dc, Math.max(Math.abs(dr), Math.abs(dc)) !== 1);
}

function versionBits(version: number): number {
  let remainder = version;
  for (let i = 0; i < 12; i++) remainder = (remainder << 1) ^ ((remainder >>> 11) * 0x1f25);
  return (version << 12) | remainder;
}

function drawFunctionPatterns(canvas: Canvas, version: number): void {
  const size = canvas.size;
  drawFinder(canvas, 3, 3);
  drawFinder(canvas, 3, size - 4);
  drawFinder(canvas, size - 4, 3);

  const centres = VERSIONS[version]!.alignment;
  for (const row of centres)
    for (const column of centres) if (!canvas.isFunction[row][column]) drawAlignment(canvas, row, column);

  for (let i = 8; i <= size - 9; i++) {
    if (!canvas.isFunction[6][i]) canvas.setFunction(6, i, i % 2 === 0);
    if (!canvas.isFunction[i][6]) canvas.setFunction(i, 6, i % 2 === 0);
  }

  // Format areas reserved now, written after masking.
  for (let i = 0; i <= 8; i++) {
    if (!canvas.isFunction[8][i]) canvas.setFunction(8, i, false);
    if (!canvas.isFunction[i][8]) canvas.setFunction(i, 8, false);
  }
  for (let i = 0; i < 8; i++) {
    canvas.setFunction(8, size - 1 - i, false);
    canvas.setFunction(size - 1 - i, 8, false);
  }
  canvas.setFunction(size - 8, 8, true);

  if (version >= 7) {
    const bits = versionBits(version);
    for (let i = 0; i < 18; i++) {
      const dark = ((bits >>> i) & 1) === 1;
      const a = size - 11 + (i % 3);
      const b = Math.floor(i / 3);
      canvas.setFunction(a, b, dark);
      canvas.setFunction(b, a, dark);
    }
  }
}

function placeData(canvas: Canvas, codewords: number[]): void {
  const size = canvas.size;
  const totalBits = codewords.length * 8;
  let bit = 0;
  let upward = true;
  for (let right = size - 1; right >= 1; right -= 2) {
    if (right === 6) right = 5;
    for (let step = 0; step < size; step++) {
      const row = upward ? size - 1 - step : step;
      for (let j = 0; j < 2; j++) {
        const column = right - j;
        if (canvas.isFunction[row][column]) continue;
        let dark = false;
        if (bit < totalBits) {
          dark = ((codewords[bit >>> 3] >>> (7 - (bit & 7))) & 1) === 1;
          bit++;
        }
        canvas.modules[row][column] = dark;
      }
    }
    upward = !upward;
  }
}

function applyMask0(canvas: Canvas): void {
  for (let row = 0; row < canvas.size; row++)
    for (let column = 0; column < canvas.size; column++)
      if (!canvas.isFunction[row][column] && (row + column) % 2 === 0)
        canvas.modules[row][column] = !canvas.modules[row][column];
}

function drawFormatBits(canvas: Canvas): void {
  const size = canvas.size;
  const bit = (k: number) => ((QR_FORMAT_BITS >>> k) & 1) === 1;
  for (let k = 14; k >= 9; k--) canvas.setFunction(8, 14 - k, bit(k));
  canvas.setFunction(8, 7, bit(8));
  canvas.setFunction(8, 8, bit(7));
  canvas.setFunction(7, 8, bit(6));
  for (let k = 5; k >= 0; k--) canvas.setFunction(k, 8, bit(k));
  for (let k = 14; k >= 8; k--) canvas.setFunction(size - 15 + k, 8, bit(k));
  for (let k = 7; k >= 0; k--) canvas.setFunction(8, size - 1 - k, bit(k));
}

// Throws QR_TOO_LONG_ERROR for a text beyond the largest version: a cut
// link would open a wrong page, so it is refused instead.
export function encodeQr(text: string): QrMatrix {
  const bytes = new TextEncoder().encode(text);
  const version = chooseVersion(bytes.length);
  if (version === null) throw new Error(QR_TOO_LONG_ERROR);
  const canvas = new Canvas(qrSize(version));
  drawFunctionPatterns(canvas, version);
  placeData(canvas, interleavedCodewords(bytes, version));
  applyMask0(canvas);
  drawFormatBits(canvas);
  return canvas.modules;
}

const QUIET_ZONE = 2;

export function qrSvgText(matrix: QrMatrix): string {
  const box = matrix.length + 2 * QUIET_ZONE;
  let path = "";
  matrix.forEach((row, y) =>
    row.forEach((dark, x) => {
      if (dark) path += `M${x + QUIET_ZONE},${y + QUIET_ZONE}h1v1h-1z`;
    }),
  );
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${box} ${box}" shape-rendering="crispEdges">` +
    `<rect width="${box}" height="${box}" fill="#ffffff"/><path d="${path}" fill="#0f172a"/></svg>`
  );
}

export function qrSvgDataUri(text: string): string {
  return "data:image/svg+xml;charset=utf-8," + encodeURIComponent(qrSvgText(encodeQr(text)));
}
