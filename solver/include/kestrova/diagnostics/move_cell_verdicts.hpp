// move_cell_verdicts.hpp - the verdict on every cell of the week for one
// lesson that the planner drags, or places from the list of unplaced ones.
//
// Each verdict comes from the solver's hard test (through the placement
// judge, which also names the refusing rule) and its scorer (the soft
// terms that get worse), so a cell shown open is a cell the solver would
// accept.  The views colour their cells from these answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kestrova/diagnostics/placement_judge.hpp"
#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova {

// The lesson: a placed slot, or an assignment or combined assignment with a
// period still unplaced; and the timetable shown ("class", "teacher" or
// "room" and its entity), whose lessons in a target cell are the ones a
// drop would swap.
struct MoveCellRequest {
  std::optional<int64_t> slot_id;
  std::optional<int64_t> assignment_id;
  std::optional<int64_t> combined_id;
  std::string view_kind = "class";
  int64_t entity_id = 0;
};

// One verdict per cell of the school's week, in calendar order.
std::vector<MoveCellVerdict> judge_move_cells(PlacementJudge& judge, const MoveCellRequest& request);
std::vector<MoveCellVerdict> judge_move_cells(const ProjectData& project, const MoveCellRequest& request);

}  // namespace kestrova
