// data_folders.hpp - where the program keeps its files on this machine,
// and the one setting that lives outside the project file: the folder that
// receives backups.
//
// Known folders follow the XDG base-directory rules: the local data folder
// is $XDG_DATA_HOME/Kestrova (else ~/.local/share/Kestrova) and holds the
// default project, the sample projects and the default backup folder; the
// setting file is $XDG_CONFIG_HOME/Kestrova/backup_config.json (else
// ~/.config/...).  A relative XDG value is ignored, as the rules say.
// Everything is computed afresh on each call from the environment, so tests
// point HOME and XDG_* at a temporary folder and never touch the real home.
//
// The setting file holds one JSON object; its key "backupDir" names a
// custom backup folder when it is a string that is not blank.  Anything else
// (no file, unreadable, not JSON, another type, blank) means the default
// folder, and is never an error.
#pragma once

#include <optional>
#include <string>

#include "kestrova/util/result.hpp"

namespace kestrova::files {

inline constexpr const char* kProductFolderName = "Kestrova";

// The local data folder; computed only, never created here.
Result<std::string> local_data_dir();

// local_data_dir()/backup.
Result<std::string> default_backup_dir();

// The user's Documents folder: the one xdg-user-dir names, else
// ~/Documents; none when no home folder is known.  Not created here.
std::optional<std::string> documents_dir();

// The setting file's path; none when no configuration folder is known.
std::optional<std::string> backup_config_path();

// The custom backup folder, trimmed; none when the default is in use.
std::optional<std::string> read_backup_config();

// Stores `dir` (trimmed) as the custom folder, or removes the setting when
// it is absent or blank.  The file is replaced whole through a temporary
// file, so a crash never leaves half a setting.
Status save_backup_config(const std::optional<std::string>& dir);

// Refuses a folder that is not an absolute path, with a sentence that asks
// to choose again or reset.
Status check_backup_dir_absolute(const std::string& dir);

// check_backup_dir_absolute, then creates the folder with its parents and proves a file can be written in
// it (".qv_write_probe_{pid}", removed again).
Status check_backup_dir_writable(const std::string& dir);

// The folder backups go to, created and probed.
Result<std::string> resolve_backup_dir();

}  // namespace kestrova::files
