// placement_state.hpp - one timetable under construction for one model.
//
// For every lesson unit: its start cell and chosen room.  For every class,
// teacher and room: the cells it is busy in (a 128-bit set), which unit
// holds it in each cell, and how many units do.  The count matters because
// the stored timetable is restored without any test and may hold a clash:
// removing one of two clashing units must not free a cell that the other one
// still holds.  The state checks nothing else; the hard-constraint test is
// asked before a placement.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

// The cells a unit covers from one start cell, in period order.
struct CoveredCells {
  CellSet set;
  std::array<uint32_t, 2> cells{};
  uint8_t count = 0;

  uint32_t first() const { return cells[0]; }
  uint32_t last() const { return cells[count - 1]; }
};

struct PlacementState {
  std::vector<uint8_t> lesson_cell;   // per unit: start cell, kNoCell = not placed
  std::vector<uint32_t> lesson_room;  // per unit: chosen room, kNoIndex = none
  std::vector<CellSet> class_busy, teacher_busy, room_busy;
  // Occupant tables, resource x cell row-major (resource * cell_count + cell):
  // a unit holding the resource there, kNoIndex when none.
  std::vector<uint32_t> class_cell_lesson, teacher_cell_lesson, room_cell_lesson;
  // How many placed units hold the resource in the cell (more than one only
  // after a stored clash).
  std::vector<uint16_t> class_cell_holders, teacher_cell_holders, room_cell_holders;
  // How many entries of the three holder tables are above one: while none
  // is, every occupant entry names the one unit there, unasked.
  std::size_t shared_cells = 0;
  std::size_t cell_count = 0;

  bool placed(std::size_t unit) const { return lesson_cell[unit] != kNoCell; }
  std::optional<uint32_t> start_of(std::size_t unit) const {
    return placed(unit) ? std::optional<uint32_t>(lesson_cell[unit]) : std::nullopt;
  }
  std::optional<uint32_t> room_of(std::size_t unit) const {
    return lesson_room[unit] == kNoIndex ? std::nullopt : std::optional<uint32_t>(lesson_room[unit]);
  }
  uint32_t class_occupant(std::size_t class_index, std::size_t cell) const {
    return class_cell_lesson[class_index * cell_count + cell];
  }
  uint32_t teacher_occupant(std::size_t teacher, std::size_t cell) const {
    return teacher_cell_lesson[teacher * cell_count + cell];
  }
  uint32_t room_occupant(std::size_t room, std::size_t cell) const {
    return room_cell_lesson[room * cell_count + cell];
  }
  // Every table equal, bit for bit.
  bool operator==(const PlacementState&) const = default;
};

// The three kinds of resource a unit holds in the cells it covers.
enum class ResourceKind : uint8_t { Class, Teacher, Room };

// Whether placed unit `unit` holds the resource at the cell: the resource
// is one of its classes, teachers or rooms (its chosen room included) and
// the cell one of those the unit covers.
bool holds_at(const PlacementState& state, const SolverModel& model, std::size_t unit, ResourceKind kind,
              uint32_t resource, uint32_t cell);

