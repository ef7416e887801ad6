// solver_model.hpp - the indexed timetable problem of one solve run.
//
// The solver never works on the project's records directly.  It first turns
// them into a SolverModel: every calendar cell, class, teacher, room and
// subject gets a small index, every teaching assignment becomes lesson units
// of one or two periods, and every unit carries the 128-bit sets of cells at
// which it may lie.  The model is read-only once built (apart from the
// initial placement splitting a double it cannot restore) and is shared by
// every worker thread of a run.
//
// Layout: per-resource tables are flat vectors indexed by resource, look-ups
// by (day, session, period) go through a flat table, and nothing the hot
// paths read is a hash map.  Record ids appear only in the id indexes and in
// the units' owner ids.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kestrova/records/calendar.hpp"
#include "kestrova/records/constraints.hpp"
#include "kestrova/solver/cell_set.hpp"

namespace kestrova {

// Sentinel of the compact optional indices kept in the tables.
inline constexpr uint32_t kNoIndex = UINT32_MAX;
inline constexpr uint8_t kNoCell = UINT8_MAX;

struct CellCoord {
  uint8_t day = 0;
  uint8_t session = 0;  // 0 morning, 1 afternoon, 2 evening
  uint8_t period = 0;   // 0-based within the session

  bool operator==(const CellCoord&) const = default;
};

// Record id -> position in the project's list.  A sorted vector: built once,
// searched by bisection, never iterated in hash order.  When two records
// share an id the later one wins, as an insert into a map would.
class IdIndex {
 public:
  void assign(const std::vector<int64_t>& ids_in_list_order);
  std::optional<std::size_t> find(int64_t id) const;
  std::optional<std::size_t> find(const std::optional<int64_t>& id) const {
    return id ? find(*id) : std::nullopt;
  }

 private:
  std::vector<std::pair<int64_t, uint32_t>> entries_;
};

// One class and subject a unit teaches: an assignment has one, a combined
// lesson one per item (class C1 learns HDTN while C2 learns TIN).  A unit
// counts as a period of the subject for that class only.
struct LessonItem {
  uint32_t class_index = 0;
  uint32_t subject = 0;
  uint32_t limit = 0;  // its entry of SolverModel::subject_limits

