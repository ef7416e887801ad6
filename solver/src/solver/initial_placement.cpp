// initial_placement.cpp - restoring the stored timetable.
//
// A slot matches a unit when both owner ids are equal (both empty counts as
// equal).  Matching runs in model order and takes the first remaining slot,
// so units of one lesson group take the stored periods in stored order.
#include "kestrova/solver/initial_placement.hpp"

#include <map>
#include <string>
#include <utility>

#include "kestrova/solver/hard_constraints.hpp"

namespace kestrova {
namespace {

using OwnerKey = std::pair<std::optional<int64_t>, std::optional<int64_t>>;

struct StoredSlot {
  OwnerKey key;
  std::optional<uint32_t> cell;
  std::optional<uint32_t> room;
  bool locked = false;
};

OwnerKey key_of(const LessonUnit& unit) { return {unit.assignment_id, unit.combined_id}; }

std::vector<StoredSlot> read_slots(const SolverModel& model, const ProjectData& project) {
  std::vector<StoredSlot> slots;
  slots.reserve(project.schedule_slots.size());
  for (const ScheduleSlot& slot : project.schedule_slots) {
    StoredSlot stored;
    stored.key = {slot.assignment_id, slot.combined_id};
    stored.cell = model.cell_index(slot.day, slot.session, slot.period);
    if (std::optional<std::size_t> room = model.room_by_id.find(slot.room_id))
      stored.room = static_cast<uint32_t>(*room);
    stored.locked = slot.is_locked;
    slots.push_back(stored);
  }
  return slots;
}

void remove_text(std::string& text, const std::string& part) {
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part))
    text.erase(at, part.size());
}

// Restores the fixed units and consumes the locked slot at each one's cell.
void place_fixed_units(SolverModel& model, PlacementState& state, std::vector<StoredSlot>& remaining) {
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (!lesson.fixed) continue;
    place_lesson(state, model, unit, lesson.fixed_cell, lesson.fixed_room);
    for (auto slot = remaining.begin(); slot != remaining.end(); ++slot) {
      if (slot->locked && slot->key == key_of(lesson) && slot->cell == lesson.fixed_cell) {
        remaining.erase(slot);
        break;
      }
    }
  }
}

// Splits a double unit into two single units: the unit itself and a copy
// appended to the model, each remembering the other as its partner.
uint32_t split_double(SolverModel& model, PlacementState& state, std::size_t unit) {
  LessonUnit& lesson = model.lessons[unit];
  lesson.periods = 1;
  lesson.allowed_starts = lesson.allowed_cells;  // a single may lie in any cell the double could cover
  remove_text(lesson.label, " [Tiết đôi]");
  const uint32_t copy_index = static_cast<uint32_t>(model.lessons.size());
  lesson.split_partner = copy_index;
  LessonUnit copy = lesson;
  copy.unit_index = copy_index;
  copy.split_partner = static_cast<uint32_t>(unit);
  model.lessons.push_back(std::move(copy));
  add_unit_entry(state);
  return copy_index;
}

// Whether a room is free at a cell as far as the stored timetable goes: no
// unit restored so far holds it there and no stored slot still to restore,
// other than the two of the pair, claims it there.
bool room_free_in_store(const SolverModel& model, const PlacementState& state,
                        const std::vector<StoredSlot>& remaining, std::size_t a, std::size_t b, uint32_t room,
                        uint32_t cell) {
  if (!model.room_allowed[room].contains(cell) || state.room_busy[room].contains(cell)) return false;
  for (std::size_t i = 0; i < remaining.size(); ++i) {
    if (i != a && i != b && remaining[i].cell == cell && remaining[i].room == room) return false;
  }
  return true;
}

// The stored slot of the same key at the cell after slot a's, or none.
std::optional<std::size_t> stored_partner(const SolverModel& model, const std::vector<StoredSlot>& remaining,
                                          std::size_t a) {
  const StoredSlot& first = remaining[a];
  if (!first.cell || !model.has_next(*first.cell)) return std::nullopt;
  const uint32_t next = model.next_cell[*first.cell];
  for (std::size_t b = 0; b < remaining.size(); ++b) {
    if (b != a && remaining[b].key == first.key && remaining[b].cell == next) return b;
  }
  return std::nullopt;
}

