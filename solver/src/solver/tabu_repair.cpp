// tabu_repair.cpp - the tabu search on the unplaced periods.
//
// A step draws from the generator in this order: the unit to place, then
// one draw per cell that ties the best cost so far (a uniform choice among
// equals), then the tenure's random part.  The clock is read before every
// step: a step costs a few dozen hard tests, far less than the time limit's
// resolution.
#include "kestrova/solver/tabu_repair.hpp"

#include <limits>

#include "kestrova/solver/ejection_chain.hpp"
#include "kestrova/solver/hard_constraints.hpp"

namespace kestrova {
namespace {

// Tenure = 0.6 x units unplaced + a draw of 0 to kTenureNoise.
constexpr uint64_t kTenureNoise = 9;

}  // namespace

TabuRepair::TabuRepair(const SolverModel& model, const PlacementState& start, uint64_t seed)
    : model_(model),
      random_(seed),
      current_(clone_placement_state(start)),
      best_(clone_placement_state(start)),
      tabu_until_(model.lessons.size() * model.cell_count(), 0),
      scan_(model) {
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (lesson.fixed || current_.placed(unit) || lesson.allowed_starts.empty()) continue;
    unplaced_.push_back(static_cast<uint32_t>(unit));
    current_unplaced_ += lesson.periods;
  }
  best_unplaced_ = current_unplaced_;
}

void TabuRepair::remove_from_unplaced(uint32_t unit) {
  for (std::size_t i = 0; i < unplaced_.size(); ++i) {
    if (unplaced_[i] != unit) continue;
    unplaced_[i] = unplaced_.back();
    unplaced_.pop_back();
    return;
  }
}

void TabuRepair::run(SolveInstant deadline, const std::atomic<bool>& cancel, std::atomic<bool>& stop,
                     uint64_t max_steps) {
  for (uint64_t done = 0; done < max_steps && !unplaced_.empty(); ++done) {
    if (cancel.load(std::memory_order_relaxed) || stop.load(std::memory_order_relaxed)) return;
    if (SolveClock::now() >= deadline) return;
    step();
  }
  if (unplaced_.empty()) stop.store(true, std::memory_order_relaxed);
}

void TabuRepair::step() {
  const std::size_t cell_count = model_.cell_count();
  const uint32_t unit = unplaced_[random_.below32(static_cast<uint32_t>(unplaced_.size()))];
  const LessonUnit& lesson = model_.lessons[unit];
  candidate_cells(lesson, cells_);

  // The cell that costs the fewest periods: its blockers' periods less the
  // unit's own.  Forbidden cells count only when they would reach a new best.
  int64_t best_delta = std::numeric_limits<int64_t>::max();
  uint32_t chosen = 0;
  uint32_t ties = 0;
  for (uint32_t cell : cells_) {
    int64_t delta = -static_cast<int64_t>(lesson.periods);
    if (can_place_lesson(current_, model_, unit, cell).placeable()) {
      blockers_.clear();
    } else {
      if (!scan_.scan(current_, unit, cell, blockers_)) continue;
      for (uint32_t other : blockers_) delta += model_.lessons[other].periods;
    }
    if (delta > best_delta) continue;
    const bool forbidden = tabu_until_[unit * cell_count + cell] > step_;
    if (forbidden && static_cast<int64_t>(current_unplaced_) + delta >= static_cast<int64_t>(best_unplaced_))
      continue;
    if (delta < best_delta) {
      best_delta = delta;
      ties = 1;
    } else if (random_.below32(++ties) != 0) {
      continue;
    }
    chosen = cell;
    chosen_blockers_ = blockers_;
  }
  ++step_;
  if (best_delta == std::numeric_limits<int64_t>::max()) return;

  log_.clear();
  left_cells_.clear();
  for (uint32_t other : chosen_blockers_) {
    std::optional<RemovedPlacement> removed = unplace_lesson(current_, model_, other, log_);
    if (!removed) continue;
    left_cells_.emplace_back(other, removed->cell);
    unplaced_.push_back(other);
    current_unplaced_ += model_.lessons[other].periods;
  }
  const PlacementVerdict verdict = can_place_lesson(current_, model_, unit, chosen);
  if (!verdict.placeable()) {
    // The scan proposed what the hard test then refused (a rule that is not
    // monotone in the lessons present): take the move back.
    for (const auto& [other, cell] : left_cells_) {
      remove_from_unplaced(other);
      current_unplaced_ -= model_.lessons[other].periods;
    }
    roll_back(current_, log_, {});
    return;
  }
  const uint64_t tenure = (unplaced_.size() * 3) / 5 + random_.below32(kTenureNoise + 1);
  for (const auto& [other, cell] : left_cells_) tabu_until_[other * cell_count + cell] = step_ + tenure;
  place_lesson(current_, model_, unit, chosen, verdict.chosen_room());
  remove_from_unplaced(unit);
  current_unplaced_ -= lesson.periods;
  if (current_unplaced_ < best_unplaced_) {
    best_unplaced_ = current_unplaced_;
    best_ = current_;
  }
}

}  // namespace kestrova
