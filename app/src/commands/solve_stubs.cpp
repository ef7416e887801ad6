// solve_stubs.cpp - handlers of the solve, timetable and scenario commands
// whose bodies are not written yet.
//
// Each answers "Lệnh {name} chưa được hỗ trợ." and nothing else.  A handler
// that gets its real body moves out of this file into its own.
#include "kestrova/commands/not_built.hpp"
#include "kestrova/commands/solve_commands.hpp"

namespace kestrova {

Result<SolveResult> auto_solve_cmd(AppState&, const SolveConfig&) {
  return command_not_built("auto_solve_cmd");
}
Result<SolveResult> start_background_solve_cmd(AppState&, const SolveConfig&, std::optional<bool>) {
  return command_not_built("start_background_solve_cmd");
}
Result<SolveResult> auto_optimize_cmd(AppState&, const OptimizeConfig&) {
  return command_not_built("auto_optimize_cmd");
}
Result<SolveResult> solve_for_class_cmd(AppState&, int64_t, std::optional<uint64_t>) {
  return command_not_built("solve_for_class_cmd");
}
Result<SolveResult> solve_for_homeroom_cmd(AppState&, bool, bool) {
  return command_not_built("solve_for_homeroom_cmd");
}
Result<SolveResult> solve_for_subjects_cmd(AppState&, const std::vector<int64_t>&, bool) {
  return command_not_built("solve_for_subjects_cmd");
}

}  // namespace kestrova
