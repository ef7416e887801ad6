// A list of class names written short enough for a small cell: runs of
// three or more classes that differ only in a rising number ("11A1, 11A2,
// 11A3, 11A4, 11A5") become a range ("11A1–11A5"); the rest stay as named.
// An image cell that cannot hold a ten-class lesson at its smallest type
// shows every class this way (on two lines when it must), never a list cut
// off with "…".

interface Numbered {
  prefix: string;
  number: number;
}

function numbered(name: string): Numbered | null {
  const match = /^(.*?)(\d+)$/.exec(name);
  return match ? { prefix: match[1], number: Number(match[2]) } : null;
}

export function classRanges(names: readonly string[]): string {
  const parts: string[] = [];
  let i = 0;
  while (i < names.length) {
    const start = numbered(names[i]);
    let end = i;
    while (start && end + 1 < names.length) {
      const next = numbered(names[end + 1]);
      if (!next || next.prefix !== start.prefix || next.number !== start.number + (end + 1 - i)) break;
      end++;
    }
    if (end - i >= 2) parts.push(`${names[i]}–${names[end]}`);
    else for (let k = i; k <= end; k++) parts.push(names[k]);
    i = end + 1;
  }
  return parts.join(", ");
}

// The text split at the ", " nearest its middle, for two lines.
export function twoLines(text: string): [string, string] {
  const cuts: number[] = [];
  for (let at = text.indexOf(", "); at >= 0; at = text.indexOf(", ", at + 1)) cuts.push(at);
  if (cuts.length === 0) return [text, ""];
  const middle = text.length / 2;
  const cut = cuts.reduce((best, at) => (Math.abs(at - middle) < Math.abs(best - middle) ? at : best));
  return [text.slice(0, cut + 1), text.slice(cut + 2)];
}
