// lesson_group_terms.cpp - the soft terms of lesson groups and of the previous timetable.
//
// Terms (the function that adds each is named after it):
//
//   lesson groups
//     penalize_missing_doubles                 required double periods not formed
//     penalize_doubles_across_break            double periods split by a session's break
//   the previous timetable
//     penalize_perturbation                    lessons moved from their previous cell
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

}  // namespace kestrova::scoring_terms
