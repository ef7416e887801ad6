// diagnostics_commands.hpp - handlers of the analyses of a timetable and of
// the commands that apply their suggestions.
//
// Every one takes AppState and works on the open project's active
// timetable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/records/solve_result.hpp"
#include "kestrova/records/timetable.hpp"
#include "kestrova/state/app_state.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

Result<PcgdReport> validate_pcgd_cmd(AppState& state);
Result<std::vector<DiagnosticIssue>> diagnose_timetable_cmd(AppState& state);
Result<std::vector<SlotPressure>> compute_bottleneck_heatmap_cmd(AppState& state);
Result<std::vector<RelaxationSuggestion>> suggest_minimal_relaxations_cmd(AppState& state);
Result<QualityBreakdown> evaluate_timetable_health_cmd(AppState& state);
Result<MovePreview> suggest_swap_chain_cmd(AppState& state, const std::vector<int64_t>& slot_ids,
                                           uint8_t target_day, uint8_t target_session, uint8_t target_period);
// The handler bounds the number of options; none = its own bound.
Result<std::vector<MovePreview>> suggest_swap_chain_options_cmd(AppState& state,
                                                                const std::vector<int64_t>& slot_ids,
                                                                uint8_t target_day, uint8_t target_session,
                                                                uint8_t target_period,
                                                                std::optional<uint64_t> max_options);
// The verdict of every cell for one lesson: a placed slot, or an unplaced
// period of an assignment or combined assignment; on the timetable of the
// shown class, teacher or room.
Result<std::vector<MoveCellVerdict>> evaluate_move_cells_cmd(AppState& state, const std::string& view_kind,
                                                             int64_t entity_id,
                                                             std::optional<int64_t> slot_id,
                                                             std::optional<int64_t> assignment_id,
                                                             std::optional<int64_t> combined_id);
// The hard test's verdict on each proposal of the coordination page,
// carried out exactly as it stands.
Result<std::vector<ProposalVerdict>> evaluate_coordination_proposals_cmd(
    AppState& state, const std::vector<CoordinationProposal>& proposals);
Result<ProjectData> apply_swap_with_constraints_cmd(AppState& state, const std::vector<ScheduleSlot>& slots,
                                                    const std::vector<BrokenConstraint>& broken_constraints);
// `payload_json` is a JSON text, not a nested object.
Result<ProjectData> apply_relaxation_cmd(AppState& state, const std::string& action_type,
                                         const std::string& payload_json);

}  // namespace kestrova
