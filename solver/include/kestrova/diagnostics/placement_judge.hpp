// placement_judge.hpp - the stored timetable opened for judging moves by
// hand with the solver's own hard test and scorer.
//
// Whether a lesson may lie in a cell is asked of can_place_lesson and of
// nothing else, so the grid, the move planner and the coordination page
// judge exactly the rules the solver keeps.  The test gives no reason for a
// refusal; refusing_rule finds it by asking the test again with the rules
// lifted one at a time, from the last one it checks backwards: the rule
// whose lifting first lets the lesson in is the first rule the test fails
// on.  The reason therefore never disagrees with the verdict.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

// The solver's model of the project (locked slots are ordinary units, so
// every unit keeps its true cell set) and the stored timetable restored in
// it, with the unit that holds each stored slot.
struct PlacementJudge {
  explicit PlacementJudge(const ProjectData& project);

  const ProjectData& project;
  SolverModel model;
  PlacementState state;
  std::vector<uint32_t> slot_unit;                 // by index in project.schedule_slots; kNoIndex: none
  std::unordered_map<int64_t, size_t> slot_index;  // slot id -> index (a later slot wins)
  std::vector<std::vector<size_t>> unit_slots;     // by unit: its stored slots, in period order

  // Whether any stored slot of the unit is locked.
  bool unit_locked(uint32_t unit) const;
  // The stored slot ids of a unit, in period order.
  std::vector<int64_t> unit_slot_ids(uint32_t unit) const;
  // A short text of the unit: its subject code and class names.
  std::string unit_text(uint32_t unit) const;
};

// Why a unit may not start at a cell.
struct RefusingRule {
  enum class Kind : uint8_t {
    Calendar,  // a fixed exception or blocked period closes the cell
    Clash,     // other lessons hold a class, teacher or room there (`blockers`)
    Rule,      // any other hard rule
  };
  Kind kind = Kind::Rule;
  BrokenConstraint entry;          // the rule with its Vietnamese label as the message
  std::vector<uint32_t> blockers;  // Clash: the units in the way, in unit order
};

// Nothing when can_place_lesson accepts the unit at `start`; otherwise the
// first rule it fails on.  The unit must not be placed (callers unplace it
// first).  The judge's model and state are changed while it searches and
// are exactly as before when it returns.
std::optional<RefusingRule> refusing_rule(PlacementJudge& judge, uint32_t unit, uint32_t start);

// The rules a unit breaks in a cell where it lies (placed or not) and that
// the solver keeps, judged with the unit taken out: nothing when the hard
// test would accept it there.
std::optional<RefusingRule> rule_broken_in_place(PlacementJudge& judge, uint32_t unit, uint32_t start);

// The cell of (day, session, period) in the judge's model, or kNoIndex.
uint32_t judge_cell(const PlacementJudge& judge, uint8_t day, uint8_t session, uint8_t period);

}  // namespace kestrova
