// Stored ZIP archives: the one-file-per-student exports (phone images,
// calendar files) are handed over as one archive with a folder per class.
//
// Entries are written uncompressed ("stored") with UTF-8 names, the fixed
// date 1 January 2022 and no folder entries: folders exist only as prefixes
// of the names.  The archive is small and built once, so clarity wins over
// streaming.  Names are made unique, since two students of one class can
// share a name and an archive with two equal names loses one of them in
// most extractors.

export interface ZipEntry {
  path: string;
  data: Uint8Array;
}

const LOCAL_HEADER_SIZE = 30;
const CENTRAL_HEADER_SIZE = 46;
const END_RECORD_SIZE = 22;
const UTF8_NAME_FLAG = 0x0800;
const DOS_DATE_2022_01_01 = 0x5421;

const crcTable: Uint32Array = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(data: Uint8Array): number {
  let crc = 0xffffffff;
  for (let i = 0; i < data.length; i++) crc = crcTable[(crc ^ data[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// "a/b.png" twice becomes "a/b.png" and "a/b (2).png"; the number goes
// before the extension so the file still opens with its program.  Every
// name given keeps its first occurrence, so a renamed copy never takes the
// name of a later entry.
function uniquePaths(paths: string[]): string[] {
  const taken = new Set(paths);
  const seen = new Set<string>();
  return paths.map((path) => {
    if (!seen.has(path)) {
      seen.add(path);
      return path;
    }
    const slash = path.lastIndexOf("/");
    const dot = path.lastIndexOf(".");
    const cut = dot > slash + 1 ? dot : path.length;
    for (let n = 2; ; n++) {
      const candidate = `${path.slice(0, cut)} (${n})${path.slice(cut)}`;
      if (!taken.has(candidate)) {
        taken.add(candidate);
        return candidate;
      }
    }
  });
}

export function buildStoredZip(entries: ZipEntry[]): Uint8Array {
  const encoder = new TextEncoder();
  const names = uniquePaths(entries.map((e) => e.path.replace(/\\/g, "/"))).map((p) => encoder.encode(p));
  const crcs = entries.map((e) => crc32(e.data));

  let localSize = 0;
  let centralSize = 0;
  entries.forEach((entry, i) => {
    localSize += LOCAL_HEADER_SIZE + names[i].length + entry.data.length;
    centralSize += CENTRAL_HEADER_SIZE + names[i].length;
  });

  const out = new Uint8Array(localSize + centralSize + END_RECORD_SIZE);
  const view = new DataView(out.buffer);
  let at = 0;
  const u16 = (v: number) => {
    view.setUint16(at, v, true);
    at += 2;
  };
  const u32 = (v: number) => {
    view.setUint32(at, v >>> 0, true);
    at += 4;
  };
  const bytes = (b: Uint8Array) => {
    out.set(b, at);
    at += b.length;
  };

  const offsets: number[] = [];
  entries.forEach((entry, i) => {
    offsets.push(at);
    u32(0x04034b50);
    u16(20);
    u16(UTF8_NAME_FLAG);
    u16(0);
    u16(0);
    u16(DOS_DATE_2022_01_01);
    u32(crcs[i]);
    u32(entry.data.length);
    u32(entry.data.length);
    u16(names[i].length);
    u16(0);
    bytes(names[i]);
    bytes(entry.data);
  });

  const centralOffset = at;
  entries.forEach((entry, i) => {
    u32(0x02014b50);
    u16(20);
    u16(20);
    u16(UTF8_NAME_FLAG);
    u16(0);
    u16(0);
    u16(DOS_DATE_2022_01_01);
    u32(crcs[i]);
    u32(entry.data.length);
    u32(entry.data.length);
    u16(names[i].length);
    u16(0);
    u16(0);
    u16(0);
    u16(0);
    u32(0);
    u32(offsets[i]);
    bytes(names[i]);
  });

  u32(0x06054b50);
  u16(0);
  u16(0);
  u16(entries.length);
  u16(entries.length);
  u32(centralSize);
  u32(centralOffset);
  u16(0);
  return out;
}
