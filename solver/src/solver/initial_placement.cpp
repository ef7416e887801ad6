// initial_placement.cpp - restoring the stored timetable.
//
// A slot matches a unit when both owner ids are equal (both empty counts as
// equal).  Matching runs in model order and takes the first remaining slot,
// so units of one lesson group take the stored periods in stored order.
#include "kestrova/solver/initial_placement.hpp"

#include <map>
#include <string>
#include <utility>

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

// Restores each double stored as two periods in a row, at the first one.
void place_stored_doubles(SolverModel& model, PlacementState& state, std::vector<StoredSlot>& remaining) {
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    const LessonUnit& lesson = model.lessons[unit];
    if (lesson.fixed || lesson.periods != 2) continue;
    const OwnerKey key = key_of(lesson);
    for (std::size_t a = 0; a < remaining.size(); ++a) {
      const StoredSlot& first = remaining[a];
      if (first.key != key || !first.cell || !model.has_next(*first.cell)) continue;
      const uint32_t next = model.next_cell[*first.cell];
      std::size_t b = 0;
      while (b < remaining.size() && (b == a || remaining[b].key != key || remaining[b].cell != next)) ++b;
      if (b == remaining.size()) continue;
      place_lesson(state, model, unit, *first.cell, first.room);
      remaining.erase(remaining.begin() + std::max(a, b));
      remaining.erase(remaining.begin() + std::min(a, b));
      break;
    }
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
    lesson.periods = 1;
    lesson.allowed_starts = lesson.allowed_cells;
    remove_text(lesson.label, " [Tiết đôi]");
    LessonUnit copy = lesson;
    copy.unit_index = static_cast<uint32_t>(model.lessons.size());
    model.lessons.push_back(std::move(copy));
    add_unit_entry(state);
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

}  // namespace kestrova
