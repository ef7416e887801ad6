// scoring.cpp - every soft term of a timetable, in one place.
//
// Terms, by who bears them (the function that adds each is named after it):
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
//   classes (the class pass)
//     penalize_heavy_subject_last              a heavy subject in the last period of a long session
//     penalize_piled_up_heavy_subjects         more than two heavy periods in one session
//     penalize_split_subject                   a subject's periods in one session not in a row
//     penalize_class_gaps                      free periods inside a class's session
//     penalize_group_periods_over_session_limit   subject-group periods of a session above the limit
//     penalize_group_subjects_over_session_limit  subject-group subjects of a session above the limit
//     penalize_subject_in_several_sessions_a_day  a subject in two or more sessions of one day
//     penalize_group_periods_over_day_limit       subject-group periods of a day above the limit
//     penalize_subject_on_neighbour_days       a subject on consecutive days
//   lesson groups
//     penalize_missing_doubles                 required double periods not formed
//     penalize_doubles_across_break            double periods split by a session's break
//   the previous timetable
//     penalize_perturbation                    lessons moved from their previous cell
//
// All penalty arithmetic is integer with truncating division; only the four
// 0-100 scores use floating point.  Teachers and classes are read through
// their busy sets, whose cells come in day, session, period order.
#include "kestrova/solver/scoring.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "kestrova/solver/hard_constraints.hpp"
#include "penalty_amounts.hpp"
#include "scoring_parts.hpp"

namespace kestrova {
namespace {

// The running totals of one evaluation.
struct Totals {
  int64_t penalty = 0;
  QualityBreakdown breakdown;
  uint64_t avoid_count = 0;
  uint64_t class_gaps = 0, heavy_marks = 0, spread_marks = 0;
  std::vector<double> discomfort;
};

// A run of busy cells of one (day, session), in period order.
struct SessionCells {
  uint8_t day = 0, session = 0;
  std::array<uint32_t, kMaxCells> cells{};
  std::array<uint8_t, kMaxCells> periods{};
  std::size_t count = 0;

