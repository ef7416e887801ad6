// The posts of one exam slot, built the same way by the slot editor and by
// the schedule template reader: per room a GT1 post and, with two
// invigilators, a GT2 post; then the hallway posts; then the standbys; and
// an IT post last when the slot has a computer room.  Posts are numbered
// from 0 in that order, which is the order every output lists them in.
import type { ExamSlotPosition, ProjectData, Room } from "../../commands/generated";
import { roomDisplayName } from "./examFormat";

export interface PostRoom {
  roomId: number | null;
  label: string;
  classId: number | null;
}

export interface PositionPlan {
  rooms: readonly PostRoom[];
  proctorsPerRoom: number;
  hallwayLabels: readonly string[];
  standbyCount: number;
  itTech: boolean;
}

export const IT_TECH_LABEL = "Trực kỹ thuật phòng máy";

export function buildSlotPositions(plan: PositionPlan, slotId = 0): ExamSlotPosition[] {
  const positions: ExamSlotPosition[] = [];
  const add = (positionType: string, label: string, roomId: number | null = null, classId: number | null = null) =>
    positions.push({ id: 0, slotId, positionType, roomId, classId, label, sortOrder: positions.length });
  for (const room of plan.rooms) {
    add("gt1", room.label, room.roomId, room.classId);
    if (plan.proctorsPerRoom >= 2) add("gt2", room.label, room.roomId, room.classId);
  }
  for (const label of plan.hallwayLabels) add("hallway", label);
  for (let i = 1; i <= plan.standbyCount; i++) add("standby", `Dự phòng ${i}`);
  if (plan.itTech) add("it_tech", IT_TECH_LABEL);
  return positions;
}

// A project room as a post: its display name, and the class that has it as
// its own room (for the rule against invigilating one's homeroom class).
export function postRoom(room: Room, project: Pick<ProjectData, "classes">): PostRoom {
  return {
    roomId: room.id,
    label: roomDisplayName(room, project.classes),
    classId: project.classes.find((c) => c.defaultRoomId === room.id)?.id ?? null,
  };
}

// Hallway labels as typed: split on ";" and line breaks, trimmed, empty
// ones dropped.
export function splitHallwayLabels(text: string): string[] {
  return text
    .split(/[;\r\n]/)
    .map((label) => label.trim())
    .filter((label) => label !== "");
}
