// A fake back end for the tests: answers commands from a table of handlers
// and records every call, the way the shell's bridge would carry them.
import { CommandClient } from "../src/commands/client";
import type { ProjectData, ScheduleSlot } from "../src/commands/generated";

export interface RecordedCall {
  name: string;
  args: Record<string, unknown>;
}

export type Handler = (args: Record<string, unknown>) => unknown | Promise<unknown>;

export class FakeBridge {
  calls: RecordedCall[] = [];
  handlers = new Map<string, Handler>();

  on(name: string, handler: Handler): this {
    this.handlers.set(name, handler);
    return this;
  }

  invoke = async (name: string, args: Record<string, unknown>): Promise<unknown> => {
    // A copy of what crosses the bridge: JSON text, as the shell gets it.
    this.calls.push({ name, args: JSON.parse(JSON.stringify(args, (_k, v) => (v === undefined ? null : v))) });
    const handler = this.handlers.get(name);
    if (!handler) throw `Lệnh ${name} chưa được hỗ trợ.`;
    return handler(args);
  };

  client(inShell = true): CommandClient {
    return new CommandClient(this.invoke, () => inShell);
  }

  namesCalled(): string[] {
    return this.calls.map((call) => call.name);
  }
}

export function slot(id: number, day = 0, period = 0): ScheduleSlot {
  return { id, scenarioId: 1, assignmentId: 1, combinedId: null, day, session: 0, period, roomId: null, isLocked: false, colorTag: null };
}

// A small project; fields not given are empty.
export function makeProject(over: Partial<ProjectData> = {}): ProjectData {
  return {
    filePath: "/tmp/Truong.qvt",
    hasPassword: false,
    notebook: "",
    schoolInfo: {
      name: "Trường THPT Nguyễn Du",
      level: "thpt",
      schoolYear: "2026-2027",
      semester: "Học kỳ 1",
      effectiveDate: "2026-09-05",
      timetableNumber: "1",
      principalName: "",
      daysPerWeek: 6,
      hasMorning: true,
      hasAfternoon: true,
      hasEvening: false,
      morningPeriods: 5,
      afternoonPeriods: 4,
      eveningPeriods: 3,
      morningBreakAfter: 2,
      afternoonBreakAfter: 2,
      periodTimes: {},
      levelPeriodTimes: {},
    },
    grades: [],
    locations: [],
    roomGroups: [],
    rooms: [],
    classGroups: [],
    classes: [],
    teacherGroups: [],
    teachers: [],
    subjectGroups: [],
    subjects: [],
    assignments: [],
    combinedAssignments: [],
    exceptions: [],
    blockedSlots: [],
    teacherConstraints: [],
    subjectConstraints: [],
    subjectGroupConstraints: [],
    concurrentLimits: [],
    scenarios: [],
    activeScenarioId: 1,
    scheduleSlots: [],
    gdptStudents: [],
    gdptRunningClasses: [],
    substitutionLogs: [],
    auditLogs: [],
    coordTeacherBusy: [],
    coordSubjectExceptions: [],
    ...over,
  } as ProjectData;
}
