// school_data_stubs.cpp - handlers of the commands on school data whose bodies
// are not written yet.
//
// Each answers "Lệnh {name} chưa được hỗ trợ." and nothing else.  A handler
// that gets its real body moves out of this file into its own.
#include "kestrova/commands/not_built.hpp"
#include "kestrova/commands/school_data_commands.hpp"

namespace kestrova {

Result<ProjectData> save_school_info_cmd(AppState&, const SchoolInfo&) {
  return command_not_built("save_school_info_cmd");
}
Result<ProjectData> upsert_grade_cmd(AppState&, const GradeInfo&) {
  return command_not_built("upsert_grade_cmd");
}
Result<ProjectData> upsert_location_cmd(AppState&, const Location&) {
  return command_not_built("upsert_location_cmd");
}
Result<ProjectData> upsert_room_group_cmd(AppState&, const RoomGroup&) {
  return command_not_built("upsert_room_group_cmd");
}
Result<ProjectData> upsert_room_cmd(AppState&, const Room&) { return command_not_built("upsert_room_cmd"); }
Result<ProjectData> upsert_class_group_cmd(AppState&, const ClassGroup&) {
  return command_not_built("upsert_class_group_cmd");
}
Result<ProjectData> upsert_class_cmd(AppState&, const SchoolClass&) {
  return command_not_built("upsert_class_cmd");
}
Result<ProjectData> upsert_teacher_group_cmd(AppState&, const TeacherGroup&) {
  return command_not_built("upsert_teacher_group_cmd");
}
Result<ProjectData> upsert_teacher_cmd(AppState&, const Teacher&) {
  return command_not_built("upsert_teacher_cmd");
}
Result<ProjectData> upsert_subject_group_cmd(AppState&, const SubjectGroup&) {
  return command_not_built("upsert_subject_group_cmd");
}
Result<ProjectData> upsert_subject_cmd(AppState&, const Subject&) {
  return command_not_built("upsert_subject_cmd");
}
Result<ProjectData> upsert_assignment_cmd(AppState&, const Assignment&) {
  return command_not_built("upsert_assignment_cmd");
}
Result<ProjectData> upsert_combined_assignment_cmd(AppState&, const CombinedAssignment&) {
  return command_not_built("upsert_combined_assignment_cmd");
}
Result<ProjectData> upsert_exception_cmd(AppState&, const ExceptionItem&) {
  return command_not_built("upsert_exception_cmd");
}
Result<ProjectData> bulk_import_grades_cmd(AppState&, const std::vector<GradeInfo>&) {
  return command_not_built("bulk_import_grades_cmd");
}
Result<ProjectData> bulk_import_rooms_cmd(AppState&, const std::vector<Room>&) {
  return command_not_built("bulk_import_rooms_cmd");
}
Result<ProjectData> bulk_import_classes_cmd(AppState&, const std::vector<SchoolClass>&) {
  return command_not_built("bulk_import_classes_cmd");
}
Result<ProjectData> bulk_import_teachers_cmd(AppState&, const std::vector<Teacher>&) {
  return command_not_built("bulk_import_teachers_cmd");
}
Result<ProjectData> bulk_import_subjects_cmd(AppState&, const std::vector<Subject>&) {
  return command_not_built("bulk_import_subjects_cmd");
}
Result<ProjectData> bulk_import_assignments_cmd(AppState&, const std::vector<Assignment>&) {
  return command_not_built("bulk_import_assignments_cmd");
}
Result<ProjectData> bulk_import_combined_cmd(AppState&, const std::vector<CombinedAssignment>&) {
  return command_not_built("bulk_import_combined_cmd");
}
Result<ProjectData> bulk_import_exceptions_cmd(AppState&, const std::vector<ExceptionItem>&) {
  return command_not_built("bulk_import_exceptions_cmd");
}
Result<ProjectData> delete_entity_cmd(AppState&, const std::string&, int64_t) {
  return command_not_built("delete_entity_cmd");
}
Result<ProjectData> delete_entities_cmd(AppState&, const std::string&, const std::vector<int64_t>&) {
  return command_not_built("delete_entities_cmd");
}
Result<ProjectData> clear_entities_cmd(AppState&, const std::string&) {
  return command_not_built("clear_entities_cmd");
}
Result<ProjectData> assign_group_members_cmd(AppState&, const std::string&, int64_t,
                                             const std::vector<int64_t>&) {
  return command_not_built("assign_group_members_cmd");
}

}  // namespace kestrova
