// diagnostics_stubs.cpp - handlers of the diagnostics and repair commands
// whose bodies are not written yet.
//
// Each answers "Lệnh {name} chưa được hỗ trợ." and nothing else.  A handler
// that gets its real body moves out of this file into its own.
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/commands/not_built.hpp"

namespace kestrova {

Result<QualityBreakdown> evaluate_timetable_health_cmd(AppState&) {
  return command_not_built("evaluate_timetable_health_cmd");
}

}  // namespace kestrova