// Calls visit(unit) once for each placed unit holding the resource at the
// cell, in unit order.  A cell held once names its unit in the occupant
// table; the occupant entry of a stored clash names only one of its units,
// the one placed last, so there every unit is asked (rare), and the answer
// never depends on the order the clashing units were placed in.  A state
// without a shared cell (every timetable the search builds) reads only the
// occupant entry.
template <class Visit>
void for_each_holder(const PlacementState& state, const SolverModel& model, ResourceKind kind,
                     std::size_t resource, std::size_t cell, Visit visit) {
  const std::size_t slot = resource * state.cell_count + cell;
  const bool shared =
      state.shared_cells != 0 && (kind == ResourceKind::Class     ? state.class_cell_holders[slot]
                                  : kind == ResourceKind::Teacher ? state.teacher_cell_holders[slot]
                                                                  : state.room_cell_holders[slot]) > 1;
  if (!shared) {
    const uint32_t unit = kind == ResourceKind::Class     ? state.class_cell_lesson[slot]
                          : kind == ResourceKind::Teacher ? state.teacher_cell_lesson[slot]
                                                          : state.room_cell_lesson[slot];
    if (unit != kNoIndex) visit(unit);
    return;
  }
  for (std::size_t unit = 0; unit < state.lesson_cell.size(); ++unit) {
    // Only a unit starting at the cell or at the one before it can cover it.
    const uint8_t start = state.lesson_cell[unit];
    if (start == kNoCell || (start != cell && model.next_cell[start] != cell)) continue;
    if (holds_at(state, model, unit, kind, static_cast<uint32_t>(resource), static_cast<uint32_t>(cell)))
      visit(static_cast<uint32_t>(unit));
  }
}

// A removed placement: where the unit started and its chosen room.
struct RemovedPlacement {
  uint32_t cell = 0;
  std::optional<uint32_t> room;
};

// The entries a logged placement change overwrote, oldest first, so that a
// tentative change (an ejection chain, an annealing move) can be taken back
// exactly: the state after roll_back is bit for bit the state at the mark,
// occupant entries of stored clashes included.  Cleared logs keep their
// capacity, so a worker that reuses its log allocates nothing per move.
struct PlacementUndoLog {
  struct SlotEntry {
    uint8_t table;  // 0 class, 1 teacher, 2 room
    uint32_t index;
    uint32_t occupant;
    uint16_t holders;
  };
  struct BusyEntry {
    uint8_t table;
    uint32_t resource;
    CellSet busy;
  };
  struct LessonEntry {
    uint32_t unit;
    uint8_t cell;
    uint32_t room;
  };
  struct Mark {
    std::size_t slots = 0, busy = 0, lessons = 0;
  };

  std::vector<SlotEntry> slots;
  std::vector<BusyEntry> busy;
  std::vector<LessonEntry> lessons;

  Mark mark() const { return {slots.size(), busy.size(), lessons.size()}; }
  bool empty() const { return lessons.empty(); }
  void clear() {
    slots.clear();
    busy.clear();
    lessons.clear();
  }
};

PlacementState new_placement_state(const SolverModel& model);

// Nothing when the unit cannot lie there (a double without a next period).
std::optional<CoveredCells> covered_cells(const SolverModel& model, const LessonUnit& unit,
                                          std::size_t start);

// Places the unit at the start cell with the optional chosen room, without
// any test.  A unit that is already placed is moved (removed first), so the
// state never keeps a stale copy of it.  A double that does not fit changes
// nothing.
void place_lesson(PlacementState& state, const SolverModel& model, std::size_t unit, std::size_t start,
                  std::optional<uint32_t> room);

// Removes the unit; nothing when it was not placed.
std::optional<RemovedPlacement> unplace_lesson(PlacementState& state, const SolverModel& model,
                                               std::size_t unit);

// The same two changes, writing every entry they overwrite to the log.
void place_lesson(PlacementState& state, const SolverModel& model, std::size_t unit, std::size_t start,
                  std::optional<uint32_t> room, PlacementUndoLog& log);
std::optional<RemovedPlacement> unplace_lesson(PlacementState& state, const SolverModel& model,
                                               std::size_t unit, PlacementUndoLog& log);

// Takes back every logged change made after the mark, newest first, and
// drops those entries from the log.
void roll_back(PlacementState& state, PlacementUndoLog& log, PlacementUndoLog::Mark mark);

PlacementState clone_placement_state(const PlacementState& state);

// Adds the empty entries of a unit appended to the model.
void add_unit_entry(PlacementState& state);

// The location a placed unit is at: its chosen room's when that room has
// one, else the unit's own.
std::optional<int64_t> placed_location(const PlacementState& state, const SolverModel& model,
                                       std::size_t unit);

}  // namespace kestrova
