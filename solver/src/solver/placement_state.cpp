// placement_state.cpp - placing and removing lesson units.
#include "kestrova/solver/placement_state.hpp"

#include <algorithm>

namespace kestrova {
namespace {

using Kind = ResourceKind;

// The tables of one resource kind.
struct Tables {
  // One set per resource, holding the cells where it has at least one holder. Kept in step with
  // holders: a cell is erased only when its count falls to 0.
  std::vector<CellSet>& busy;
  // Flat table indexed by resource * cell_count + cell. It names one holding unit, or kNoIndex
  // when the cell is free; where several units share the cell, only one of them can be named.
  std::vector<uint32_t>& occupant;
  // Same index as occupant. Counts the units holding the cell, so a value above 1 marks a clash.
  std::vector<uint16_t>& holders;
};

// Writes the entries about to change to the log, when there is one.
void log_slot(PlacementUndoLog* log, Kind kind, const Tables& tables, std::size_t slot) {
  // Entries keep the whole old value rather than a difference, so each call must come before the
  // table is written.
  if (log)
    log->slots.push_back({static_cast<uint8_t>(kind), static_cast<uint32_t>(slot), tables.occupant[slot],
                          tables.holders[slot]});
}
void log_busy(PlacementUndoLog* log, Kind kind, const Tables& tables, uint32_t resource) {
  if (log) log->busy.push_back({static_cast<uint8_t>(kind), resource, tables.busy[resource]});
}
void log_lesson(PlacementUndoLog* log, const PlacementState& state, std::size_t unit) {
  if (log)
    log->lessons.push_back({static_cast<uint32_t>(unit), state.lesson_cell[unit], state.lesson_room[unit]});
}

// Sets a holder count, keeping the state's count of shared cells.
void set_holders(PlacementState& state, uint16_t& holders, uint16_t value) {
  // The old value leaves shared_cells before the new one enters. Going from 1 to 2 adds one, from
  // 2 to 3 takes one off and puts it back, and from 2 to 1 takes one off.
  if (holders > 1) --state.shared_cells;
  if (value > 1) ++state.shared_cells;
  holders = value;
}

// The references point into state's own vectors, so writes through Tables change the state
// directly. Room is handled after the switch, which gives every path a return.
Tables tables_of(PlacementState& state, Kind kind) {
  switch (kind) {
    case Kind::Class:
      return {state.class_busy, state.class_cell_lesson, state.class_cell_holders};
    case Kind::Teacher:
      return {state.teacher_busy, state.teacher_cell_lesson, state.teacher_cell_holders};
    case Kind::Room:
      break;
  }
  return {state.room_busy, state.room_cell_lesson, state.room_cell_holders};
}

bool contains(const std::vector<uint32_t>& list, uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Whether placed unit `unit` holds resource `resource` of the kind.
bool holds(const PlacementState& state, const SolverModel& model, std::size_t unit, Kind kind,
           uint32_t resource) {
  const LessonUnit& lesson = model.lessons[unit];
  switch (kind) {
    case Kind::Class:
      return contains(lesson.classes, resource);
    case Kind::Teacher:
      return contains(lesson.teachers, resource);
    case Kind::Room:
      break;
  }
  // A room can be held in two ways: named by the lesson itself, or chosen when the unit was
  // placed.
  return contains(lesson.rooms, resource) || state.lesson_room[unit] == resource;
}

// Adds the unit at each covered cell without refusing a clash: the holder count goes up and the
// newest unit takes over the occupant entry.
void hold(PlacementState& state, Kind kind, uint32_t resource, const CoveredCells& covered, uint32_t unit,
          PlacementUndoLog* log) {
  Tables tables = tables_of(state, kind);
  // The busy set is one value per resource, so one entry before the loop covers both cells of a
  // double; the slot entries are per cell.
  log_busy(log, kind, tables, resource);
  tables.busy[resource] |= covered.set;
  for (uint8_t i = 0; i < covered.count; ++i) {
    // With 60 cells, resource 2 at cell 5 is slot 2 * 60 + 5 = 125.
    std::size_t slot = resource * state.cell_count + covered.cells[i];
    log_slot(log, kind, tables, slot);
    tables.occupant[slot] = unit;
    set_holders(state, tables.holders[slot], static_cast<uint16_t>(tables.holders[slot] + 1));
  }
}

// Releases the resource at the covered cells.  A cell another unit still
// holds stays busy, and its occupant entry then names that unit.
void release(PlacementState& state, const SolverModel& model, Kind kind, uint32_t resource,
             const CoveredCells& covered, uint32_t unit, PlacementUndoLog* log) {
  Tables tables = tables_of(state, kind);
  log_busy(log, kind, tables, resource);
  for (uint8_t i = 0; i < covered.count; ++i) {
    const uint32_t cell = covered.cells[i];
    std::size_t slot = resource * state.cell_count + cell;
    log_slot(log, kind, tables, slot);
    // The count is unsigned, so taking one from 0 would wrap to 65535 and leave the cell busy.
    if (tables.holders[slot] > 0)
      set_holders(state, tables.holders[slot], static_cast<uint16_t>(tables.holders[slot] - 1));
    // Only the last holder leaving frees the cell; while the count is above 0 the busy bit has to
    // stay.
    if (tables.holders[slot] == 0) {
      tables.busy[resource].erase(cell);
      tables.occupant[slot] = kNoIndex;
      continue;
    }
    // If the entry names another unit, that unit is still a holder and the entry remains right.
    if (tables.occupant[slot] != unit) continue;
    // Rare: a stored clash.  Find the unit that still holds the cell.
    tables.occupant[slot] = kNoIndex;
    // Walks all units and takes the lowest-numbered one that fits. If units 3 and 7 share a
    // teacher's cell and 7 was placed last, releasing 7 leaves a count of 1 and this loop sets the
    // occupant to 3.
    for (std::size_t other = 0; other < state.lesson_cell.size(); ++other) {
      if (other == unit || !state.placed(other) || !holds(state, model, other, kind, resource)) continue;
      std::optional<CoveredCells> other_cells =
          covered_cells(model, model.lessons[other], state.lesson_cell[other]);
      if (other_cells && other_cells->set.contains(cell)) {
        tables.occupant[slot] = static_cast<uint32_t>(other);
        break;
      }
    }
  }
}

}  // namespace

// Works from the unit's own placement instead of the occupant table, so it also answers correctly
// in a clash, where the table names just one of the holders.
bool holds_at(const PlacementState& state, const SolverModel& model, std::size_t unit, ResourceKind kind,
              uint32_t resource, uint32_t cell) {
  if (!state.placed(unit) || !holds(state, model, unit, kind, resource)) return false;
  std::optional<CoveredCells> covered = covered_cells(model, model.lessons[unit], state.lesson_cell[unit]);
  return covered && covered->set.contains(cell);
}

namespace {

// Placing and removing both walk resources through here, so given the same chosen room they touch
// the same slots and the holder counts balance.
template <class Visit>
void for_each_resource(const LessonUnit& lesson, uint32_t chosen_room, Visit visit) {
  for (uint32_t class_index : lesson.classes) visit(Kind::Class, class_index);
  for (uint32_t teacher : lesson.teachers) visit(Kind::Teacher, teacher);
  for (uint32_t room : lesson.rooms) visit(Kind::Room, room);
  // A chosen room that the lesson already lists was visited above; a second visit would count the
  // unit twice in that room.
  if (chosen_room != kNoIndex && !contains(lesson.rooms, chosen_room)) visit(Kind::Room, chosen_room);
}

}  // namespace

// Builds a state with no unit placed. The cell tables are flat, one row of cell_count entries per
// resource, matching the slot formula in hold() and release().
PlacementState new_placement_state(const SolverModel& model) {
  PlacementState state;
  const std::size_t cells = model.cell_count();
  state.cell_count = cells;
  state.lesson_cell.assign(model.lessons.size(), kNoCell);
  state.lesson_room.assign(model.lessons.size(), kNoIndex);
  state.class_busy.assign(model.class_count, {});
  state.teacher_busy.assign(model.teacher_count, {});
  state.room_busy.assign(model.room_count, {});
  state.class_cell_lesson.assign(model.class_count * cells, kNoIndex);
  state.teacher_cell_lesson.assign(model.teacher_count * cells, kNoIndex);
  state.room_cell_lesson.assign(model.room_count * cells, kNoIndex);
  state.class_cell_holders.assign(model.class_count * cells, 0);
  state.teacher_cell_holders.assign(model.teacher_count * cells, 0);
  state.room_cell_holders.assign(model.room_count * cells, 0);
  return state;
}

// Gives the one or two cells a unit takes when it begins at start, or nothing if it cannot begin
// there. A double at cell 7 with next_cell[7] = 8 yields cells 7 and 8 and a count of 2.
std::optional<CoveredCells> covered_cells(const SolverModel& model, const LessonUnit& unit,
                                          std::size_t start) {
  if (start >= model.cell_count()) return std::nullopt;
  CoveredCells covered;
  covered.cells[0] = static_cast<uint32_t>(start);
  covered.count = 1;
  covered.set.insert(start);
  if (unit.periods < 2) return covered;
  // A double needs a following cell; without one the whole start is rejected rather than cut to a
  // single period.
  if (!model.has_next(static_cast<uint32_t>(start))) return std::nullopt;
  covered.cells[1] = model.next_cell[start];
  covered.count = 2;
  covered.set.insert(covered.cells[1]);
  return covered;
}

namespace {

// Returns the cell and room the unit had, so that a caller can put it back, or nothing if it was
// not placed.
std::optional<RemovedPlacement> unplace(PlacementState& state, const SolverModel& model, std::size_t unit,
                                        PlacementUndoLog* log) {
  if (!state.placed(unit)) return std::nullopt;
  const LessonUnit& lesson = model.lessons[unit];
  RemovedPlacement removed{state.lesson_cell[unit], state.room_of(unit)};
  // Taken before the entry is cleared below. It is the raw entry, kNoIndex when no room was
  // chosen, which is the form for_each_resource() tests for.
  const uint32_t chosen_room = state.lesson_room[unit];
  // Mark the unit removed first so that the clash look-up in release() does
  // not find the unit itself.
  log_lesson(log, state, unit);
  state.lesson_cell[unit] = kNoCell;
  state.lesson_room[unit] = kNoIndex;
  if (std::optional<CoveredCells> covered = covered_cells(model, lesson, removed.cell)) {
    for_each_resource(lesson, chosen_room, [&](Kind kind, uint32_t resource) {
      release(state, model, kind, resource, *covered, static_cast<uint32_t>(unit), log);
    });
  }
  return removed;
}

// An impossible start returns before anything changes, so a unit that was already placed keeps its
// old placement.
void place(PlacementState& state, const SolverModel& model, std::size_t unit, std::size_t start,
           std::optional<uint32_t> room, PlacementUndoLog* log) {
  const LessonUnit& lesson = model.lessons[unit];
  std::optional<CoveredCells> covered = covered_cells(model, lesson, start);
  if (!covered) return;
  // A move is a removal followed by a placement, so the log gets two lesson entries. Moving from
  // cell 4 to 9 logs 4 and then kNoCell; undone newest first, the unit ends at 4 again.
  if (state.placed(unit)) unplace(state, model, unit, log);
  log_lesson(log, state, unit);
  // The cell is stored in eight bits, so cell numbers have to fit that range.
  state.lesson_cell[unit] = static_cast<uint8_t>(start);
  state.lesson_room[unit] = room ? *room : kNoIndex;
  for_each_resource(lesson, state.lesson_room[unit], [&](Kind kind, uint32_t resource) {
    hold(state, kind, resource, *covered, static_cast<uint32_t>(unit), log);
  });
}

}  // namespace

// Without a log this change cannot be undone by roll_back(), so it must not be mixed in after a
// mark that is still to be rolled back to.
void place_lesson(PlacementState& state, const SolverModel& model, std::size_t unit, std::size_t start,
                  std::optional<uint32_t> room) {
  place(state, model, unit, start, room, nullptr);
}

std::optional<RemovedPlacement> unplace_lesson(PlacementState& state, const SolverModel& model,
                                               std::size_t unit) {
  return unplace(state, model, unit, nullptr);
}

void place_lesson(PlacementState& state, const SolverModel& model, std::size_t unit, std::size_t start,
                  std::optional<uint32_t> room, PlacementUndoLog& log) {
  place(state, model, unit, start, room, &log);
}

std::optional<RemovedPlacement> unplace_lesson(PlacementState& state, const SolverModel& model,
                                               std::size_t unit, PlacementUndoLog& log) {
  return unplace(state, model, unit, &log);
}

// Returns the state to what it was when the three lists had the lengths in mark, which holds only
// if every change since then was logged.
void roll_back(PlacementState& state, PlacementUndoLog& log, PlacementUndoLog::Mark mark) {
  // Each table entry ends with the oldest value logged for it after the
  // mark, so the three lists can be undone one after the other.
  for (std::size_t i = log.slots.size(); i > mark.slots; --i) {
    const PlacementUndoLog::SlotEntry& entry = log.slots[i - 1];
    Tables tables = tables_of(state, static_cast<Kind>(entry.table));
    tables.occupant[entry.index] = entry.occupant;
    // Goes through set_holders() so that shared_cells is restored too; it has no log entry of its
    // own.
    set_holders(state, tables.holders[entry.index], entry.holders);
  }
  for (std::size_t i = log.busy.size(); i > mark.busy; --i) {
    const PlacementUndoLog::BusyEntry& entry = log.busy[i - 1];
    tables_of(state, static_cast<Kind>(entry.table)).busy[entry.resource] = entry.busy;
  }
  for (std::size_t i = log.lessons.size(); i > mark.lessons; --i) {
    const PlacementUndoLog::LessonEntry& entry = log.lessons[i - 1];
    state.lesson_cell[entry.unit] = entry.cell;
    state.lesson_room[entry.unit] = entry.room;
  }
  // Entries before the mark stay, so an earlier mark can still be rolled back to afterwards.
  log.slots.resize(mark.slots);
  log.busy.resize(mark.busy);
  log.lessons.resize(mark.lessons);
}

PlacementState clone_placement_state(const PlacementState& state) { return state; }

// The new unit's index is the old list length, so model.lessons must gain its entry at the same
// index. The resource tables need no change, as an unplaced unit holds nothing.
void add_unit_entry(PlacementState& state) {
  state.lesson_cell.push_back(kNoCell);
  state.lesson_room.push_back(kNoIndex);
}

std::optional<int64_t> placed_location(const PlacementState& state, const SolverModel& model,
                                       std::size_t unit) {
  uint32_t room = state.lesson_room[unit];
  // The chosen room's location wins; with no chosen room, or one without a location, the lesson's
  // own location is used, which may be empty as well.
  if (room != kNoIndex && model.room_location[room]) return model.room_location[room];
  return model.lessons[unit].location;
}

}  // namespace kestrova
