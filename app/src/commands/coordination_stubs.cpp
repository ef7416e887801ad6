// coordination_stubs.cpp - handlers of the coordination, log and
// elective-class commands whose bodies are not written yet.
//
// Each answers "Lệnh {name} chưa được hỗ trợ." and nothing else.  A handler
// that gets its real body moves out of this file into its own.
#include "kestrova/commands/coordination_commands.hpp"
#include "kestrova/commands/not_built.hpp"

namespace kestrova {

Result<ProjectData> upsert_gdpt_student_cmd(AppState&, const GdptStudent&) {
  return command_not_built("upsert_gdpt_student_cmd");
}
Result<ProjectData> bulk_import_gdpt_students_cmd(AppState&, const std::vector<GdptStudent>&,
                                                  const std::optional<std::string>&) {
  return command_not_built("bulk_import_gdpt_students_cmd");
}
Result<ProjectData> upsert_gdpt_running_class_cmd(AppState&, const GdptRunningClass&) {
  return command_not_built("upsert_gdpt_running_class_cmd");
}
Result<ProjectData> bulk_save_gdpt_running_classes_cmd(AppState&, const std::vector<GdptRunningClass>&,
                                                       std::optional<uint8_t>) {
  return command_not_built("bulk_save_gdpt_running_classes_cmd");
}
Result<ProjectData> sync_gdpt_to_combined_cmd(AppState&, uint8_t, const std::vector<CombinedAssignment>&) {
  return command_not_built("sync_gdpt_to_combined_cmd");
}

}  // namespace kestrova