  bool operator==(const LessonItem&) const = default;
};

// One schedulable piece of one lesson group: one period, or two periods in a
// row of one session.
struct LessonUnit {
  std::optional<int64_t> assignment_id;  // exactly one of the two owner ids is set
  std::optional<int64_t> combined_id;
  std::optional<int64_t> location;  // location id when its room has none
  bool fixed = false;               // placed at fixed_cell and never moved
  uint32_t fixed_cell = 0;
  std::optional<uint32_t> fixed_room;
  std::optional<uint32_t> previous_cell;  // start cell in the stored timetable
  CellSet allowed_starts;
  CellSet allowed_cells;  // both cells of a double lie in it
  std::vector<uint32_t> classes;
  std::vector<uint32_t> teachers;
  std::vector<uint32_t> subjects;
  std::vector<LessonItem> items;          // the (class, subject) pairs it teaches
  std::vector<uint32_t> rooms;            // rooms the unit always occupies
  std::vector<uint32_t> room_candidates;  // rooms of which it needs one
  std::vector<uint8_t> avoid_double_days;
  std::string label;
  std::optional<std::string> color_tag;
  uint32_t unit_index = 0;
  bool avoid_double_across_break = false;
  bool avoid_double_23 = false;
  bool avoid_double_34 = false;
  uint8_t periods = 1;  // 1 single, 2 double
  uint8_t difficulty = 2;
  // The double requirement of the unit's lesson group (its first one), or
  // kNoIndex; lets the scorer group cells without searching by owner.
  uint32_t double_requirement = kNoIndex;
  // For a double the initial placement split into two singles: the other
  // single (kNoIndex otherwise), so the pair can be kept side by side.
  uint32_t split_partner = kNoIndex;
};

// A lesson group that must have a number of double periods (scored, not
// enforced).
struct DoubleRequirement {
  std::optional<int64_t> assignment_id;
  std::optional<int64_t> combined_id;
  uint8_t required_doubles = 0;
  bool avoid_double_across_break = false;
};

// The limits of one subject in one class: one statement shared by every
// lesson of that class and subject, so each judge (construction, the kept
// restore, the issue list, the move verdicts) reads the same limit whichever
// of the lessons it judges.  The fields are those of the governing subject
// row; max_periods_per_session holds the resolved value (the row's, the
// subject's per-grade one, or the spread inferred from the class's total
// periods of the subject).  An empty field is no limit (a lifted one).
struct SubjectLimit {
  uint32_t class_index = 0;
  uint32_t subject = 0;
  int64_t row_id = 0;  // the governing subject constraint, 0 without one
  // Some lesson of the class and subject is to have double periods: a
  // session may then hold the two periods of one double even where the
  // limit is one.
  bool allows_double = false;
  SubjectConstraint rule;
};

// Whether `count` periods of a class's subject in one session, the first at
// period `first` and the last at `last`, keep within its limit: at most the
// limit, or two periods in a row where its lessons are to have doubles.
// It reads the session's periods only, so its verdict is the same
// whichever of the class's lessons of the subject is judged.
inline bool within_session_limit(const SubjectLimit& limit, unsigned count, unsigned first, unsigned last) {
  const std::optional<uint8_t>& most = limit.rule.max_periods_per_session;
  if (!most || count <= *most) return true;
  return limit.allows_double && count == 2 && last == first + 1;
}

// The most periods of the subject a session of the class can hold.
inline uint8_t session_capacity(const SubjectLimit& limit) {
  const std::optional<uint8_t>& most = limit.rule.max_periods_per_session;
  if (!most) return UINT8_MAX;
  return limit.allows_double ? std::max<uint8_t>(*most, 2) : *most;
}

struct GradeSessionPeriods {
  uint8_t grade = 0;
  std::array<uint8_t, 3> periods{};  // morning, afternoon, evening
};

struct GradeCellTimes {
  uint8_t grade = 0;
  std::vector<std::optional<PeriodMinutes>> windows;  // one per cell
};

// A ConcurrentLimit with its target already resolved to model indices, so
// the hard-constraint test compares small numbers only.
struct ConcurrentRule {
  enum class Target : uint8_t { Subject, SubjectGroup, ClassGroup, TeacherGroup, RoomGroup, Never };
  Target target = Target::Never;
  bool any_target = false;      // the limit has no target id: every target of its kind
  int64_t group_id = 0;         // group targets: the group id
  uint32_t subject = kNoIndex;  // subject target: subject index (kNoIndex = unknown id, never applies)
  bool per_cell = true;         // scope "timeslot"; otherwise per session
  std::optional<uint8_t> day;
  std::optional<uint8_t> session;
  std::optional<uint8_t> period;
  uint16_t max_count = 0;
};

struct SolverModel {
  // Calendar.
  std::vector<CellCoord> cells;
  std::vector<uint8_t> next_cell;  // per cell: next period of the same session, or kNoCell
  CellSet break_cells;             // cells after which a session's break falls
  std::vector<std::vector<uint32_t>> cells_by_day;
  std::vector<CellSet> day_cells;  // the same as sets
  uint8_t days_per_week = 0;
  uint8_t session_kinds = 2;
  std::array<uint8_t, 3> session_periods{};
  // Periods of the school's calendar that did not become cells because a
  // week holds at most 127 cells; 0 for every ordinary school.
  uint32_t dropped_periods = 0;
  bool minimal_perturbation = false;
  bool clock_checks = false;
  int64_t active_scenario_id = 0;

  // Resources, by index in the project's lists.
  std::size_t class_count = 0;
  std::size_t teacher_count = 0;
  std::size_t room_count = 0;
  std::size_t subject_count = 0;
  std::vector<uint8_t> class_grade;
  std::vector<std::optional<int64_t>> class_location;
  std::vector<std::optional<int64_t>> class_group_of;
  std::vector<std::optional<int64_t>> teacher_group_of;
  std::vector<int64_t> room_ids;
  std::vector<std::optional<int64_t>> room_location;
  std::vector<std::optional<int64_t>> room_group_of;
  std::vector<CellSet> room_allowed;
  std::vector<std::optional<int64_t>> subject_group_of;
  IdIndex class_by_id, teacher_by_id, room_by_id, subject_by_id;

