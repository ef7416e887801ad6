// scoring.cpp - the evaluation of a timetable: every soft term summed, the
// four 0-100 scores, and the parts the score ledger keeps.
//
// The terms live in teacher_terms.cpp, class_terms.cpp and
// lesson_group_terms.cpp; by who bears them (each adding function is named
// after its term):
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
#include <cmath>
#include <tuple>
#include <vector>

#include "penalty_amounts.hpp"
#include "scoring_parts.hpp"
#include "scoring_terms.hpp"

namespace kestrova {
using namespace scoring_terms;
namespace {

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
                                 const ScoringConfig& config) {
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
  impl.classes = sized_class_scratch(model);
  impl.session.per_class.reserve(model.class_count);
  impl.session.plans.reserve(model.class_count * std::max<std::size_t>(model.subject_count, 1));
  impl.session.locations.reserve(kMaxCells);

  impl.led_subjects.assign(model.class_count, {});
  for (const LessonUnit* unit : neighbour_day_judges(model))
    impl.led_subjects[unit->classes.front()].emplace_back(unit->subjects.front(), unit->unit_index);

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

int64_t teacher_part(const SolverModel& model, const PlacementState& state, const ScoringConfig& config,
                     std::size_t teacher, PartScratch& scratch) {
  PartScratch::Impl& impl = scratch.impl();
  impl.reset_totals();
  score_teacher(impl.totals, model, state, config, teacher, impl.session);
  return impl.totals.penalty;
}

int64_t class_part(const SolverModel& model, const PlacementState& state, const ScoringConfig& config,
                   std::size_t class_index, PartScratch& scratch) {
  if (!config.phase_class_quality) return 0;
  PartScratch::Impl& impl = scratch.impl();
  impl.reset_totals();
  const ClassAmounts amounts = class_amounts(config.soft_weights);
  score_class(impl.totals, model, state, amounts, class_index, impl.classes);
  uint32_t* masks = impl.classes.day_masks.data() + class_index * model.subject_count;
  for (const auto& [subject, unit] : impl.led_subjects[class_index]) {
    if (masks[subject] != 0)
      penalize_subject_on_neighbour_days(impl.totals, keeps_alternate_days(model, class_index, subject),
                                         amounts, masks[subject]);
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

ScoringConfig default_scoring_config() {
  ScoringConfig config;
  config.phase_balance_sessions = true;
  config.phase_compact_days = true;
  config.phase_reduce_gaps = true;
  config.phase_class_quality = true;
  config.time_limit_secs = 10;
  return config;
}

}  // namespace kestrova
