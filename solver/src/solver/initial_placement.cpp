// initial_placement.cpp - restoring the stored timetable.
//
// A slot matches a unit when both owner ids are equal (both empty counts as
// equal).  Matching runs in model order and takes the first remaining slot,
// so units of one lesson group take the stored periods in stored order.
//
// Two restores share these steps.  The faithful one places every stored
// period as it stands, clashes included, for the readers that judge the
// stored timetable.  The kept one, from which the solves go on, places each
// unit only where the hard test allows it beside the units kept before it,
// in the room it was stored in.  It splits no double whose stored periods
// lie apart, so a double keeps two periods in a row: a stored pair, or one
// stored period with its neighbour; only a locked period of a double takes
// one half of the lesson's double beside it.
#include "kestrova/solver/initial_placement.hpp"

#include <algorithm>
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

bool has_room(const std::vector<uint32_t>& rooms, uint32_t room) {
  return std::find(rooms.begin(), rooms.end(), room) != rooms.end();
}

// Whether the hard test lets the unit start at the cell in the stored room,
// beside what the state already holds; the room to place it with when it
// does.  A unit choosing among candidate rooms keeps only a stored room of
// its candidates; a stored room the unit does not always use must be free
// and open, as any chosen room.
std::optional<std::optional<uint32_t>> kept_room(SolverModel& model, const PlacementState& state,
                                                 std::size_t unit, uint32_t cell,
                                                 std::optional<uint32_t> room) {
  LessonUnit& lesson = model.lessons[unit];
  if (lesson.room_candidates.empty() && (!room || has_room(lesson.rooms, *room))) {
    if (!can_place_lesson(state, model, unit, cell).placeable()) return std::nullopt;
    return room;
  }
  if (!room || (!lesson.room_candidates.empty() && !has_room(lesson.room_candidates, *room)))
    return std::nullopt;
  std::vector<uint32_t> only{*room};
  std::swap(lesson.room_candidates, only);
  const PlacementVerdict verdict = can_place_lesson(state, model, unit, cell);
  std::swap(lesson.room_candidates, only);
  if (!verdict.placeable()) return std::nullopt;
  return verdict.chosen_room();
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
// at the first.  Restored faithfully, a pair that fits neither room comes
// back as two singles in their own rooms, so that restoring never books a
// room twice; kept, a pair the hard test refuses in both rooms is left to
// the search whole.
void place_stored_doubles(SolverModel& model, PlacementState& state, std::vector<StoredSlot>& remaining,
                          bool kept, std::vector<uint32_t>* refused) {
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
    if (kept) {
      remaining.erase(remaining.begin() + std::max(a, b));
      remaining.erase(remaining.begin() + std::min(a, b));
      std::optional<std::optional<uint32_t>> room = kept_room(model, state, unit, *first.cell, first.room);
      if (!room && second.room != first.room) room = kept_room(model, state, unit, *first.cell, second.room);
      if (room)
        place_lesson(state, model, unit, *first.cell, *room);
      else
        refused->push_back(static_cast<uint32_t>(unit));
      continue;
    }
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

// The cells beside a cell in its session: the next period, then the one
// before.
std::vector<uint32_t> cells_beside(const SolverModel& model, uint32_t cell) {
  std::vector<uint32_t> beside;
  if (model.has_next(cell)) beside.push_back(model.next_cell[cell]);
  const CellCoord& at = model.cells[cell];
  if (at.period > 0) {
    if (std::optional<uint32_t> before = model.cell_index(at.day, at.session, at.period - 1))
      beside.push_back(*before);
  }
  return beside;
}

// The stored slot of the key at the cell, or none.
std::optional<std::size_t> stored_at(const std::vector<StoredSlot>& remaining, const OwnerKey& key,
                                     uint32_t cell) {
  for (std::size_t i = 0; i < remaining.size(); ++i)
    if (remaining[i].key == key && remaining[i].cell == cell) return i;
  return std::nullopt;
}

// A locked period whose partner period is not locked: the lesson's
// unplaced double gives up one of its periods to lie beside it, where the
// hard test allows, so that the lesson's double is the locked period and
// its neighbour instead of a whole new double elsewhere.  The double is
// split into two singles for that; the other one is left to the rest of
// the restore or to the search.  A stored period of the lesson beside the
// locked one is taken first, in its stored room; with `stored_only` no
// other.  Answers the singles appended to the model.
std::vector<uint32_t> complete_locked_doubles(SolverModel& model, PlacementState& state,
                                              std::vector<StoredSlot>* remaining, bool stored_only) {
  std::map<OwnerKey, std::vector<uint32_t>> locked;
  for (const LessonUnit& lesson : model.lessons)
    if (lesson.fixed) locked[key_of(lesson)].push_back(lesson.fixed_cell);
  std::map<OwnerKey, std::vector<uint32_t>> lonely;
  for (const auto& [key, cells] : locked) {
    for (uint32_t cell : cells) {
      bool paired = false;
      for (uint32_t beside : cells_beside(model, cell))
        paired = paired || std::find(cells.begin(), cells.end(), beside) != cells.end();
      if (!paired) lonely[key].push_back(cell);
    }
  }
  std::vector<uint32_t> appended;
  const std::size_t units_before = model.lessons.size();
  for (std::size_t unit = 0; unit < units_before && !lonely.empty(); ++unit) {
    LessonUnit& lesson = model.lessons[unit];
    if (lesson.fixed || lesson.periods != 2 || state.placed(unit)) continue;
    auto cells = lonely.find(key_of(lesson));
    if (cells == lonely.end()) continue;
    const OwnerKey key = cells->first;
    for (auto partner = cells->second.begin(); partner != cells->second.end(); ++partner) {
      // Stored neighbours first, then the others.
      std::vector<std::pair<uint32_t, std::optional<std::size_t>>> options;
      for (bool stored : {true, false}) {
        if (stored_only && !stored) break;
        for (uint32_t beside : cells_beside(model, *partner)) {
          std::optional<std::size_t> slot = remaining ? stored_at(*remaining, key, beside) : std::nullopt;
          if (slot.has_value() == stored) options.emplace_back(beside, slot);
        }
      }
      // Tried as the single it would become.
      const CellSet double_starts = lesson.allowed_starts;
      lesson.periods = 1;
      lesson.allowed_starts = lesson.allowed_cells;
      std::optional<std::pair<uint32_t, std::optional<uint32_t>>> chosen;
      for (const auto& [cell, slot] : options) {
        std::optional<std::optional<uint32_t>> room;
        if (slot) {
          room = kept_room(model, state, unit, cell, (*remaining)[*slot].room);
        } else if (const PlacementVerdict verdict = can_place_lesson(state, model, unit, cell);
                   verdict.placeable()) {
          room = verdict.chosen_room();
        }
        if (!room) continue;
        chosen = std::pair(cell, *room);
        if (slot) remaining->erase(remaining->begin() + static_cast<std::ptrdiff_t>(*slot));
        break;
      }
      lesson.periods = 2;
      lesson.allowed_starts = double_starts;
      if (!chosen) continue;
      appended.push_back(split_double(model, state, unit));
      place_lesson(state, model, unit, chosen->first, chosen->second);
      cells->second.erase(partner);
      if (cells->second.empty()) lonely.erase(cells);
      break;
    }
  }
  return appended;
}

// Each unplaced double of a lesson that has more stored periods than free
// singles to take them (where the faithful restore splits the double)
// claims the first of them, to lie on it with the period beside it.
std::vector<std::pair<uint32_t, StoredSlot>> claim_stored_periods(const SolverModel& model,
                                                                  const PlacementState& state,
                                                                  std::vector<StoredSlot>& remaining) {
  std::map<OwnerKey, std::size_t> stored_periods, free_singles;
  for (const StoredSlot& slot : remaining) {
    if (slot.cell) ++stored_periods[slot.key];
  }
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (!lesson.fixed && lesson.periods == 1 && !state.placed(unit)) ++free_singles[key_of(lesson)];
  }
  std::vector<std::pair<uint32_t, StoredSlot>> claims;
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (lesson.fixed || lesson.periods != 2 || state.placed(unit)) continue;
    const OwnerKey key = key_of(lesson);
    if (free_singles[key] >= stored_periods[key]) continue;
    for (auto slot = remaining.begin(); slot != remaining.end(); ++slot) {
      if (slot->key != key || !slot->cell) continue;
      claims.emplace_back(static_cast<uint32_t>(unit), *slot);
      remaining.erase(slot);
      --stored_periods[key];
      break;
    }
  }
  return claims;
}

