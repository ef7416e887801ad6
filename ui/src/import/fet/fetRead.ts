// Reading a FET timetable file: its week (days and hours), subjects,
// teachers, student years with their groups and subgroups, rooms,
// activities and constraints, as plain values.  Turning them into this
// program's records against an open project is fetPlan.ts's work; this
// file only reads.  The XML parser is passed in (the web view's DOMParser
// in the window, a DOM implementation under Node), so this file needs
// neither a page nor a browser.
//
// A file with a document type declaration that carries anything (an
// internal subset, an outside DTD) or with entity declarations is refused
// before parsing: such constructs can expand into huge texts or pull in
// outside files, and a FET file has no use for them.  XInclude elements are
// refused for the same reason.  The bare "<!DOCTYPE FET>" that older FET
// versions write declares nothing and is read.  A well-formed XML file
// whose root is not <fet> is refused too: it is some other program's file,
// and reading it would "import" nothing while reporting success.
import type { Room, Subject, Teacher } from "../../commands/generated";

export interface XmlParser {
  parseFromString(text: string, type: "application/xml" | "text/xml"): Document;
}

export const FET_NOTE = "Nhập từ FET XML";
export const INVALID_XML = "Tệp XML không hợp lệ: ";
const UNSAFE_XML = "tệp có khai báo DOCTYPE, ENTITY hoặc XInclude; những cấu trúc này không được hỗ trợ vì có thể mở rộng nội dung hoặc đọc tệp bên ngoài.";
const XINCLUDE_NS = "http://www.w3.org/2001/XInclude";
export const notFetText = (root: string) => `Tệp này không phải tệp FET: phần tử gốc là <${root}>, không phải <fet>. Không có gì được nhập.`;

// One activity of the file as written.  FET splits a lesson of several
// periods a week into sub-activities that share an Activity_Group_Id (0
// for an activity that stands alone).
export interface FetActivity {
  // Position in the list, from 0.
  position: number;
  id: number;
  groupId: number;
  active: boolean;
  subject: string;
  teachers: string[];
  students: string[];
  duration: number;
}

export interface FetGroup {
  name: string;
  subgroups: string[];
}

export interface FetYear {
  name: string;
  groups: FetGroup[];
}

// A constraint element of the time or space list, read later by kind.
export interface FetConstraint {
  kind: string;
  space: boolean;
  element: Element;
}

export interface FetData {
  // The file's <Mode> ("Official", "Mornings_Afternoons", …), "" when absent.
  mode: string;
  namesakes: Namesakes;
  // The school's name (<Institution_Name>), "" when absent.
  institution: string;
  // Null when the file has no Days_List / Hours_List (the project's week
  // then stays as it is).
  dayNames: string[] | null;
  hourNames: string[] | null;
  subjects: Subject[];
  teachers: Teacher[];
  years: FetYear[];
  rooms: Room[];
  activities: FetActivity[];
  constraints: FetConstraint[];
  // Activities without a subject: nothing to teach.
  incompleteActivities: number;
}

export type FetReadResult = { ok: true; data: FetData } | { ok: false; error: string };

function elementChildren(parent: Element, name: string): Element[] {
  return Array.from(parent.children).filter((child) => child.localName === name);
}

// The trimmed texts of the elements of that name inside `element`.  FET
// writes them as direct children, which one walk over the children finds;
// only when there is none there is the whole subtree searched.
function namedTexts(element: Element, name: string): string[] {
  const direct = elementChildren(element, name);
  const found = direct.length > 0 ? direct : Array.from(element.getElementsByTagName(name));
  return found.map((e) => e.textContent?.trim() ?? "");
}

// The text of the first element of that name inside `element` exactly as
// written: FET tells names apart by every character, blanks and case.
export function rawText(element: Element, name: string): string {
  const direct = elementChildren(element, name);
  const found = direct.length > 0 ? direct : Array.from(element.getElementsByTagName(name));
  return (found[0]?.textContent ?? "").normalize("NFC");
}

function rawTexts(element: Element, name: string): string[] {
  const direct = elementChildren(element, name);
  const found = direct.length > 0 ? direct : Array.from(element.getElementsByTagName(name));
  return found.map((e) => (e.textContent ?? "").normalize("NFC")).filter((t) => t.trim() !== "");
}

// The trimmed text of the first element of that name inside `element`.
export function childText(element: Element, name: string): string {
  return namedTexts(element, name)[0] ?? "";
}

export function allTexts(element: Element, name: string): string[] {
  return namedTexts(element, name).filter((t) => t !== "");
}

export function positiveNumber(text: string, fallback: number): number {
  const value = Number(text);
  return text !== "" && Number.isFinite(value) && value > 0 ? value : fallback;
}

// The lists are children of the root element in a FET file; a search of
// the whole document is the fallback (and much slower in a script's DOM).
function listElement(doc: Document, list: string): Element | null {
  const root = doc.documentElement;
  return (root ? elementChildren(root, list)[0] : undefined) ?? doc.getElementsByTagName(list)[0] ?? null;
}

