// pcgd_doubles_duplicates.cpp - double-period requests that cannot be met,
// and assignments given twice.
//
// A lesson of p periods a week can form at most p / 2 double periods, and
// two lessons of the same subject never pair with each other (each has its
// own teacher and room), so a class's capacity is the sum of the halves.
// The per-class findings of one constraint come in class-list order.
#include <map>
#include <tuple>
#include <unordered_set>

#include "message_text.hpp"
#include "pcgd_run.hpp"

namespace kestrova::diagnostics {
namespace {

struct DoubleCapacity {
  uint16_t periods = 0;
  uint16_t capacity = 0;
};

// Sessions the school holds in a week; 1 a day when it holds none.
uint8_t school_sessions_per_week(const SchoolInfo& school) {
  uint32_t per_day = uint32_t{school.has_morning} + school.has_afternoon + school.has_evening;
  if (per_day == 0) per_day = 1;
  const uint32_t sessions = per_day * school.days_per_week;
  return sessions > 255 ? uint8_t{255} : static_cast<uint8_t>(sessions);
}

// The lessons of each subject with periods, so that each constraint reads
// only its own subject's lessons.
struct LessonsBySubject {
  std::unordered_map<int64_t, std::vector<const Assignment*>> assignments;
  std::unordered_map<int64_t, std::vector<const CombinedAssignment*>> combined;

  explicit LessonsBySubject(const ProjectData& project) {
    for (const Assignment& assignment : project.assignments)
      if (assignment.periods_per_week > 0) assignments[assignment.subject_id].push_back(&assignment);
    for (const CombinedAssignment& lesson : project.combined_assignments) {
      if (lesson.periods_per_week == 0) continue;
      std::unordered_set<int64_t> subjects;
      for (const CombinedAssignmentItem& item : lesson.items)
        if (subjects.insert(item.subject_id).second) combined[item.subject_id].push_back(&lesson);
    }
  }
};

void check_constraint(PcgdRun& run, const LessonsBySubject& lessons, const SubjectConstraint& constraint,
                      uint8_t sessions_per_week) {
  const uint8_t requested = constraint.double_period_sessions;
  const std::string subject = run.subject_name(constraint.subject_id);
  if (requested > sessions_per_week) {
    run.raise(
        kError, "Tiết đôi vượt số buổi",
        fill_message("Môn {} đặt {} buổi tiết đôi/tuần vượt tổng số buổi học của trường ({} buổi/tuần).",
                     {subject, requested, sessions_per_week}),
        "subject_constraint", constraint.id);
  }

  std::unordered_map<int64_t, DoubleCapacity> by_class;
  if (auto found = lessons.assignments.find(constraint.subject_id); found != lessons.assignments.end()) {
    for (const Assignment* assignment : found->second) {
      DoubleCapacity& entry = by_class[assignment->class_id];
      add_capped(entry.periods, assignment->periods_per_week);
      add_capped(entry.capacity, assignment->periods_per_week / 2);
    }
  }
  if (auto found = lessons.combined.find(constraint.subject_id); found != lessons.combined.end()) {
    for (const CombinedAssignment* lesson : found->second) {
      std::unordered_set<int64_t> classes;
      for (const CombinedAssignmentItem& item : lesson->items) {
        if (item.subject_id != constraint.subject_id || !classes.insert(item.class_id).second) continue;
        DoubleCapacity& entry = by_class[item.class_id];
        add_capped(entry.periods, lesson->periods_per_week);
        add_capped(entry.capacity, lesson->periods_per_week / 2);
      }
    }
  }
  if (by_class.empty()) return;

  std::unordered_set<int64_t> visited;
  for (const SchoolClass& listed : run.project.classes) {
    if (!visited.insert(listed.id).second) continue;
    auto entry = by_class.find(listed.id);
    if (entry == by_class.end()) continue;
    const SchoolClass& school_class = *run.class_by_id.at(listed.id);
    if (constraint.class_id && *constraint.class_id != school_class.id) continue;
    if (constraint.class_group_id && school_class.group_id != constraint.class_group_id) continue;
    if (entry->second.capacity >= requested) continue;
    run.raise(
        kError, "Tiết đôi không khả dụng",
        fill_message("Lớp {} - môn {} có {} tiết/tuần nhưng theo từng phân công GV chỉ ghép được tối đa {} "
                     "buổi tiết đôi (đang yêu cầu {} buổi).",
                     {school_class.name, subject, entry->second.periods, entry->second.capacity, requested}),
        "subject_constraint", constraint.id);
  }
}

}  // namespace

void check_double_periods(PcgdRun& run) {
  const uint8_t sessions_per_week = school_sessions_per_week(run.school);
  std::optional<LessonsBySubject> lessons;
  for (const SubjectConstraint& constraint : run.project.subject_constraints) {
    if (constraint.double_period_sessions == 0) continue;
    if (!lessons) lessons.emplace(run.project);
    check_constraint(run, *lessons, constraint, sessions_per_week);
  }
}

void check_duplicate_assignments(PcgdRun& run) {
  // Two assignments without a teacher share the teacher part of the key; a
  // teacher id counts as stored, whether or not the teacher exists.
  using Key = std::tuple<int64_t, int64_t, bool, int64_t>;
  std::map<Key, int64_t> latest_by_key;
  for (const Assignment& assignment : run.project.assignments) {
    const Key key{assignment.class_id, assignment.subject_id, assignment.teacher_id.has_value(),
                  assignment.teacher_id.value_or(0)};
    auto [slot, inserted] = latest_by_key.try_emplace(key, assignment.id);
    if (inserted) continue;
    const int64_t earlier = slot->second;
    slot->second = assignment.id;

    std::string teacher_label = "Chưa gán";
    if (assignment.teacher_id) {
      auto teacher = run.teacher_by_id.find(*assignment.teacher_id);
      if (teacher != run.teacher_by_id.end()) teacher_label = teacher->second->short_name;
    }
    run.raise(kWarning, "Trùng phân công",
              fill_message("Phân công trùng lặp cho lớp {} - môn {} - GV {} (ID {} và {}).",
                           {run.class_name(assignment.class_id), run.subject_name(assignment.subject_id),
                            teacher_label, earlier, assignment.id}),
              "assignment", assignment.id);
  }
}

}  // namespace kestrova::diagnostics
