// project_file_stubs.cpp - handlers of the commands on project files, backups
// and settings whose bodies are not written yet.
//
// Each answers "Lệnh {name} chưa được hỗ trợ." and nothing else.  A handler
// that gets its real body moves out of this file into its own.
#include "kestrova/commands/not_built.hpp"
#include "kestrova/commands/project_file_commands.hpp"

namespace kestrova {

Result<ProjectData> rollover_school_year_cmd(AppState&, const std::string&, const std::string&, bool, uint8_t,
                                             bool) {
  return command_not_built("rollover_school_year_cmd");
}

}  // namespace kestrova
