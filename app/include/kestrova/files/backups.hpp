// backups.hpp - timestamped copies of the open project and their list.
//
// A copy is written by SQLite itself ("VACUUM INTO") after a WAL
// checkpoint, so it holds no half-written transaction.  It is written under
// a temporary name in the folder it belongs in, synced, and only then
// renamed onto its backup name; a crash at any moment leaves either no new
// backup or a complete one, never a partial file under a backup name.  A
// timestamped copy never replaces an existing file: a name that is taken
// gets a counter ("_1", "_2", ...), and the rename itself refuses a name
// that appeared meanwhile.
//
// The writers take the open project's connection and path from a command
// handler that holds the connection lock for the whole call, so no change
// of the project interleaves with a copy.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/records/project_files.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::files {

// The wall clock the names and times are taken from; tests pass a fixed
// one to make names collide.
using WallClock = std::function<std::time_t()>;
std::time_t system_wall_clock();

// The local time of `when` in a strftime format.
std::string local_time_text(std::time_t when, const char* format);

// Removes trailing backup time stamps ("_YYYYMMDD_HHMMSS", also with a
// further "_NNN"), repeatedly, from a file stem; any digits count.  At
// least one byte stays in front of a removed part.
std::string strip_backup_timestamp(std::string_view stem);

// The stem backup names start with: the project file's stem without time
// stamps, or "timetable" when it has none or it is not valid UTF-8.
std::string backup_stem(const std::string& project_path);

// A version text made safe for a file name: trimmed, leading v/V removed,
// only ASCII letters, digits, '-', '.' and '_' kept; "new" when nothing is
// left.
std::string clean_version_text(std::string_view version);

// "{stem}_{stamp}.qvt" in the backup folder in use.
Result<BackupEntry> backup_to_folder(db::Database& db, const std::string& project_path,
                                     const WallClock& clock = system_wall_clock);

// "{stem}_pre_update_v{version}_{stamp}.qvt"; when the chosen folder is not
// usable, the default backup folder is taken instead.
Result<BackupEntry> backup_before_update(db::Database& db, const std::string& project_path,
                                         std::string_view target_version,
                                         const WallClock& clock = system_wall_clock);

// A copy at a path the user chose, replacing a file there (never the open
// project file itself, whatever name leads to it).
Result<BackupEntry> backup_to_path(db::Database& db, const std::string& project_path,
                                   const std::string& destination,
                                   const WallClock& clock = system_wall_clock);

// The ".qvt" files of the backup folder in use, newest first by
// modification time (ties in listing order).  A chosen folder that is
// missing is an error; the default one is created.
Result<std::vector<BackupEntry>> list_backups();

}  // namespace kestrova::files
