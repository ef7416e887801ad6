// solve_frame.cpp - the load, the unlocked solve and the checked save of the
// foreground and background solves.
#include "kestrova/commands/solve_frame.hpp"

#include <memory>

#include "kestrova/commands/active_timetable.hpp"
#include "kestrova/commands/timetable_audit.hpp"
#include "kestrova/db/scenario_store.hpp"
#include "kestrova/json/codec.hpp"

namespace kestrova {

Result<ProjectData> load_project_for_solve(AppState& state) {
  Result<ProjectData> project =
      with_open_project(state, [](OpenProject& open) { return db::load_project_data(open.db, open.path); });
  if (!project.ok()) return project;
  KESTROVA_TRY(check_active_scenario_unlocked(*project));
  return project;
}

Status save_solve_result(AppState& state, int64_t scenario_id, const SolveResult& result,
                         const AuditEntry& audit) {
  return with_open_project(state, [&](OpenProject& open) -> Status {
    KESTROVA_TRY(db::save_schedule_slots(open.db, scenario_id, result.slots, result.quality_score));
    write_audit(open.db, audit);
    supersede_background_runs(state);
    return {};
  });
}

Result<SolveSnapshot> snapshot_for_background_solve(AppState& state) {
  return with_open_project(state, [&state](OpenProject& open) -> Result<SolveSnapshot> {
    Result<ProjectData> project = db::load_project_data(open.db, open.path);
    if (!project.ok()) return std::move(project).take_error();
    std::optional<uint64_t> installs = project_installs(state);
    if (!installs) return poisoned_lock_error();
    SolveSnapshot snapshot{std::move(project).value(), SolveOrigin{open.path, *installs, 0}};
    snapshot.origin.scenario_id = snapshot.project.active_scenario_id;
    return snapshot;
  });
}

namespace {

// The slot's lock alone, or innermost inside the connection and path locks;
// never held while waiting for anything else.
Status check_still_newest(AppState& state, uint64_t generation) {
  auto slot = state.background_solve.lock();
  if (!slot.ok()) return std::move(slot).take_error();
  if (slot->get().generation != generation) return fail(std::string(kBackgroundSupersededText));
  return {};
}

struct ClaimedRun {
  uint64_t generation = 0;
  CancelFlag cancel;
};

// Stops the previous run (its flag is raised, never cleared), moves to the
// next generation and installs a fresh flag for this run.
Result<ClaimedRun> claim_slot(AppState& state) {
  auto slot = state.background_solve.lock();
  if (!slot.ok()) return std::move(slot).take_error();
  BackgroundSolveSlot& current = slot->get();
  current.cancel_flag->store(true, std::memory_order_seq_cst);
  ++current.generation;
  current.cancel_flag = make_cancel_flag();
  return ClaimedRun{current.generation, current.cancel_flag};
}

}  // namespace

// The path is compared as text, and the installation with it: a file
// installed again under the same text (reopened, or replaced by a new
// project) may hold other data than the run solved.
Status save_background_solve_result(AppState& state, const SolveOrigin& origin, uint64_t generation,
                                    const SolveResult& result) {
  return with_open_project(state, [&](OpenProject& open) -> Status {
    if (open.path != origin.path) return fail(std::string(kBackgroundFileChangedText));
    std::optional<uint64_t> installs = project_installs(state);
    if (!installs) return poisoned_lock_error();
    if (*installs != origin.project_installs) return fail(std::string(kBackgroundFileChangedText));
    // Under the connection lock no newer run can snapshot or save, so a
    // stale run can never write after a newer one's save.
    KESTROVA_TRY(check_still_newest(state, generation));
    Result<ProjectData> project = db::load_project_data(open.db, open.path);
    if (!project.ok()) return std::move(project).take_error();
    if (project->active_scenario_id != origin.scenario_id)
      return fail(std::string(kBackgroundScenarioChangedText));
    KESTROVA_TRY(check_active_scenario_unlocked(*project));
    KESTROVA_TRY(
        db::save_schedule_slots(open.db, project->active_scenario_id, result.slots, result.quality_score));
    write_audit(open.db, background_solve_audit(result));
    return {};
  });
}

Result<SolveResult> run_background_solve(AppState& state, const SolveConfig& config,
                                         std::optional<bool> auto_save, const BackgroundSolver& solver) {
  // Failures up to here leave a running run alone: it is neither stopped
  // nor made stale.
  Result<SolveSnapshot> snapshot = snapshot_for_background_solve(state);
  if (!snapshot.ok()) return std::move(snapshot).take_error();
  KESTROVA_TRY(check_active_scenario_unlocked(snapshot->project));
  Result<ClaimedRun> run = claim_slot(state);
  if (!run.ok()) return std::move(run).take_error();

  const SolveOrigin origin = snapshot->origin;
  // The worker owns the copy outright; nothing it reads is shared.
  auto project = std::make_shared<const ProjectData>(std::move(snapshot->project));
  CancelFlag cancel = run->cancel;
  Result<SolveResult> solved =
      run_blocking<SolveResult>(state.tasks(), [&state, &config, &solver, project, cancel]() -> SolveResult {
        const SolveProgressReport report = [&state](const SolveProgress& progress) {
          state.emit_event(kSolveProgressEvent, to_json_text(progress));
        };
        return solver(*project, config, *cancel, report);
      });
  if (!solved.ok()) return fail(std::string(kBackgroundWorkerFailedPrefix) + solved.error());

  if (!auto_save.value_or(true)) return solved;
  KESTROVA_TRY(check_still_newest(state, run->generation));
  KESTROVA_TRY(save_background_solve_result(state, origin, run->generation, *solved));
  return solved;
}

}  // namespace kestrova