// Restores each double stored as two periods in a row.  A pair whose two
// periods share a room is taken first, so that three stored periods in a
// row pair up as they were solved.  A double has one room for both
// periods: of a pair stored in two rooms it takes the first period's room
// when that room is free at the second period, else the second's when free
// at the first, and otherwise the pair comes back as two singles in their
// own rooms, so that restoring never books a room twice.
void place_stored_doubles(SolverModel& model, PlacementState& state, std::vector<StoredSlot>& remaining) {
  const std::size_t units_before = model.lessons.size();
  for (std::size_t unit = 0; unit < units_before; ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (lesson.fixed || lesson.periods != 2) continue;
    const OwnerKey key = key_of(lesson);
    std::optional<std::pair<std::size_t, std::size_t>> pair;
    for (bool same_room : {true, false}) {
      for (std::size_t a = 0; a < remaining.size() && !pair; ++a) {
        if (remaining[a].key != key) continue;
        std::optional<std::size_t> b = stored_partner(model, remaining, a);
        if (b && (!same_room || remaining[a].room == remaining[*b].room)) pair = std::pair(a, *b);
      }
      if (pair) break;
    }
    if (!pair) continue;
    const auto [a, b] = *pair;
    const StoredSlot first = remaining[a];
    const StoredSlot second = remaining[b];
    std::optional<std::optional<uint32_t>> room;
    if (first.room == second.room)
      room = first.room;
    else if (first.room && room_free_in_store(model, state, remaining, a, b, *first.room, *second.cell))
      room = first.room;
    else if (second.room && room_free_in_store(model, state, remaining, a, b, *second.room, *first.cell))
      room = second.room;
    remaining.erase(remaining.begin() + std::max(a, b));
    remaining.erase(remaining.begin() + std::min(a, b));
    if (room) {
      place_lesson(state, model, unit, *first.cell, *room);
      continue;
    }
    const uint32_t copy = split_double(model, state, unit);
    place_lesson(state, model, unit, *first.cell, first.room);
    place_lesson(state, model, copy, *second.cell, second.room);
  }
}

// Splits the doubles whose stored periods lie apart, so that both periods
// can be restored as singles.
void split_separated_doubles(SolverModel& model, PlacementState& state,
                             const std::vector<StoredSlot>& remaining) {
  std::map<OwnerKey, std::size_t> stored_periods, free_singles;
  for (const StoredSlot& slot : remaining) {
    if (slot.cell) ++stored_periods[slot.key];
  }
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (!lesson.fixed && lesson.periods == 1 && !state.placed(unit)) ++free_singles[key_of(lesson)];
  }
  const std::size_t units_before = model.lessons.size();
  for (std::size_t unit = 0; unit < units_before; ++unit) {
    LessonUnit& lesson = model.lessons[unit];
    if (lesson.fixed || lesson.periods != 2 || state.placed(unit)) continue;
    const OwnerKey key = key_of(lesson);
    if (free_singles[key] >= stored_periods[key]) continue;
    split_double(model, state, unit);
    free_singles[key] += 2;
  }
}

// Restores the single periods, each unit taking the first matching slot.
void place_stored_singles(SolverModel& model, PlacementState& state, std::vector<StoredSlot>& remaining) {
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (lesson.fixed || lesson.periods != 1 || state.placed(unit)) continue;
    const OwnerKey key = key_of(lesson);
    for (auto slot = remaining.begin(); slot != remaining.end(); ++slot) {
      if (slot->key != key || !slot->cell) continue;
      place_lesson(state, model, unit, *slot->cell, slot->room);
      remaining.erase(slot);
      break;
    }
  }
}

}  // namespace

PlacementState build_initial_state(SolverModel& model, const ProjectData& project) {
  PlacementState state = new_placement_state(model);
  std::vector<StoredSlot> remaining = read_slots(model, project);
  place_fixed_units(model, state, remaining);
  place_stored_doubles(model, state, remaining);
  split_separated_doubles(model, state, remaining);
  place_stored_singles(model, state, remaining);
  return state;
}

void place_beside_split_partners(const SolverModel& model, PlacementState& state) {
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    const uint32_t partner = lesson.split_partner;
    if (lesson.fixed || partner == kNoIndex || state.placed(unit) || !state.placed(partner)) continue;
    const uint32_t kept = state.lesson_cell[partner];
    const CellCoord& at = model.cells[kept];
    // After the kept half first, then before it.
    std::vector<uint32_t> beside;
    if (model.has_next(kept)) beside.push_back(model.next_cell[kept]);
    if (at.period > 0) {
      if (std::optional<uint32_t> before = model.cell_index(at.day, at.session, at.period - 1))
        beside.push_back(*before);
    }
    for (uint32_t cell : beside) {
      const PlacementVerdict verdict = can_place_lesson(state, model, unit, cell);
      if (!verdict.placeable()) continue;
      place_lesson(state, model, unit, cell, verdict.chosen_room());
      break;
    }
  }
}

}  // namespace kestrova
