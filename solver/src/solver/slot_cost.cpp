// slot_cost.cpp - the terms of a candidate cell's price, in the order added.
//
//   previous_cell_bonus        with minimal perturbation, the unit's previous cell
//   combined_lesson_position   combined lessons at the edges of long sessions
//   heavy_late_cost            a heavy subject ending a long morning or afternoon late
//   per teacher:
//     avoided_cell_cost        cells the teacher asked to avoid
//     neighbour_cost           next to another lesson, inside a session, or opening one
//     teacher_rule_cost        the teacher's day, session and location rules
//     teacher_week_cost        the teacher's weekly limits, when a new session opens
//   earliness_cost             later start periods cost a little more
#include "kestrova/solver/slot_cost.hpp"

#include <algorithm>
#include <span>

#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/teacher_day.hpp"
#include "penalty_amounts.hpp"

namespace kestrova {
namespace {

struct Candidate {
  const SolverModel& model;
  const PlacementState& state;
  std::size_t unit;
  const LessonUnit& lesson;
  uint32_t cell;
  uint8_t day, session, first, last;  // covered periods first..last
  uint8_t periods;
  bool last_flag;  // the unit would end its session for one of its classes
};

// What a teacher's lessons in the candidate's session look like.
struct Neighbours {
  unsigned count = 0;  // j: periods the teacher teaches in the session
  unsigned same_class = 0;
  unsigned span_first = 0, span_last = 0;
  bool adjacent = false, other_location = false, other_location_adjacent = false;
};

bool shares_class(const LessonUnit& a, const LessonUnit& b) {
  for (uint32_t class_index : a.classes) {
    if (std::find(b.classes.begin(), b.classes.end(), class_index) != b.classes.end()) return true;
  }
  return false;
}

uint8_t school_length(const SolverModel& model, uint8_t session) {
  return session < 3 ? model.session_periods[session] : 0;
}

// With minimal perturbation, staying where the previous timetable had the unit.
int64_t previous_cell_bonus(const Candidate& c) {
  if (!c.model.minimal_perturbation || !c.lesson.previous_cell) return 0;
  return *c.lesson.previous_cell == c.cell ? penalty::kStayAtPreviousCell : 0;
}

// Combined lessons belong at the edges of a long session, where they upset fewest classes.
int64_t combined_lesson_position(const Candidate& c) {
  if (!c.lesson.combined_id || school_length(c.model, c.session) < 3) return 0;
  return c.first == 0 || c.last_flag ? penalty::kCombinedAtSessionEdge : penalty::kCombinedInsideSession;
}

// A heavy subject in the fourth period or later that ends the session.
int64_t heavy_late_cost(const Candidate& c) {
  return c.last_flag && c.last >= 3 && c.lesson.difficulty >= 3 ? penalty::kHeavyLastLate : 0;
}

// Cells the teacher asked to avoid.
int64_t avoided_cell_cost(const Candidate& c, uint32_t teacher, int64_t weight) {
  const CellSet& avoided = c.model.teacher_soft_avoid_cells[teacher];
  if (avoided.empty()) return 0;
  int64_t cost = 0;
  for (unsigned period = c.first; period <= c.last; ++period) {
    std::optional<uint32_t> cell = c.model.cell_index(c.day, c.session, static_cast<uint8_t>(period));
    if (cell && avoided.contains(*cell)) cost += penalty::kAvoidedCellPrice * weight;
  }
  return cost;
}

// The teacher's lessons in the candidate's session, from the teacher's day.
Neighbours read_neighbours(const Candidate& c, const TeacherDay& today) {
  Neighbours found;
  found.span_first = c.first;
  found.span_last = c.last;
  for (const TeacherDay::Lesson& other : today.in_session(c.session)) {
    const uint8_t period = other.period;
    ++found.count;
    found.span_first = std::min<unsigned>(found.span_first, period);
    found.span_last = std::max<unsigned>(found.span_last, period);
    if (shares_class(c.lesson, c.model.lessons[other.unit])) ++found.same_class;
    const bool next_to = period + 1 == c.first || period == c.last + 1;
    if (next_to) found.adjacent = true;
    std::optional<int64_t> location = placed_location(c.state, c.model, other.unit);
    if (c.lesson.location && location && *location != *c.lesson.location) {
      found.other_location = true;
      if (next_to || (period >= c.first && period <= c.last)) found.other_location_adjacent = true;
    }
  }
  return found;
}

// Next to another lesson of the teacher is best, inside a taught session
// next, opening a new session worst.
int64_t neighbour_cost(const Neighbours& found) {
  if (found.adjacent) return penalty::kNextToOwnLesson;
  return found.count > 0 ? penalty::kInsideTaughtSession : penalty::kOpensNewSession;
}

// The teacher's day, session and location rules, priced high where they
// are hard rules elsewhere and lower where they are wishes.
int64_t teacher_rule_cost(const Candidate& c, const TeacherDay& today, const TeacherConstraint& row,
                          int64_t weight, const Neighbours& found) {
  const SolverModel& model = c.model;
  int64_t cost = 0;
  const unsigned total = c.periods + found.count;
  const unsigned span = found.span_last - found.span_first + 1;
  const unsigned gaps = span > total ? span - total : 0;

  if (row.no_morning_last_and_afternoon_first && model.session_periods[0] > 0 &&
      model.session_periods[1] > 0) {
    if (c.session == 1 && c.first == 0) {
      const std::span<const TeacherDay::Lesson> morning = today.in_session(0);
      const bool last_morning =
          std::any_of(morning.begin(), morning.end(), [&](const TeacherDay::Lesson& other) {
            return is_last_period_of_session(model, model.lessons[other.unit], 0, other.period);
          });
      if (last_morning) cost += penalty::kPriceLastMorningAndFirstAfternoon * weight;
    } else if (c.session == 0 && c.last_flag) {
      if (today.teaches(1, 0)) cost += penalty::kPriceLastMorningAndFirstAfternoon * weight;
    }
  }
  if (row.one_session_per_day) {
    for (uint8_t session = 0; session < model.session_kinds; ++session) {
      if (session == c.session) continue;
      if (today.taught(session) > 0) {
        cost += penalty::kPriceSecondSessionOfDay * weight;
        break;
      }
    }
  }
  if (row.one_location_per_session && found.other_location)
    cost += penalty::kPriceOtherLocationInSession * weight;
  if (row.gap_between_locations && found.other_location_adjacent)
    cost += penalty::kPriceOtherLocationNextTo * weight;
  if (row.max_periods_per_session && *row.max_periods_per_session < total)
    cost += (total - *row.max_periods_per_session) * penalty::kPricePeriodsOverSessionLimit * weight;
  if (row.max_periods_per_session_per_class &&
      *row.max_periods_per_session_per_class < found.same_class + c.periods)
    cost += penalty::kPriceClassPeriodsOverLimit * weight;
  if (row.max_gaps_per_session && *row.max_gaps_per_session < gaps)
    cost += (gaps - *row.max_gaps_per_session) * penalty::kPriceGapsOverLimit * weight;
  if (row.avoid_first_period && c.first == 0) cost += penalty::kPriceAvoidedEdgePeriod * weight;
  if (row.avoid_last_period && c.last_flag) cost += penalty::kPriceAvoidedEdgePeriod * weight;
  return cost;
}

// The teacher's weekly limits, priced only when the unit opens a new session.
int64_t teacher_week_cost(const Candidate& c, uint32_t teacher, const TeacherDay& today,
                          const TeacherConstraint& row, int64_t weight, const Neighbours& found) {
  if (found.count != 0) return 0;
  if (!row.max_days_per_week && !row.max_sessions_per_week && !row.max_morning_sessions &&
      !row.max_afternoon_sessions)
    return 0;
  const TeacherWeekCounts week = count_teacher_week(c.model, c.state, teacher);
  const bool teaches_today = today.count > 0;
  const unsigned days = week.days, sessions = week.sessions + 1, mornings = week.mornings + 1,
                 afternoons = week.afternoons + 1;
  int64_t cost = 0;
  if (row.max_days_per_week && !teaches_today && days + 1 > *row.max_days_per_week)
    cost += penalty::kPriceDaysOverWeekLimit * weight;
  if (row.max_sessions_per_week && *row.max_sessions_per_week < sessions)
    cost += penalty::kPriceSessionsOverWeekLimit * weight;
  if ((c.session == 0 && row.max_morning_sessions && *row.max_morning_sessions < mornings) ||
      (c.session == 1 && row.max_afternoon_sessions && *row.max_afternoon_sessions < afternoons))
    cost += penalty::kPriceHalfDaySessionsOverLimit * weight;
  return cost;
}

// Later start periods cost a little more, so mornings fill from the top.
int64_t earliness_cost(const Candidate& c) { return 2 * int64_t{c.first}; }

bool ends_session(const SolverModel& model, const LessonUnit& lesson, uint8_t session, unsigned last) {
  if (lesson.classes.empty()) {
    uint8_t length = school_length(model, session);
    return length != 0 && last + 1 == length;
  }
  return is_last_period_of_session(model, lesson, session, last);
}

}  // namespace

int64_t slot_cost(const SolverModel& model, const PlacementState& state, std::size_t unit, std::size_t cell) {
  const LessonUnit& lesson = model.lessons[unit];
  const CellCoord& at = model.cells[cell];
  const uint8_t last = static_cast<uint8_t>(at.period + lesson.periods - 1);
  const Candidate c{model,
                    state,
                    unit,
                    lesson,
                    static_cast<uint32_t>(cell),
                    at.day,
                    at.session,
                    at.period,
                    last,
                    lesson.periods,
                    ends_session(model, lesson, at.session, last)};

  int64_t cost = previous_cell_bonus(c) + combined_lesson_position(c) + heavy_late_cost(c);
  for (uint32_t teacher : lesson.teachers) {
    const int64_t weight = teacher_weight(model, teacher);
    cost += avoided_cell_cost(c, teacher, weight);
    TeacherDay today;
    read_teacher_day(model, state, teacher, at.day, today);
    const Neighbours found = read_neighbours(c, today);
    cost += neighbour_cost(found);
    const std::optional<TeacherConstraint>& row = model.teacher_constraints[teacher];
    if (!row) continue;
    cost += teacher_rule_cost(c, today, *row, weight, found);
    cost += teacher_week_cost(c, teacher, today, *row, weight, found);
  }
  return cost + earliness_cost(c);
}

}  // namespace kestrova
