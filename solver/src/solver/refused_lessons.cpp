// refused_lessons.cpp - placing anew the stored lessons the hard test
// refused where they stood.
#include "kestrova/solver/refused_lessons.hpp"

#include <algorithm>

#include "kestrova/solver/cheapest_cell.hpp"
#include "kestrova/solver/ejection_chain.hpp"
#include "kestrova/util/chacha12.hpp"

namespace kestrova {
namespace {

// A fixed seed makes the random sequence the same on each run.
constexpr uint64_t kRefusedSeed = 5413;
constexpr unsigned kRefusedDepth = 3;

}  // namespace

// Puts the hardest units first: longer ones, then those with fewer allowed starts. A double with
// 20 starts precedes a single with 3, which precedes a single with 8; ties keep their incoming
// order.
void sort_by_selection_order(const SolverModel& model, std::vector<uint32_t>& units) {
  std::stable_sort(units.begin(), units.end(), [&](uint32_t a, uint32_t b) {
    const LessonUnit& x = model.lessons[a];
    const LessonUnit& y = model.lessons[b];
    if (x.periods != y.periods) return x.periods > y.periods;
    return x.allowed_starts.count() < y.allowed_starts.count();
  });
}

void place_refused_lessons(const SolverModel& model, PlacementState& state, std::vector<uint32_t> units) {
  if (units.empty()) return;
  sort_by_selection_order(model, units);
  ChaCha12 random(kRefusedSeed);
  EjectionChain chain(model);
  std::vector<uint32_t> tabu;
  for (uint32_t unit : units) {
    // Also covers a unit listed twice.
    if (state.placed(unit)) continue;
    // Offers only the unit's allowed starts and ranks them by unchanged cost.
    std::optional<CheapestCell> best = cheapest_free_cell(
        model, state, unit,
        [&](auto consider) {
          model.lessons[unit].allowed_starts.for_each(
              [&](std::size_t cell) { consider(static_cast<uint32_t>(cell)); });
        },
        [](uint32_t, int64_t cost) { return cost; });
    if (best) {
      place_lesson(state, model, unit, best->cell, best->verdict.chosen_room());
      continue;
    }
    // Each unit starts with an empty list, so earlier chains do not restrict this one.
    tabu.clear();
    // The result is not read, so callers should check placed() afterwards.
    chain.eject_and_place(state, unit, kRefusedDepth, tabu, random);
  }
}

}  // namespace kestrova
