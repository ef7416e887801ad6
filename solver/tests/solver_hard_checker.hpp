// solver_hard_checker.hpp - an independent check of a finished timetable.
//
// Written from the rules, not from can_place_lesson: it reads the output
// slots, finds each slot's classes, teachers and fixed rooms through any
// unit of the same lesson, and rebuilds every resource's use with plain
// maps.  It reports each clash of a class, teacher or room, each slot
// outside its lesson's allowed cells and each lesson needing a room that
// got none.
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kestrova/records/solve_result.hpp"
#include "kestrova/solver/build_result.hpp"
#include "kestrova/solver/scoring.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova::testing {

inline std::vector<std::string> hard_violations(const SolverModel& model,
                                                const std::vector<ScheduleSlot>& slots) {
  std::vector<std::string> found;
  std::map<std::tuple<char, int64_t, uint8_t, uint8_t, uint8_t>, std::string> holder;
  for (const ScheduleSlot& slot : slots) {
    const LessonUnit* lesson = nullptr;
    for (const LessonUnit& unit : model.lessons) {
      if (unit.assignment_id == slot.assignment_id && unit.combined_id == slot.combined_id) {
        lesson = &unit;
        break;
      }
    }
    if (!lesson) {
      found.push_back("a slot of no lesson");
      continue;
    }
    std::optional<uint32_t> cell = model.cell_index(slot.day, slot.session, slot.period);
    if (!cell || !lesson->allowed_cells.contains(*cell))
      found.push_back("outside allowed cells: " + lesson->label);
    if (!lesson->room_candidates.empty() && !slot.room_id)
      found.push_back("no room chosen: " + lesson->label);
    auto take = [&](char kind, int64_t resource) {
      auto [entry, fresh] =
          holder.emplace(std::make_tuple(kind, resource, slot.day, slot.session, slot.period), lesson->label);
      if (!fresh)
        found.push_back(std::string("clash of ") + kind + " " + std::to_string(resource) + ": " +
                        lesson->label + " / " + entry->second);
    };
    for (uint32_t c : lesson->classes) take('c', c);
    for (uint32_t t : lesson->teachers) take('t', t);
    std::set<int64_t> rooms;
    for (uint32_t r : lesson->rooms) rooms.insert(model.room_ids[r]);
    if (slot.room_id) rooms.insert(*slot.room_id);
    for (int64_t room : rooms) take('r', room);
  }
  return found;
}

inline std::vector<std::string> hard_violations(const SolverModel& model, const PlacementState& state) {
  return hard_violations(model, build_solve_result(model, state, default_scoring_config(), 0).slots);
}

}  // namespace kestrova::testing
