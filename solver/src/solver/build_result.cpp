// build_result.cpp - slots, figures and explanations of a finished solve.
//
// The explanation of an unplaced unit tries every cell as a start and
// counts which rule turned it away; the reason names the rules that did,
// in a fixed order.  It mirrors the main conditions of the hard-constraint
// test, so a unit refused only by the others gets the general sentence.
// A lesson with fewer places than periods in any timetable (its cells, its
// per-session limit, its teachers' limits) is named by that rule first: the
// cells of the finished state would only blame the lessons sitting there.
#include "kestrova/solver/build_result.hpp"

#include <algorithm>
#include <array>
#include <tuple>

#include "kestrova/records/completeness.hpp"
#include "kestrova/solver/lesson_places.hpp"
#include "kestrova/solver/scoring.hpp"
#include "kestrova/solver/teacher_day.hpp"

namespace kestrova {
namespace {

enum Counter : std::size_t {
  kMorningLastAfternoonFirst,
  kTeacherPeriodsPerDay,
  kTeacherPeriodsPerSession,
  kTeacherOneSessionPerDay,
  kTeacherWeekLimits,
  kClassSubjectPerSession,
  kRooms,
  kOccupied,
  kCounterCount,
};

constexpr std::array<const char*, kCounterCount> kCounterLabels = {
    "ràng buộc không dạy cuối sáng + đầu chiều",
    "vượt số tiết tối đa/ngày của GV",
    "vượt số tiết tối đa/buổi của GV",
    "ràng buộc chỉ dạy 1 buổi/ngày của GV",
    "giới hạn số ngày/buổi tối đa trong tuần của GV",
    "giới hạn số tiết môn/buổi của lớp",
    "phòng bộ môn đã kín lịch",
    "kín lịch trùng giáo viên hoặc lớp tại các ô còn lại",
};

constexpr const char* kNoDoubleStart =
    "Không còn cặp 2 tiết liền kề hợp lệ do tiết nghỉ cố định, ngoại lệ, ca học hoặc ràng buộc tránh tiết "
    "đôi.";
constexpr const char* kNoSingleStart =
    "Không còn ô trống hợp lệ do tiết nghỉ cố định, ngoại lệ hoặc giới hạn ca học.";
constexpr const char* kNoDoubleForTeacher =
    "Không còn cặp 2 tiết liền kề hợp lệ do giới hạn tiết của GV không cho dạy 2 tiết liền nhau.";
constexpr const char* kOtherRules =
    "Bị chặn bởi ràng buộc đã thiết lập (tiết nghỉ, giới hạn nhóm môn hoặc giới hạn đồng thời).";

// The number of morning periods of a class for the explanation: its grade's
// where that is not 0, else the school's.
unsigned morning_periods_of(const SolverModel& model, uint32_t class_index) {
  uint8_t own = session_period_count(model, class_index, 0);
  return own != 0 ? own : model.session_periods[0];
}

bool ends_morning_for_some_class(const SolverModel& model, const LessonUnit& lesson, unsigned last_period) {
  if (lesson.classes.empty()) return last_period + 1 == model.session_periods[0];
  for (uint32_t class_index : lesson.classes) {
    if (last_period + 1 == morning_periods_of(model, class_index)) return true;
  }
  return false;
}

// The first teacher rule that turns the cell away, or nothing.
std::optional<Counter> failing_teacher_rule(const SolverModel& model, const PlacementState& state,
                                            const LessonUnit& lesson, uint32_t teacher, const CellCoord& at) {
  const TeacherConstraint& row = *model.teacher_constraints[teacher];
  TeacherDay today;
  read_teacher_day(model, state, teacher, at.day, today);
  const unsigned length = lesson.periods;
  const unsigned same = today.taught(at.session);
  unsigned other = 0;
  for (uint8_t session = 0; session < model.session_kinds; ++session) {
    if (session != at.session) other += today.taught(session);
  }

  if (row.no_morning_last_and_afternoon_first && model.session_periods[0] > 0 &&
      model.session_periods[1] > 0) {
    if (at.session == 0 && ends_morning_for_some_class(model, lesson, at.period + length - 1) &&
        today.teaches(1, 0))
      return kMorningLastAfternoonFirst;
    if (at.session == 1 && at.period == 0) {
      for (const TeacherDay::Lesson& taught : today.in_session(0)) {
        if (ends_morning_for_some_class(model, model.lessons[taught.unit], taught.period))
          return kMorningLastAfternoonFirst;
      }
    }
  }
  if (row.one_session_per_day && other > 0) return kTeacherOneSessionPerDay;
  if (row.max_periods_per_day && other + same + length > *row.max_periods_per_day)
    return kTeacherPeriodsPerDay;
  if (row.max_periods_per_session && same + length > *row.max_periods_per_session)
    return kTeacherPeriodsPerSession;
  if (same != 0) return std::nullopt;
  if (!row.max_days_per_week && !row.max_sessions_per_week && !row.max_morning_sessions &&
      !row.max_afternoon_sessions)
    return std::nullopt;
  // The counts with the cell's session added.
  const TeacherWeekCounts week = count_teacher_week(model, state, teacher);
  const unsigned days = week.days + 1, sessions = week.sessions + 1, mornings = week.mornings + 1,
                 afternoons = week.afternoons + 1;
  if (row.max_days_per_week && other == 0 && days > *row.max_days_per_week) return kTeacherWeekLimits;
  if (row.max_sessions_per_week && sessions > *row.max_sessions_per_week) return kTeacherWeekLimits;
  if (at.session == 0 && row.max_morning_sessions && mornings > *row.max_morning_sessions)
    return kTeacherWeekLimits;
  if (at.session == 1 && row.max_afternoon_sessions && afternoons > *row.max_afternoon_sessions)
    return kTeacherWeekLimits;
  return std::nullopt;
}

bool room_free(const SolverModel& model, const PlacementState& state, uint32_t room,
               const CoveredCells& covered) {
  return model.room_allowed[room].covers(covered.set) && !state.room_busy[room].intersects(covered.set);
}

// Tests one start cell; adds to the counters what turned it away.
void count_refusals(const SolverModel& model, const PlacementState& state, const LessonUnit& lesson,
                    const CoveredCells& covered, std::array<uint32_t, kCounterCount>& counters) {
  for (uint32_t class_index : lesson.classes) {
    if (state.class_busy[class_index].intersects(covered.set)) return void(++counters[kOccupied]);
  }
  for (uint32_t teacher : lesson.teachers) {
    if (state.teacher_busy[teacher].intersects(covered.set)) return void(++counters[kOccupied]);
  }
  for (uint32_t room : lesson.rooms) {
    if (!room_free(model, state, room, covered)) return void(++counters[kRooms]);
  }
  if (!lesson.room_candidates.empty() &&
      std::none_of(lesson.room_candidates.begin(), lesson.room_candidates.end(),
                   [&](uint32_t room) { return room_free(model, state, room, covered); }))
    return void(++counters[kRooms]);

  const CellCoord& at = model.cells[covered.first()];
  for (const LessonItem& item : lesson.items) {
    const SubjectLimit& limit = model.subject_limits[item.limit];
    if (!limit.rule.max_periods_per_session) continue;
    unsigned count = lesson.periods;
    unsigned first = at.period, last = at.period + lesson.periods - 1;
    for (uint8_t period = 0; period < model.session_periods[at.session]; ++period) {
      std::optional<uint32_t> cell = model.cell_index(at.day, at.session, period);
      if (!cell) continue;
      for_each_holder(state, model, ResourceKind::Class, item.class_index, *cell, [&](uint32_t holder) {
        if (!unit_teaches(model.lessons[holder], item.class_index, item.subject)) return;
        ++count;
        first = std::min<unsigned>(first, period);
        last = std::max<unsigned>(last, period);
      });
    }
    if (!within_session_limit(limit, count, first, last)) return void(++counters[kClassSubjectPerSession]);
  }

  for (uint32_t teacher : lesson.teachers) {
    if (!model.teacher_constraints[teacher]) continue;
    if (std::optional<Counter> failed = failing_teacher_rule(model, state, lesson, teacher, at))
      ++counters[*failed];
  }
}

std::string join_reason(const std::array<uint32_t, kCounterCount>& counters) {
  std::string labels;
  for (std::size_t counter = 0; counter < kOccupied; ++counter) {
    if (counters[counter] == 0) continue;
    if (!labels.empty()) labels += ", ";
    labels += kCounterLabels[counter];
  }
  if (labels.empty() && counters[kOccupied] > 0) labels = kCounterLabels[kOccupied];
  if (labels.empty()) return kOtherRules;
  return "Bị chặn do: " + labels + ".";
}

struct UnplacedGroup {
  UnplacedItem item;
  unsigned missing = 0;
};

// The counter whose label names a teacher's limit.
Counter counter_of_teacher_limit(std::string_view field) {
  if (field == "max_periods_per_day") return kTeacherPeriodsPerDay;
  if (field == "one_session_per_day") return kTeacherOneSessionPerDay;
  if (field == "max_periods_per_session" || field == "max_periods_per_session_per_class")
    return kTeacherPeriodsPerSession;
  return kTeacherWeekLimits;
}

// The rule that leaves the unit's lesson fewer places than periods in any
// timetable, when there is one: scanning the cells of the finished state
// would blame the lessons that happen to sit there, while no placement of
// them could make room.
std::optional<std::string> proven_reason(const SolverModel& model, std::size_t unit) {
  const LessonUnit& lesson = model.lessons[unit];
  const LessonUnits group = lesson_group_of(model, unit);
  if (doubles_without_pairs(model, {&lesson}) > 0) return std::string(kNoDoubleForTeacher);
  const LessonPlaces places = count_lesson_places(model, group);
  const std::optional<TeacherPlacesBound> bound = teacher_places_bound(model, group, places);
  if (bound && bound->places < places.periods)
    return "Bị chặn do: " + std::string(kCounterLabels[counter_of_teacher_limit(bound->field)]) +
           " (chỉ có " + std::to_string(bound->places) + " chỗ cho " + std::to_string(places.periods) +
           " tiết).";
  if (places.places < places.periods)
    return "Bị chặn do: " + std::string(kCounterLabels[kClassSubjectPerSession]) + " (tối đa " +
           std::to_string(places.session_limit) + " tiết/buổi: chỉ có " + std::to_string(places.places) +
           " chỗ cho " + std::to_string(places.periods) + " tiết).";
  return std::nullopt;
}

// For a locked unit, the first locked unit before it that holds one of its
// classes, teachers or rooms in a cell it covers, or kNoIndex.  The search
// never builds such a pair; two locked lessons stored in one cell of one
// class stay where they are, and the result must not call that complete.
uint32_t earlier_clashing_unit(const SolverModel& model, const PlacementState& state, std::size_t unit) {
  const LessonUnit& lesson = model.lessons[unit];
  if (state.shared_cells == 0 || !lesson.fixed || !state.placed(unit)) return kNoIndex;
  std::optional<CoveredCells> covered = covered_cells(model, lesson, state.lesson_cell[unit]);
  if (!covered) return kNoIndex;
  uint32_t found = kNoIndex;
  const auto earlier = [&](uint32_t holder) {
    if (holder < unit && model.lessons[holder].fixed && found == kNoIndex) found = holder;
  };
  std::vector<uint32_t> rooms = lesson.rooms;
  if (std::optional<uint32_t> chosen = state.room_of(unit)) rooms.push_back(*chosen);
  for (uint8_t i = 0; i < covered->count; ++i) {
    const uint32_t cell = covered->cells[i];
    for (uint32_t index : lesson.classes)
      for_each_holder(state, model, ResourceKind::Class, index, cell, earlier);
    for (uint32_t teacher : lesson.teachers)
      for_each_holder(state, model, ResourceKind::Teacher, teacher, cell, earlier);
    for (uint32_t room : rooms) for_each_holder(state, model, ResourceKind::Room, room, cell, earlier);
  }
  return found;
}

}  // namespace

std::string explain_unplaced(const SolverModel& model, const PlacementState& state, std::size_t unit) {
  const LessonUnit& lesson = model.lessons[unit];
  if (lesson.allowed_starts.empty()) return lesson.periods == 2 ? kNoDoubleStart : kNoSingleStart;
  if (model.cells.empty()) return kOtherRules;
  if (std::optional<std::string> reason = proven_reason(model, unit)) return *reason;
  std::array<uint32_t, kCounterCount> counters{};
  lesson.allowed_starts.for_each([&](std::size_t start) {
    std::optional<CoveredCells> covered = covered_cells(model, lesson, start);
    if (covered) count_refusals(model, state, lesson, *covered, counters);
  });
  return join_reason(counters);
}

SolveResult build_solve_result(const SolverModel& model, const PlacementState& state,
                               const ScoringConfig& config, uint64_t elapsed_ms) {
  SolveResult result;
  // A unit in the cell of an earlier one (two clashing locked lessons)
  // keeps its slots but does not count as placed, and is named below.
  std::vector<uint32_t> clashes_with(model.lessons.size(), kNoIndex);
  uint64_t total = 0, placed = 0;
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    total += model.lessons[unit].periods;
    clashes_with[unit] = earlier_clashing_unit(model, state, unit);
    if (state.placed(unit) && clashes_with[unit] == kNoIndex) placed += model.lessons[unit].periods;
  }
  set_placement_figures(result, placed, total);

