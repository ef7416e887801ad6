// The words of one request line as the assistant's parser reads them.
//
// Each token keeps the word as typed (lower case, composed) next to its
// accent-free form, because the two readings of a bare-letter word differ:
// "Thu" is a teacher, "thứ" a day word, "Sang" a teacher, "sáng" the
// morning.  Rules are written against `norm`, the accent-free form with a
// few planner abbreviations spelled out ("ko" is "không").  Punctuation is
// kept as one-character tokens, since "thứ 2, 4, 6" and "tiết 1-3" carry
// their meaning in it.
import { foldAccents } from "../../lib/text";

export interface Token {
  // As typed: lower case, NFC.
  raw: string;
  // Accent-free, "đ" as "d".
  fold: string;
  // `fold` with abbreviations spelled out; what the rules test.
  norm: string;
  isWord: boolean;
  // The typed word carries Vietnamese marks (or "đ"): its spelling is
  // then meant exactly.
  accented: boolean;
  // Where the word stands in the (NFC) line.
  offset: number;
}

const ABBREVIATIONS: Record<string, string> = {
  ko: "khong",
  k: "khong",
  kg: "khong",
  khg: "khong",
  hok: "khong",
  hong: "khong",
};

// "t3", "thu3", "tiet2" are written without a space often enough that the
// day or period number is split off; other letter-digit words ("T01",
// "6A1", "TIN1") stay one word because they are codes.
const GLUED_NUMBER = /^(t|thu|tiet)([0-9])$/;

function makeToken(raw: string, offset: number): Token {
  const fold = foldAccents(raw);
  const isWord = /^[\p{L}\p{N}]+$/u.test(raw);
  return { raw, fold, norm: ABBREVIATIONS[fold] ?? fold, isWord, accented: isWord && fold !== raw, offset };
}

export function tokenize(text: string): Token[] {
  const tokens: Token[] = [];
  const lower = text.normalize("NFC").toLowerCase();
  for (const match of lower.matchAll(/[\p{L}\p{N}\p{M}]+|[^\s\p{L}\p{N}\p{M}]/gu)) {
    const raw = match[0];
    const offset = match.index ?? 0;
    const glued = GLUED_NUMBER.exec(foldAccents(raw));
    if (glued) {
      const split = raw.length - 1;
      tokens.push(makeToken(raw.slice(0, split), offset), makeToken(raw.slice(split), offset + split));
      continue;
    }
    tokens.push(makeToken(raw, offset));
  }
  return tokens;
}

// Where a sequence of words occurs in a line, compared on the accent-free
// form: whole tokens only, so "T01" is not in "T011" and "Lan" not in
// "Lanh".
export function findSequences(tokens: readonly Token[], needle: readonly Token[]): number[] {
  const starts: number[] = [];
  if (needle.length === 0) return starts;
  for (let i = 0; i + needle.length <= tokens.length; i++) {
    let same = true;
    for (let k = 0; k < needle.length && same; k++) same = tokens[i + k].fold === needle[k].fold;
    if (same) starts.push(i);
  }
  return starts;
}

// The line as one text of accent-free words separated by single spaces,
// with the tokens in `hidden` (the words of names already recognised)
// replaced by "_", and the index of the token at each character.  Phrase
// rules run on this text, so a teacher called "Ba" never reads as the
// number in "tối đa ba tiết".
export interface JoinedText {
  text: string;
  tokenAt: number[];
}

export function joinTokens(tokens: readonly Token[], hidden: ReadonlySet<number> = new Set()): JoinedText {
  let text = "";
  const tokenAt: number[] = [];
  tokens.forEach((token, index) => {
    if (index > 0) {
      text += " ";
      tokenAt.push(index);
    }
    const word = hidden.has(index) ? "_" : token.norm;
    text += word;
    for (let k = 0; k < word.length; k++) tokenAt.push(index);
  });
  return { text, tokenAt };
}

// The token indexes covered by a match of a phrase rule on the joined text.
export function tokensOfMatch(joined: JoinedText, start: number, length: number): number[] {
  const covered = new Set<number>();
  for (let c = start; c < start + length; c++) {
    if (joined.text[c] === " ") continue;
    covered.add(joined.tokenAt[c]);
  }
  return [...covered];
}