function listItems(doc: Document, list: string, item: string): Element[] {
  const parent = listElement(doc, list);
  return parent ? elementChildren(parent, item) : [];
}

function parseError(doc: Document): string | null {
  const error = doc.getElementsByTagName("parsererror")[0];
  if (!error) return null;
  return (error.textContent ?? "").trim().replace(/\s+/g, " ") || "parsererror";
}

const PLAIN_DOCTYPE = /^<!DOCTYPE\s+FET\s*>$/i;

function hasUnsafeConstruct(text: string): boolean {
  if (/<!ENTITY/i.test(text)) return true;
  for (const match of text.matchAll(/<!DOCTYPE[^>]*>?/gi)) if (!PLAIN_DOCTYPE.test(match[0])) return true;
  return false;
}

function isPlainDoctype(doctype: DocumentType | null): boolean {
  return doctype === null || (doctype.name.toLowerCase() === "fet" && !doctype.publicId && !doctype.systemId);
}

// Blanks inside a name are collapsed ("Reena  P C" is "Reena P C"), the
// way the name is matched wherever the file uses it.
const tidy = (text: string) => text.trim().replace(/\s+/g, " ");

function subjectOf(element: Element, position: number): Subject | null {
  const name = tidy(childText(element, "Name"));
  if (!name) return null;
  return {
    id: 0,
    code: childText(element, "Code") || `MON${position}`,
    name,
    shortName: name.slice(0, 12),
    groupId: null,
    color: "#6366f1",
    requiresRoomId: null,
    requiresRoomGroupId: null,
    category: "bat_buoc",
    difficulty: 2,
    standardPeriods: {},
    maxPeriodsPerSessionByGrade: {},
    standardNotesByGrade: {},
    note: FET_NOTE,
  };
}

function teacherOf(element: Element, position: number): Teacher | null {
  const name = tidy(childText(element, "Name"));
  if (!name) return null;
  const words = name.split(" ");
  const firstName = words[words.length - 1] ?? name;
  return {
    id: 0,
    code: childText(element, "Code") || `GV${String(position).padStart(2, "0")}`,
    lastName: words.slice(0, -1).join(" "),
    firstName,
    shortName: firstName,
    groupId: null,
    email: "",
    phone: "",
    zaloId: "",
    quotaPeriods: positiveNumber(childText(element, "Target_Number_of_Hours"), 17),
    concurrentDutyPeriods: 0,
    employmentType: "co_huu",
    note: FET_NOTE,
  };
}

function roomOf(element: Element, position: number): Room | null {
  const name = tidy(childText(element, "Name"));
  if (!name) return null;
  return {
    id: 0,
    code: childText(element, "Code") || `P${position}`,
    name,
    groupId: null,
    locationId: null,
    capacity: positiveNumber(childText(element, "Capacity"), 45),
    isSubjectRoom: true,
    note: FET_NOTE,
  };
}

function yearOf(element: Element): FetYear {
  const groups = Array.from(element.getElementsByTagName("Group")).map((group) => ({
    name: tidy(childText(group, "Name")),
    subgroups: Array.from(group.getElementsByTagName("Subgroup"))
      .map((subgroup) => tidy(childText(subgroup, "Name")))
      .filter((name) => name !== ""),
  }));
  return { name: tidy(childText(element, "Name")), groups: groups.filter((group) => group.name !== "") };
}

// Names of the subjects and teachers lists as the file writes them, and
// the name each is imported under.  Two that differ only in case or blanks
// ("Toán" and "toán", "Lan" and "Lan ") are two subjects or teachers in
// FET; matched here without case and blanks they would merge silently, so
// the second gets a name of its own ("toán (2)"), as classes do.
export interface Namesakes {
  subjects: Map<string, string>;
  teachers: Map<string, string>;
  renamed: string[];
}

const looseKey = (text: string) => tidy(text.normalize("NFC")).toLowerCase();

function separate(raws: readonly string[], rename: (i: number, name: string) => void, into: Map<string, string>, renamed: string[]) {
  const firstRaw = new Map<string, string>();
  const taken = new Set(raws.map(looseKey));
  raws.forEach((raw, i) => {
    const key = looseKey(raw);
    if (key === "" || into.has(raw)) return;
    const first = firstRaw.get(key);
    if (first === undefined || first === raw) {
      firstRaw.set(key, raw);
      into.set(raw, tidy(raw));
      return;
    }
    let name = tidy(raw);
    for (let n = 2; taken.has(looseKey(name)); n++) name = `${tidy(raw)} (${n})`;
    taken.add(looseKey(name));
    into.set(raw, name);
    rename(i, name);
    renamed.push(`"${raw}" → ${name}`);
  });
}

// The name an activity or rule gives, as imported: the list's own entry
// by its exact text first, else the text tidied (matched loosely later).
export function importedName(names: Map<string, string>, raw: string): string {
  return names.get(raw.normalize("NFC")) ?? tidy(raw);
}