  QualityReport report = evaluate_timetable(model, state, config);
  result.quality_score = quality_score(report.penalty, result.total_lessons);
  result.quality_breakdown = report.breakdown;
  result.elapsed_ms = elapsed_ms;

  // Groups in the order their first unit appears, so the list never depends
  // on hashing.
  std::vector<UnplacedGroup> groups;
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    if (state.placed(unit) && clashes_with[unit] == kNoIndex) continue;
    const LessonUnit& lesson = model.lessons[unit];
    auto key = std::tie(lesson.assignment_id, lesson.combined_id, lesson.label);
    auto group = std::find_if(groups.begin(), groups.end(), [&](const UnplacedGroup& g) {
      return std::tie(g.item.assignment_id, g.item.combined_id, g.item.label) == key;
    });
    if (group == groups.end()) {
      UnplacedGroup fresh;
      fresh.item.assignment_id = lesson.assignment_id;
      fresh.item.combined_id = lesson.combined_id;
      fresh.item.label = lesson.label;
      fresh.item.reason = clashes_with[unit] == kNoIndex
                              ? explain_unplaced(model, state, unit)
                              : "Trùng ô với tiết đã khóa " + model.lessons[clashes_with[unit]].label +
                                    " (cùng lớp, giáo viên hoặc phòng).";
      groups.push_back(std::move(fresh));
      group = groups.end() - 1;
    }
    group->missing += lesson.periods;
  }
  for (UnplacedGroup& group : groups) {
    group.item.missing_count = static_cast<uint8_t>(std::min(group.missing, 255u));
    result.unplaced_items.push_back(std::move(group.item));
  }

  int64_t next_id = 1;
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    if (!state.placed(unit)) continue;
    const LessonUnit& lesson = model.lessons[unit];
    const uint32_t start = state.lesson_cell[unit];
    std::vector<uint32_t> cells = {start};
    if (lesson.periods == 2 && model.has_next(start)) cells.push_back(model.next_cell[start]);
    for (uint32_t cell : cells) {
      ScheduleSlot slot;
      slot.id = next_id++;
      slot.scenario_id = model.active_scenario_id;
      slot.assignment_id = lesson.assignment_id;
      slot.combined_id = lesson.combined_id;
      slot.day = model.cells[cell].day;
      slot.session = model.cells[cell].session;
      slot.period = model.cells[cell].period;
      if (std::optional<uint32_t> room = state.room_of(unit)) slot.room_id = model.room_ids[*room];
      slot.is_locked = lesson.fixed;
      slot.color_tag = lesson.color_tag;
      result.slots.push_back(std::move(slot));
    }
  }
  return result;
}

}  // namespace kestrova
