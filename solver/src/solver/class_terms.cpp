// class_terms.cpp - the soft terms a class bears (the class pass).
//
// Terms (the function that adds each is named after it):
//
//   classes (the class pass)
//     penalize_heavy_subject_last              a heavy subject in the last period of a long session
//     penalize_piled_up_heavy_subjects         more than two heavy periods in one session
//     penalize_split_subject                   a subject's periods in one session not in a row
//     penalize_class_gaps                      free periods inside a class's session (its
//                                              exception periods count as attended)
//     penalize_group_periods_over_session_limit   subject-group periods of a session above the limit
//     penalize_group_subjects_over_session_limit  subject-group subjects of a session above the limit
//     penalize_subject_in_several_sessions_a_day  a subject in two or more sessions of one day
//     penalize_group_periods_over_day_limit       subject-group periods of a day above the limit
//     penalize_subject_on_neighbour_days       a subject on consecutive days
//
// A class is read session by session through its busy set; subject and
// subject-group counters are reset through the lists of what was touched.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <tuple>
#include <vector>

#include "kestrova/solver/hard_constraints.hpp"
#include "penalty_amounts.hpp"
#include "scoring_terms.hpp"

namespace kestrova::scoring_terms {
namespace {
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

}  // namespace

ClassAmounts class_amounts(const SoftWeights& weights) {
  return {weights.heavy_subject_balance / 10, 16 * int64_t{weights.heavy_subject_balance},
          14 * int64_t{weights.subject_spread} / 100, 12 * int64_t{weights.subject_spread},
          5 * int64_t{weights.subject_spread}};
}

bool keeps_alternate_days(const SolverModel& model, uint32_t class_index, uint32_t subject) {
  const SubjectLimit* limit = model.subject_limit(class_index, subject);
  return limit && limit->rule.alternate_days;
}

// A subject on consecutive days: a firm rule with alternate days, a mild
// one for subjects of few days.
void penalize_subject_on_neighbour_days(Totals& totals, bool alternate_days, const ClassAmounts& amounts,
                                        uint32_t days) {
  const int64_t adjacent = std::popcount(days & (days >> 1));
  if (adjacent == 0) return;
  if (alternate_days) {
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
  // The class's exception periods (a flag ceremony, a class meeting) are
  // periods it is in school: they hold no lesson, but a free period between
  // one and a lesson is a gap.
  const CellSet attended = class_index < model.class_exception_cells.size()
                               ? state.class_busy[class_index] | model.class_exception_cells[class_index]
                               : state.class_busy[class_index];
  walk_sessions(model, attended, visit_session, end_day);
}

ClassScratch sized_class_scratch(const SolverModel& model) {
  ClassScratch scratch;
  const std::size_t subjects = model.subject_count;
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
  return scratch;
}

std::vector<const LessonUnit*> neighbour_day_judges(const SolverModel& model) {
  std::vector<const LessonUnit*> judges;
  std::vector<bool> seen(model.class_count * model.subject_count, false);
  for (const LessonUnit& unit : model.lessons) {
    if (unit.classes.empty() || unit.subjects.empty()) continue;
    const std::size_t key = unit.classes.front() * model.subject_count + unit.subjects.front();
    if (seen[key]) continue;
    seen[key] = true;
    judges.push_back(&unit);
  }
  return judges;
}

void score_classes(Totals& totals, const SolverModel& model, const PlacementState& state,
                   const ScoringConfig& config) {
  const ClassAmounts amounts = class_amounts(config.soft_weights);
  ClassScratch scratch = sized_class_scratch(model);
  for (std::size_t class_index = 0; class_index < model.class_count; ++class_index) {
    score_class(totals, model, state, amounts, class_index, scratch);
  }
  for (const LessonUnit* unit : neighbour_day_judges(model)) {
    const uint32_t days =
        scratch.day_masks[unit->classes.front() * model.subject_count + unit->subjects.front()];
    if (days != 0)
      penalize_subject_on_neighbour_days(
          totals, keeps_alternate_days(model, unit->classes.front(), unit->subjects.front()), amounts, days);
  }
}

}  // namespace kestrova::scoring_terms
