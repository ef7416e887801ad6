// A fake back end for the tests: answers commands from a table of handlers
// and records every call, the way the shell's bridge would carry them.
import { CommandClient } from "../src/commands/client";
import type { ProjectData, ScheduleSlot } from "../src/commands/generated";
import { project, schoolInfo } from "./fixtures/records";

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

// A small project of a six-day upper-secondary school; fields not given
// are empty.  Built on the one project factory of the record fixtures.
export function makeProject(over: Partial<ProjectData> = {}): ProjectData {
  return project({
    filePath: "/tmp/Truong.qvt",
    schoolInfo: schoolInfo({
      name: "Trường THPT Nguyễn Du",
      level: "thpt",
      schoolYear: "2026-2027",
      effectiveDate: "2026-09-05",
      timetableNumber: "1",
      hasAfternoon: true,
      hasEvening: false,
      eveningPeriods: 3,
      periodTimes: {},
      levelPeriodTimes: {},
    }),
    activeScenarioId: 1,
    ...over,
  });
}
