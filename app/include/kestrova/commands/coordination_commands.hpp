// coordination_commands.hpp - handlers of the commands on coordination data,
// the substitution and audit logs, and the elective blocks of the 2018
// programme.
//
// Every one takes AppState and answers with the whole reloaded project.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kestrova/records/assignment.hpp"
#include "kestrova/records/elective.hpp"
#include "kestrova/records/logs.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/state/app_state.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

// Flips one busy cell of the teacher: calling it twice restores the data.
Result<ProjectData> toggle_coord_teacher_busy_cmd(AppState& state, int64_t teacher_id, uint8_t day,
                                                  uint8_t session, uint8_t period);
Result<ProjectData> copy_blocked_to_coord_busy_cmd(AppState& state);
// `subject_ids` is the complete new list of the teacher's excluded subjects.
Result<ProjectData> save_coord_subject_exceptions_cmd(AppState& state, int64_t teacher_id,
                                                      const std::vector<int64_t>& subject_ids);
Result<ProjectData> delete_coord_subject_exceptions_cmd(AppState& state, int64_t teacher_id);
Result<ProjectData> insert_substitution_log_cmd(AppState& state, const SubstitutionLog& item);
Result<ProjectData> delete_substitution_log_cmd(AppState& state, int64_t id);
Result<ProjectData> clear_audit_logs_cmd(AppState& state);
Result<ProjectData> upsert_gdpt_student_cmd(AppState& state, const GdptStudent& item);
// duplicateMode "skip" keeps matched students; anything else updates them.
Result<ProjectData> bulk_import_gdpt_students_cmd(AppState& state, const std::vector<GdptStudent>& items,
                                                  const std::optional<std::string>& duplicate_mode);
Result<ProjectData> upsert_gdpt_running_class_cmd(AppState& state, const GdptRunningClass& item);
// With clearGrade, that grade's running classes are deleted first.
Result<ProjectData> bulk_save_gdpt_running_classes_cmd(AppState& state,
                                                       const std::vector<GdptRunningClass>& items,
                                                       std::optional<uint8_t> clear_grade);
Result<ProjectData> sync_gdpt_to_combined_cmd(AppState& state, uint8_t grade,
                                              const std::vector<CombinedAssignment>& items);

}  // namespace kestrova
