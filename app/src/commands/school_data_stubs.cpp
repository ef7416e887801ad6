// school_data_stubs.cpp - handlers of the commands on school data whose bodies
// are not written yet.
//
// Each answers "Lệnh {name} chưa được hỗ trợ." and nothing else.  A handler
// that gets its real body moves out of this file into its own.
#include "kestrova/commands/not_built.hpp"
#include "kestrova/commands/school_data_commands.hpp"

namespace kestrova {

Result<ProjectData> delete_entity_cmd(AppState&, const std::string&, int64_t) {
  return command_not_built("delete_entity_cmd");
}
Result<ProjectData> delete_entities_cmd(AppState&, const std::string&, const std::vector<int64_t>&) {
  return command_not_built("delete_entities_cmd");
}
Result<ProjectData> clear_entities_cmd(AppState&, const std::string&) {
  return command_not_built("clear_entities_cmd");
}

}  // namespace kestrova
