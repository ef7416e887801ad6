// teacher_terms.cpp - the soft terms a teacher bears.
//
// Terms (the function that adds each is named after it):
//
//   teachers, per session taught
//     penalize_teacher_gaps                    free periods inside a teacher's session
//     penalize_single_period_session           a session that brings a teacher in for one period
//     penalize_gaps_over_limit                 more gaps than the teacher allows
//     penalize_periods_over_session_limit      more periods in a session than the teacher allows
//     penalize_periods_under_session_minimum   fewer periods in a session than the teacher wants
//     penalize_consecutive_periods_over_limit  a longer run of periods than the teacher allows
//     penalize_class_periods_over_limit        more periods with one class in a session than allowed
//     penalize_lesson_plans_over_limit         more lesson plans to prepare in a session than allowed
//     penalize_avoided_cell                    a lesson in a cell the teacher asked to avoid
//     penalize_avoided_first_period            a first period the teacher asked to avoid
//     penalize_avoided_last_period             a last period the teacher asked to avoid
//     penalize_several_locations               lessons at several locations in one session
//     penalize_move_without_free_period        a change of location with no free period for the way
//     penalize_two_location_moves              two or more changes of location in one session
//   teachers, per day
//     penalize_periods_over_day_limit          more periods in a day than the teacher allows
//     penalize_two_sessions_in_a_day           a second session on a day of a one-session teacher
//     penalize_last_morning_and_first_afternoon  the last morning and the first afternoon period
//   teachers, per week
//     penalize_sessions_per_week               every session a teacher comes in for (compact days)
//     penalize_days_over_week_limit            more teaching days than the teacher allows
//     penalize_sessions_over_week_limit        more sessions than the teacher allows
//     penalize_morning_sessions_over_limit     more morning sessions than the teacher allows
//     penalize_afternoon_sessions_over_limit   more afternoon sessions than the teacher allows
//     penalize_uneven_discomfort               discomfort well above the rest (fairness)
//
// A teacher is read day by day through the shared teacher-day view
// (for_each_teacher_day), session by session within the day, with week and
// day counters kept alongside.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <span>
#include <tuple>
#include <vector>

#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/teacher_day.hpp"
#include "penalty_amounts.hpp"
#include "scoring_terms.hpp"

