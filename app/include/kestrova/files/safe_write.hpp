// safe_write.hpp - putting a file in place so that a crash never leaves
// half of it under its real name.
//
// Every file this program writes for the user (project files it creates,
// backup copies, the backup-folder setting, exports) is first written
// under a temporary name in the folder it will live in, flushed to disk,
// and then renamed onto its name.  rename(2) within one folder is atomic:
// whoever looks at the name sees the old file or the complete new one.  The
// old file is never deleted before the new one is complete.
//
// Temporary names begin with ".kestrova-" and end in ".tmp", so no listing
// of project files or backups (which look for ".qvt") ever shows one.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "kestrova/util/result.hpp"

namespace kestrova::files {

// The system's message for a failed call ("Permission denied").
std::string system_message(const std::error_code& error);
std::string errno_message(int error_number);

// A name in `folder` that nothing holds yet, for a temporary file of this
// process: ".kestrova-{pid}-{n}.tmp".  Nothing is created.  Gives up after
// a bounded number of taken names and returns the last one, which the
// caller's exclusive create then refuses; it never loops.
std::filesystem::path temporary_sibling(const std::filesystem::path& folder);

// Removes the temporary files that processes no longer running left in
// `folder` (a crash in the middle of a copy), with their journals, and
// write probes of the backup folder left the same way.  A file whose process is
// alive, or whose name does not parse, is left alone.
void remove_stale_temporaries(const std::filesystem::path& folder);

// The process id in a name of the form `prefix`{pid}`rest`; 0 when the name
// does not have that form.
pid_t pid_in_name(std::string_view name, std::string_view prefix);

// True when `pid` names no running process (never for this one or for 0).
bool process_has_ended(pid_t pid);

// The folder a path's file lives in ("." for a bare file name).
std::filesystem::path folder_of(const std::filesystem::path& path);

// fsync of a file, and of a folder after a rename in it.  A folder that
// cannot be synced (some file systems refuse) is not an error: the rename
// itself has happened.
Status sync_file(const std::filesystem::path& path);
void sync_folder(const std::filesystem::path& folder);

// Renames `from` onto `to` unless something exists at `to`.  Answers false
// (and leaves both alone) when the name is taken.  Where the file system
// cannot refuse atomically, the existence check and the rename are two
// steps.
Result<bool> rename_if_free(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `from` onto `to`, replacing what is there, then syncs the folder.
Status rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Writes `bytes` to a temporary sibling of `path`, syncs it and renames it
// onto `path`.  On failure the temporary file is removed and `path` is as
// it was; the text is the system's message, or check_not_special's when a
// FIFO or a device node stands at `path`.
Status write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// True when something (a file, a folder, a dangling link) is at `path`.
bool something_exists(const std::filesystem::path& path);

// True when both paths exist and name the same file (after links and
// "..", by device and inode), the one sound test of "is this the open
// file?".  A path that cannot be resolved is not the same.
bool same_existing_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kestrova::files
