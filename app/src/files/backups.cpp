// backups.cpp - names, the copy through a temporary file, and the list.

#include "kestrova/files/backups.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "kestrova/files/data_folders.hpp"
#include "kestrova/files/path_checks.hpp"
#include "kestrova/files/safe_write.hpp"
#include "kestrova/util/unicode_text.hpp"
#include "kestrova/util/utf8.hpp"

namespace kestrova::files {

namespace fs = std::filesystem;

namespace {

// Makes backup copies of the open project database and lists the ones in the backup folder. Each
// kind of backup settles its target first, then has SQLite write a complete copy to a temporary
// file, and only a finished and synced copy is renamed to its final name. Folder backups take the
// first free stamped name, while a backup to a chosen path replaces the file there. A failed copy
// or rename removes the temporary file before the error is returned.
bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "_" 8 digits "_" 6 digits at the end of `text` (16 bytes).
bool ends_with_stamp(std::string_view text) {
  // The size check keeps the substr below from starting before the text. In "math_20240102_030405"
  // the tail is "_20240102_030405", with underscores at 0 and 9.
  if (text.size() < 16) return false;
  std::string_view tail = text.substr(text.size() - 16);
  return tail[0] == '_' && all_digits(tail.substr(1, 8)) && tail[9] == '_' && all_digits(tail.substr(10, 6));
}

// A checkpoint moves a WAL file's pages into the database so the copy reads
// one file; a journal-mode file has nothing to checkpoint, and a failure
// does not matter because the copy is consistent either way.
void checkpoint(db::Database& db) { (void)db.execute_batch("PRAGMA wal_checkpoint(TRUNCATE);"); }

// Writes a consistent copy of the open database to `temporary` and syncs
// it.  The caller removes `temporary` if this fails.
Status vacuum_into(db::Database& db, const fs::path& temporary, std::string_view failure_prefix) {
  // The path is bound as a parameter, so quotes in a folder name need no escaping. SQLite refuses
  // VACUUM inside an open transaction, so the connection must not be in one.
  Result<db::Statement> stmt = db.prepare("VACUUM INTO ?1");
  // The first failure of prepare, bind or run is the one reported; a later step runs only while
  // the status is ok.
  Status status = stmt.ok() ? stmt->bind_all(temporary.string()) : Status(std::move(stmt).take_error());
  if (status.ok()) status = stmt->run();
  if (!status.ok()) return fail(std::string(failure_prefix) + status.error());
  return sync_file(temporary);
}

// The result is ignored on purpose: the file is often not there, and the callers have their own
// outcome to report.
void remove_quietly(const fs::path& path) { ::unlink(path.c_str()); }

// The time comes from the caller's clock, read once the copy is in place, whereas list_backups
// shows the file's own modification time.
Result<BackupEntry> entry_for(const fs::path& path, std::string file_name, const WallClock& clock) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return fail(errno_message(errno));
  BackupEntry entry;
  entry.file_name = std::move(file_name);
  entry.file_path = path.string();
  entry.modified_at = local_time_text(clock(), "%Y-%m-%d %H:%M:%S");
  entry.size_bytes = static_cast<uint64_t>(info.st_size);
  return entry;
}

// The copy under `base`.qvt, or `base`_1.qvt, `base`_2.qvt, ... whichever
// is free when the complete copy is renamed.
Result<BackupEntry> write_timestamped_copy(db::Database& db, const fs::path& folder, const std::string& base,
                                           std::string_view failure_prefix, const WallClock& clock) {
  remove_stale_temporaries(folder);
  const fs::path temporary = temporary_sibling(folder);
  if (Status written = vacuum_into(db, temporary, failure_prefix); !written.ok()) {
    remove_quietly(temporary);
    return std::move(written).take_error();
  }
  // The rename itself decides whether a name is free, so a file that appears meanwhile is not
  // overwritten. With "math_20240102_030405.qvt" taken, the next try is
  // "math_20240102_030405_1.qvt". The loop ends with a placed copy or an error.
  for (uint64_t counter = 0;; ++counter) {
    std::string name = counter == 0 ? base + ".qvt" : base + "_" + std::to_string(counter) + ".qvt";
    const fs::path candidate = folder / name;
    Result<bool> placed = rename_if_free(temporary, candidate);
    if (!placed.ok()) {
      remove_quietly(temporary);
      return std::move(placed).take_error();
    }
    if (*placed) return entry_for(candidate, std::move(name), clock);
  }
}

constexpr std::string_view kOpenFileText =
    "Không thể ghi đè trực tiếp lên tệp đang mở. Vui lòng chọn tên hoặc vị trí khác.";

}  // namespace

