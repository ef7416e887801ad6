// school_data_commands.hpp - handlers of the commands that edit the school's
// data: settings, grades, places, rooms, classes, teachers, subjects,
// assignments, combined lessons and exceptions, one at a time or in bulk,
// a whole imported school at once, and the deleting and regrouping of rows.
//
// Every one takes AppState and answers with the whole reloaded project.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrova/records/assignment.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/records/school.hpp"
#include "kestrova/records/school_import.hpp"
#include "kestrova/records/staff.hpp"
#include "kestrova/state/app_state.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

// One row inserted (id below 1) or updated.
Result<ProjectData> save_school_info_cmd(AppState& state, const SchoolInfo& info);
Result<ProjectData> upsert_grade_cmd(AppState& state, const GradeInfo& item);
Result<ProjectData> upsert_location_cmd(AppState& state, const Location& item);
Result<ProjectData> upsert_room_group_cmd(AppState& state, const RoomGroup& item);
Result<ProjectData> upsert_room_cmd(AppState& state, const Room& item);
Result<ProjectData> upsert_class_group_cmd(AppState& state, const ClassGroup& item);
Result<ProjectData> upsert_class_cmd(AppState& state, const SchoolClass& item);
Result<ProjectData> upsert_teacher_group_cmd(AppState& state, const TeacherGroup& item);
Result<ProjectData> upsert_teacher_cmd(AppState& state, const Teacher& item);
Result<ProjectData> upsert_subject_group_cmd(AppState& state, const SubjectGroup& item);
Result<ProjectData> upsert_subject_cmd(AppState& state, const Subject& item);
Result<ProjectData> upsert_assignment_cmd(AppState& state, const Assignment& item);
Result<ProjectData> upsert_combined_assignment_cmd(AppState& state, const CombinedAssignment& item);
// A lesson placed on the exception's cell stays placed.  With
// `refuse_over_lessons` true the exception is not saved when it covers a
// placed lesson; the text names those lessons, so the page can ask first.
Result<ProjectData> upsert_exception_cmd(AppState& state, const ExceptionItem& item,
                                         std::optional<bool> refuse_over_lessons);

// One list in one transaction: all rows or none.
Result<ProjectData> bulk_import_grades_cmd(AppState& state, const std::vector<GradeInfo>& items);
Result<ProjectData> bulk_import_rooms_cmd(AppState& state, const std::vector<Room>& items);
Result<ProjectData> bulk_import_classes_cmd(AppState& state, const std::vector<SchoolClass>& items);
Result<ProjectData> bulk_import_teachers_cmd(AppState& state, const std::vector<Teacher>& items);
Result<ProjectData> bulk_import_subjects_cmd(AppState& state, const std::vector<Subject>& items);
Result<ProjectData> bulk_import_assignments_cmd(AppState& state, const std::vector<Assignment>& items);
Result<ProjectData> bulk_import_combined_cmd(AppState& state, const std::vector<CombinedAssignment>& items);
// With refuseOverLessons, refused naming the placed lessons an exception
// would cover (as the exception form refuses it).
Result<ProjectData> bulk_import_exceptions_cmd(AppState& state, const std::vector<ExceptionItem>& items,
                                               std::optional<bool> refuse_over_lessons);

// A whole school in one transaction: the settings, then rooms, subjects,
// teachers and classes as their bulk imports write them, then assignments,
// combined lessons (with the fixed cells of new ones), exceptions, blocked
// cells (added to those each target has), teachers' limits and subject
// rules, negative placeholder ids replaced by the rows they stand for
// (school_import.hpp).  All or nothing.
Result<ProjectData> import_school_batch_cmd(AppState& state, const SchoolImportBatch& batch);

// `table` is a project table's SQL name, accepted only from a fixed list.
Result<ProjectData> delete_entity_cmd(AppState& state, const std::string& table, int64_t id);
Result<ProjectData> delete_entities_cmd(AppState& state, const std::string& table,
                                        const std::vector<int64_t>& ids);
Result<ProjectData> clear_entities_cmd(AppState& state, const std::string& table);
Result<ProjectData> assign_group_members_cmd(AppState& state, const std::string& table, int64_t group_id,
                                             const std::vector<int64_t>& member_ids);

}  // namespace kestrova
