// Teachers in Vietnamese order: the file lists them in SQLite's byte order
// ("Bình" before "Ánh", "Tuyết" before "Tâm"); every answer the store takes
// puts them in the order of Vietnamese collation, which the teachers page,
// the PCGD side list and the pickers all follow.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import TeachersPage from "../../../src/pages/teachers/TeachersPage";
import { sideEntries } from "../../../src/pages/assignments/assignmentRules";
import { appStore } from "../../../src/store";
import { makeProject } from "../../fakeBridge";
import { teacher } from "../../fixtures";
import { container, draw, mountContainer, unmountContainer } from "../../helpers/dom";

beforeEach(mountContainer);
afterEach(() => {
  unmountContainer();
  appStore.setState({ project: null, toast: null });
});

// As SQLite's ORDER BY first_name answers them.
const BYTE_ORDER: [string, string, string][] = [
  ["GV1", "Trần", "Bình"],
  ["GV2", "Lê", "Tuyết"],
  ["GV3", "Phạm", "Tâm"],
  ["GV4", "Nguyễn", "Ánh"],
  ["GV5", "Võ", "Đức"],
  ["GV6", "Hồ", "Dũng"],
];

describe("teachers in Vietnamese order", () => {
  it("the teachers page and the PCGD teacher list read Ánh, Bình, Dũng, Đức, Tâm, Tuyết", () => {
    appStore.getState().setProject(makeProject({ filePath: "/tmp/a.qvt", teachers: BYTE_ORDER.map(([code, lastName, firstName], i) => teacher(i + 1, { code, lastName, firstName })) }));
    draw(<TeachersPage />);
    const rows = [...container.querySelectorAll("[data-teacher-row]")].map((r) => r.getAttribute("data-teacher-row"));
    expect(rows).toEqual(["GV4", "GV1", "GV6", "GV5", "GV3", "GV2"]);
    const side = sideEntries(appStore.getState().project!, "teacher", "").map((e) => e.label);
    expect(side[0]).toContain("Ánh");
    expect(side[side.length - 1]).toContain("Tuyết");
  });
});
