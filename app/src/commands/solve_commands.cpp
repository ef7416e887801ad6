// solve_commands.cpp - the solver drivers as commands.
//
// The four foreground solves that save (full solve, optimisation, chosen
// subjects, homeroom periods) load the project under the locks, solve their
// own copy with no lock held, and save into the scenario that was active at
// load with one audit row (solve_frame.hpp).  The re-solve of one class
// only answers its result: the planner looks at it first and saves it
// through save_schedule_slots_cmd.  The background solve runs the full
// solve with progress events and its cancel flag on the blocking pool.
//
// The time limits and thread counts of the settings are bounded by the
// solver itself.
#include "kestrova/commands/solve_commands.hpp"
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/commands/solve_frame.hpp"
#include "kestrova/commands/timetable_audit.hpp"
#include "kestrova/solver/full_solve.hpp"
#include "kestrova/solver/optimize.hpp"
#include "kestrova/solver/partial_solve.hpp"

namespace kestrova {

namespace {

// The re-solve of one class keeps to 3 seconds unless told otherwise.
constexpr uint64_t kClassSolveDefaultSecs = 3;

}  // namespace

Result<SolveResult> auto_solve_cmd(AppState& state, const SolveConfig& config) {
  return solve_and_save(
      state, [&](const ProjectData& project) { return auto_solve(project, config); }, auto_solve_audit);
}

Result<SolveResult> auto_optimize_cmd(AppState& state, const ScoringConfig& config) {
  return solve_and_save(
      state, [&](const ProjectData& project) { return auto_optimize(project, config); }, auto_optimize_audit);
}

Result<SolveResult> solve_for_subjects_cmd(AppState& state, const std::vector<int64_t>& subject_ids,
                                           bool lock_after) {
  return solve_and_save(
      state, [&](const ProjectData& project) { return solve_for_subjects(project, subject_ids, lock_after); },
      [&](const SolveResult& result) {
        return solve_for_subjects_audit(subject_ids.size(), lock_after, result);
      });
}

Result<SolveResult> solve_for_homeroom_cmd(AppState& state, bool prefer_edge_periods, bool lock_after) {
  return solve_and_save(
      state,
      [&](const ProjectData& project) {
        return solve_for_homeroom(project, prefer_edge_periods, lock_after);
      },
      [&](const SolveResult& result) {
        return solve_for_homeroom_audit(prefer_edge_periods, lock_after, result);
      });
}

// Refused on a history-locked scenario like the others, although it saves
// nothing: its result is only good for saving into that scenario.
Result<SolveResult> solve_for_class_cmd(AppState& state, int64_t class_id,
                                        std::optional<uint64_t> time_limit_secs) {
  Result<ProjectData> project = load_project_for_solve(state);
  if (!project.ok()) return std::move(project).take_error();
  return solve_for_class(*project, class_id, time_limit_secs.value_or(kClassSolveDefaultSecs));
}

Result<SolveResult> start_background_solve_cmd(AppState& state, const SolveConfig& config,
                                               std::optional<bool> auto_save) {
  const BackgroundSolver solver = [](const ProjectData& project, const SolveConfig& settings,
                                     const std::atomic<bool>& cancel, const SolveProgressReport& progress) {
    return auto_solve_with_progress(project, settings, cancel, progress);
  };
  return run_background_solve(state, config, auto_save, solver);
}

// Scores the stored timetable without searching, quick enough to run with
// both locks held.
Result<QualityBreakdown> evaluate_timetable_health_cmd(AppState& state) {
  return with_open_project(state, [](OpenProject& open) -> Result<QualityBreakdown> {
    Result<ProjectData> project = db::load_project_data(open.db, open.path);
    if (!project.ok()) return std::move(project).take_error();
    return evaluate_timetable_health(*project);
  });
}

}  // namespace kestrova
