// project_opening.cpp - the commands that decide which project file is
// open: open, the default project at start-up, create, the samples, and
// switching to a fresh backup copy.
//
// Each one opens (or creates) and loads the new file with no lock held, and
// only then installs it: connection and path are replaced together, under
// the connection lock with the path lock inside it, so nobody ever sees the
// new connection with the old path.  Until then the open project stays in
// force, and any failure leaves it untouched.  The one exception is a file
// about to be replaced by a new one (create, samples): when it is the open
// project it is closed first, because its connection would otherwise keep
// working on a file that no longer has a name.
#include <sys/stat.h>

#include <filesystem>

#include "kestrova/commands/active_timetable.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/project_file_commands.hpp"
#include "kestrova/files/backups.hpp"
#include "kestrova/files/data_folders.hpp"
#include "kestrova/files/path_checks.hpp"
#include "kestrova/files/project_file.hpp"
#include "kestrova/files/safe_write.hpp"
#include "kestrova/files/samples.hpp"
#include "kestrova/util/unicode_text.hpp"

namespace kestrova {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultProjectFileName = "DuLieu_TKB.qvt";

bool path_exists(const std::string& path) {
  struct stat info {};
  return path.find('\0') == std::string::npos && ::stat(path.c_str(), &info) == 0;
}

// Makes an opened connection the open project, replacing (and closing) the
// previous one.  Nothing changes when a lock is poisoned.  A background
// run started on the previous project may no longer auto-save, even when
// the new file has the same path: it was solved on another file's data.
Status install_project(AppState& state, db::Database db, const std::string& path) {
  auto connection = state.connection.lock();
  if (!connection.ok()) return std::move(connection).take_error();
  auto current = state.current_path.lock();
  if (!current.ok()) return std::move(current).take_error();
  connection->get() = std::move(db);
  current->get() = path;
  note_project_installed(state);
  return {};
}

// Loads the new file and installs it; on a failed load the new connection
// is closed (it goes out of scope) and the state is as it was.
Result<ProjectData> load_and_install(AppState& state, db::Database db, const std::string& path) {
  Result<ProjectData> project = db::load_project_data(db, path);
  if (!project.ok()) return project;
  KESTROVA_TRY(install_project(state, std::move(db), path));
  return project;
}

// Closes the open project when `path` names its file: by file identity
// (links, "..", another spelling of the same file), or by the same text.
Status close_project_if_path(AppState& state, const std::string& path) {
  auto connection = state.connection.lock();
  if (!connection.ok()) return std::move(connection).take_error();
  auto current = state.current_path.lock();
  if (!current.ok()) return std::move(current).take_error();
  if (!current->get()) return {};
  const std::string open_path = trim_unicode_space(*current->get());
  const std::string target = trim_unicode_space(path);
  if (open_path != target && !files::same_existing_file(open_path, target)) return {};
  if (connection->get()) connection->get()->close();
  connection->get().reset();
  current->get().reset();
  return {};
}

// The default project in the local data folder.  On a first start, a
// project left in Documents/Kestrova by an earlier installation is copied
// in (through a temporary file, so a failed copy leaves no half file).
Result<std::string> default_project_path() {
  Result<std::string> folder = files::local_data_dir();
  if (!folder.ok()) return folder;
  std::error_code error;
  fs::create_directories(*folder, error);
  if (error) return fail(files::system_message(error));
  const fs::path path = fs::path(*folder) / kDefaultProjectFileName;
  if (!path_exists(path.string())) {
    if (std::optional<std::string> documents = files::documents_dir()) {
      const fs::path earlier = fs::path(*documents) / files::kProductFolderName / kDefaultProjectFileName;
      if (fs::is_regular_file(earlier, error)) {
        const fs::path temporary = files::temporary_sibling(*folder);
        if (fs::copy_file(earlier, temporary, error) && files::sync_file(temporary).ok())
          (void)files::rename_if_free(temporary, path);
        fs::remove(temporary, error);
      }
    }
  }
  return path.string();
}

}  // namespace