std::time_t system_wall_clock() { return std::time(nullptr); }

// Gives an empty string if the time cannot be converted or the formatted text does not fit the
// 64-byte buffer, since strftime then returns 0.
std::string local_time_text(std::time_t when, const char* format) {
  std::tm local{};
  if (!localtime_r(&when, &local)) return "";
  char buffer[64];
  const size_t length = std::strftime(buffer, sizeof buffer, format, &local);
  return std::string(buffer, length);
}

// Removes stamps from the end until none is left, with or without a three-digit suffix:
// "math_20240102_030405_123" loses 20 bytes and becomes "math", and two stamps in a row both go.
// The sizes must exceed 20 or 16, so a stem that is nothing but a stamp is kept rather than
// emptied.
std::string strip_backup_timestamp(std::string_view stem) {
  for (;;) {
    // "_" 8 digits "_" 6 digits "_" 3 digits: 20 bytes.
    if (stem.size() > 20) {
      std::string_view tail = stem.substr(stem.size() - 4);
      if (tail[0] == '_' && all_digits(tail.substr(1)) && ends_with_stamp(stem.substr(0, stem.size() - 4))) {
        stem.remove_suffix(20);
        continue;
      }
    }
    if (stem.size() > 16 && ends_with_stamp(stem)) {
      stem.remove_suffix(16);
      continue;
    }
    return std::string(stem);
  }
}

// Old stamps are stripped so that backing up a file that is itself a backup does not pile a second
// stamp on the first. A stem that is empty or not UTF-8 becomes "timetable".
std::string backup_stem(const std::string& project_path) {
  std::string stem = fs::path(project_path).stem().string();
  if (stem.empty() || !is_valid_utf8(stem)) stem = "timetable";
  return strip_backup_timestamp(stem);
}

// The result goes into a file name, so path separators, spaces and other characters outside the
// kept set are dropped. " v1.2/beta 3" becomes "1.2beta3", and a text with nothing left, such as
// "v", becomes "new".
std::string clean_version_text(std::string_view version) {
  std::string trimmed = trim_unicode_space(version);
  std::string_view rest = trimmed;
  while (!rest.empty() && (rest.front() == 'v' || rest.front() == 'V')) rest.remove_prefix(1);
  std::string cleaned;
  for (char c : rest) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_';
    if (keep) cleaned.push_back(c);
  }
  return cleaned.empty() ? "new" : cleaned;
}

Result<BackupEntry> backup_to_folder(db::Database& db, const std::string& project_path,
                                     const WallClock& clock) {
  checkpoint(db);
  Result<std::string> folder = resolve_backup_dir();
  if (!folder.ok()) return std::move(folder).take_error();
  // The stamp counts whole seconds, so two backups within one second share this base and the
  // counter in write_timestamped_copy tells them apart.
  const std::string base = backup_stem(project_path) + "_" + local_time_text(clock(), "%Y%m%d_%H%M%S");
  return write_timestamped_copy(db, *folder, base, "Lỗi sao lưu SQLite an toàn (VACUUM INTO): ", clock);
}

Result<BackupEntry> backup_before_update(db::Database& db, const std::string& project_path,
                                         std::string_view target_version, const WallClock& clock) {
  checkpoint(db);
  // An update must not be stopped by a chosen folder on a drive that is
  // gone: the default folder takes the copy instead.
  Result<std::string> folder = resolve_backup_dir();
  if (!folder.ok()) {
    folder = default_backup_dir();
    if (!folder.ok()) return std::move(folder).take_error();
    KESTROVA_TRY(check_backup_dir_writable(*folder));
  }
  // For "math.qvt" and version "v1.2.0" the base reads like
  // "math_pre_update_v1.2.0_20240102_030405".
  const std::string base = backup_stem(project_path) + "_pre_update_v" + clean_version_text(target_version) +
                           "_" + local_time_text(clock(), "%Y%m%d_%H%M%S");
  return write_timestamped_copy(db, *folder, base, "Lỗi sao lưu trước cập nhật (VACUUM INTO): ", clock);
}

