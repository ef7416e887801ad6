// The multi-select picker's choice rules.
import { describe, expect, it } from "vitest";
import { addIds, chipsOf, filterOptions, groupState, toggleGroup, toggleId, type PickerOption } from "../../../src/components/multiSelect";

const options: PickerOption[] = [
  { id: 1, code: "TO", label: "Toán", groupKey: "tn" },
  { id: 2, code: "LI", label: "Vật lý", groupKey: "tn" },
  { id: 3, code: "VA", label: "Ngữ văn", groupKey: "xh" },
  { id: 4, label: "Lịch sử", subLabel: "Xã hội", groupKey: "xh" },
  { id: 5, label: "Tin học" },
  { id: 6, label: "Công nghệ" },
];

describe("multi-select picker", () => {
  it.each([
    ["toan", [1]],
    ["", [1, 2, 3, 4, 5, 6]],
    ["xa hoi", [4]],
    ["va", [2, 3]],
    ["zzz", []],
  ])("search %j keeps %j", (query, ids) => {
    expect(filterOptions(options, query).map((o) => o.id)).toEqual(ids);
  });

  it("select-the-filtered with an empty search chooses every option, order kept", () => {
    expect(addIds([5], filterOptions(options, "").map((o) => o.id))).toEqual([5, 1, 2, 3, 4, 6]);
  });

  it("ticking appends and unticking removes", () => {
    expect(toggleId([3, 1], 2)).toEqual([3, 1, 2]);
    expect(toggleId([3, 1, 2], 1)).toEqual([3, 2]);
  });

  it("a fully chosen group is unchosen as a whole; choices outside it stay", () => {
    expect(groupState(options, "tn", [1, 2, 5])).toBe("all");
    expect(toggleGroup(options, "tn", [1, 2, 5])).toEqual([5]);
    expect(groupState(options, "tn", [2])).toBe("some");
    expect(toggleGroup(options, "tn", [5, 2])).toEqual([5, 2, 1]);
    expect(groupState(options, "xh", [])).toBe("none");
  });

  it("shows at most four chips and counts the others", () => {
    const { chips, more } = chipsOf(options, [6, 5, 4, 3, 2, 1]);
    expect(chips.map((c) => c.id)).toEqual([6, 5, 4, 3]);
    expect(more).toBe(2);
  });
});
