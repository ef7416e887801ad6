// constraint_stubs.cpp - handlers of the commands on constraints whose bodies
// are not written yet.
//
// Each answers "Lệnh {name} chưa được hỗ trợ." and nothing else.  A handler
// that gets its real body moves out of this file into its own.
#include "kestrova/commands/constraint_commands.hpp"
#include "kestrova/commands/not_built.hpp"

namespace kestrova {

Result<ProjectData> upsert_teacher_constraint_cmd(AppState&, const TeacherConstraint&) {
  return command_not_built("upsert_teacher_constraint_cmd");
}
Result<ProjectData> bulk_upsert_teacher_constraints_cmd(AppState&, const std::vector<TeacherConstraint>&) {
  return command_not_built("bulk_upsert_teacher_constraints_cmd");
}
Result<ProjectData> delete_teacher_constraint_cmd(AppState&, int64_t) {
  return command_not_built("delete_teacher_constraint_cmd");
}
Result<ProjectData> upsert_subject_constraint_cmd(AppState&, const SubjectConstraint&) {
  return command_not_built("upsert_subject_constraint_cmd");
}
Result<ProjectData> upsert_subject_group_constraint_cmd(AppState&, const SubjectGroupConstraint&) {
  return command_not_built("upsert_subject_group_constraint_cmd");
}
Result<ProjectData> upsert_concurrent_limit_cmd(AppState&, const ConcurrentLimit&) {
  return command_not_built("upsert_concurrent_limit_cmd");
}
Result<ProjectData> set_blocked_slots_cmd(AppState&, const std::string&, int64_t,
                                          const std::vector<BlockedSlot>&) {
  return command_not_built("set_blocked_slots_cmd");
}
Result<ProjectData> clear_constraints_cmd(AppState&, const std::string&) {
  return command_not_built("clear_constraints_cmd");
}

}  // namespace kestrova