Result<ProjectData> open_project_cmd(AppState& state, const std::string& path,
                                     const std::optional<std::string>& password) {
  KESTROVA_TRY(files::check_no_nul(path, "Đường dẫn tệp dự án"));
  Result<db::Database> opened = files::open_project_file(path, password);
  if (!opened.ok()) return std::move(opened).take_error();
  return load_and_install(state, std::move(opened).value(), path);
}

Result<ProjectData> open_or_create_default_project_cmd(AppState& state,
                                                       const std::optional<std::string>& preferred_path,
                                                       const std::optional<std::string>& password) {
  // The preferred path comes from the recent-file list; white space around
  // it is never part of the name meant.
  const std::string preferred = preferred_path ? trim_unicode_space(*preferred_path) : std::string();
  KESTROVA_TRY(files::check_no_nul(preferred, "Đường dẫn tệp dự án"));
  std::string path;
  if (!preferred.empty() && path_exists(preferred)) {
    path = preferred;
  } else {
    Result<std::string> fallback = default_project_path();
    if (!fallback.ok()) return std::move(fallback).take_error();
    path = *fallback;
  }
  Result<db::Database> opened = [&]() -> Result<db::Database> {
    if (!path_exists(path)) return files::create_project_file(path, std::nullopt, std::nullopt);
    Result<db::Database> existing = files::open_project_file(path, password);
    if (!existing.ok() && existing.error() == files::kPasswordRequiredText)
      return fail(std::string(files::kPasswordRequiredText) + "::" + path);
    return existing;
  }();
  if (!opened.ok()) return std::move(opened).take_error();
  return load_and_install(state, std::move(opened).value(), path);
}

Result<ProjectData> create_project_cmd(AppState& state, const std::string& path,
                                       const std::optional<SchoolInfo>& school_info,
                                       const std::optional<std::string>& password) {
  KESTROVA_TRY(files::check_target_path(path, "Đường dẫn tệp dự án"));
  KESTROVA_TRY(close_project_if_path(state, path));
  Result<db::Database> created = files::create_project_file(path, school_info, password);
  if (!created.ok()) return std::move(created).take_error();
  return load_and_install(state, std::move(created).value(), path);
}

Result<ProjectData> create_sample_project_cmd(AppState& state, const std::string& kind,
                                              const std::optional<std::string>& custom_path) {
  std::string path;
  if (custom_path && !custom_path->empty()) {
    KESTROVA_TRY(files::check_target_path(*custom_path, "Đường dẫn tệp dự án"));
    path = *custom_path;
  } else {
    // The kind becomes part of a file name only here, so only here must it
    // be a plain word.
    Result<std::string> file_name = files::sample_file_name(kind);
    if (!file_name.ok()) return std::move(file_name).take_error();
    Result<std::string> folder = files::local_data_dir();
    if (!folder.ok()) return std::move(folder).take_error();
    std::error_code error;
    fs::create_directories(*folder, error);
    if (error) return fail(files::system_message(error));
    path = (fs::path(*folder) / *file_name).string();
    // The planner may have worked in the sample's file for weeks: it is
    // never written over (the sample takes a new name when it differs).
    Result<std::string> placed =
        files::place_sample_project(kind, path, [&]() { return close_project_if_path(state, path); });
    if (!placed.ok()) return std::move(placed).take_error();
    Result<db::Database> opened = files::open_project_file_no_password(*placed);
    if (!opened.ok()) return std::move(opened).take_error();
    return load_and_install(state, std::move(opened).value(), *placed);
  }
  KESTROVA_TRY(close_project_if_path(state, path));
  Result<db::Database> built = files::create_sample_project(kind, path);
  if (!built.ok()) return std::move(built).take_error();
  return load_and_install(state, std::move(built).value(), path);
}

Result<ProjectData> backup_and_open_cmd(AppState& state) {
  Result<BackupEntry> entry = with_open_project(
      state, [](OpenProject& project) { return files::backup_to_folder(project.db, project.path); });
  if (!entry.ok()) return std::move(entry).take_error();
  // The copy was written from the open project a moment ago; it is opened
  // without asking for the password again.
  Result<db::Database> opened = files::open_project_file_no_password(entry->file_path);
  if (!opened.ok()) return std::move(opened).take_error();
  return load_and_install(state, std::move(opened).value(), entry->file_path);
}

}  // namespace kestrova
