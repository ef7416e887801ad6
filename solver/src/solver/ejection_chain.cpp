// ejection_chain.cpp - the bounded ejection chain.
//
// Bounds: the caller's depth (3 from the greedy pass, 4 from the repairs),
// at most 18 cells per level and only cells with one or two blockers.  The
// blockers of every candidate cell are scanned once, before the cells are
// sorted by their number; a failed try restores the state bit for bit, so
// the scan of a cell is still valid when its turn comes.
#include "kestrova/solver/ejection_chain.hpp"

#include <algorithm>

#include "kestrova/solver/blocker_scan.hpp"
#include "kestrova/solver/cheapest_cell.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/slot_cost.hpp"

namespace kestrova {
namespace {

// The blocker count that sorts a cell behind every movable one.
constexpr uint32_t kImmovable = 99;
// Cells tried per level of the chain, tried or skipped.
constexpr std::size_t kCellsPerLevel = 18;

bool in_tabu(const std::vector<uint32_t>& tabu, uint32_t unit) {
  return std::find(tabu.begin(), tabu.end(), unit) != tabu.end();
}

}  // namespace

void candidate_cells(const LessonUnit& lesson, std::vector<uint32_t>& cells) {
  cells.clear();
  lesson.allowed_starts.for_each([&](std::size_t cell) { cells.push_back(static_cast<uint32_t>(cell)); });
}

EjectionChain::EjectionChain(const SolverModel& model) : model_(model) {
  log_.slots.reserve(256);
  log_.busy.reserve(64);
  log_.lessons.reserve(32);
}

EjectionChain::Level& EjectionChain::level(unsigned depth) {
  if (levels_.size() <= depth) levels_.resize(depth + 1);
  return levels_[depth];
}

bool EjectionChain::eject_and_place(PlacementState& state, std::size_t unit, unsigned depth,
                                    std::vector<uint32_t>& tabu, ChaCha12& random) {
  log_.clear();
  const bool placed = place_or_eject(state, unit, depth, tabu, random);
  log_.clear();
  return placed;
}

bool EjectionChain::place_or_eject(PlacementState& state, std::size_t unit, unsigned depth,
                                   std::vector<uint32_t>& tabu, ChaCha12& random) {
  if (depth == 0) return false;
  Level& here = level(depth);
  candidate_cells(model_.lessons[unit], here.cells);
  if (here.cells.size() >= 2) random.shuffle(here.cells);

  // A free cell first, the cheapest one.
  if (std::optional<CheapestCell> best = cheapest_free_cell(model_, state, unit, here.cells)) {
    place_lesson(state, model_, unit, best->cell, best->verdict.chosen_room(), log_);
    return true;
  }

  here.blockers.clear();
  for (uint32_t cell : here.cells) {
    CellBlockers entry{cell, kImmovable, {kNoIndex, kNoIndex}};
    if (std::optional<std::vector<uint32_t>> scan = scan_cell_blockers(state, model_, unit, cell)) {
      entry.count = static_cast<uint32_t>(std::min<std::size_t>(scan->size(), kImmovable - 1));
      for (std::size_t i = 0; i < scan->size() && i < 2; ++i) entry.units[i] = (*scan)[i];
    }
    here.blockers.push_back(entry);
  }
  std::stable_sort(here.blockers.begin(), here.blockers.end(),
                   [](const CellBlockers& a, const CellBlockers& b) { return a.count < b.count; });

  const std::size_t tried = std::min(here.blockers.size(), kCellsPerLevel);
  for (std::size_t k = 0; k < tried; ++k) {
    // The level's buffers stay put while deeper levels run: they live in
    // their own entries, and levels_ only grows before this loop.
    const CellBlockers entry = levels_[depth].blockers[k];
    if (entry.count != 1 && entry.count != 2) continue;
    bool blocked_by_path = false;
    for (uint32_t i = 0; i < entry.count; ++i)
      blocked_by_path = blocked_by_path || in_tabu(tabu, entry.units[i]);
    if (blocked_by_path) continue;

    const PlacementUndoLog::Mark mark = log_.mark();
    std::array<uint32_t, 2> removed{};
    uint32_t removed_count = 0;
    for (uint32_t i = 0; i < entry.count; ++i) {
      if (unplace_lesson(state, model_, entry.units[i], log_)) removed[removed_count++] = entry.units[i];
    }
    PlacementVerdict verdict = can_place_lesson(state, model_, unit, entry.cell);
    if (verdict.placeable()) {
      place_lesson(state, model_, unit, entry.cell, verdict.chosen_room(), log_);
      tabu.push_back(static_cast<uint32_t>(unit));
      bool all_back = true;
      for (uint32_t i = 0; i < removed_count && all_back; ++i)
        all_back = place_or_eject(state, removed[i], depth - 1, tabu, random);
      tabu.pop_back();
      if (all_back) return true;
    }
    roll_back(state, log_, mark);
  }
  return false;
}

bool eject_and_place(const SolverModel& model, PlacementState& state, std::size_t unit, unsigned depth,
                     std::vector<uint32_t>& tabu, ChaCha12& random) {
  EjectionChain chain(model);
  return chain.eject_and_place(state, unit, depth, tabu, random);
}

}  // namespace kestrova
