// project_file_stubs.cpp - handlers of the commands on project files, backups
// and settings whose bodies are not written yet.
//
// Each answers "Lệnh {name} chưa được hỗ trợ." and nothing else.  A handler
// that gets its real body moves out of this file into its own.
#include "kestrova/commands/not_built.hpp"
#include "kestrova/commands/project_file_commands.hpp"

namespace kestrova {

Result<ProjectData> open_project_cmd(AppState&, const std::string&, const std::optional<std::string>&) {
  return command_not_built("open_project_cmd");
}
Result<ProjectData> create_project_cmd(AppState&, const std::string&, const std::optional<SchoolInfo>&,
                                       const std::optional<std::string>&) {
  return command_not_built("create_project_cmd");
}
Result<ProjectData> open_or_create_default_project_cmd(AppState&, const std::optional<std::string>&,
                                                       const std::optional<std::string>&) {
  return command_not_built("open_or_create_default_project_cmd");
}
Result<ProjectData> create_sample_project_cmd(AppState&, const std::string&,
                                              const std::optional<std::string>&) {
  return command_not_built("create_sample_project_cmd");
}
Result<ProjectData> set_password_cmd(AppState&, const std::optional<std::string>&,
                                     const std::optional<std::string>&) {
  return command_not_built("set_password_cmd");
}
Status flush_project_cmd(AppState&) { return command_not_built("flush_project_cmd"); }
Result<BackupEntry> backup_project_cmd(AppState&) { return command_not_built("backup_project_cmd"); }
Result<BackupEntry> backup_project_to_path_cmd(AppState&, const std::string&) {
  return command_not_built("backup_project_to_path_cmd");
}
Result<ProjectData> backup_and_open_cmd(AppState&) { return command_not_built("backup_and_open_cmd"); }
Result<MergeAnswer> merge_project_cmd(AppState&, const std::string&, const std::optional<std::string>&) {
  return command_not_built("merge_project_cmd");
}
Result<ProjectData> rollover_school_year_cmd(AppState&, const std::string&, const std::string&, bool, uint8_t,
                                             bool) {
  return command_not_built("rollover_school_year_cmd");
}
Result<std::optional<BackupEntry>> prepare_for_update_cmd(AppState&, const std::optional<std::string>&) {
  return command_not_built("prepare_for_update_cmd");
}

}  // namespace kestrova
