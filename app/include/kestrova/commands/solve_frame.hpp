// solve_frame.hpp - how a solve reaches the open project without holding
// it while the solver works.
//
// A solve takes seconds to minutes.  Holding the connection lock all that
// time would stop every other command, so a solve copies the project under
// the locks, lets them go, solves its own copy, and takes the locks again
// to save.  What can change in between is checked again at the save:
//
//  - A foreground solve saves into the scenario that was active when it
//    loaded, and raises the background generation so that an older
//    background run cannot auto-save over it afterwards.
//  - A background run saves only if it is still the newest run, the same
//    project file is open, the same scenario is active and it is not
//    locked as history; otherwise its result is dropped with a text saying
//    why.  The solver is a parameter, so tests drive the frame with a
//    solver of their own that waits until they let it go.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/records/solve_result.hpp"
#include "kestrova/records/solver_settings.hpp"
#include "kestrova/state/app_state.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

// ----- foreground ------------------------------------------------------------

// Loads the project under both locks and applies the history-lock guard.
Result<ProjectData> load_project_for_solve(AppState& state);

// Saves the result's slots and figures into `scenario_id` under both locks,
// writes `audit` and raises the background generation.
Status save_solve_result(AppState& state, int64_t scenario_id, const SolveResult& result,
                         const AuditEntry& audit);

// Load, solve with no lock held, save into the scenario active at load.
// `driver(const ProjectData&)` returns the SolveResult; `audit_of(result)`
// its audit row.  A failed save drops the result: the answer is the text.
template <class Driver, class AuditOf>
Result<SolveResult> solve_and_save(AppState& state, Driver&& driver, AuditOf&& audit_of) {
  Result<ProjectData> project = load_project_for_solve(state);
  if (!project.ok()) return std::move(project).take_error();
  const int64_t scenario_id = project->active_scenario_id;
  SolveResult result = driver(static_cast<const ProjectData&>(*project));
  KESTROVA_TRY(save_solve_result(state, scenario_id, result, audit_of(result)));
  return result;
}

// ----- background ------------------------------------------------------------

inline constexpr std::string_view kSolveProgressEvent = "solve-progress";

inline constexpr std::string_view kBackgroundWorkerFailedPrefix = "Lỗi luồng xếp TKB nền: ";
inline constexpr std::string_view kBackgroundSupersededText =
    "Phiên xếp TKB này đã bị thay thế bởi phiên mới hơn, không lưu đè kết quả cũ.";
inline constexpr std::string_view kBackgroundFileChangedText =
    "Tệp dự án đã thay đổi trong khi xếp TKB nền, hủy lưu kết quả cũ.";
inline constexpr std::string_view kBackgroundScenarioChangedText =
    "Phương án TKB đang hoạt động đã thay đổi trong khi xếp nền, hủy lưu kết quả cũ.";

// Receives each progress report of a run; the frame turns it into a
// `solve-progress` event.
using SolveProgressReport = std::function<void(const SolveProgress&)>;

// A background solver: solves the project, reports its progress, and stops
// early with its best timetable once `cancel` is raised.
using BackgroundSolver =
    std::function<SolveResult(const ProjectData& project, const SolveConfig& config,
                              const std::atomic<bool>& cancel, const SolveProgressReport& progress)>;

// Which open project a run was started on: the path text ("" when none is
// set), the installation of that file, and its active scenario.
struct SolveOrigin {
  std::string path;
  uint64_t project_installs = 0;
  int64_t scenario_id = 0;
};

// What a run copies at its start, read under both locks.
struct SolveSnapshot {
  ProjectData project;
  SolveOrigin origin;
};

Result<SolveSnapshot> snapshot_for_background_solve(AppState& state);

// The guarded auto-save of a run that has finished: the same file (path
// text and installation), still the newest generation (re-read with the
// slot lock innermost), the same active scenario, not locked as history;
// then the save and its audit row.
Status save_background_solve_result(AppState& state, const SolveOrigin& origin, uint64_t generation,
                                    const SolveResult& result);

// The whole background run with `solver` on the state's blocking pool.
// No autoSave counts as true.
Result<SolveResult> run_background_solve(AppState& state, const SolveConfig& config,
                                         std::optional<bool> auto_save, const BackgroundSolver& solver);

}  // namespace kestrova
