// construction.cpp - the greedy pass and the repair passes of one attempt.
//
// The generator is drawn from in a fixed order: the restore list, the
// candidate list, then per unit its cells and one noise value per free
// cell, the chains, and per repair pass the failed list.  Lists of fewer
// than two entries are never shuffled, so they draw nothing.
#include "kestrova/solver/construction.hpp"

#include <algorithm>

#include "kestrova/solver/cheapest_cell.hpp"
#include "kestrova/solver/ejection_chain.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/slot_cost.hpp"
#include "kestrova/util/chacha12.hpp"

namespace kestrova {
namespace {

// Depth of the chain from the greedy pass and from the repair passes.
constexpr unsigned kGreedyChainDepth = 3;
constexpr unsigned kRepairChainDepth = 4;
constexpr int kRepairPasses = 25;
// The largest random addend of a free cell's cost.
constexpr int64_t kCostNoise = 5;

// Hardest first: combined lessons, doubles, lessons that need a room, rest.
int priority_class(const LessonUnit& lesson) {
  if (lesson.combined_id) return 0;
  if (lesson.periods == 2) return 1;
  if (!lesson.room_candidates.empty() || !lesson.rooms.empty()) return 2;
  return 3;
}

bool stopped(const std::atomic<bool>& cancel, SolveInstant hard_deadline) {
  if (cancel.load(std::memory_order_relaxed)) return true;
  return hard_deadline != SolveInstant::max() && SolveClock::now() >= hard_deadline;
}

PlacementState starting_state(const SolverModel& model, const PlacementState* start) {
  if (start) return clone_placement_state(*start);
  PlacementState state = new_placement_state(model);
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (lesson.fixed) place_lesson(state, model, unit, lesson.fixed_cell, lesson.fixed_room);
  }
  return state;
}

// Units that return to their previous cell first when the model keeps the
// previous timetable.
void restore_previous_cells(const SolverModel& model, PlacementState& state, ChaCha12& random) {
  std::vector<uint32_t> restore;
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (!lesson.fixed && !state.placed(unit) && lesson.previous_cell)
      restore.push_back(static_cast<uint32_t>(unit));
  }
  if (restore.size() >= 2) random.shuffle(restore);
  for (uint32_t unit : restore) {
    const uint32_t cell = *model.lessons[unit].previous_cell;
    PlacementVerdict verdict = can_place_lesson(state, model, unit, cell);
    if (verdict.placeable()) place_lesson(state, model, unit, cell, verdict.chosen_room());
  }
}

}  // namespace

bool is_unplaced_candidate(const LessonUnit& lesson, const PlacementState& state) {
  return !lesson.fixed && !state.placed(lesson.unit_index);
}

uint64_t placed_periods(const SolverModel& model, const PlacementState& state) {
  uint64_t placed = 0;
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    if (state.placed(unit)) placed += model.lessons[unit].periods;
  }
  return placed;
}

uint64_t total_periods(const SolverModel& model) {
  uint64_t total = 0;
  for (const LessonUnit& lesson : model.lessons) total += lesson.periods;
  return total;
}

PlacementState construct_timetable(const SolverModel& model, const PlacementState* start, uint64_t seed,
                                   SolveInstant deadline, const std::atomic<bool>& cancel,
                                   SolveInstant hard_deadline) {
  ChaCha12 random(seed);
  PlacementState state = starting_state(model, start);
  if (model.minimal_perturbation) restore_previous_cells(model, state, random);

  std::vector<uint32_t> candidates;
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    if (is_unplaced_candidate(model.lessons[unit], state)) candidates.push_back(static_cast<uint32_t>(unit));
  }
  if (candidates.size() >= 2) {
    random.shuffle(candidates);
    std::stable_sort(candidates.begin(), candidates.end(), [&](uint32_t a, uint32_t b) {
      const LessonUnit& x = model.lessons[a];
      const LessonUnit& y = model.lessons[b];
      const int class_x = priority_class(x), class_y = priority_class(y);
      if (class_x != class_y) return class_x < class_y;
      return x.allowed_starts.count() < y.allowed_starts.count();
    });
  }

  EjectionChain chain(model);
  std::vector<uint32_t> tabu;
  tabu.reserve(8);
  std::vector<uint32_t> cells;
  cells.reserve(model.cell_count());
  std::vector<uint32_t> failed;
  for (uint32_t unit : candidates) {
    if (stopped(cancel, hard_deadline)) break;
    candidate_cells(model.lessons[unit], cells);
    if (cells.size() >= 2) random.shuffle(cells);
    std::optional<CheapestCell> best = cheapest_free_cell(
        model, state, unit,
        [&](auto consider) {
          for (uint32_t cell : cells) consider(cell);
        },
        [&](uint32_t, int64_t cost) { return cost + random.uniform_int(0, kCostNoise); });
    if (best) {
      place_lesson(state, model, unit, best->cell, best->verdict.chosen_room());
      continue;
    }
    if (!chain.eject_and_place(state, unit, kGreedyChainDepth, tabu, random)) failed.push_back(unit);
  }

  std::vector<uint32_t> still_failed;
  for (int pass = 0; pass < kRepairPasses && !failed.empty(); ++pass) {
    if (SolveClock::now() >= deadline || stopped(cancel, hard_deadline)) break;
    if (failed.size() >= 2) random.shuffle(failed);
    still_failed.clear();
    for (uint32_t unit : failed) {
      // The time limit is a promise: a pass stops between units too.
      if (stopped(cancel, hard_deadline) || SolveClock::now() >= deadline) {
        still_failed.push_back(unit);
        continue;
      }
      if (!chain.eject_and_place(state, unit, kRepairChainDepth, tabu, random)) still_failed.push_back(unit);
    }
    // A pass that placed nothing leaves the state as it was; the passes
    // after it would only shuffle the same units again, which is where a
    // failing attempt used to spend most of its time.
    const bool placed_nothing = still_failed.size() == failed.size();
    failed.swap(still_failed);
    if (placed_nothing) break;
  }
  return state;
}

}  // namespace kestrova
