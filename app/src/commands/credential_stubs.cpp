// credential_stubs.cpp - handlers of the credential-store commands whose
// bodies are not written yet.
//
// Each answers "Lệnh {name} chưa được hỗ trợ." and nothing else.  A handler
// that gets its real body moves out of this file into its own.
#include "kestrova/commands/credential_commands.hpp"
#include "kestrova/commands/not_built.hpp"

namespace kestrova {

Result<std::optional<std::string>> get_ai_api_key_cmd() { return command_not_built("get_ai_api_key_cmd"); }
Status set_ai_api_key_cmd(const std::string&) { return command_not_built("set_ai_api_key_cmd"); }

}  // namespace kestrova
