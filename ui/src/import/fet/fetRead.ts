// Reading a FET timetable file: its subjects, teachers, student years and
// groups, rooms and activities, turned into records of this program and
// raw assignment entries.  The XML parser is passed in (the web view's
// DOMParser in the window, a DOM implementation under Node), so this file
// needs neither a page nor a browser.
//
// A file with a document type declaration that carries anything (an
// internal subset, an outside DTD) or with entity declarations is refused
// before parsing: such constructs can expand into huge texts or pull in
// outside files, and a FET file has no use for them.  XInclude elements are
// refused for the same reason.  The bare "<!DOCTYPE FET>" that older FET
// versions write declares nothing and is read.
import type { Room, SchoolClass, Subject, Teacher } from "../../commands/generated";

export interface XmlParser {
  parseFromString(text: string, type: "application/xml" | "text/xml"): Document;
}

export const FET_NOTE = "Nhập từ FET XML";
export const INVALID_XML = "Tệp XML không hợp lệ: ";
const UNSAFE_XML = "tệp có khai báo DOCTYPE, ENTITY hoặc XInclude; những cấu trúc này không được hỗ trợ vì có thể mở rộng nội dung hoặc đọc tệp bên ngoài.";
const XINCLUDE_NS = "http://www.w3.org/2001/XInclude";

// One students set taught one subject by one teacher (or none) for the
// activity's whole duration.
export interface FetRawEntry {
  // Position of the activity in the file, from 0: what the summary counts.
  activity: number;
  students: string;
  subject: string;
  teacher: string | null;
  duration: number;
}

export interface FetData {
  subjects: Subject[];
  teachers: Teacher[];
  classes: SchoolClass[];
  rooms: Room[];
  entries: FetRawEntry[];
  // Activities left out while reading: switched off, or without subject
  // or students.
  inactiveActivities: number;
  incompleteActivities: number;
}

export type FetReadResult = { ok: true; data: FetData } | { ok: false; error: string };

function elementChildren(parent: Element, name: string): Element[] {
  return Array.from(parent.children).filter((child) => child.localName === name);
}

function firstElement(doc: Document, name: string): Element | null {
  return doc.getElementsByTagName(name)[0] ?? null;
}

// The trimmed texts of the elements of that name inside `element`.  FET
// writes them as direct children, which one walk over the children finds;
// only when there is none there is the whole subtree searched.
function namedTexts(element: Element, name: string): string[] {
  const direct = Array.from(element.children).filter((child) => child.localName === name);
  const found = direct.length > 0 ? direct : Array.from(element.getElementsByTagName(name));
  return found.map((e) => e.textContent?.trim() ?? "");
}

// The trimmed text of the first element of that name inside `element`.
function childText(element: Element, name: string): string {
  return namedTexts(element, name)[0] ?? "";
}

function allTexts(element: Element, name: string): string[] {
  return namedTexts(element, name).filter((t) => t !== "");
}

function positiveNumber(text: string, fallback: number): number {
  const value = Number(text);
  return text !== "" && Number.isFinite(value) && value > 0 ? value : fallback;
}

// The lists are children of the root element in a FET file; a search of
// the whole document is the fallback (and much slower in a script's DOM).
function listItems(doc: Document, list: string, item: string): Element[] {
  const root = doc.documentElement;
  const parent = (root ? elementChildren(root, list)[0] : undefined) ?? firstElement(doc, list);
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

function subjectOf(element: Element, position: number): Subject | null {
  const name = childText(element, "Name");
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
  const name = childText(element, "Name");
  if (!name) return null;
  const words = name.split(/\s+/).filter((w) => w !== "");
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

function classRecord(name: string, grade: number): SchoolClass {
  return {
    id: 0,
    code: name,
    name,
    grade,
    groupId: null,
    sessionMode: "both",
    homeroomTeacherId: null,
    locationId: null,
    defaultRoomId: null,
    note: FET_NOTE,
  };
}

// A year with groups gives a class per named group; a year without groups
// gives one class named after the year.
function classesOfYear(year: Element): SchoolClass[] {
  const yearName = childText(year, "Name");
  const yearDigits = /\d+/.exec(yearName);
  const yearGrade = yearDigits ? Number(yearDigits[0]) : 10;
  const groups = Array.from(year.getElementsByTagName("Group"));
  if (groups.length === 0) return yearName ? [classRecord(yearName, yearGrade)] : [];
  const classes: SchoolClass[] = [];
  for (const group of groups) {
    const name = childText(group, "Name");
    if (!name) continue;
    const leading = /^\d+/.exec(name);
    classes.push(classRecord(name, leading ? Number(leading[0]) : yearGrade));
  }
  return classes;
}

function roomOf(element: Element, position: number): Room | null {
  const name = childText(element, "Name");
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

// The classes a year with groups became, by the year's name in lower
// case: a lesson of the whole year is a lesson of each of them.
function groupsOfYears(years: Element[]): Map<string, string[]> {
  const groups = new Map<string, string[]>();
  for (const year of years) {
    const name = childText(year, "Name");
    const classes = classesOfYear(year);
    if (name && Array.from(year.getElementsByTagName("Group")).length > 0) groups.set(name.toLowerCase(), classes.map((c) => c.name));
  }
  return groups;
}

type ActivityRead = { kind: "inactive" } | { kind: "incomplete" } | { kind: "entries"; entries: FetRawEntry[] };

function readActivity(activity: Element, position: number, yearGroups: Map<string, string[]>): ActivityRead {
  if (childText(activity, "Active").toLowerCase() === "false") return { kind: "inactive" };
  const subject = childText(activity, "Subject");
  const students = allTexts(activity, "Students").flatMap((set) => yearGroups.get(set.toLowerCase()) ?? [set]);
  if (!subject || students.length === 0) return { kind: "incomplete" };
  const duration = positiveNumber(childText(activity, "Duration"), 1);
  const teachers: (string | null)[] = allTexts(activity, "Teacher");
  if (teachers.length === 0) teachers.push(null);
  const entries: FetRawEntry[] = [];
  for (const set of students) for (const teacher of teachers) entries.push({ activity: position, students: set, subject, teacher, duration });
  return { kind: "entries", entries };
}

function built<T>(elements: Element[], make: (element: Element, position: number) => T | null): T[] {
  const records: T[] = [];
  elements.forEach((element, i) => {
    const record = make(element, i + 1);
    if (record) records.push(record);
  });
  return records;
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

  const years = listItems(doc, "Students_List", "Year");
  const yearGroups = groupsOfYears(years);
  const data: FetData = {
    subjects: built(listItems(doc, "Subjects_List", "Subject"), subjectOf),
    teachers: built(listItems(doc, "Teachers_List", "Teacher"), teacherOf),
    classes: years.flatMap(classesOfYear),
    rooms: built(listItems(doc, "Rooms_List", "Room"), roomOf),
    entries: [],
    inactiveActivities: 0,
    incompleteActivities: 0,
  };
  listItems(doc, "Activities_List", "Activity").forEach((activity, position) => {
    const read = readActivity(activity, position, yearGroups);
    if (read.kind === "inactive") data.inactiveActivities += 1;
    else if (read.kind === "incomplete") data.incompleteActivities += 1;
    else data.entries.push(...read.entries);
  });
  return { ok: true, data };
}
