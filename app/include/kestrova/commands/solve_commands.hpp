// solve_commands.hpp - handlers of the commands that run the solver, save
// and load timetables and manage scenarios.
//
// The foreground solves run within the dispatcher's call; the background
// solve runs as a task and pushes its progress through the state's event
// channel (AppState::emit_event).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kestrova/records/project_data.hpp"
#include "kestrova/records/solve_result.hpp"
#include "kestrova/records/solver_settings.hpp"
#include "kestrova/records/timetable.hpp"
#include "kestrova/state/app_state.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

Result<SolveResult> auto_solve_cmd(AppState& state, const SolveConfig& config);
// Asynchronous.  No autoSave counts as true.
Result<SolveResult> start_background_solve_cmd(AppState& state, const SolveConfig& config,
                                               std::optional<bool> auto_save);
// Raises the current run's cancel flag; needs no open project.
Status cancel_background_solve_cmd(AppState& state);
Result<SolveResult> auto_optimize_cmd(AppState& state, const ScoringConfig& config);
// No time limit: 3 seconds.
Result<SolveResult> solve_for_class_cmd(AppState& state, int64_t class_id,
                                        std::optional<uint64_t> time_limit_secs);
Result<SolveResult> solve_for_homeroom_cmd(AppState& state, bool prefer_edge_periods, bool lock_after);
Result<SolveResult> solve_for_subjects_cmd(AppState& state, const std::vector<int64_t>& subject_ids,
                                           bool lock_after);
// The placement rate and validity are worked out from the stored lessons;
// the quality score is stored on the active scenario only when given.
Result<ProjectData> save_schedule_slots_cmd(AppState& state, const std::vector<ScheduleSlot>& slots,
                                            std::optional<double> quality_score);
Result<std::vector<ScheduleSlot>> load_scenario_slots_cmd(AppState& state, int64_t scenario_id);
Result<ProjectData> save_scenario_snapshot_cmd(AppState& state, const std::string& name,
                                               const std::string& description);
Result<ProjectData> activate_scenario_cmd(AppState& state, int64_t scenario_id, bool restore_constraints);
// The three optional fields change the scenario only when given.
Result<ProjectData> update_scenario_meta_cmd(AppState& state, int64_t id, const std::string& name,
                                             const std::string& description, int32_t sort_order,
                                             const std::optional<std::string>& effective_from,
                                             const std::optional<std::string>& effective_to,
                                             std::optional<bool> is_locked_history);

}  // namespace kestrova
