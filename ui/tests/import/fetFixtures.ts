// Small FET files for the import tests, written the way FET writes them:
// a week of named days and hours, the lists, activities with ids and
// activity groups, and constraints given as their XML.
export interface FetActivityFixture {
  id: number;
  group?: number;
  subject: string;
  teachers?: string[];
  students?: string[];
  duration?: number;
  active?: boolean;
}

export interface FetFixture {
  days?: string[];
  hours?: string[];
  subjects?: string[];
  teachers?: string[];
  years?: { name: string; groups?: { name: string; subgroups?: string[] }[] }[];
  rooms?: string[];
  activities?: FetActivityFixture[];
  time?: string[];
  space?: string[];
}

const escape = (text: string) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;");
const named = (tag: string, names: string[]) => names.map((n) => `<${tag}><Name>${escape(n)}</Name></${tag}>`).join("\n");

export const VN_DAYS = ["Thứ 2", "Thứ 3", "Thứ 4", "Thứ 5", "Thứ 6", "Thứ 7"];
export const MORNING_HOURS = ["Tiết 1", "Tiết 2", "Tiết 3", "Tiết 4", "Tiết 5"];

export function fetFile(f: FetFixture): string {
  const days = f.days ?? VN_DAYS;
  const hours = f.hours ?? MORNING_HOURS;
  const years = (f.years ?? [])
    .map(
      (y) =>
        `<Year><Name>${escape(y.name)}</Name>${(y.groups ?? [])
          .map((g) => `<Group><Name>${escape(g.name)}</Name>${named("Subgroup", g.subgroups ?? [])}</Group>`)
          .join("")}</Year>`,
    )
    .join("\n");
  const activities = (f.activities ?? [])
    .map(
      (a) =>
        `<Activity>${(a.teachers ?? []).map((t) => `<Teacher>${escape(t)}</Teacher>`).join("")}<Subject>${escape(a.subject)}</Subject>${(a.students ?? [])
          .map((s) => `<Students>${escape(s)}</Students>`)
          .join("")}<Duration>${a.duration ?? 1}</Duration><Id>${a.id}</Id><Activity_Group_Id>${a.group ?? 0}</Activity_Group_Id><Active>${a.active === false ? "false" : "true"}</Active></Activity>`,
    )
    .join("\n");
  return `<?xml version="1.0" encoding="UTF-8"?>
<fet version="6.9.0">
<Institution_Name>Trường thử</Institution_Name>
<Days_List><Number_of_Days>${days.length}</Number_of_Days>${named("Day", days)}</Days_List>
<Hours_List><Number_of_Hours>${hours.length}</Number_of_Hours>${named("Hour", hours)}</Hours_List>
<Subjects_List>${named("Subject", f.subjects ?? [])}</Subjects_List>
<Teachers_List>${named("Teacher", f.teachers ?? [])}</Teachers_List>
<Students_List>${years}</Students_List>
<Rooms_List>${named("Room", f.rooms ?? [])}</Rooms_List>
<Activities_List>${activities}</Activities_List>
<Time_Constraints_List>
<ConstraintBasicCompulsoryTime><Weight_Percentage>100</Weight_Percentage><Active>true</Active></ConstraintBasicCompulsoryTime>
${(f.time ?? []).join("\n")}
</Time_Constraints_List>
<Space_Constraints_List>
<ConstraintBasicCompulsorySpace><Weight_Percentage>100</Weight_Percentage><Active>true</Active></ConstraintBasicCompulsorySpace>
${(f.space ?? []).join("\n")}
</Space_Constraints_List>
</fet>`;
}

const times = (tag: string, cells: [string, string][]) => cells.map(([d, h]) => `<${tag}><Day>${d}</Day><Hour>${h}</Hour></${tag}>`).join("");

export const rule = {
  teacherNotAvailable: (teacher: string, cells: [string, string][], weight = 100) =>
    `<ConstraintTeacherNotAvailableTimes><Weight_Percentage>${weight}</Weight_Percentage><Teacher>${escape(teacher)}</Teacher><Number_of_Not_Available_Times>${cells.length}</Number_of_Not_Available_Times>${times("Not_Available_Time", cells)}<Active>true</Active></ConstraintTeacherNotAvailableTimes>`,
  studentsNotAvailable: (students: string, cells: [string, string][]) =>
    `<ConstraintStudentsSetNotAvailableTimes><Weight_Percentage>100</Weight_Percentage><Students>${escape(students)}</Students><Number_of_Not_Available_Times>${cells.length}</Number_of_Not_Available_Times>${times("Not_Available_Time", cells)}<Active>true</Active></ConstraintStudentsSetNotAvailableTimes>`,
  breakTimes: (cells: [string, string][]) =>
    `<ConstraintBreakTimes><Weight_Percentage>100</Weight_Percentage><Number_of_Break_Times>${cells.length}</Number_of_Break_Times>${times("Break_Time", cells)}<Active>true</Active></ConstraintBreakTimes>`,
  teacherLimit: (kind: string, field: string, value: number, teacher?: string, weight = 100) =>
    `<${kind}><Weight_Percentage>${weight}</Weight_Percentage>${teacher ? `<Teacher_Name>${escape(teacher)}</Teacher_Name>` : ""}<${field}>${value}</${field}><Active>true</Active></${kind}>`,
  startingTime: (activityId: number, day: string, hour: string, weight = 100) =>
    `<ConstraintActivityPreferredStartingTime><Weight_Percentage>${weight}</Weight_Percentage><Activity_Id>${activityId}</Activity_Id><Preferred_Day>${day}</Preferred_Day><Preferred_Hour>${hour}</Preferred_Hour><Permanently_Locked>true</Permanently_Locked><Active>true</Active></ConstraintActivityPreferredStartingTime>`,
  minDays: (ids: number[], minDays: number, weight = 100) =>
    `<ConstraintMinDaysBetweenActivities><Weight_Percentage>${weight}</Weight_Percentage><Consecutive_If_Same_Day>true</Consecutive_If_Same_Day><Number_of_Activities>${ids.length}</Number_of_Activities>${ids.map((i) => `<Activity_Id>${i}</Activity_Id>`).join("")}<MinDays>${minDays}</MinDays><Active>true</Active></ConstraintMinDaysBetweenActivities>`,
  roomNotAvailable: (room: string) =>
    `<ConstraintRoomNotAvailableTimes><Weight_Percentage>100</Weight_Percentage><Room>${escape(room)}</Room><Number_of_Not_Available_Times>0</Number_of_Not_Available_Times><Active>true</Active></ConstraintRoomNotAvailableTimes>`,
};
