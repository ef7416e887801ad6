// stored_lesson_rules.cpp - the stored timetable judged by the solver's
// hard test, lesson by lesson.
//
// The placement judge restores the stored timetable in the solver's model
// (locked slots as ordinary units, so each keeps its true cell set) and
// names the first rule the hard test fails on.  Three things the restored
// state cannot show to that test are checked beside it: a stored period at
// a cell the model does not have (the school or the class no longer holds
// that day, session or period), a double the restore had to split because
// its two stored periods lie apart, and the stored room of a lesson that
// needs one room of a group (the test picks a free room of the group
// itself, so it never looks at the stored one).
#include "kestrova/diagnostics/stored_lesson_rules.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "kestrova/diagnostics/lessons_under_exceptions.hpp"
#include "kestrova/diagnostics/placement_judge.hpp"
#include "kestrova/solver/record_kinds.hpp"
#include "message_text.hpp"

namespace kestrova {
namespace {

using diagnostics::day_word;
using diagnostics::fill_message;
using diagnostics::session_word_lower;

constexpr std::string_view kCategory = "Vi phạm ràng buộc cứng";
constexpr std::string_view kDetail =
    "Bộ xếp không cho phép tiết này nằm ở ô đang lưu. Chuyển tiết sang ô hợp lệ, sửa lại ràng buộc hoặc chạy "
    "lại Xếp TKB.";

void add_issue(std::vector<DiagnosticIssue>& issues, const ScheduleSlot& slot, std::string lesson,
               const std::string& rule) {
  DiagnosticIssue issue;
  issue.id = fill_message("hard-{}", {issues.size() + 1});
  issue.severity = "error";
  issue.category = std::string(kCategory);
  issue.title = fill_message("{}: {}", {lesson, rule});
  issue.detail = std::string(kDetail);
  issue.entity_type = slot.assignment_id ? "assignment" : "combined_assignment";
  issue.entity_id = slot.assignment_id ? *slot.assignment_id : slot.combined_id.value_or(0);
  issues.push_back(std::move(issue));
}

// The first class of the slot's lesson, or none when the lesson is gone.
const SchoolClass* first_class_of(const ProjectData& project, const ScheduleSlot& slot) {
  std::optional<int64_t> class_id;
  if (slot.assignment_id) {
    for (const Assignment& assignment : project.assignments)
      if (assignment.id == *slot.assignment_id) class_id = assignment.class_id;
  } else if (slot.combined_id) {
    for (const CombinedAssignment& lesson : project.combined_assignments)
      if (lesson.id == *slot.combined_id && !lesson.items.empty()) class_id = lesson.items.front().class_id;
  }
  if (!class_id) return nullptr;
  for (const SchoolClass& school_class : project.classes)
    if (school_class.id == *class_id) return &school_class;
  return nullptr;
}

bool school_holds(const SchoolInfo& school, uint8_t session) {
  return session == 0   ? school.has_morning
         : session == 1 ? school.has_afternoon
                        : session == 2 && school.has_evening;
}

// Stored periods at cells the model does not have: the day, the session or
// the period is no longer part of the week.
void check_periods_outside_the_week(const PlacementJudge& judge, std::vector<DiagnosticIssue>& issues) {
  const ProjectData& project = judge.project;
  for (const ScheduleSlot& slot : project.schedule_slots) {
    if (judge.model.cell_index(slot.day, slot.session, slot.period)) continue;
    const SchoolClass* school_class = first_class_of(project, slot);
    if (!school_class) continue;  // a slot of a lesson that is gone is nobody's period
    std::string rule;
    if (slot.day >= project.school_info.days_per_week)
      rule = fill_message("Lớp {} không học {}.", {school_class->name, day_word(slot.day)});
    else if (!school_holds(project.school_info, slot.session) ||
             !class_attends_session(school_class->session_mode, slot.session))
      rule = fill_message("Lớp {} không học {}.", {school_class->name, session_word_lower(slot.session)});
    else
      rule = fill_message("Lớp {} không có tiết {} {}.",
                          {school_class->name, slot.period + 1, session_word_lower(slot.session)});
    add_issue(issues, slot, describe_covered_lesson(project, slot), rule);
  }
}

std::string room_group_name(const ProjectData& project, std::optional<int64_t> id) {
  for (const RoomGroup& group : project.room_groups)
    if (id && group.id == *id) return group.name;
  return "?";
}

std::string room_name(const ProjectData& project, uint32_t room) {
  return room < project.rooms.size() ? project.rooms[room].name : std::string("?");
}

// A lesson that needs a room of a group, stored in a room outside it.
std::optional<std::string> wrong_room(const PlacementJudge& judge, uint32_t unit) {
  const LessonUnit& lesson = judge.model.lessons[unit];
  const uint32_t room = judge.state.lesson_room[unit];
  if (lesson.room_candidates.empty() || room == kNoIndex) return std::nullopt;
  if (std::find(lesson.room_candidates.begin(), lesson.room_candidates.end(), room) !=
      lesson.room_candidates.end())
    return std::nullopt;
  const std::optional<int64_t> group = judge.model.room_group_of[lesson.room_candidates.front()];
  return fill_message("Phòng {} không thuộc nhóm phòng \"{}\" mà tiết học cần.",
                      {room_name(judge.project, room), room_group_name(judge.project, group)});
}

bool side_by_side(const SolverModel& model, uint32_t a, uint32_t b) {
  return (model.has_next(a) && model.next_cell[a] == b) || (model.has_next(b) && model.next_cell[b] == a);
}

}  // namespace

void append_stored_hard_rule_issues(const ProjectData& project, std::vector<DiagnosticIssue>& issues) {
  PlacementJudge judge(project);
  check_periods_outside_the_week(judge, issues);
  const SolverModel& model = judge.model;
  for (uint32_t unit = 0; unit < model.lessons.size(); ++unit) {
    if (!judge.state.placed(unit) || judge.unit_slots[unit].empty()) continue;
    const ScheduleSlot& slot = project.schedule_slots[judge.unit_slots[unit].front()];
    const std::string lesson = describe_covered_lesson(project, slot);
    const std::optional<RefusingRule> broken =
        rule_broken_in_place(judge, unit, judge.state.lesson_cell[unit]);
    if (broken) {
      if (broken->kind != RefusingRule::Kind::Clash && broken->entry.kind != "exception")
        add_issue(issues, slot, lesson, broken->entry.message);
    } else if (std::optional<std::string> room = wrong_room(judge, unit)) {
      add_issue(issues, slot, lesson, *room);
    }
    const uint32_t partner = model.lessons[unit].split_partner;
    if (partner != kNoIndex && unit < partner && judge.state.placed(partner) &&
        !side_by_side(model, judge.state.lesson_cell[unit], judge.state.lesson_cell[partner]))
      add_issue(issues, slot, lesson, "Tiết đôi bắt buộc bị tách thành 2 tiết không liền nhau.");
  }
}

}  // namespace kestrova
