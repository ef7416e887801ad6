// backup_folder_commands.cpp - the commands on the backup folder and the
// backup list.
//
// They work on the setting file and the folder alone, take no AppState and
// no lock, and so also work while no project is open.  A chosen folder is
// probed before it is saved, so a refused folder leaves the previous
// setting in force; a reset removes the setting before it probes the
// default folder, so it stays reset even when that probe fails.
#include "kestrova/commands/project_file_commands.hpp"
#include "kestrova/files/backups.hpp"
#include "kestrova/files/data_folders.hpp"
#include "kestrova/files/path_checks.hpp"
#include "kestrova/files/safe_write.hpp"
#include "kestrova/util/unicode_text.hpp"

namespace kestrova {

Result<std::vector<BackupEntry>> list_backups_cmd() { return files::list_backups(); }

Result<BackupDirInfo> get_backup_dir_info_cmd() {
  Result<std::string> default_dir = files::default_backup_dir();
  if (!default_dir.ok()) return std::move(default_dir).take_error();
  std::optional<std::string> custom = files::read_backup_config();
  BackupDirInfo info;
  info.current_dir = custom.value_or(*default_dir);
  info.default_dir = *default_dir;
  info.is_custom = custom.has_value();
  info.exists = files::something_exists(info.current_dir);
  return info;
}

Result<std::string> set_backup_dir_cmd(const std::string& dir) {
  KESTROVA_TRY(files::check_no_nul(dir, "Thư mục sao lưu"));
  const std::string trimmed = trim_unicode_space(dir);
  if (trimmed.empty()) return fail("Đường dẫn thư mục sao lưu không được để trống.");
  // Exactly the folder meant: every later automatic backup goes there.
  KESTROVA_TRY(files::check_target_path(dir, "Thư mục sao lưu"));
  KESTROVA_TRY(files::check_backup_dir_writable(trimmed));
  KESTROVA_TRY(files::save_backup_config(trimmed));
  return trimmed;
}

Result<std::string> reset_backup_dir_cmd() {
  KESTROVA_TRY(files::save_backup_config(std::nullopt));
  Result<std::string> default_dir = files::default_backup_dir();
  if (!default_dir.ok()) return default_dir;
  KESTROVA_TRY(files::check_backup_dir_writable(*default_dir));
  return default_dir;
}

}  // namespace kestrova
