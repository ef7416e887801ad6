// The key of a cell and of a session: the text the grids' data-* attributes
// carry (the end-to-end suites select cells by it), and back.
import { describe, expect, it } from "vitest";
import { cellKey, cellOfKey, sessionKey, sessionOfKey } from "../../src/lib/cellKey";

describe("cell keys", () => {
  it.each([
    [0, 0, 0, "0-0-0"],
    [1, 0, 2, "1-0-2"],
    [5, 2, 11, "5-2-11"],
  ])("day %i, session %i, period %i is %s and back", (day, session, period, key) => {
    expect(cellKey(day, session, period)).toBe(key);
    expect(cellOfKey(key)).toEqual({ day, session, period });
  });

  it.each([
    [0, 1, "0-1"],
    [4, 2, "4-2"],
  ])("day %i, session %i is %s and back", (day, session, key) => {
    expect(sessionKey(day, session)).toBe(key);
    expect(sessionOfKey(key)).toEqual({ day, session });
  });

});
