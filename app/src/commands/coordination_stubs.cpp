// coordination_stubs.cpp - handlers of the coordination, log and
// elective-class commands whose bodies are not written yet.
//
// Each answers "Lệnh {name} chưa được hỗ trợ." and nothing else.  A handler
// that gets its real body moves out of this file into its own.
#include "kestrova/commands/coordination_commands.hpp"
#include "kestrova/commands/not_built.hpp"

namespace kestrova {

Result<ProjectData> toggle_coord_teacher_busy_cmd(AppState&, int64_t, uint8_t, uint8_t, uint8_t) {
  return command_not_built("toggle_coord_teacher_busy_cmd");
}
Result<ProjectData> copy_blocked_to_coord_busy_cmd(AppState&) {
  return command_not_built("copy_blocked_to_coord_busy_cmd");
}
Result<ProjectData> save_coord_subject_exceptions_cmd(AppState&, int64_t, const std::vector<int64_t>&) {
  return command_not_built("save_coord_subject_exceptions_cmd");
}
Result<ProjectData> delete_coord_subject_exceptions_cmd(AppState&, int64_t) {
  return command_not_built("delete_coord_subject_exceptions_cmd");
}
Result<ProjectData> insert_substitution_log_cmd(AppState&, const SubstitutionLog&) {
  return command_not_built("insert_substitution_log_cmd");
}
Result<ProjectData> delete_substitution_log_cmd(AppState&, int64_t) {
  return command_not_built("delete_substitution_log_cmd");
}
Result<ProjectData> clear_audit_logs_cmd(AppState&) { return command_not_built("clear_audit_logs_cmd"); }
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
