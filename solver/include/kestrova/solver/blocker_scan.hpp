// blocker_scan.hpp - which placed lessons stand in the way of a placement.
//
// When a unit cannot start at a cell because its classes, teachers or rooms
// are taken, the ejection chain asks which placed units would have to be
// removed to free the cell.  scan_cell_blockers looks at occupancy only
// (cells, clock times and the room choice), not at the counting rules of the
// hard test; the ejection chain of the construction rounds ranks its cells
// by it.  RuleBlockerScan goes further for the repair of a nearly full
// week, where many of the last free cells are refused by a counting rule (a
// subject's periods per session, a teacher's periods per session or day):
// it also names the lessons whose removal makes that rule hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

// The distinct blocking units in the order found (possibly none), or nothing
// when the cell cannot be freed by removing lessons: the unit cannot lie
// there at all, or a fixed lesson stands in the way.  Pure.
std::optional<std::vector<uint32_t>> scan_cell_blockers(const PlacementState& state, const SolverModel& model,
                                                        std::size_t unit, std::size_t start);

// The blockers of a cell under every hard rule.  The occupancy blockers
// come first; when the unit is still refused with them gone, the lessons
// that a counting rule adds up are tried in turn, one group at a time: the
// same subject (or subject group) of the unit's classes in that session,
// the teachers' lessons of that session, the teachers' lessons of the rest
// of the day, and the classes' lessons of the subject on that day and the
// days next to it.  Of a group, lessons are taken out one by one until the
// hard test accepts the unit, and then any that can stay are put back, so
// the list holds only what the rule needs.  can_place_lesson decides every
// step; the scan only proposes.  One per worker: it reuses its buffers.
class RuleBlockerScan {
 public:
  explicit RuleBlockerScan(const SolverModel& model);

  // False when no removal of movable lessons (within a small number per
  // rule) makes the unit placeable at the cell; otherwise `blockers` holds
  // the lessons to remove, possibly none.  The state is changed only
  // tentatively and comes back bit for bit.
  bool scan(PlacementState& state, std::size_t unit, std::size_t start, std::vector<uint32_t>& blockers);

 private:
  struct Taken {
    uint32_t unit;
    uint32_t cell;
    std::optional<uint32_t> room;
  };
  bool try_group(PlacementState& state, std::size_t unit, std::size_t start,
                 const std::vector<uint32_t>& group, std::vector<uint32_t>& blockers);

  const SolverModel& model_;
  PlacementUndoLog log_;
  std::vector<std::vector<uint32_t>> groups_;
  std::vector<Taken> taken_;
};

}  // namespace kestrova
