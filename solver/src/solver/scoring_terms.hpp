// scoring_terms.hpp - what the scorer's term files share.
//
// The soft terms are written in three files by who bears them: teachers
// (teacher_terms.cpp), classes (class_terms.cpp), lesson groups and the
// previous timetable (lesson_group_terms.cpp).  evaluate_timetable and the
// part functions of the score ledger (scoring.cpp) call the per-teacher,
// per-class and per-group passes declared here, with the running totals
// and the scratch buffers they keep between calls.
//
// Internal to the solver.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "kestrova/records/solver_settings.hpp"
#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/scoring.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova::scoring_terms {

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

inline uint8_t saturating_add(uint8_t value, std::size_t amount) {
  std::size_t sum = value + amount;
  return sum > 255 ? 255 : static_cast<uint8_t>(sum);
}

inline double population_deviation(const std::vector<double>& values) {
  double mean = 0;
  for (double value : values) mean += value;
  mean /= static_cast<double>(values.size());
  double squares = 0;
  for (double value : values) squares += (value - mean) * (value - mean);
  return std::sqrt(squares / static_cast<double>(values.size()));
}

// ----- Teachers -------------------------------------------------------------------

// Scratch lists of one session, kept between sessions to avoid allocation.
struct SessionScratch {
  std::vector<std::pair<uint32_t, unsigned>> per_class;
  std::vector<std::pair<uint8_t, uint32_t>> plans;
  std::vector<std::pair<uint8_t, int64_t>> locations;
};

// Every term of one teacher, added to totals.
void score_teacher(Totals& totals, const SolverModel& model, const PlacementState& state,
                   const ScoringConfig& config, std::size_t teacher, SessionScratch& scratch);

// ----- Classes --------------------------------------------------------------------

// The class pass's amounts, from the weights.
struct ClassAmounts {
  int64_t heavy_last = 0, heavy_excess = 0, split = 0, repeat = 0, spread = 0;
};

ClassAmounts class_amounts(const SoftWeights& weights);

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

// A class scratch sized for the model (counters zero, lists reserved).
ClassScratch sized_class_scratch(const SolverModel& model);

// The units that judge the neighbour-day term: of each (class, subject),
// the first unit in model order whose first class and first subject they
// are, so that each class's subject is judged once.
std::vector<const LessonUnit*> neighbour_day_judges(const SolverModel& model);

// Whether the class's subject keeps to alternate days (its one limit).
bool keeps_alternate_days(const SolverModel& model, uint32_t class_index, uint32_t subject);

// A subject on consecutive days (days: the class's day mask of the subject).
void penalize_subject_on_neighbour_days(Totals& totals, bool alternate_days, const ClassAmounts& amounts,
                                        uint32_t days);

// The class pass of one class; fills the class's day masks in scratch for
// the neighbour-day term.
void score_class(Totals& totals, const SolverModel& model, const PlacementState& state,
                 const ClassAmounts& amounts, std::size_t class_index, ClassScratch& scratch);

// The class pass of every class, with the neighbour-day term.
void score_classes(Totals& totals, const SolverModel& model, const PlacementState& state,
                   const ScoringConfig& config);

// ----- Lesson groups and the previous timetable -------------------------------------

// The double periods a lesson group has: two of its periods in a row of one
// session, however they were placed, and how many of them straddle a break.
struct DoublesFound {
  uint8_t found = 0;
  int64_t across_break = 0;
};

void penalize_missing_doubles(Totals& totals, const DoubleRequirement& requirement,
                              const DoublesFound& doubles);
void penalize_doubles_across_break(Totals& totals, const DoubleRequirement& requirement,
                                   const DoublesFound& doubles);
void score_double_requirements(Totals& totals, const SolverModel& model, const PlacementState& state);
void penalize_perturbation(Totals& totals, const SolverModel& model, const PlacementState& state);

}  // namespace kestrova::scoring_terms
