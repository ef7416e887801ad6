// blocker_scan.cpp - the lessons that occupy what a unit needs at a cell.
#include "kestrova/solver/blocker_scan.hpp"

#include <algorithm>

#include "kestrova/solver/hard_constraints.hpp"

namespace kestrova {
namespace {

bool listed(const std::vector<uint32_t>& list, uint32_t unit) {
  return std::find(list.begin(), list.end(), unit) != list.end();
}

// Collects blockers; `immovable` is raised by the first fixed one.
struct Blockers {
  const SolverModel& model;
  uint32_t unit;
  std::vector<uint32_t> list;
  bool immovable = false;

  void add(uint32_t other) {
    if (other == kNoIndex || other == unit || listed(list, other)) return;
    if (model.lessons[other].fixed) {
      immovable = true;
      return;
    }
    list.push_back(other);
  }
};

// Units other than `unit` that hold the room at a cell of the covered day
// and clash with it in clock time.
template <class Visit>
void for_each_clock_clash_in_room(const PlacementState& state, const SolverModel& model, uint32_t unit,
                                  uint32_t room, const CoveredCells& covered, Visit visit) {
  const uint8_t day = model.cells[covered.first()].day;
  const CellSet busy_today = state.room_busy[room] & model.day_cells[day];
  busy_today.for_each([&](std::size_t cell) {
    uint32_t holder = state.room_occupant(room, cell);
    if (holder == kNoIndex || holder == unit) return;
    if (clock_clash(model, model.lessons[unit], covered, model.lessons[holder], static_cast<uint32_t>(cell)))
      visit(holder);
  });
}

}  // namespace

std::optional<std::vector<uint32_t>> scan_cell_blockers(const PlacementState& state, const SolverModel& model,
                                                        std::size_t unit_index, std::size_t start) {
  const LessonUnit& lesson = model.lessons[unit_index];
  const uint32_t unit = static_cast<uint32_t>(unit_index);
  if (!lesson.allowed_starts.contains(start)) return std::nullopt;
  std::optional<CoveredCells> covered = covered_cells(model, lesson, start);
  if (!covered) return std::nullopt;
  if (lesson.periods == 2 && (covered->count < 2 || !lesson.allowed_cells.covers(covered->set)))
    return std::nullopt;
  for (uint32_t room : lesson.rooms) {
    if (!model.room_allowed[room].covers(covered->set)) return std::nullopt;
  }

  Blockers blockers{model, unit, {}};
  for (uint8_t i = 0; i < covered->count; ++i) {
    const uint32_t cell = covered->cells[i];
    for (uint32_t class_index : lesson.classes) blockers.add(state.class_occupant(class_index, cell));
    for (uint32_t teacher : lesson.teachers) blockers.add(state.teacher_occupant(teacher, cell));
    for (uint32_t room : lesson.rooms) blockers.add(state.room_occupant(room, cell));
  }
  if (blockers.immovable) return std::nullopt;

  const uint8_t day = model.cells[start].day;
  const bool clock = model.clock_checks && !model.cells_by_day[day].empty();
  if (clock) {
    for (uint32_t teacher : lesson.teachers) {
      const CellSet busy_today = state.teacher_busy[teacher] & model.day_cells[day];
      busy_today.for_each([&](std::size_t cell) {
        uint32_t holder = state.teacher_occupant(teacher, cell);
        if (holder == kNoIndex || holder == unit || listed(blockers.list, holder)) return;
        if (clock_clash(model, lesson, *covered, model.lessons[holder], static_cast<uint32_t>(cell)))
          blockers.add(holder);
      });
    }
    for (uint32_t room : lesson.rooms) {
      for_each_clock_clash_in_room(state, model, unit, room, *covered, [&](uint32_t holder) {
        if (!listed(blockers.list, holder)) blockers.add(holder);
      });
    }
    if (blockers.immovable) return std::nullopt;
  }

  if (lesson.room_candidates.empty()) return blockers.list;

  // The candidate room that adds the fewest new blockers; ties keep the
  // earlier room, and a room that adds none ends the search.
  std::optional<std::vector<uint32_t>> kept;
  std::size_t kept_cost = 0;
  for (uint32_t room : lesson.room_candidates) {
    if (!model.room_allowed[room].covers(covered->set)) continue;
    std::vector<uint32_t> own;
    bool fixed_blocker = false;
    auto take = [&](uint32_t holder) {
      if (holder == kNoIndex || holder == unit || listed(own, holder)) return;
      if (model.lessons[holder].fixed) fixed_blocker = true;
      own.push_back(holder);
    };
    for (uint8_t i = 0; i < covered->count; ++i) take(state.room_occupant(room, covered->cells[i]));
    if (clock) for_each_clock_clash_in_room(state, model, unit, room, *covered, take);
    if (fixed_blocker) continue;
    std::size_t cost =
        std::count_if(own.begin(), own.end(), [&](uint32_t v) { return !listed(blockers.list, v); });
    if (!kept || cost < kept_cost) {
      kept = std::move(own);
      kept_cost = cost;
    }
    if (kept_cost == 0) break;
  }
  if (!kept) return std::nullopt;
  for (uint32_t holder : *kept) {
    if (!listed(blockers.list, holder)) blockers.list.push_back(holder);
  }
  return blockers.list;
}

}  // namespace kestrova
