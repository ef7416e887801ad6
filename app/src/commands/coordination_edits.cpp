// coordination_edits.cpp - the data of the substitute search: the cells in
// which a teacher is busy beyond the timetable, and the further subjects a
// teacher can stand in for.
//
// Each command is one store operation in the editing frame and answers the
// reloaded project, whose coordTeacherBusy and coordSubjectExceptions lists
// show the result; none writes an audit row.
#include "kestrova/commands/coordination_commands.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/db/coordination_store.hpp"
#include "kestrova/db/school_settings_store.hpp"
#include "kestrova/records/school_week.hpp"

namespace kestrova {

// Calling it twice with the same cell leaves the data as it was.
Result<ProjectData> toggle_coord_teacher_busy_cmd(AppState& state, int64_t teacher_id, uint8_t day,
                                                  uint8_t session, uint8_t period) {
  return edit_project(state, [&](OpenProject& project) -> Status {
    Result<SchoolInfo> school = db::read_school_info(project.db);
    if (!school.ok()) return std::move(school).take_error();
    KESTROVA_TRY(check_cell_in_school_week(*school, day, session, period));
    KESTROVA_TRY(db::toggle_coord_teacher_busy(project.db, teacher_id, day, session, period));
    return {};
  });
}

// Marks that exist already stay single; marks whose blocked cell is later
// removed stay too.
Result<ProjectData> copy_blocked_to_coord_busy_cmd(AppState& state) {
  return edit_project(state, [&](OpenProject& project) -> Status {
    KESTROVA_TRY(db::copy_blocked_to_coord_busy(project.db));
    return {};
  });
}

Result<ProjectData> save_coord_subject_exceptions_cmd(AppState& state, int64_t teacher_id,
                                                      const std::vector<int64_t>& subject_ids) {
  return edit_project(state, [&](OpenProject& project) {
    return db::save_coord_subject_exceptions(project.db, teacher_id, subject_ids);
  });
}

Result<ProjectData> delete_coord_subject_exceptions_cmd(AppState& state, int64_t teacher_id) {
  return edit_project(state, [&](OpenProject& project) {
    return db::delete_coord_subject_exceptions(project.db, teacher_id);
  });
}

}  // namespace kestrova
