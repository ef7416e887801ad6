// project_file_work.cpp - the project-file commands that work on the open
// project: the password, the checkpoint, the backups, the merge and the
// close before an update.
//
// They hold the connection lock and the path lock inside it for their whole
// work, so no other command changes the project while it is copied or
// merged.  The merge and the rollover first make a backup and do not go on
// without one: they change the whole project, and the copy is the way back.
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/project_file_commands.hpp"
#include "kestrova/db/rollover_store.hpp"
#include "kestrova/files/backups.hpp"
#include "kestrova/files/merge.hpp"
#include "kestrova/files/path_checks.hpp"
#include "kestrova/files/project_file.hpp"

namespace kestrova {

namespace {

void checkpoint(db::Database& db) { (void)db.execute_batch("PRAGMA wal_checkpoint(TRUNCATE);"); }

}  // namespace

Result<ProjectData> set_password_cmd(AppState& state, const std::optional<std::string>& current_password,
                                     const std::optional<std::string>& new_password) {
  return edit_project(state, [&](OpenProject& project) {
    return files::set_file_password(project.db, current_password, new_password);
  });
}

Status flush_project_cmd(AppState& state) {
  return with_connection(state, [](db::Database& db) -> Status {
    checkpoint(db);
    return {};
  });
}

Result<BackupEntry> backup_project_cmd(AppState& state) {
  return with_open_project(
      state, [](OpenProject& project) { return files::backup_to_folder(project.db, project.path); });
}

Result<BackupEntry> backup_project_to_path_cmd(AppState& state, const std::string& dest_path) {
  KESTROVA_TRY(files::check_no_nul(dest_path, "Đường dẫn tệp sao lưu"));
  return with_open_project(state, [&](OpenProject& project) {
    return files::backup_to_path(project.db, project.path, dest_path);
  });
}

Result<MergeAnswer> merge_project_cmd(AppState& state, const std::string& source_path,
                                      const std::optional<std::string>& source_password) {
  KESTROVA_TRY(files::check_no_nul(source_path, "Đường dẫn tệp hợp nhất"));
  return with_open_project(state, [&](OpenProject& project) -> Result<MergeAnswer> {
    Result<BackupEntry> backup = files::backup_to_folder(project.db, project.path);
    if (!backup.ok()) return fail("Chưa hợp nhất vì không sao lưu được dự án hiện tại: " + backup.error());
    Result<MergeResult> counts = files::merge_project_file(project.db, source_path, source_password);
    if (!counts.ok()) return std::move(counts).take_error();
    Result<ProjectData> reloaded = db::load_project_data(project.db, project.path);
    if (!reloaded.ok()) return std::move(reloaded).take_error();
    // The merged lessons and rules can change the verdict on the timetable.
    KESTROVA_TRY(db::restate_timetable_figures(project.db, *reloaded));
    return MergeAnswer{*counts, std::move(reloaded).value()};
  });
}

Result<ProjectData> rollover_school_year_cmd(AppState& state, const std::string& new_school_year,
                                             const std::string& new_semester, bool promote_classes,
                                             uint8_t max_grade, bool clear_schedule) {
  return with_open_project(state, [&](OpenProject& project) -> Result<ProjectData> {
    db::RolloverRequest request;
    request.school_year = new_school_year;
    request.semester = new_semester;
    request.promote_classes = promote_classes;
    request.highest_grade = max_grade;
    request.clear_unlocked_timetables = clear_schedule;
    // The store writes its own audit row and starts only after this copy.
    auto safety_backup = [&project]() -> Status {
      Result<BackupEntry> backup = files::backup_to_folder(project.db, project.path);
      if (!backup.ok()) return std::move(backup).take_error();
      return {};
    };
    Result<std::string> summary = db::rollover_school_year(project.db, request, safety_backup);
    if (!summary.ok()) return std::move(summary).take_error();
    Result<ProjectData> reloaded = db::load_project_data(project.db, project.path);
    if (!reloaded.ok()) return reloaded;
    KESTROVA_TRY(db::restate_timetable_figures(project.db, *reloaded));
    return reloaded;
  });
}

Result<std::optional<BackupEntry>> prepare_for_update_cmd(AppState& state,
                                                          const std::optional<std::string>& target_version) {
  auto connection = state.connection.lock();
  if (!connection.ok()) return std::move(connection).take_error();
  auto path = state.current_path.lock();
  if (!path.ok()) return std::move(path).take_error();
  if (!connection->get() || !path->get()) {
    connection->get().reset();
    return std::optional<BackupEntry>();
  }
  checkpoint(*connection->get());
  Result<BackupEntry> backup =
      files::backup_before_update(*connection->get(), *path->get(), target_version.value_or("new"));
  if (!backup.ok()) return std::move(backup).take_error();
  // The path stays recorded; every command needing the project now answers
  // that none is open, until one is opened again.
  connection->get().reset();
  return std::optional<BackupEntry>(std::move(backup).value());
}

}  // namespace kestrova
