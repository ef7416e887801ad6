// diagnostics_moves.cpp - the move-planner commands: the plans for a drag
// of placed periods onto a cell, the best of them, and the verdict of every
// cell for one dragged lesson.
//
// The target cell is passed on as received; the planner answers a cell
// outside the week with its own refusal, never with an error.
#include "diagnostics_frame.hpp"
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/diagnostics/move_cell_verdicts.hpp"
#include "kestrova/diagnostics/move_planner.hpp"

namespace kestrova {

Result<MovePreview> suggest_swap_chain_cmd(AppState& state, const std::vector<int64_t>& slot_ids,
                                           uint8_t target_day, uint8_t target_session,
                                           uint8_t target_period) {
  return analyse_open_project(state, [&](const ProjectData& project) {
    return suggest_swap_chain(project, slot_ids, target_day, target_session, target_period);
  });
}

Result<std::vector<MovePreview>> suggest_swap_chain_options_cmd(AppState& state,
                                                                const std::vector<int64_t>& slot_ids,
                                                                uint8_t target_day, uint8_t target_session,
                                                                uint8_t target_period,
                                                                std::optional<uint64_t> max_options) {
  return analyse_open_project(state, [&](const ProjectData& project) {
    return suggest_swap_chain_options(project, slot_ids, target_day, target_session, target_period,
                                      max_options.value_or(kMostMoveOptions));
  });
}

Result<std::vector<MoveCellVerdict>> evaluate_move_cells_cmd(AppState& state, const std::string& view_kind,
                                                             int64_t entity_id,
                                                             std::optional<int64_t> slot_id,
                                                             std::optional<int64_t> assignment_id,
                                                             std::optional<int64_t> combined_id) {
  return analyse_open_project(state, [&](const ProjectData& project) {
    MoveCellRequest request{slot_id, assignment_id, combined_id, view_kind, entity_id};
    return judge_move_cells(project, request);
  });
}

}  // namespace kestrova
