// export_stubs.cpp - handlers of the commands on exports, links and
// notifications whose bodies are not written yet.
//
// Each answers "Lệnh {name} chưa được hỗ trợ." and nothing else.  A handler
// that gets its real body moves out of this file into its own.
#include "kestrova/commands/export_commands.hpp"
#include "kestrova/commands/not_built.hpp"

namespace kestrova {

Result<std::string> write_export_file_cmd(const std::string&, const std::vector<uint8_t>&,
                                          std::optional<bool>) {
  return command_not_built("write_export_file_cmd");
}
Result<std::string> write_direct_export_file_cmd(const std::optional<std::string>&, const std::string&,
                                                 const std::vector<uint8_t>&, std::optional<bool>) {
  return command_not_built("write_direct_export_file_cmd");
}
Result<std::string> write_free_template_export_cmd(const std::optional<std::string>&, const std::string&,
                                                   std::optional<uint8_t>, const std::vector<uint8_t>&,
                                                   std::optional<bool>) {
  return command_not_built("write_free_template_export_cmd");
}
Result<std::string> resolve_unique_export_path_cmd(const std::optional<std::string>&, const std::string&) {
  return command_not_built("resolve_unique_export_path_cmd");
}
Result<std::string> get_default_export_dir_cmd() { return command_not_built("get_default_export_dir_cmd"); }
Status open_path_cmd(const std::string&) { return command_not_built("open_path_cmd"); }
Status open_external_url_cmd(const std::string&) { return command_not_built("open_external_url_cmd"); }
Status open_zalo_support_cmd() { return command_not_built("open_zalo_support_cmd"); }

}  // namespace kestrova