// Places each claiming double on its stored period, starting there or one
// period before, after everything else stored is kept, so that the period
// it adds never pushes out a stored one.
void place_claims(SolverModel& model, PlacementState& state,
                  const std::vector<std::pair<uint32_t, StoredSlot>>& claims,
                  std::vector<uint32_t>& refused) {
  for (const auto& [unit, slot] : claims) {
    std::vector<uint32_t> starts{*slot.cell};
    const CellCoord& at = model.cells[*slot.cell];
    if (at.period > 0) {
      if (std::optional<uint32_t> before = model.cell_index(at.day, at.session, at.period - 1))
        starts.push_back(*before);
    }
    bool placed = false;
    for (uint32_t start : starts) {
      std::optional<std::optional<uint32_t>> room = kept_room(model, state, unit, start, slot.room);
      if (!room) continue;
      place_lesson(state, model, unit, start, *room);
      placed = true;
      break;
    }
    if (!placed) refused.push_back(unit);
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

// Restores the single periods, each unit taking the first matching slot;
// kept, the first matching slot at which the hard test allows it.
void place_stored_singles(SolverModel& model, PlacementState& state, std::vector<StoredSlot>& remaining,
                          bool kept, std::vector<uint32_t>* refused) {
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (lesson.fixed || lesson.periods != 1 || state.placed(unit)) continue;
    const OwnerKey key = key_of(lesson);
    bool tried = false;
    for (auto slot = remaining.begin(); slot != remaining.end(); ++slot) {
      if (slot->key != key || !slot->cell) continue;
      std::optional<std::optional<uint32_t>> room = slot->room;
      if (kept) {
        tried = true;
        room = kept_room(model, state, unit, *slot->cell, slot->room);
        if (!room) continue;
      }
      place_lesson(state, model, unit, *slot->cell, *room);
      remaining.erase(slot);
      break;
    }
    if (kept && tried && !state.placed(unit)) refused->push_back(static_cast<uint32_t>(unit));
  }
}

}  // namespace

