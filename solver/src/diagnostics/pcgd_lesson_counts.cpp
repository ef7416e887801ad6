// pcgd_lesson_counts.cpp - the two lesson passes of the assignment check:
// the periods each class, teacher, room and room group is asked for, and
// the lessons that nobody teaches.
//
// A combined lesson is one lesson however many items it has: its periods
// count once for each distinct class, teacher, room and room group that its
// items name, not once per item.
#include <unordered_set>

#include "message_text.hpp"
#include "pcgd_run.hpp"

namespace kestrova::diagnostics {
namespace {

constexpr std::string_view kNoTeacher = "Thiếu giáo viên";

void count_assignment(PcgdRun& run, const Assignment& assignment) {
  const uint8_t periods = assignment.periods_per_week;
  run.total_periods += periods;
  add_capped(run.class_assigned[assignment.class_id], periods);

  if (assignment.teacher_id) {
    add_capped(run.teacher_assigned[*assignment.teacher_id], periods);
    run.teacher_classes[*assignment.teacher_id].insert(assignment.class_id);
  } else if (periods != 0) {
    run.raise(
        kError, kNoTeacher,
        fill_message("Lớp {} - môn {} ({} tiết) chưa phân công giáo viên.",
                     {run.class_name(assignment.class_id), run.subject_name(assignment.subject_id), periods}),
        "assignment", assignment.id);
  }

  // The lesson's own room wins over what its subject asks for; a subject
  // that names a room and a room group sends the demand to the room.
  if (assignment.room_id) {
    add_capped(run.room_demand[*assignment.room_id], periods);
    return;
  }
  auto subject = run.subject_by_id.find(assignment.subject_id);
  if (subject == run.subject_by_id.end()) return;
  if (subject->second->requires_room_id)
    add_capped(run.room_demand[*subject->second->requires_room_id], periods);
  else if (subject->second->requires_room_group_id)
    add_capped(run.room_group_demand[*subject->second->requires_room_group_id], periods);
}

void count_combined_lesson(PcgdRun& run, const CombinedAssignment& lesson) {
  const uint8_t periods = lesson.periods_per_week;
  std::unordered_set<int64_t> classes_seen, teachers_seen, rooms_seen, room_groups_seen;

  if (periods != 0 && lesson.items.empty()) {
    run.raise(kError, kNoTeacher,
              fill_message("Nhóm ghép/tổ hợp '{}' ({} tiết) chưa có lớp và giáo viên phụ trách.",
                           {lesson.name, periods}),
              "combined_assignment", lesson.id);
  }
  if (lesson.room_id) {
    rooms_seen.insert(*lesson.room_id);
    add_capped(run.room_demand[*lesson.room_id], periods);
  }
  run.total_periods += periods;

  for (const CombinedAssignmentItem& item : lesson.items) {
    if (classes_seen.insert(item.class_id).second) add_capped(run.class_combined[item.class_id], periods);

    if (item.teacher_id) {
      if (teachers_seen.insert(*item.teacher_id).second)
        add_capped(run.teacher_combined[*item.teacher_id], periods);
      run.teacher_classes[*item.teacher_id].insert(item.class_id);
    } else if (periods != 0) {
      run.raise(kError, kNoTeacher,
                fill_message(
                    "Nhóm ghép '{}' - lớp {} môn {} ({} tiết) chưa phân công giáo viên.",
                    {lesson.name, run.class_name(item.class_id), run.subject_name(item.subject_id), periods}),
                "combined_assignment", lesson.id);
    }

    std::optional<int64_t> room = item.room_id ? item.room_id : lesson.room_id;
    auto subject = run.subject_by_id.find(item.subject_id);
    const Subject* found = subject == run.subject_by_id.end() ? nullptr : subject->second;
    if (!room && found) room = found->requires_room_id;
    if (room) {
      if (rooms_seen.insert(*room).second) add_capped(run.room_demand[*room], periods);
    } else if (found && found->requires_room_group_id) {
      if (room_groups_seen.insert(*found->requires_room_group_id).second)
        add_capped(run.room_group_demand[*found->requires_room_group_id], periods);
    }
  }
}

}  // namespace

void count_lessons(PcgdRun& run) {
  for (const Assignment& assignment : run.project.assignments) count_assignment(run, assignment);
  for (const CombinedAssignment& lesson : run.project.combined_assignments)
    count_combined_lesson(run, lesson);
}

}  // namespace kestrova::diagnostics
