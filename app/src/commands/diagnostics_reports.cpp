// diagnostics_reports.cpp - the diagnostics commands that report on the
// whole project: the check of the teaching assignment.
#include "diagnostics_frame.hpp"
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/diagnostics/validate_pcgd.hpp"

namespace kestrova {

Result<PcgdReport> validate_pcgd_cmd(AppState& state) {
  return analyse_open_project(state, [](const ProjectData& project) { return validate_pcgd(project); });
}

}  // namespace kestrova