namespace kestrova::scoring_terms {
namespace {

// The taught periods of one session of a teacher's day, in period order.
using TaughtSession = std::span<const TeacherDay::Lesson>;

uint8_t first_period(TaughtSession session) { return session.front().period; }

unsigned session_gaps(TaughtSession session) {
  const unsigned span = session.back().period - session.front().period + 1;
  return span > session.size() ? static_cast<unsigned>(span - session.size()) : 0;
}

unsigned longest_run(TaughtSession session) {
  unsigned best = 1, run = 1;
  for (std::size_t i = 1; i < session.size(); ++i) {
    run = session[i].period == session[i - 1].period + 1 ? run + 1 : 1;
    best = std::max(best, run);
  }
  return best;
}

// The amounts of one teacher, from the teacher's weight and the settings.
struct TeacherAmounts {
  int64_t w = 5;
  int64_t gap = 0, gap_limit = 0, single = 0, avoided_cell = 0, edge = 0;
};

TeacherAmounts teacher_amounts(int64_t w, const ScoringConfig& config) {
  const SoftWeights& weights = config.soft_weights;
  TeacherAmounts amounts;
  amounts.w = w;
  amounts.gap = (3 * w + 14) * weights.teacher_gaps;
  amounts.gap_limit = 22 * int64_t{weights.teacher_gaps} * w;
  amounts.single = config.phase_balance_sessions ? (3 * w + 20) * weights.single_session / 100 : 0;
  amounts.avoided_cell = 14 * int64_t{weights.teacher_preferences} * w / 100;
  amounts.edge = 10 * int64_t{weights.teacher_preferences} * w / 100;
  return amounts;
}

// What one teacher accumulates over the week.
struct TeacherWeek {
  uint64_t avoid_count = 0, single_count = 0, gap_count = 0, occupied = 0;
  unsigned sessions = 0, morning_sessions = 0, afternoon_sessions = 0, days = 0;
};

// What one teacher accumulates over a day.
struct TeacherDayFlags {
  bool morning = false, afternoon = false, evening = false;
  bool morning_last = false, afternoon_first = false;
  uint8_t periods = 0;
};

// Free periods inside a teacher's session.
void penalize_teacher_gaps(Totals& totals, const ScoringConfig& config, const TeacherAmounts& amounts,
                           unsigned gaps) {
  if (config.phase_reduce_gaps) totals.penalty += gaps * amounts.gap / 100;
}

// A session that brings a teacher in for one period.
void penalize_single_period_session(Totals& totals, const TeacherAmounts& amounts, TeacherWeek& week) {
  totals.penalty += amounts.single;
  ++totals.breakdown.single_period_sessions;
  ++week.single_count;
}

// More gaps in one session than the teacher allows.
void penalize_gaps_over_limit(Totals& totals, const ScoringConfig& config, const TeacherAmounts& amounts,
                              const TeacherConstraint& row, unsigned gaps) {
  if (!config.phase_reduce_gaps || !row.max_gaps_per_session || gaps <= *row.max_gaps_per_session) return;
  totals.penalty += (gaps - *row.max_gaps_per_session) * amounts.gap_limit / 100;
  ++totals.breakdown.soft_constraint_violations;
}

// One broken soft limit of a teacher.
void add_soft_violation(Totals& totals, int64_t amount) {
  totals.penalty += amount;
  ++totals.breakdown.soft_constraint_violations;
}

// More periods in one session than the teacher allows.
void penalize_periods_over_session_limit(Totals& totals, const TeacherAmounts& amounts,
                                         const TeacherConstraint& row, TaughtSession session) {
  const int64_t n = static_cast<int64_t>(session.size());
  if (row.max_periods_per_session && n > *row.max_periods_per_session)
    add_soft_violation(totals,
                       (n - *row.max_periods_per_session) * penalty::kPeriodsOverSessionLimit * amounts.w);
}

// Fewer periods in one session than the teacher wants for the journey.
void penalize_periods_under_session_minimum(Totals& totals, const TeacherAmounts& amounts,
                                            const TeacherConstraint& row, TaughtSession session) {
  const int64_t n = static_cast<int64_t>(session.size());
  if (row.min_periods_per_session && n < *row.min_periods_per_session)
    add_soft_violation(totals,
                       (*row.min_periods_per_session - n) * penalty::kPeriodsUnderSessionMinimum * amounts.w);
}

// A longer run of periods without a pause than the teacher allows.
void penalize_consecutive_periods_over_limit(Totals& totals, const TeacherAmounts& amounts,
                                             const TeacherConstraint& row, TaughtSession session) {
  const int64_t run = longest_run(session);
  if (row.max_consecutive_periods && run > *row.max_consecutive_periods)
    add_soft_violation(
        totals, (run - *row.max_consecutive_periods) * penalty::kConsecutivePeriodsOverLimit * amounts.w);
}

// More periods with one class in a session than the teacher allows; each
// such class is one violation.
void penalize_class_periods_over_limit(Totals& totals, const TeacherAmounts& amounts,
                                       const TeacherConstraint& row, const SessionScratch& scratch) {
  if (!row.max_periods_per_session_per_class) return;
  for (const auto& [class_index, count] : scratch.per_class) {
    if (count > *row.max_periods_per_session_per_class)
      add_soft_violation(totals, (count - *row.max_periods_per_session_per_class) *
                                     penalty::kClassPeriodsOverLimit * amounts.w);
  }
}

// More distinct (grade, subject) lesson plans to prepare in one session
// than the teacher allows.
void penalize_lesson_plans_over_limit(Totals& totals, const TeacherAmounts& amounts,
                                      const TeacherConstraint& row, const SessionScratch& scratch) {
  if (row.max_lesson_plans_per_session && scratch.plans.size() > *row.max_lesson_plans_per_session)
    add_soft_violation(totals,
                       static_cast<int64_t>(scratch.plans.size() - *row.max_lesson_plans_per_session) *
                           penalty::kLessonPlansOverLimit * amounts.w);
}

// A lesson in a cell the teacher asked to avoid.
void penalize_avoided_cell(Totals& totals, const TeacherAmounts& amounts, TeacherWeek& week) {
  totals.penalty += amounts.avoided_cell;
  ++totals.breakdown.soft_constraint_violations;
  ++week.avoid_count;
}

// A first period of a session, which the teacher asked to avoid.
void penalize_avoided_first_period(Totals& totals, const TeacherAmounts& amounts,
                                   const TeacherConstraint& row, TaughtSession session, TeacherWeek& week) {
  if (!row.avoid_first_period || first_period(session) != 0) return;
  add_soft_violation(totals, amounts.edge);
  ++week.avoid_count;
}

// A last period of a session (for one of the lesson's classes), which the
// teacher asked to avoid.
void penalize_avoided_last_period(Totals& totals, const TeacherAmounts& amounts, const TeacherConstraint& row,
                                  bool last_taught, TeacherWeek& week) {
  if (!row.avoid_last_period || !last_taught) return;
  add_soft_violation(totals, amounts.edge);
  ++week.avoid_count;
}

// One broken location rule of a teacher.
void add_location_violation(Totals& totals, int64_t amount) {
  totals.penalty += amount;
  ++totals.breakdown.teacher_location_violations;
}

// The location rules judge only sessions held at two or more locations.
bool has_several_locations(const std::vector<std::pair<uint8_t, int64_t>>& locations) {
  if (locations.size() < 2) return false;
  for (const auto& entry : locations) {
    if (entry.second != locations[0].second) return true;
  }
  return false;
}

// Lessons at several locations in one session of a one-location teacher.
void penalize_several_locations(Totals& totals, const TeacherAmounts& amounts, const TeacherConstraint& row) {
  if (row.one_location_per_session) add_location_violation(totals, penalty::kSeveralLocations * amounts.w);
}

// A change of location between two periods with no free period for the way.
void penalize_move_without_free_period(Totals& totals, const TeacherAmounts& amounts,
                                       const TeacherConstraint& row,
                                       const std::vector<std::pair<uint8_t, int64_t>>& locations) {
  if (!row.gap_between_locations) return;
  for (std::size_t i = 1; i < locations.size(); ++i) {
    if (locations[i].second != locations[i - 1].second && locations[i].first <= locations[i - 1].first + 1)
      add_location_violation(totals, penalty::kMoveWithoutFreePeriod * amounts.w);
  }
}

// Two or more changes of location in one session.
void penalize_two_location_moves(Totals& totals, const TeacherAmounts& amounts, const TeacherConstraint& row,
                                 const std::vector<std::pair<uint8_t, int64_t>>& locations) {
  if (!row.no_two_location_moves) return;
  unsigned moves = 0;
  for (std::size_t i = 1; i < locations.size(); ++i) moves += locations[i].second != locations[i - 1].second;
  if (moves >= 2) add_location_violation(totals, penalty::kTwoLocationMoves * amounts.w);
}

// More periods in one day than the teacher allows.
void penalize_periods_over_day_limit(Totals& totals, const TeacherAmounts& amounts,
                                     const TeacherConstraint& row, const TeacherDayFlags& day) {
  if (row.max_periods_per_day && day.periods > *row.max_periods_per_day)
    add_soft_violation(totals,
                       (day.periods - *row.max_periods_per_day) * penalty::kPeriodsOverDayLimit * amounts.w);
}

// A second session on one day for a teacher who comes in once a day.
void penalize_two_sessions_in_a_day(Totals& totals, const TeacherAmounts& amounts,
                                    const TeacherConstraint& row, const TeacherDayFlags& day) {
  if (row.one_session_per_day && int{day.morning} + int{day.afternoon} + int{day.evening} >= 2)
    add_soft_violation(totals, penalty::kTwoSessionsInADay * amounts.w);
}

// The last morning period and the first afternoon period on one day, with
// no time for lunch between them.
void penalize_last_morning_and_first_afternoon(Totals& totals, const TeacherAmounts& amounts,
                                               const TeacherConstraint& row, const TeacherDayFlags& day) {
  if (row.no_morning_last_and_afternoon_first && day.morning_last && day.afternoon_first)
    add_soft_violation(totals, penalty::kLastMorningAndFirstAfternoon * amounts.w);
}

// Every session a teacher comes in for: fewer, fuller days are better.
void penalize_sessions_per_week(Totals& totals, const ScoringConfig& config, const TeacherWeek& week) {
  if (config.phase_compact_days)
    totals.penalty += week.sessions * 7 * int64_t{config.soft_weights.compact_days} / 100;
}

// A weekly count above a teacher's limit: rate x excess x weight.
void add_week_excess(Totals& totals, const TeacherAmounts& amounts, const std::optional<uint8_t>& limit,
                     unsigned value, int64_t rate) {
  if (limit && value > *limit) add_soft_violation(totals, (value - *limit) * rate * amounts.w);
}

// More teaching days in the week than the teacher allows.
void penalize_days_over_week_limit(Totals& totals, const TeacherAmounts& amounts,
                                   const TeacherConstraint& row, const TeacherWeek& week) {
  add_week_excess(totals, amounts, row.max_days_per_week, week.days, penalty::kDaysOverWeekLimit);
}

// More sessions in the week than the teacher allows.
void penalize_sessions_over_week_limit(Totals& totals, const TeacherAmounts& amounts,
                                       const TeacherConstraint& row, const TeacherWeek& week) {
  add_week_excess(totals, amounts, row.max_sessions_per_week, week.sessions, penalty::kSessionsOverWeekLimit);
}

// More morning sessions in the week than the teacher allows.
void penalize_morning_sessions_over_limit(Totals& totals, const TeacherAmounts& amounts,
                                          const TeacherConstraint& row, const TeacherWeek& week) {
  add_week_excess(totals, amounts, row.max_morning_sessions, week.morning_sessions,
                  penalty::kMorningSessionsOverLimit);
}

// More afternoon sessions in the week than the teacher allows.
void penalize_afternoon_sessions_over_limit(Totals& totals, const TeacherAmounts& amounts,
                                            const TeacherConstraint& row, const TeacherWeek& week) {
  add_week_excess(totals, amounts, row.max_afternoon_sessions, week.afternoon_sessions,
                  penalty::kAfternoonSessionsOverLimit);
}

// A teacher whose discomfort stands out: grows with its square.
void penalize_uneven_discomfort(Totals& totals, const ScoringConfig& config, const TeacherWeek& week) {
  if (week.occupied == 0) return;
  const int64_t discomfort =
      static_cast<int64_t>(6 * week.avoid_count + 12 * week.single_count + 10 * week.gap_count);
  totals.discomfort.push_back(static_cast<double>(discomfort));
  const int64_t f = config.soft_weights.fairness_index;
  if (f != 0 && discomfort >= 11) totals.penalty += discomfort * discomfort / 25 * f / 100;
}

void add_unique_plan(std::vector<std::pair<uint8_t, uint32_t>>& plans, uint8_t grade, uint32_t subject) {
  std::pair<uint8_t, uint32_t> plan{grade, subject};
  if (std::find(plans.begin(), plans.end(), plan) == plans.end()) plans.push_back(plan);
}

}  // namespace

void score_teacher(Totals& totals, const SolverModel& model, const PlacementState& state,
                   const ScoringConfig& config, std::size_t teacher, SessionScratch& scratch) {
  const std::optional<TeacherConstraint>& row = model.teacher_constraints[teacher];
  const TeacherAmounts amounts = teacher_amounts(teacher_weight(model, teacher), config);
  const CellSet& avoided = model.teacher_soft_avoid_cells[teacher];
  TeacherWeek week;
  TeacherDayFlags day;
  // Only teachers with a constraint row read the edge, location, per-class
  // and lesson-plan facts, so the others skip collecting them.
  const bool needs_last = row && (row->avoid_last_period || row->no_morning_last_and_afternoon_first);
  const bool needs_locations =
      row && (row->one_location_per_session || row->gap_between_locations || row->no_two_location_moves);
  const bool needs_classes = row && config.phase_balance_sessions &&
                             (row->max_periods_per_session_per_class || row->max_lesson_plans_per_session);

  auto visit_session = [&](uint8_t session_kind, TaughtSession session) {
    scratch.per_class.clear();
    scratch.plans.clear();
    scratch.locations.clear();
    bool last_taught = false;
    for (const TeacherDay::Lesson& taught : session) {
      const LessonUnit& lesson = model.lessons[taught.unit];
      ++week.occupied;
      if (needs_last && is_last_period_of_session(model, lesson, session_kind, taught.period)) {
        last_taught = true;
        if (session_kind == 0) day.morning_last = true;
      }
      if (needs_locations) {
        if (std::optional<int64_t> location = placed_location(state, model, taught.unit))
          scratch.locations.emplace_back(taught.period, *location);
      }
      for (uint32_t class_index : lesson.classes) {
        if (!needs_classes) break;
        auto entry = std::find_if(scratch.per_class.begin(), scratch.per_class.end(),
                                  [&](const auto& e) { return e.first == class_index; });
        if (entry == scratch.per_class.end())
          scratch.per_class.emplace_back(class_index, 1);
        else
          ++entry->second;
        for (uint32_t subject : lesson.subjects)
          add_unique_plan(scratch.plans, model.class_grade[class_index], subject);
      }
      if (avoided.contains(taught.cell)) penalize_avoided_cell(totals, amounts, week);
    }
    if (session_kind == 0) {
      ++week.morning_sessions;
      day.morning = true;
    } else if (session_kind == 1) {
      ++week.afternoon_sessions;
      day.afternoon = true;
      if (first_period(session) == 0) day.afternoon_first = true;
    } else {
      day.evening = true;
    }
    day.periods = saturating_add(day.periods, session.size());

    const unsigned gaps = session_gaps(session);
    penalize_teacher_gaps(totals, config, amounts, gaps);
    if (session.size() == 1) penalize_single_period_session(totals, amounts, week);
    if (row) {
      penalize_gaps_over_limit(totals, config, amounts, *row, gaps);
      if (config.phase_balance_sessions) {
        penalize_periods_over_session_limit(totals, amounts, *row, session);
        penalize_periods_under_session_minimum(totals, amounts, *row, session);
        penalize_consecutive_periods_over_limit(totals, amounts, *row, session);
        penalize_class_periods_over_limit(totals, amounts, *row, scratch);
        penalize_lesson_plans_over_limit(totals, amounts, *row, scratch);
      }
      penalize_avoided_first_period(totals, amounts, *row, session, week);
      penalize_avoided_last_period(totals, amounts, *row, last_taught, week);
      if (has_several_locations(scratch.locations)) {
        penalize_several_locations(totals, amounts, *row);
        penalize_move_without_free_period(totals, amounts, *row, scratch.locations);
        penalize_two_location_moves(totals, amounts, *row, scratch.locations);
      }
    }
    ++week.sessions;
    ++totals.breakdown.teacher_active_sessions;
    totals.breakdown.teacher_gaps += gaps;
    week.gap_count += gaps;
  };
  auto end_day = [&] {
    if (row) {
      penalize_periods_over_day_limit(totals, amounts, *row, day);
      penalize_two_sessions_in_a_day(totals, amounts, *row, day);
      penalize_last_morning_and_first_afternoon(totals, amounts, *row, day);
    }
    ++week.days;
    day = TeacherDayFlags{};
  };
  TeacherDay view;
  for_each_teacher_day(model, state, static_cast<uint32_t>(teacher), view, [&](const TeacherDay& today) {
    for (uint8_t session = 0; session < model.session_kinds; ++session) {
      if (today.taught(session) > 0) visit_session(session, today.in_session(session));
    }
    end_day();
  });

  penalize_sessions_per_week(totals, config, week);
  if (row && config.phase_compact_days) {
    penalize_days_over_week_limit(totals, amounts, *row, week);
    penalize_sessions_over_week_limit(totals, amounts, *row, week);
    penalize_morning_sessions_over_limit(totals, amounts, *row, week);
    penalize_afternoon_sessions_over_limit(totals, amounts, *row, week);
  }
  penalize_uneven_discomfort(totals, config, week);
  totals.avoid_count += week.avoid_count;
}

}  // namespace kestrova::scoring_terms