Result<BackupEntry> backup_to_path(db::Database& db, const std::string& project_path,
                                   const std::string& destination, const WallClock& clock) {
  const std::string target_text = trim_unicode_space(destination);
  // A NUL inside the text would cut the path short wherever it is passed on through c_str().
  if (target_text.empty() || target_text.find('\0') != std::string::npos)
    return fail("Đường dẫn lưu bản sao lưu không hợp lệ.");
  KESTROVA_TRY(check_target_path(destination, "Đường dẫn tệp sao lưu"));
  KESTROVA_TRY(check_not_special(destination, "Đường dẫn tệp sao lưu"));
  const fs::path target(target_text);
  // By file identity, not by text: another spelling, a link or a hard link
  // to the open file is the open file.
  if (target_text == project_path || same_existing_file(target, project_path))
    return fail(std::string(kOpenFileText));
  // A bare file name has no parent path, so there is no folder to check here.
  if (!target.parent_path().empty()) KESTROVA_TRY(check_backup_dir_writable(target.parent_path().string()));
  // Refusing a directory here gives the error before the whole database is copied. lstat does not
  // follow links, so a link to a directory is not taken for one.
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return fail("Không thể ghi đè tệp đích \"" + target_text + "\": " + errno_message(EISDIR));

  checkpoint(db);
  remove_stale_temporaries(folder_of(target));
  const fs::path temporary = temporary_sibling(folder_of(target));
  if (Status written = vacuum_into(db, temporary, "Lỗi sao lưu SQLite an toàn (VACUUM INTO): ");
      !written.ok()) {
    remove_quietly(temporary);
    return std::move(written).take_error();
  }
  // The replaced file's own journal must not be rolled into the copy.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) remove_quietly(target_text + suffix);
  if (Status renamed = rename_replacing(temporary, target); !renamed.ok()) {
    remove_quietly(temporary);
    return fail("Không thể ghi đè tệp đích \"" + target_text + "\": " + renamed.error());
  }
  std::string file_name = target.filename().string();
  // Only the reported name changes; the file on disk keeps the name the caller chose.
  if (file_name.empty() || !is_valid_utf8(file_name)) file_name = "backup.qvt";
  Result<BackupEntry> entry = entry_for(target, std::move(file_name), clock);
  if (entry.ok()) entry->file_path = target_text;
  return entry;
}

Result<std::vector<BackupEntry>> list_backups() {
  std::string folder;
  if (std::optional<std::string> custom = read_backup_config()) {
    folder = *custom;
    KESTROVA_TRY(check_backup_dir_absolute(folder));
    // A missing chosen folder is an error and is not created, because its drive may merely be
    // disconnected. The default folder below is created instead, so a first listing comes back
    // empty.
    if (!something_exists(folder))
      return fail("Thư mục sao lưu đã chọn \"" + folder +
                  "\" không tồn tại hoặc ổ đĩa ngoài chưa được kết nối. Vui lòng chọn lại thư mục hoặc khôi "
                  "phục về mặc định.");
  } else {
    Result<std::string> fallback = default_backup_dir();
    if (!fallback.ok()) return std::move(fallback).take_error();
    folder = *fallback;
    if (!something_exists(folder)) {
      std::error_code error;
      fs::create_directories(folder, error);
      if (error) return fail("Không thể tạo thư mục sao lưu: " + system_message(error));
    }
  }

  std::error_code error;
  fs::directory_iterator listing(folder, error);
  if (error)
    return fail("Không thể đọc danh sách bản sao lưu tại \"" + folder + "\": " + system_message(error));
  std::vector<BackupEntry> entries;
  // increment() reports through the error code and turns the iterator into the end iterator on
  // failure, so the loop stops and the check after it catches the error.
  for (fs::directory_iterator end; listing != end; listing.increment(error)) {
    if (error) return fail(system_message(error));
    const fs::path& path = listing->path();
    // The comparison is exact: "a.QVT" is skipped, and so is a file named just ".qvt", which has
    // no extension.
    if (path.extension() != ".qvt") continue;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return fail(errno_message(errno));
    BackupEntry entry;
    entry.file_name = path.filename().string();
    if (!is_valid_utf8(entry.file_name)) entry.file_name.clear();
    entry.file_path = path.string();
    entry.modified_at = local_time_text(info.st_mtime, "%Y-%m-%d %H:%M:%S");
    entry.size_bytes = static_cast<uint64_t>(info.st_size);
    entries.push_back(std::move(entry));
  }
  if (error) return fail(system_message(error));
  // Year-first text of fixed width sorts like the time itself, so this puts the newest first.
  // Files with the same second keep the order of the directory listing.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const BackupEntry& a, const BackupEntry& b) { return a.modified_at > b.modified_at; });
  return entries;
}

}  // namespace kestrova::files