  // Constraint tables.
  std::vector<std::optional<TeacherConstraint>> teacher_constraints;  // by teacher
  std::vector<std::vector<SoftSlotRef>> teacher_soft_avoid;           // by teacher, sorted, no repeats
  std::vector<CellSet> teacher_soft_avoid_cells;                      // the same, as far as they are cells
  std::vector<GradeSessionPeriods> grade_session_periods;             // sorted by grade
  std::vector<std::array<uint8_t, 3>> class_session_periods;          // by class: its grade's lengths
  std::vector<GradeCellTimes> grade_cell_times;                       // sorted by grade
  std::vector<uint32_t> class_time_row;  // by class: its grade's entry of grade_cell_times
  // By class: the cells of the exceptions that apply to it within its own
  // week (a flag ceremony, a class meeting): closed to lessons, yet periods
  // the class is in school when its gaps are counted.
  std::vector<CellSet> class_exception_cells;
  std::vector<SubjectGroupConstraint> subject_group_constraints;
  std::vector<std::vector<uint32_t>> class_group_rules;  // by class: subject-group rows that match it
  // Subject groups as small numbers for the scorer: per subject its group's
  // slot (kNoIndex without a group), per subject-group row the slot of its
  // group (kNoIndex when no subject belongs to it).
  std::vector<uint32_t> subject_group_slot;
  std::vector<uint32_t> rule_group_slot;
  std::size_t group_slot_count = 0;
  std::vector<ConcurrentLimit> concurrent_limits;
  std::vector<ConcurrentRule> concurrent_rules;  // the same rows, resolved
  std::vector<DoubleRequirement> double_requirements;
  // Per requirement: the first requirement with the same owner, so that
  // requirements of one lesson group share their cells.
  std::vector<uint32_t> requirement_group;

  // One entry per class and subject that has a lesson, in the order first
  // met; subject_limit_index maps class * subject_count + subject to it.
  std::vector<SubjectLimit> subject_limits;
  std::vector<uint32_t> subject_limit_index;

  std::vector<LessonUnit> lessons;

  std::size_t cell_count() const { return cells.size(); }
  // The limits of a subject in a class, or nullptr when no lesson has both.
  const SubjectLimit* subject_limit(uint32_t class_index, uint32_t subject) const {
    const std::size_t key = std::size_t{class_index} * subject_count + subject;
    if (key >= subject_limit_index.size() || subject_limit_index[key] == kNoIndex) return nullptr;
    return &subject_limits[subject_limit_index[key]];
  }
  const SubjectConstraint& item_rule(const LessonItem& item) const { return subject_limits[item.limit].rule; }
  // The cell of (day, session, period), or nothing outside the calendar.
  std::optional<uint32_t> cell_index(uint8_t day, uint8_t session, uint8_t period) const;
  bool has_next(uint32_t cell) const { return next_cell[cell] != kNoCell; }
  // The clock window of a class's grade at a cell, when one is defined.
  const std::optional<PeriodMinutes>& class_window(uint32_t class_index, uint32_t cell) const;

  // Flat (day, session, period) -> cell table; internal to the build.
  std::vector<uint8_t> cell_lookup;
  std::size_t lookup_periods = 0;
};

// Teacher weight of every soft term: 5 without a constraint row, else the
// row's weight read with 0 as 1 and anything above 9 as 9.
inline int64_t teacher_weight(const SolverModel& model, std::size_t teacher) {
  const std::optional<TeacherConstraint>& row = model.teacher_constraints[teacher];
  if (!row) return 5;
  return std::clamp<int64_t>(row->weight, 1, 9);
}

// Periods of a session (0 morning, 1 afternoon, 2 evening) for one class: its
// grade's own length where the grade sets one, else the school's.
inline uint8_t session_period_count(const SolverModel& model, std::size_t class_index, std::size_t session) {
  if (session > 2) return 0;
  if (class_index < model.class_session_periods.size())
    return model.class_session_periods[class_index][session];
  return model.session_periods[session];
}

// True when, for some class of the unit, the period is the last one of that
// class's session (a length of 0 never matches); without classes the
// school's length decides.  The one statement of "the last period" that the
// hard test, the scorer, the slot cost and the annealing's hot list share.
inline bool is_last_period_of_session(const SolverModel& model, const LessonUnit& unit, std::size_t session,
                                      std::size_t period) {
  if (unit.classes.empty()) {
    const uint8_t length = session < 3 ? model.session_periods[session] : 0;
    return length != 0 && length == period + 1;
  }
  for (uint32_t class_index : unit.classes) {
    const uint8_t length = session_period_count(model, class_index, session);
    if (length != 0 && length == period + 1) return true;
  }
  return false;
}

// Whether the unit is a period of `subject` for the class: one of its items
// is that class and subject.
inline bool unit_teaches(const LessonUnit& unit, uint32_t class_index, uint32_t subject) {
  return std::any_of(unit.items.begin(), unit.items.end(), [&](const LessonItem& item) {
    return item.class_index == class_index && item.subject == subject;
  });
}

// True when the two clock windows overlap strictly.
inline bool windows_overlap(const std::optional<PeriodMinutes>& a, const std::optional<PeriodMinutes>& b) {
  return a && b && a->start < b->end && b->start < a->end;
}

}  // namespace kestrova
