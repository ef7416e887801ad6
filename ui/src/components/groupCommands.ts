// The commands behind the group editor on the four data pages that sort
// records into groups (classes, rooms, subjects, teachers).  The kinds
// differ only in their words, the table of their groups, the question asked
// before a group goes, and how a group record is written; the notices
// follow from the words.
import { client } from "../commands/client";
import type { ProjectData } from "../commands/generated";
import { withFallout } from "../lib/deletionFallout";
import { appStore } from "../store";
import type { GroupMembersEditorProps } from "./GroupMembersEditor";
import type { PendingConfirm, ProjectCommand } from "./useProjectCommand";

export type GroupKind = "classes" | "rooms" | "subjects" | "teachers";

interface GroupKindWords {
  groupWord: string;
  memberWord: string;
  groupTable: string;
  deleteTitle: string;
  deleteMessage: string;
}

export const GROUP_KINDS: Record<GroupKind, GroupKindWords> = {
  classes: {
    groupWord: "nhóm lớp học",
    memberWord: "lớp học",
    groupTable: "class_groups",
    deleteTitle: "Xóa nhóm lớp",
    deleteMessage: "Bạn có chắc muốn xóa nhóm lớp này? Các dữ liệu PCGD và lịch liên quan có thể bị ảnh hưởng.",
  },
  rooms: {
    groupWord: "nhóm phòng học",
    memberWord: "phòng học",
    groupTable: "room_groups",
    deleteTitle: "Xóa nhóm phòng",
    deleteMessage: "Bạn có chắc muốn xóa nhóm phòng này? Các liên kết tham chiếu đến nhóm phòng sẽ được gỡ bỏ.",
  },
  subjects: {
    groupWord: "nhóm môn học",
    memberWord: "môn học",
    groupTable: "subject_groups",
    deleteTitle: "Xóa nhóm môn học",
    deleteMessage: "Bạn có chắc muốn xóa nhóm môn học này? Các dữ liệu PCGD, lịch học và ràng buộc liên quan có thể bị ảnh hưởng.",
  },
  teachers: {
    groupWord: "nhóm giáo viên",
    memberWord: "giáo viên",
    groupTable: "teacher_groups",
    deleteTitle: "Xóa tổ chuyên môn",
    deleteMessage: "Bạn có chắc muốn xóa tổ chuyên môn này? Các PCGD và ràng buộc liên quan sẽ được cập nhật tương ứng.",
  },
};

// `saveGroup` writes a group (id 0 adds one); it answers null when the
// group to rename is no longer there.
export function groupEditorCommands(
  kind: GroupKind,
  saveGroup: (id: number, name: string, note: string) => (() => Promise<ProjectData>) | null,
  apply: ProjectCommand,
  ask: (confirm: PendingConfirm) => void,
): Omit<GroupMembersEditorProps, "groups" | "members"> {
  const words = GROUP_KINDS[kind];
  return {
    groupWord: words.groupWord,
    memberWord: words.memberWord,
    onCreate: (name, note) => {
      const work = saveGroup(0, name, note);
      return work ? apply(work, `Đã thêm ${words.groupWord}.`) : false;
    },
    onUpdate: (id, name, note) => {
      const work = saveGroup(id, name, note);
      return work ? apply(work, `Đã cập nhật ${words.groupWord}.`) : false;
    },
    onDelete: (id) =>
      ask({
        title: words.deleteTitle,
        message: withFallout(words.deleteMessage, appStore.getState().project, words.groupTable, id),
        run: () => apply(() => client.deleteEntity(words.groupTable, id), "Đã xóa."),
      }),
    onSaveMembers: (groupId, ids) => apply(() => client.assignGroupMembers(kind, groupId, ids), `Đã cập nhật ${ids.length} ${words.memberWord} vào nhóm.`),
  };
}
