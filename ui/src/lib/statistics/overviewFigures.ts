// The school totals at the head of the statistics overview: how much of the
// planned week is placed, the sizes of the lists, and the teachers' gaps.
import type { ProjectData } from "../../commands/generated";
import { percentText } from "../timetable/completeness";
import { placementFacts } from "../schoolFacts";
import { shownRate } from "../timetable/completeness";
import type { TeacherLoad } from "./teacherLoad";

export interface OverviewFigures {
  placedSlots: number;
  plannedPeriods: number;
  placedRate: number;
  classes: number;
  classGroups: number;
  teachers: number;
  teacherGroups: number;
  rooms: number;
  roomGroups: number;
  teacherGaps: number;
  teachersWithGaps: number;
}

export function overviewFigures(project: ProjectData, loads: TeacherLoad[]): OverviewFigures {
  // The back end's count: each lesson up to its own periods.
  const placement = placementFacts(project);
  return {
    placedSlots: placement.placedPeriods,
    plannedPeriods: placement.requiredPeriods,
    placedRate: shownRate(placement.placementRate),
    classes: project.classes.length,
    classGroups: project.classGroups.length,
    teachers: project.teachers.length,
    teacherGroups: project.teacherGroups.length,
    rooms: project.rooms.length,
    roomGroups: project.roomGroups.length,
    teacherGaps: loads.reduce((sum, l) => sum + l.gaps, 0),
    teachersWithGaps: loads.filter((l) => l.gaps > 0).length,
  };
}

// One decimal always, so 50 reads "50.0"; "100.0" only when every required
// period is placed.
export function rateText(rate: number): string {
  return percentText(rate);
}
