// rule_lift.cpp - the lists of liftable rules and their lifted values.
//
// Each list entry names the field as a broken constraint reports it and the
// column it is stored in (two list fields are reported under either name);
// the in-memory lift reaches the record's member through the same entry,
// so a field is liftable in the store exactly when it is in memory.
#include "kestrova/diagnostics/rule_lift.hpp"

#include <algorithm>
#include <array>

namespace kestrova {
namespace {

// A list entry and the member of the row it lifts: exactly one of the
// member pointers is set, matching the lifted value.
template <class Row, class Cells>
struct Member {
  // lift is what the lookups hand out, while the pointers below serve only apply. Nothing ties the
  // two together at run time, so a new entry must give a lifted value and a pointer that agree,
  // such as Off with flag.
  RuleLift lift;
  std::optional<uint8_t> Row::*limit = nullptr;
  bool Row::*flag = nullptr;
  uint8_t Row::*count = nullptr;
  Cells Row::*cells = nullptr;
  std::string Row::*session = nullptr;
};

using TeacherMember = Member<TeacherConstraint, std::vector<SoftSlotRef>>;
using SubjectMember = Member<SubjectConstraint, std::vector<uint8_t>>;

// Builds an entry whose reported name and column name are the same string; a field whose two names
// differ is written out by hand in the tables. Lifting means no value at all, not zero.
template <class M, class T>
constexpr M limit(std::string_view field, std::optional<uint8_t> T::*member) {
  M m{{field, field, LiftedValue::NoLimit}};
  m.limit = member;
  return m;
}
// Same shape as limit for yes/no rules: the lifted value is Off, which apply writes as false.
template <class M, class T>
constexpr M flag(std::string_view field, bool T::*member) {
  M m{{field, field, LiftedValue::Off}};
  m.flag = member;
  return m;
}

using TC = TeacherConstraint;
// The array size must follow the number of entries. One entry too many does not compile, but a
// size left too large adds a blank entry with no pointer set, on which apply does nothing.
constexpr std::array<TeacherMember, 22> kTeacherLifts = [] {
  TeacherMember soft{{"soft_avoid_slots", "soft_avoid_slots_json", LiftedValue::NoCells}};
  soft.cells = &TC::soft_avoid_slots;
  // The copy keeps the column, the lifted value and the cells pointer; only the reported name
  // changes. Either name therefore clears the same list and points to the same column.
  TeacherMember soft_json = soft;
  soft_json.lift.field = "soft_avoid_slots_json";
  using M = TeacherMember;
  return std::array<TeacherMember, 22>{
      soft,
      soft_json,
      limit<M>("max_days_per_week", &TC::max_days_per_week),
      limit<M>("min_days_per_week", &TC::min_days_per_week),
      flag<M>("avoid_first_period", &TC::avoid_first_period),
      flag<M>("avoid_last_period", &TC::avoid_last_period),
      limit<M>("max_periods_per_day", &TC::max_periods_per_day),
      flag<M>("one_session_per_day", &TC::one_session_per_day),
      limit<M>("max_gaps_per_session", &TC::max_gaps_per_session),
      limit<M>("max_morning_sessions", &TC::max_morning_sessions),
      limit<M>("max_afternoon_sessions", &TC::max_afternoon_sessions),
      limit<M>("max_sessions_per_week", &TC::max_sessions_per_week),
      limit<M>("min_sessions_per_week", &TC::min_sessions_per_week),
      flag<M>("gap_between_locations", &TC::gap_between_locations),
      flag<M>("no_two_location_moves", &TC::no_two_location_moves),
      limit<M>("max_periods_per_session", &TC::max_periods_per_session),
      limit<M>("min_periods_per_session", &TC::min_periods_per_session),
      limit<M>("max_consecutive_periods", &TC::max_consecutive_periods),
      flag<M>("one_location_per_session", &TC::one_location_per_session),
      limit<M>("max_lesson_plans_per_session", &TC::max_lesson_plans_per_session),
      limit<M>("max_periods_per_session_per_class", &TC::max_periods_per_session_per_class),
      flag<M>("no_morning_last_and_afternoon_first", &TC::no_morning_last_and_afternoon_first),
  };
}();

using SC = SubjectConstraint;
constexpr std::array<SubjectMember, 14> kSubjectLifts = [] {
  SubjectMember session{{"session_only", "session_only", LiftedValue::AnySession}};
  session.session = &SC::session_only;
  SubjectMember days{{"avoid_double_days", "avoid_double_days_json", LiftedValue::NoCells}};
  days.cells = &SC::avoid_double_days;
  // Copied after days.cells is set, so both names reach the same member. Copying earlier would
  // leave the second entry without a pointer, and lift_field would return true without changing
  // the row.
  SubjectMember days_json = days;
  days_json.lift.field = "avoid_double_days_json";
  // The only count in the two tables: it has no empty state to reset to, so its lifted value is a
  // plain 0.
  SubjectMember doubles{{"double_period_sessions", "double_period_sessions", LiftedValue::Zero}};
  doubles.count = &SC::double_period_sessions;
  using M = SubjectMember;
  return std::array<SubjectMember, 14>{
      session,
      flag<M>("alternate_days", &SC::alternate_days),
      flag<M>("avoid_double_23", &SC::avoid_double_23),
      flag<M>("avoid_double_34", &SC::avoid_double_34),
      days,
      days_json,
      flag<M>("avoid_double_across_break", &SC::avoid_double_across_break),
      doubles,
      limit<M>("max_periods_per_session", &SC::max_periods_per_session),
      limit<M>("min_periods_per_session", &SC::min_periods_per_session),
      limit<M>("max_sessions_per_week", &SC::max_sessions_per_week),
      limit<M>("min_sessions_per_week", &SC::min_sessions_per_week),
      limit<M>("max_morning_periods_per_week", &SC::max_morning_periods_per_week),
      limit<M>("max_afternoon_periods_per_week", &SC::max_afternoon_periods_per_week),
  };
}();

// Exact, case-sensitive match in list order, nullptr when nothing matches. The result points into
// the list passed in, which is why the lists have to outlive every caller.
template <class M, size_t N>
const M* find_member(const std::array<M, N>& list, std::string_view field) {
  for (const M& member : list)
    if (member.lift.field == field) return &member;
  return nullptr;
}

template <class Row, class M>
void apply(Row& row, const M& member) {
  // Every pointer is tested on its own and the null ones are skipped, so a single line takes
  // effect per entry. The entry's LiftedValue is not read here; the value written must stay equal
  // to what it stands for.
  if (member.limit) (row.*member.limit).reset();
  if (member.flag) row.*member.flag = false;
  if (member.count) row.*member.count = 0;
  if (member.cells) (row.*member.cells).clear();
  if (member.session) row.*member.session = "any";
}

}  // namespace

// The pointer returned refers to a constant table that lives as long as the program, so callers
// may keep it and must not free it. A null result means the field cannot be lifted.
const RuleLift* teacher_rule_lift(std::string_view field) {
  const TeacherMember* member = find_member(kTeacherLifts, field);
  return member ? &member->lift : nullptr;
}

const RuleLift* subject_rule_lift(std::string_view field) {
  const SubjectMember* member = find_member(kSubjectLifts, field);
  return member ? &member->lift : nullptr;
}

// Three kinds are lifted through the record id alone and need no field. The other two also need a
// field found in their own table: max_days_per_week passes for a teacher constraint but not for a
// subject constraint. An unknown kind is refused.
bool rule_can_be_lifted(const BrokenConstraint& entry) {
  if (entry.kind == "blocked_slot" || entry.kind == "class_session" || entry.kind == "assignment_session")
    return true;
  if (!entry.field) return false;
  if (entry.kind == "teacher_constraint") return teacher_rule_lift(*entry.field) != nullptr;
  if (entry.kind == "subject_constraint") return subject_rule_lift(*entry.field) != nullptr;
  return false;
}

// Looks for one evening period (session 2) of the class in the given timetable, not in
// project.schedule_slots. If class 7 has periods in sessions 0 and 1 only, the result is "both"; a
// single slot in session 2 makes it "all". An empty timetable gives "both".
std::string lifted_session_mode(const ProjectData& project, const std::vector<ScheduleSlot>& timetable,
                                int64_t class_id) {
  for (const ScheduleSlot& slot : timetable) {
    if (slot.session != 2) continue;
    if (slot.assignment_id) {
      for (const Assignment& assignment : project.assignments)
        if (assignment.id == *slot.assignment_id && assignment.class_id == class_id) return "all";
    }
    // Tested even after an assignment id that did not match the class. A combined lesson carries
    // one class per item, so each item has to be compared.
    if (slot.combined_id) {
      for (const CombinedAssignment& combined : project.combined_assignments) {
        if (combined.id != *slot.combined_id) continue;
        for (const CombinedAssignmentItem& item : combined.items)
          if (item.class_id == class_id) return "all";
      }
    }
  }
  return "both";
}

// Returns false and leaves the row untouched when the field is not in the list. True means the
// entry was applied, even if the rule was already off.
bool lift_field(TeacherConstraint& row, std::string_view field) {
  const TeacherMember* member = find_member(kTeacherLifts, field);
  if (!member) return false;
  apply(row, *member);
  return true;
}

bool lift_field(SubjectConstraint& row, std::string_view field) {
  const SubjectMember* member = find_member(kSubjectLifts, field);
  if (!member) return false;
  apply(row, *member);
  return true;
}

// What record_id refers to depends on the kind: a blocked slot, a class, an assignment, a teacher,
// or a subject constraint row. Every record with a matching id is changed, and an id that matches
// none leaves the project as it was.
void lift_rule(ProjectData& project, const std::vector<ScheduleSlot>& timetable,
               const BrokenConstraint& entry) {
  // Past this check a teacher or subject entry is known to have a field, which the dereferences of
  // entry.field below rely on.
  if (!rule_can_be_lifted(entry)) return;
  const int64_t id = entry.record_id;
  if (entry.kind == "blocked_slot") {
    // Erasing moves the later elements, so pointers or references into blocked_slots taken before
    // this call no longer hold.
    std::erase_if(project.blocked_slots, [&](const BlockedSlot& b) { return b.id == id; });
  } else if (entry.kind == "class_session") {
    const std::string mode = lifted_session_mode(project, timetable, id);
    for (SchoolClass& school_class : project.classes)
      if (school_class.id == id) school_class.session_mode = mode;
  } else if (entry.kind == "assignment_session") {
    for (Assignment& assignment : project.assignments)
      if (assignment.id == id) assignment.session_pref = "any";
  } else if (entry.kind == "teacher_constraint") {
    // Matched by teacher_id, not by the row's own id as subject constraints are below.
    for (TeacherConstraint& row : project.teacher_constraints)
      if (row.teacher_id == id) lift_field(row, *entry.field);
  } else if (entry.kind == "subject_constraint") {
    for (SubjectConstraint& row : project.subject_constraints)
      if (row.id == id) lift_field(row, *entry.field);
  }
}

}  // namespace kestrova
