// validate_pcgd.cpp - the frame of the check of the teaching assignment:
// the shared indexes and calendar tests, the order of the stages and the
// assembly of the report.
#include "kestrova/diagnostics/validate_pcgd.hpp"

#include "kestrova/solver/record_kinds.hpp"
#include "pcgd_run.hpp"

namespace kestrova {
namespace diagnostics {

// The indexes hold addresses of the elements in project's lists, not copies, so those lists must
// not change while the run is in use. When two records share an id, the later one replaces the
// earlier in its index.
PcgdRun::PcgdRun(const ProjectData& data) : project(data), school(data.school_info) {
  for (const SchoolClass& school_class : project.classes) class_by_id[school_class.id] = &school_class;
  for (const Teacher& teacher : project.teachers) teacher_by_id[teacher.id] = &teacher;
  for (const Subject& subject : project.subjects) subject_by_id[subject.id] = &subject;
  for (const GradeInfo& grade : project.grades) grade_by_number[grade.grade_number] = &grade;
  for (const TeacherGroup& group : project.teacher_groups) teacher_group_name_by_id[group.id] = &group.name;
  for (const BlockedSlot& blocked : project.blocked_slots) {
    // A block with any other target type enters none of the three indexes.
    if (blocked.target_type == "class")
      class_blocks[blocked.target_id].push_back(&blocked);
    else if (blocked.target_type == "teacher")
      teacher_blocks[blocked.target_id].push_back(&blocked);
    else if (blocked.target_type == "room")
      room_blocks[blocked.target_id].push_back(&blocked);
  }
}

// Issues are appended, so the report lists them in the order the stages raised them.
void PcgdRun::raise(std::string_view severity, std::string_view category, std::string message,
                    std::optional<std::string_view> entity_type, std::optional<int64_t> entity_id) {
  PcgdIssue issue;
  issue.severity = std::string(severity);
  issue.category = std::string(category);
  issue.message = std::move(message);
  if (entity_type) issue.entity_type = std::string(*entity_type);
  issue.entity_id = entity_id;
  issues.push_back(std::move(issue));
}

// An id without a record gives "?", so a message can still be written about a lesson whose class
// is gone.
std::string PcgdRun::class_name(int64_t id) const {
  auto found = class_by_id.find(id);
  return found == class_by_id.end() ? std::string("?") : found->second->name;
}

std::string PcgdRun::subject_name(int64_t id) const {
  auto found = subject_by_id.find(id);
  return found == subject_by_id.end() ? std::string("?") : found->second->name;
}

// Periods count from 0: with 5 morning periods, 0 to 4 are in the calendar and 5 is not. Only the
// school's own counts are used here, never a grade's.
bool PcgdRun::school_cell_in_calendar(uint8_t day, uint8_t session, uint8_t period) const {
  if (day >= school.days_per_week) return false;
  switch (session) {
    case 0:
      return school.has_morning && period < school.morning_periods;
    case 1:
      return school.has_afternoon && period < school.afternoon_periods;
    case 2:
      return school.has_evening && period < school.evening_periods;
    default:
      return false;
  }
}

// Any session other than 0 or 1 is read as evening, so callers must check the range first. Whether
// the school holds the session is not tested either.
uint8_t PcgdRun::grade_session_periods(uint8_t grade, uint8_t session) const {
  const uint8_t school_count = session == 0   ? school.morning_periods
                               : session == 1 ? school.afternoon_periods
                                              : school.evening_periods;
  auto found = grade_by_number.find(grade);
  if (found == grade_by_number.end()) return school_count;
  const std::optional<uint8_t>& own = session == 0   ? found->second->morning_periods
                                      : session == 1 ? found->second->afternoon_periods
                                                     : found->second->evening_periods;
  // Only an absent count falls back to the school's. With 5 at the school, a grade with 4 gets 4
  // and a grade with an explicit 0 gets 0.
  return own.value_or(school_count);
}

bool PcgdRun::class_cell_in_calendar(const SchoolClass& school_class, uint8_t day, uint8_t session,
                                     uint8_t period) const {
  if (day >= school.days_per_week) return false;
  // The range test comes first because the choices below would take session 3 for evening.
  if (session > 2 || !class_attends_session(school_class.session_mode, session)) return false;
  const bool school_has = session == 0   ? school.has_morning
                          : session == 1 ? school.has_afternoon
                                         : school.has_evening;
  if (!school_has) return false;
  // The grade's count replaces the school's and is not capped by it: with 5 mornings periods at
  // the school and 6 for the grade, period 5 is in the class's calendar though
  // school_cell_in_calendar refuses it.
  return period < grade_session_periods(school_class.grade, session);
}

}  // namespace diagnostics

// All stages work on one shared run, starting with the lesson count. school_facts calls three of
// them in this same relative order, so a reordering here should be checked against it.
PcgdReport validate_pcgd(const ProjectData& project) {
  diagnostics::PcgdRun run(project);
  diagnostics::count_lessons(run);
  diagnostics::check_class_load(run);
  diagnostics::check_room_capacity(run);
  diagnostics::check_teacher_load(run);
  diagnostics::check_double_periods(run);
  diagnostics::check_duplicate_assignments(run);
  diagnostics::check_unplaceable_lessons(run);

  // The lists are moved out of the run, so no stage may be called on it after this point.
  PcgdReport report;
  report.issues = std::move(run.issues);
  report.teacher_stats = std::move(run.teacher_stats);
  report.class_stats = std::move(run.class_stats);
  // Counts records, not periods or classes: 40 assignments and 3 combined lessons give 43, however
  // many items the combined ones have.
  report.total_assignments = project.assignments.size() + project.combined_assignments.size();
  report.total_periods = run.total_periods;
  return report;
}

}  // namespace kestrova