function activityOf(element: Element, position: number, namesakes: Namesakes): FetActivity {
  const id = Number(childText(element, "Id"));
  const groupId = Number(childText(element, "Activity_Group_Id"));
  return {
    position,
    id: Number.isInteger(id) && id > 0 ? id : position + 1,
    groupId: Number.isInteger(groupId) && groupId > 0 ? groupId : 0,
    active: childText(element, "Active").toLowerCase() !== "false",
    subject: importedName(namesakes.subjects, rawText(element, "Subject")),
    teachers: rawTexts(element, "Teacher").map((t) => importedName(namesakes.teachers, t)),
    students: allTexts(element, "Students").map(tidy),
    duration: positiveNumber(childText(element, "Duration"), 1),
  };
}

function built<T>(elements: Element[], make: (element: Element, position: number) => T | null): T[] {
  const records: T[] = [];
  elements.forEach((element, i) => {
    const record = make(element, i + 1);
    if (record) records.push(record);
  });
  return records;
}

// The names of a Days_List or Hours_List: each item's Name, or its own
// text in files that write the name bare.
function weekNames(doc: Document, list: string, item: string): string[] | null {
  const parent = listElement(doc, list);
  if (!parent) return null;
  const names = elementChildren(parent, item).map((e) => tidy(childText(e, "Name") || (e.children.length === 0 ? (e.textContent ?? "") : "")));
  if (names.length > 0) return names;
  // A list that only counts its items names them by number.
  const count = Number(childText(parent, `Number_of_${item}s`));
  return Number.isInteger(count) && count > 0 ? Array.from({ length: count }, (_, i) => String(i + 1)) : null;
}

function constraintsOf(doc: Document): FetConstraint[] {
  const read = (list: string, space: boolean) => {
    const parent = listElement(doc, list);
    return parent ? Array.from(parent.children).map((element) => ({ kind: element.localName, space, element })) : [];
  };
  return [...read("Time_Constraints_List", false), ...read("Space_Constraints_List", true)];
}

export function readFetText(text: string, parser: XmlParser): FetReadResult {
  if (hasUnsafeConstruct(text)) return { ok: false, error: INVALID_XML + UNSAFE_XML };
  let doc: Document;
  try {
    doc = parser.parseFromString(text, "application/xml");
  } catch (error) {
    return { ok: false, error: INVALID_XML + String(error instanceof Error ? error.message : error).slice(0, 120) };
  }
  const message = parseError(doc);
  if (message !== null) return { ok: false, error: INVALID_XML + message.slice(0, 120) };
  if (!isPlainDoctype(doc.doctype) || doc.getElementsByTagNameNS(XINCLUDE_NS, "*").length > 0) return { ok: false, error: INVALID_XML + UNSAFE_XML };
  const root = doc.documentElement;
  if (!root || root.localName.toLowerCase() !== "fet") return { ok: false, error: notFetText(root?.localName ?? "") };

  const namesakes: Namesakes = { subjects: new Map(), teachers: new Map(), renamed: [] };
  const subjectElements = listItems(doc, "Subjects_List", "Subject").filter((e) => tidy(childText(e, "Name")) !== "");
  const subjects = built(listItems(doc, "Subjects_List", "Subject"), subjectOf);
  separate(subjectElements.map((e) => rawText(e, "Name")), (i, name) => (subjects[i] = { ...subjects[i], name, shortName: name.slice(0, 12) }), namesakes.subjects, namesakes.renamed);
  const teacherElements = listItems(doc, "Teachers_List", "Teacher").filter((e) => tidy(childText(e, "Name")) !== "");
  const teachers = built(listItems(doc, "Teachers_List", "Teacher"), teacherOf);
  separate(
    teacherElements.map((e) => rawText(e, "Name")),
    (i, name) => {
      const suffix = name.slice(tidy(rawText(teacherElements[i], "Name")).length);
      teachers[i] = { ...teachers[i], firstName: teachers[i].firstName + suffix, shortName: teachers[i].shortName + suffix };
    },
    namesakes.teachers,
    namesakes.renamed,
  );
  const activities = listItems(doc, "Activities_List", "Activity").map((element, position) => activityOf(element, position, namesakes));
  const complete = activities.filter((a) => a.subject !== "");
  return {
    ok: true,
    data: {
      mode: childText(root, "Mode"),
      institution: tidy(elementChildren(root, "Institution_Name")[0]?.textContent ?? ""),
      dayNames: weekNames(doc, "Days_List", "Day"),
      hourNames: weekNames(doc, "Hours_List", "Hour"),
      subjects,
      teachers,
      namesakes,
      years: listItems(doc, "Students_List", "Year").map(yearOf),
      rooms: built(listItems(doc, "Rooms_List", "Room"), roomOf),
      activities: complete,
      constraints: constraintsOf(doc),
      incompleteActivities: activities.length - complete.length,
    },
  };
}
