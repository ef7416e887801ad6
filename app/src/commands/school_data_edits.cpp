// school_data_edits.cpp - the one-record edits of the school's data.
//
// Each command saves one record through the store and answers the reloaded
// project.  None writes an audit row: the log keeps the changes that touch
// many rows at once (clearing, batch deletes, imports of students, solves),
// and one-record edits show up in the returned project anyway.
//
// The store gives a new row's id back, but the answer is the whole project:
// the interface finds the new row there.
#include "covered_lessons.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/project_file_commands.hpp"
#include "kestrova/commands/school_data_commands.hpp"
#include "kestrova/commands/week_checks.hpp"
#include "kestrova/db/entity_store.hpp"
#include "kestrova/db/school_settings_store.hpp"

namespace kestrova {

namespace {

// Saves one record with `upsert(db, record)` and drops the id it returns.
template <class Record>
Result<ProjectData> save_one(AppState& state, Result<int64_t> (*upsert)(db::Database&, const Record&),
                             const Record& record) {
  return edit_project(state, [&](OpenProject& project) -> Status {
    KESTROVA_TRY(upsert(project.db, record));
    return {};
  });
}

}  // namespace

Result<ProjectData> save_school_info_cmd(AppState& state, const SchoolInfo& info) {
  return edit_project(state, [&](OpenProject& project) { return db::save_school_info(project.db, info); });
}

Result<ProjectData> save_notebook_cmd(AppState& state, const std::string& content) {
  return edit_project(state, [&](OpenProject& project) { return db::save_notebook(project.db, content); });
}

Result<ProjectData> upsert_grade_cmd(AppState& state, const GradeInfo& item) {
  return save_one(state, &db::upsert_grade, item);
}

Result<ProjectData> upsert_location_cmd(AppState& state, const Location& item) {
  return save_one(state, &db::upsert_location, item);
}

Result<ProjectData> upsert_room_group_cmd(AppState& state, const RoomGroup& item) {
  return save_one(state, &db::upsert_room_group, item);
}

Result<ProjectData> upsert_room_cmd(AppState& state, const Room& item) {
  return save_one(state, &db::upsert_room, item);
}

Result<ProjectData> upsert_class_group_cmd(AppState& state, const ClassGroup& item) {
  return save_one(state, &db::upsert_class_group, item);
}

Result<ProjectData> upsert_class_cmd(AppState& state, const SchoolClass& item) {
  return save_one(state, &db::upsert_class, item);
}

Result<ProjectData> upsert_teacher_group_cmd(AppState& state, const TeacherGroup& item) {
  return save_one(state, &db::upsert_teacher_group, item);
}

Result<ProjectData> upsert_teacher_cmd(AppState& state, const Teacher& item) {
  return save_one(state, &db::upsert_teacher, item);
}

Result<ProjectData> upsert_subject_group_cmd(AppState& state, const SubjectGroup& item) {
  return save_one(state, &db::upsert_subject_group, item);
}

Result<ProjectData> upsert_subject_cmd(AppState& state, const Subject& item) {
  return save_one(state, &db::upsert_subject, item);
}

Result<ProjectData> upsert_exception_cmd(AppState& state, const ExceptionItem& item,
                                         std::optional<bool> refuse_over_lessons) {
  return edit_project(state, [&](OpenProject& project) -> Status {
    KESTROVA_TRY(check_exceptions(project.db, std::vector<ExceptionItem>{item}));
    if (refuse_over_lessons.value_or(false)) {
      Result<ProjectData> loaded = db::load_project_data(project.db, project.path);
      if (!loaded.ok()) return std::move(loaded).take_error();
      KESTROVA_TRY(refuse_covered_lessons(*loaded, item));
    }
    KESTROVA_TRY(db::upsert_exception(project.db, item));
    return {};
  });
}

Result<ProjectData> upsert_assignment_cmd(AppState& state, const Assignment& item) {
  return save_one(state, &db::upsert_assignment, item);
}

// The lesson and its items are replaced together in the store's own
// transaction.
Result<ProjectData> upsert_combined_assignment_cmd(AppState& state, const CombinedAssignment& item) {
  return save_one(state, &db::upsert_combined_assignment, item);
}

}  // namespace kestrova