  uint8_t first_period() const { return periods[0]; }
  uint8_t last_period() const { return periods[count - 1]; }
  unsigned gaps() const {
    unsigned span = last_period() - first_period() + 1;
    return span > count ? static_cast<unsigned>(span - count) : 0;
  }
  unsigned longest_run() const {
    unsigned best = 1, run = 1;
    for (std::size_t i = 1; i < count; ++i) {
      run = periods[i] == periods[i - 1] + 1 ? run + 1 : 1;
      best = std::max(best, run);
    }
    return best;
  }
};

// Calls visit_session(SessionCells) for each (day, session) with a busy cell
// and end_day(day) after the last session of each day that had one.  Only
// sessions the school has (a non-zero length, below session_kinds) count.
template <class VisitSession, class EndDay>
void walk_sessions(const SolverModel& model, const CellSet& busy, VisitSession visit_session,
                   EndDay end_day) {
  SessionCells run;
  bool open = false;
  int current_day = -1;
  auto flush = [&] {
    if (open && run.count > 0) visit_session(run);
    open = false;
    run.count = 0;
  };
  busy.for_each([&](std::size_t cell) {
    const CellCoord& at = model.cells[cell];
    if (at.session >= model.session_kinds || at.period >= model.session_periods[at.session]) return;
    if (open && (at.day != run.day || at.session != run.session)) flush();
    if (current_day != -1 && at.day != current_day) end_day(static_cast<uint8_t>(current_day));
    current_day = at.day;
    if (!open) {
      open = true;
      run.day = at.day;
      run.session = at.session;
    }
    run.cells[run.count] = static_cast<uint32_t>(cell);
    run.periods[run.count] = at.period;
    ++run.count;
  });
  flush();
  if (current_day != -1) end_day(static_cast<uint8_t>(current_day));
}

uint8_t saturating_add(uint8_t value, std::size_t amount) {
  std::size_t sum = value + amount;
  return sum > 255 ? 255 : static_cast<uint8_t>(sum);
}

double population_deviation(const std::vector<double>& values) {
  double mean = 0;
  for (double value : values) mean += value;
  mean /= static_cast<double>(values.size());
  double squares = 0;
  for (double value : values) squares += (value - mean) * (value - mean);
  return std::sqrt(squares / static_cast<double>(values.size()));
}

// ----- Teachers -------------------------------------------------------------------

// The amounts of one teacher, from the teacher's weight and the settings.
struct TeacherAmounts {
  int64_t w = 5;
  int64_t gap = 0, gap_limit = 0, single = 0, avoided_cell = 0, edge = 0;
};

TeacherAmounts teacher_amounts(int64_t w, const OptimizeConfig& config) {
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

// Scratch lists of one session, kept between sessions to avoid allocation.
struct SessionScratch {
  std::vector<std::pair<uint32_t, unsigned>> per_class;
  std::vector<std::pair<uint8_t, uint32_t>> plans;
  std::vector<std::pair<uint8_t, int64_t>> locations;
};

// Free periods inside a teacher's session.
void penalize_teacher_gaps(Totals& totals, const OptimizeConfig& config, const TeacherAmounts& amounts,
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
void penalize_gaps_over_limit(Totals& totals, const OptimizeConfig& config, const TeacherAmounts& amounts,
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
                                         const TeacherConstraint& row, const SessionCells& session) {
  const int64_t n = static_cast<int64_t>(session.count);
  if (row.max_periods_per_session && n > *row.max_periods_per_session)
    add_soft_violation(totals,
                       (n - *row.max_periods_per_session) * penalty::kPeriodsOverSessionLimit * amounts.w);
}

// Fewer periods in one session than the teacher wants for the journey.
void penalize_periods_under_session_minimum(Totals& totals, const TeacherAmounts& amounts,
                                            const TeacherConstraint& row, const SessionCells& session) {
  const int64_t n = static_cast<int64_t>(session.count);
  if (row.min_periods_per_session && n < *row.min_periods_per_session)
    add_soft_violation(totals,
                       (*row.min_periods_per_session - n) * penalty::kPeriodsUnderSessionMinimum * amounts.w);
}

// A longer run of periods without a pause than the teacher allows.
void penalize_consecutive_periods_over_limit(Totals& totals, const TeacherAmounts& amounts,
                                             const TeacherConstraint& row, const SessionCells& session) {
  const int64_t run = session.longest_run();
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
                                   const TeacherConstraint& row, const SessionCells& session,
                                   TeacherWeek& week) {
  if (!row.avoid_first_period || session.first_period() != 0) return;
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
void penalize_sessions_per_week(Totals& totals, const OptimizeConfig& config, const TeacherWeek& week) {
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
void penalize_uneven_discomfort(Totals& totals, const OptimizeConfig& config, const TeacherWeek& week) {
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

void score_teacher(Totals& totals, const SolverModel& model, const PlacementState& state,
                   const OptimizeConfig& config, std::size_t teacher, SessionScratch& scratch) {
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

  auto visit_session = [&](const SessionCells& session) {
    scratch.per_class.clear();
    scratch.plans.clear();
    scratch.locations.clear();
    bool last_taught = false;
    for (std::size_t i = 0; i < session.count; ++i) {
      const uint32_t cell = session.cells[i];
      const uint32_t unit = state.teacher_occupant(teacher, cell);
      if (unit == kNoIndex) continue;
      const LessonUnit& lesson = model.lessons[unit];
      ++week.occupied;
      if (needs_last && is_last_period_of_session(model, lesson, session.session, session.periods[i])) {
        last_taught = true;
        if (session.session == 0) day.morning_last = true;
      }
      if (needs_locations) {
        if (std::optional<int64_t> location = placed_location(state, model, unit))
          scratch.locations.emplace_back(session.periods[i], *location);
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
      if (avoided.contains(cell)) penalize_avoided_cell(totals, amounts, week);
    }
    if (session.session == 0) {
      ++week.morning_sessions;
      day.morning = true;
    } else if (session.session == 1) {
      ++week.afternoon_sessions;
      day.afternoon = true;
      if (session.first_period() == 0) day.afternoon_first = true;
    } else {
      day.evening = true;
    }
    day.periods = saturating_add(day.periods, session.count);

    const unsigned gaps = session.gaps();
    penalize_teacher_gaps(totals, config, amounts, gaps);
    if (session.count == 1) penalize_single_period_session(totals, amounts, week);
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
  auto end_day = [&](uint8_t) {
    if (row) {
      penalize_periods_over_day_limit(totals, amounts, *row, day);
      penalize_two_sessions_in_a_day(totals, amounts, *row, day);
      penalize_last_morning_and_first_afternoon(totals, amounts, *row, day);
    }
    ++week.days;
    day = TeacherDayFlags{};
  };
  walk_sessions(model, state.teacher_busy[teacher], visit_session, end_day);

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

// ----- Classes --------------------------------------------------------------------

// The class pass's amounts, from the weights.
struct ClassAmounts {
  int64_t heavy_last = 0, heavy_excess = 0, split = 0, repeat = 0, spread = 0;
};

ClassAmounts class_amounts(const SoftWeights& weights) {
  return {weights.heavy_subject_balance / 10, 16 * int64_t{weights.heavy_subject_balance},
          14 * int64_t{weights.subject_spread} / 100, 12 * int64_t{weights.subject_spread},
          5 * int64_t{weights.subject_spread}};
}

// Per-subject and per-group counters of one class, reset by touched lists.
struct ClassScratch {
  std::vector<unsigned> subject_periods, subject_sessions_today;
  std::vector<uint8_t> subject_first, subject_last;
  std::vector<uint32_t> session_subjects, day_subjects;
  std::vector<unsigned> group_session_periods, group_day_periods;
  std::vector<std::vector<uint32_t>> group_session_subjects;
  std::vector<uint32_t> session_groups, day_groups;
  std::vector<uint32_t> day_masks;  // class x subject: the days the subject is taught
};

// A heavy subject in the last period of a session of four or more, when
// the class is tired.
void penalize_heavy_subject_last(Totals& totals, const ClassAmounts& amounts, uint8_t length,
                                 uint8_t period) {
  if (length < 4 || period + 1 != length) return;
  totals.penalty += amounts.heavy_last;
  ++totals.heavy_marks;
}

// More than two heavy periods piled up in one session.
void penalize_piled_up_heavy_subjects(Totals& totals, const ClassAmounts& amounts, unsigned heavy) {
  if (heavy <= 2) return;
  totals.penalty += amounts.heavy_excess * (heavy - 2) / 100;
  totals.heavy_marks += heavy - 2;
}

// A subject's periods in one session that are not in a row.
void penalize_split_subject(Totals& totals, const ClassAmounts& amounts) {
  totals.penalty += amounts.split;
  ++totals.spread_marks;
}

// Free periods inside a class's session.
void penalize_class_gaps(Totals& totals, unsigned gaps) {
  totals.penalty += penalty::kClassGap * int64_t{gaps};
  totals.class_gaps += gaps;
}

// One broken subject-group limit of a class.
void add_group_violation(Totals& totals, int64_t amount) {
  totals.penalty += amount;
  ++totals.breakdown.subject_group_violations;
}

// More periods of a subject group in one session than its rule allows.
void penalize_group_periods_over_session_limit(Totals& totals, const SubjectGroupConstraint& rule,
                                               uint32_t group, const ClassScratch& scratch) {
  const unsigned periods = group == kNoIndex ? 0 : scratch.group_session_periods[group];
  if (rule.max_periods_per_session && periods > *rule.max_periods_per_session)
    add_group_violation(
        totals, penalty::kGroupPeriodsOverSessionLimit * int64_t{periods - *rule.max_periods_per_session});
}

// More distinct subjects of a group in one session than its rule allows.
void penalize_group_subjects_over_session_limit(Totals& totals, const SubjectGroupConstraint& rule,
                                                uint32_t group, const ClassScratch& scratch) {
  if (!rule.max_subjects_per_session || group == kNoIndex) return;
  const std::size_t subjects = scratch.group_session_subjects[group].size();
  if (subjects > *rule.max_subjects_per_session)
    add_group_violation(totals, penalty::kGroupSubjectsOverSessionLimit *
                                    static_cast<int64_t>(subjects - *rule.max_subjects_per_session));
}

// A subject in more than one session of a day: the class meets it twice.
void penalize_subject_in_several_sessions_a_day(Totals& totals, const ClassAmounts& amounts,
                                                const ClassScratch& scratch) {
  for (uint32_t subject : scratch.day_subjects) {
    const unsigned sessions = scratch.subject_sessions_today[subject];
    if (sessions <= 1) continue;
    totals.penalty += (sessions - 1) * amounts.repeat / 100;
    ++totals.spread_marks;
  }
}

// More periods of a subject group in one day than its rule allows.
void penalize_group_periods_over_day_limit(Totals& totals, const SubjectGroupConstraint& rule, uint32_t group,
                                           const ClassScratch& scratch) {
  const unsigned periods = group == kNoIndex ? 0 : scratch.group_day_periods[group];
  if (rule.max_periods_per_day && periods > *rule.max_periods_per_day)
    add_group_violation(totals,
                        penalty::kGroupPeriodsOverDayLimit * int64_t{periods - *rule.max_periods_per_day});
}

// A subject on consecutive days: a firm rule with alternate days, a mild
// one for subjects of few days.
void penalize_subject_on_neighbour_days(Totals& totals, const LessonUnit& unit, const ClassAmounts& amounts,
                                        uint32_t days) {
  const int64_t adjacent = std::popcount(days & (days >> 1));
  if (adjacent == 0) return;
  if (unit.alternate_days) {
    totals.penalty += penalty::kAlternateDaysBroken * adjacent;
    return;
  }
  if (std::popcount(days) <= 3) totals.penalty += adjacent * amounts.spread / 100;
}

void score_class(Totals& totals, const SolverModel& model, const PlacementState& state,
                 const ClassAmounts& amounts, std::size_t class_index, ClassScratch& scratch) {
  auto visit_session = [&](const SessionCells& session) {
    unsigned heavy = 0;
    const uint8_t length = session_period_count(model, class_index, session.session);
    for (std::size_t i = 0; i < session.count; ++i) {
      const uint32_t unit = state.class_occupant(class_index, session.cells[i]);
      if (unit == kNoIndex) continue;
      const LessonUnit& lesson = model.lessons[unit];
      const uint8_t period = session.periods[i];
      if (lesson.difficulty >= 3) {
        ++heavy;
        penalize_heavy_subject_last(totals, amounts, length, period);
      }
      for (uint32_t subject : lesson.subjects) {
        scratch.day_masks[class_index * model.subject_count + subject] |= uint32_t{1} << (session.day & 31);
        if (scratch.subject_periods[subject]++ == 0) {
          scratch.session_subjects.push_back(subject);
          scratch.subject_first[subject] = period;
        }
        scratch.subject_last[subject] = period;
        const uint32_t group = model.subject_group_slot[subject];
        if (group == kNoIndex) continue;
        if (scratch.group_session_periods[group]++ == 0 && scratch.group_session_subjects[group].empty())
          scratch.session_groups.push_back(group);
        if (scratch.group_day_periods[group]++ == 0) scratch.day_groups.push_back(group);
        std::vector<uint32_t>& members = scratch.group_session_subjects[group];
        if (std::find(members.begin(), members.end(), subject) == members.end()) members.push_back(subject);
      }
    }
    penalize_piled_up_heavy_subjects(totals, amounts, heavy);
    for (uint32_t subject : scratch.session_subjects) {
      if (scratch.subject_sessions_today[subject]++ == 0) scratch.day_subjects.push_back(subject);
      const unsigned periods = scratch.subject_periods[subject];
      const unsigned span = scratch.subject_last[subject] - scratch.subject_first[subject] + 1;
      if (periods >= 2 && periods < span) penalize_split_subject(totals, amounts);
    }
    penalize_class_gaps(totals, session.gaps());
    for (uint32_t row : model.class_group_rules[class_index]) {
      const SubjectGroupConstraint& rule = model.subject_group_constraints[row];
      penalize_group_periods_over_session_limit(totals, rule, model.rule_group_slot[row], scratch);
      penalize_group_subjects_over_session_limit(totals, rule, model.rule_group_slot[row], scratch);
    }

    for (uint32_t subject : scratch.session_subjects) scratch.subject_periods[subject] = 0;
    scratch.session_subjects.clear();
    for (uint32_t group : scratch.session_groups) {
      scratch.group_session_periods[group] = 0;
      scratch.group_session_subjects[group].clear();
    }
    scratch.session_groups.clear();
  };
  auto end_day = [&](uint8_t) {
    penalize_subject_in_several_sessions_a_day(totals, amounts, scratch);
    for (uint32_t row : model.class_group_rules[class_index]) {
      penalize_group_periods_over_day_limit(totals, model.subject_group_constraints[row],
                                            model.rule_group_slot[row], scratch);
    }
    for (uint32_t subject : scratch.day_subjects) scratch.subject_sessions_today[subject] = 0;
    scratch.day_subjects.clear();
    for (uint32_t group : scratch.day_groups) scratch.group_day_periods[group] = 0;
    scratch.day_groups.clear();
  };
  walk_sessions(model, state.class_busy[class_index], visit_session, end_day);
}

void score_classes(Totals& totals, const SolverModel& model, const PlacementState& state,
                   const OptimizeConfig& config) {
  const ClassAmounts amounts = class_amounts(config.soft_weights);
  ClassScratch scratch;
  const std::size_t subjects = model.subject_count;
  scratch.subject_periods.assign(subjects, 0);
  scratch.subject_sessions_today.assign(subjects, 0);
  scratch.subject_first.assign(subjects, 0);
  scratch.subject_last.assign(subjects, 0);
  scratch.group_session_periods.assign(model.group_slot_count, 0);
  scratch.group_day_periods.assign(model.group_slot_count, 0);
  scratch.group_session_subjects.assign(model.group_slot_count, {});
  scratch.day_masks.assign(model.class_count * subjects, 0);
  for (std::size_t class_index = 0; class_index < model.class_count; ++class_index) {
    score_class(totals, model, state, amounts, class_index, scratch);
  }
  // Each class's subjects once, judged by the first unit of the class that
  // teaches it first.
  std::vector<bool> seen(model.class_count * subjects, false);
  for (const LessonUnit& unit : model.lessons) {
    if (unit.classes.empty() || unit.subjects.empty()) continue;
    const std::size_t key = unit.classes.front() * subjects + unit.subjects.front();
    if (seen[key]) continue;
    seen[key] = true;
    if (scratch.day_masks[key] != 0)
      penalize_subject_on_neighbour_days(totals, unit, amounts, scratch.day_masks[key]);
  }
}

// ----- Lesson groups and the previous timetable -------------------------------------

// The double periods a lesson group has: two of its periods in a row of one
// session, however they were placed, and how many of them straddle a break.
struct DoublesFound {
  uint8_t found = 0;
  int64_t across_break = 0;
};

// Required double periods the lesson group does not have.
void penalize_missing_doubles(Totals& totals, const DoubleRequirement& requirement,
                              const DoublesFound& doubles) {
  if (requirement.required_doubles <= doubles.found) return;
  const int64_t missing = requirement.required_doubles - doubles.found;
  totals.breakdown.subject_double_missing += static_cast<uint32_t>(missing);
  totals.penalty += penalty::kMissingDouble * missing;
}

// Double periods split by a session's break; dearer where the subject asks
// to avoid it.
void penalize_doubles_across_break(Totals& totals, const DoubleRequirement& requirement,
                                   const DoublesFound& doubles) {
  totals.breakdown.subject_double_break_splits += static_cast<uint32_t>(doubles.across_break);
  totals.penalty +=
      doubles.across_break * (requirement.avoid_double_across_break ? penalty::kDoubleAcrossAvoidedBreak
                                                                    : penalty::kDoubleAcrossBreak);
}

void score_double_requirements(Totals& totals, const SolverModel& model, const PlacementState& state) {
  if (model.double_requirements.empty()) return;
  struct Entry {
    uint32_t group;
    uint8_t day, session, period;
    uint32_t cell;
  };
  std::vector<Entry> entries;
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (lesson.double_requirement == kNoIndex || !state.placed(unit)) continue;
    const uint32_t group = model.requirement_group[lesson.double_requirement];
    auto add = [&](uint32_t cell) {
      const CellCoord& at = model.cells[cell];
      entries.push_back({group, at.day, at.session, at.period, cell});
    };
    add(state.lesson_cell[unit]);
    if (lesson.periods == 2 && model.has_next(state.lesson_cell[unit]))
      add(model.next_cell[state.lesson_cell[unit]]);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.group, a.day, a.session, a.period) < std::tie(b.group, b.day, b.session, b.period);
  });

  for (std::size_t r = 0; r < model.double_requirements.size(); ++r) {
    const DoubleRequirement& requirement = model.double_requirements[r];
    const uint32_t group = model.requirement_group[r];
    auto begin = std::lower_bound(entries.begin(), entries.end(), group,
                                  [](const Entry& e, uint32_t g) { return e.group < g; });
    DoublesFound doubles;
    for (auto at = begin; at != entries.end() && at->group == group;) {
      auto next = at + 1;
      if (next != entries.end() && next->group == group && next->day == at->day &&
          next->session == at->session && next->period == at->period + 1) {
        doubles.found = saturating_add(doubles.found, 1);
        if (model.break_cells.contains(at->cell)) ++doubles.across_break;
        at = next + 1;
        continue;
      }
      at = next;
    }
    penalize_missing_doubles(totals, requirement, doubles);
    penalize_doubles_across_break(totals, requirement, doubles);
  }
}

// Lessons moved away from where the previous timetable had them.
void penalize_perturbation(Totals& totals, const SolverModel& model, const PlacementState& state) {
  if (!model.minimal_perturbation) return;
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (lesson.fixed || !lesson.previous_cell || !state.placed(unit)) continue;
    if (state.lesson_cell[unit] == *lesson.previous_cell) continue;
    totals.breakdown.perturbed_slots += lesson.periods;
    totals.penalty += penalty::kMovedFromPreviousCell * int64_t{lesson.periods};
  }
}

// ----- Scores -------------------------------------------------------------------------

double room_efficiency(const SolverModel& model, const PlacementState& state) {
  if (model.room_count == 0) return 100;
  std::vector<double> uses;
  const double cells = static_cast<double>(std::max<std::size_t>(model.cell_count(), 1));
  for (const CellSet& busy : state.room_busy) {
    if (!busy.empty()) uses.push_back(busy.count() / cells * 100);
  }
  if (uses.empty()) return 92;
  const double crowded =
      static_cast<double>(std::count_if(uses.begin(), uses.end(), [](double u) { return u > 90; }));
  return std::clamp(100 - 0.45 * population_deviation(uses) - 4 * crowded, 40.0, 100.0);
}

void fill_scores(Totals& totals, const SolverModel& model, const PlacementState& state) {
  QualityBreakdown& b = totals.breakdown;
  b.room_efficiency_score = room_efficiency(model, state);
  b.fairness_score = totals.discomfort.size() < 2
                         ? 100
                         : std::clamp(100 - 1.4 * population_deviation(totals.discomfort), 0.0, 100.0);
  const double teachers = static_cast<double>(std::max<std::size_t>(totals.discomfort.size(), 1));
  const double classes = static_cast<double>(std::max<std::size_t>(model.class_count, 1));
  b.teacher_satisfaction_score = std::clamp(
      100 - 12.0 * b.teacher_gaps / teachers - 10.0 * b.single_period_sessions / teachers -
          6.0 * static_cast<double>(totals.avoid_count) / teachers - 8.0 * b.teacher_location_violations,
      0.0, 100.0);
  b.student_science_score = std::clamp(100 - 15.0 * static_cast<double>(totals.class_gaps) / classes -
                                           5.0 * static_cast<double>(totals.heavy_marks) / classes -
                                           4.0 * static_cast<double>(totals.spread_marks) / classes -
                                           12.0 * b.subject_group_violations / classes,
                                       0.0, 100.0);
}

}  // namespace

QualityReport evaluate_timetable(const SolverModel& model, const PlacementState& state,
                                 const OptimizeConfig& config) {
  Totals totals;
  SessionScratch scratch;
  for (std::size_t teacher = 0; teacher < model.teacher_count; ++teacher) {
    score_teacher(totals, model, state, config, teacher, scratch);
  }
  if (config.phase_class_quality) score_classes(totals, model, state, config);
  score_double_requirements(totals, model, state);
  penalize_perturbation(totals, model, state);
  fill_scores(totals, model, state);
  return {std::max<int64_t>(totals.penalty, 0), totals.breakdown};
}

namespace scoring_parts {

struct PartScratch::Impl {
  Totals totals;
  SessionScratch session;
  ClassScratch classes;
  // Per class: the (subject, judging unit) pairs of the neighbour-day term
  // that the class leads, in model order of the judging units.
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> led_subjects;
  // Per requirement group (indexed by its first requirement): its units and
  // its requirements.
  std::vector<std::vector<uint32_t>> group_units, group_requirements;
  struct Entry {
    uint8_t day, session, period;
    uint32_t cell;
  };
  std::vector<Entry> entries;

  void reset_totals() {
    totals.penalty = 0;
    totals.breakdown = {};
    totals.avoid_count = totals.class_gaps = totals.heavy_marks = totals.spread_marks = 0;
    totals.discomfort.clear();
  }
};

PartScratch::PartScratch(const SolverModel& model) : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  impl.totals.discomfort.reserve(1);
  const std::size_t subjects = model.subject_count;
  ClassScratch& scratch = impl.classes;
  scratch.subject_periods.assign(subjects, 0);
  scratch.subject_sessions_today.assign(subjects, 0);
  scratch.subject_first.assign(subjects, 0);
  scratch.subject_last.assign(subjects, 0);
  scratch.group_session_periods.assign(model.group_slot_count, 0);
  scratch.group_day_periods.assign(model.group_slot_count, 0);
  scratch.group_session_subjects.assign(model.group_slot_count, {});
  for (std::vector<uint32_t>& members : scratch.group_session_subjects) members.reserve(subjects);
  scratch.session_subjects.reserve(subjects);
  scratch.day_subjects.reserve(subjects);
  scratch.session_groups.reserve(model.group_slot_count);
  scratch.day_groups.reserve(model.group_slot_count);
  scratch.day_masks.assign(model.class_count * subjects, 0);
  impl.session.per_class.reserve(model.class_count);
  impl.session.plans.reserve(model.class_count * std::max<std::size_t>(subjects, 1));
  impl.session.locations.reserve(kMaxCells);

  impl.led_subjects.assign(model.class_count, {});
  std::vector<bool> seen(model.class_count * subjects, false);
  for (const LessonUnit& unit : model.lessons) {
    if (unit.classes.empty() || unit.subjects.empty()) continue;
    const std::size_t key = unit.classes.front() * subjects + unit.subjects.front();
    if (seen[key]) continue;
    seen[key] = true;
    impl.led_subjects[unit.classes.front()].emplace_back(unit.subjects.front(), unit.unit_index);
  }

  impl.group_units.assign(model.double_requirements.size(), {});
  impl.group_requirements.assign(model.double_requirements.size(), {});
  for (std::size_t r = 0; r < model.double_requirements.size(); ++r)
    impl.group_requirements[model.requirement_group[r]].push_back(static_cast<uint32_t>(r));
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (lesson.double_requirement == kNoIndex) continue;
    impl.group_units[model.requirement_group[lesson.double_requirement]].push_back(
        static_cast<uint32_t>(unit));
  }
  impl.entries.reserve(2 * model.lessons.size());
}

PartScratch::~PartScratch() = default;

int64_t teacher_part(const SolverModel& model, const PlacementState& state, const OptimizeConfig& config,
                     std::size_t teacher, PartScratch& scratch) {
  PartScratch::Impl& impl = scratch.impl();
  impl.reset_totals();
  score_teacher(impl.totals, model, state, config, teacher, impl.session);
  return impl.totals.penalty;
}

int64_t class_part(const SolverModel& model, const PlacementState& state, const OptimizeConfig& config,
                   std::size_t class_index, PartScratch& scratch) {
  if (!config.phase_class_quality) return 0;
  PartScratch::Impl& impl = scratch.impl();
  impl.reset_totals();
  const ClassAmounts amounts = class_amounts(config.soft_weights);
  score_class(impl.totals, model, state, amounts, class_index, impl.classes);
  uint32_t* masks = impl.classes.day_masks.data() + class_index * model.subject_count;
  for (const auto& [subject, unit] : impl.led_subjects[class_index]) {
    if (masks[subject] != 0)
      penalize_subject_on_neighbour_days(impl.totals, model.lessons[unit], amounts, masks[subject]);
  }
  std::fill(masks, masks + model.subject_count, 0);
  return impl.totals.penalty;
}

int64_t double_group_part(const SolverModel& model, const PlacementState& state, uint32_t group,
                          PartScratch& scratch) {
  PartScratch::Impl& impl = scratch.impl();
  impl.reset_totals();
  std::vector<PartScratch::Impl::Entry>& entries = impl.entries;
  entries.clear();
  for (uint32_t unit : impl.group_units[group]) {
    if (!state.placed(unit)) continue;
    auto add = [&](uint32_t cell) {
      const CellCoord& at = model.cells[cell];
      entries.push_back({at.day, at.session, at.period, cell});
    };
    const uint32_t start = state.lesson_cell[unit];
    add(start);
    if (model.lessons[unit].periods == 2 && model.has_next(start)) add(model.next_cell[start]);
  }
  // Cells of one lesson group in calendar order; equal keys are one cell,
  // so their order does not matter.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return std::tie(a.day, a.session, a.period) < std::tie(b.day, b.session, b.period);
  });
  DoublesFound doubles;
  for (std::size_t i = 0; i < entries.size();) {
    if (i + 1 < entries.size() && entries[i + 1].day == entries[i].day &&
        entries[i + 1].session == entries[i].session && entries[i + 1].period == entries[i].period + 1) {
      doubles.found = saturating_add(doubles.found, 1);
      if (model.break_cells.contains(entries[i].cell)) ++doubles.across_break;
      i += 2;
      continue;
    }
    ++i;
  }
  for (uint32_t r : impl.group_requirements[group]) {
    penalize_missing_doubles(impl.totals, model.double_requirements[r], doubles);
    penalize_doubles_across_break(impl.totals, model.double_requirements[r], doubles);
  }
  return impl.totals.penalty;
}

int64_t perturbation_part(const SolverModel& model, const PlacementState& state, std::size_t unit) {
  if (!model.minimal_perturbation) return 0;
  const LessonUnit& lesson = model.lessons[unit];
  if (lesson.fixed || !lesson.previous_cell || !state.placed(unit)) return 0;
  if (state.lesson_cell[unit] == *lesson.previous_cell) return 0;
  return penalty::kMovedFromPreviousCell * int64_t{lesson.periods};
}

}  // namespace scoring_parts

double quality_score(int64_t penalty, uint64_t total_periods) {
  if (total_periods == 0) return 100;
  double score = static_cast<double>(penalty) / (static_cast<double>(total_periods) * -30.0) * 100.0 + 100.0;
  return std::clamp(score, 0.0, 100.0);
}

OptimizeConfig default_scoring_config() {
  OptimizeConfig config;
  config.phase_balance_sessions = true;
  config.phase_compact_days = true;
  config.phase_reduce_gaps = true;
  config.phase_class_quality = true;
  config.time_limit_secs = 10;
  return config;
}

}  // namespace kestrova