PlacementState build_initial_state(SolverModel& model, const ProjectData& project) {
  PlacementState state = new_placement_state(model);
  std::vector<StoredSlot> remaining = read_slots(model, project);
  place_fixed_units(model, state, remaining);
  place_stored_doubles(model, state, remaining, false, nullptr);
  split_separated_doubles(model, state, remaining);
  place_stored_singles(model, state, remaining, false, nullptr);
  return state;
}

KeptTimetable build_kept_state(SolverModel& model, const ProjectData& project) {
  KeptTimetable kept{new_placement_state(model), {}};
  std::vector<StoredSlot> remaining = read_slots(model, project);
  std::vector<uint32_t> refused;
  place_fixed_units(model, kept.state, remaining);
  place_stored_doubles(model, kept.state, remaining, true, &refused);
  for (uint32_t copy : complete_locked_doubles(model, kept.state, &remaining, true)) refused.push_back(copy);
  const std::vector<std::pair<uint32_t, StoredSlot>> claims =
      claim_stored_periods(model, kept.state, remaining);
  place_stored_singles(model, kept.state, remaining, true, &refused);
  // What the restore adds beside stored periods comes after all of them.
  place_claims(model, kept.state, claims, refused);
  for (uint32_t copy : complete_locked_doubles(model, kept.state, nullptr, false)) refused.push_back(copy);
  std::sort(refused.begin(), refused.end());
  refused.erase(std::unique(refused.begin(), refused.end()), refused.end());
  for (uint32_t unit : refused)
    if (!kept.state.placed(unit)) kept.refused.push_back(unit);
  return kept;
}

std::vector<uint32_t> place_beside_locked_periods(SolverModel& model, PlacementState& state) {
  return complete_locked_doubles(model, state, nullptr, false);
}

}  // namespace kestrova
