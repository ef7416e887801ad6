// samples.cpp - choosing a sample builder and naming its file.

#include "kestrova/files/samples.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "kestrova/db/schema.hpp"
#include "kestrova/files/backups.hpp"
#include "kestrova/files/path_checks.hpp"
#include "kestrova/files/safe_write.hpp"
#include "sample_rows.hpp"

namespace kestrova::files {

namespace fs = std::filesystem;

namespace {

// Every row of every project table as one text, without the columns that
// hold when something was made or changed ("created_at", "updated_at") and
// the file's creation time in app_meta: two samples built a minute apart
// read the same, a sample the planner edited does not.  Nullopt when the
// file cannot be read as a project (it is then never replaced).
std::optional<std::string> content_text(const std::string& path) {
  Result<db::Database> opened = db::Database::open(path, db::OpenMode::read_only);
  if (!opened.ok()) return std::nullopt;
  std::string text;
  for (std::string_view table : db::kProjectTableNames) {
    Result<db::Statement> stmt = opened->prepare("SELECT * FROM " + std::string(table) + " ORDER BY 1");
    if (!stmt.ok()) return std::nullopt;
    text += std::string(table) + "\n";
    for (;;) {
      Result<bool> row = stmt->step();
      if (!row.ok()) return std::nullopt;
      if (!*row) break;
      const int columns = stmt->column_count();
      std::string line;
      for (int i = 0; i < columns; ++i) {
        const std::string_view name = stmt->column_name(i);
        if (name.ends_with("_at")) continue;
        // The type and the stored bytes: 1 and "1" differ, as they would
        // for the program reading them.
        sqlite3_stmt* raw = stmt->handle();
        const int type = sqlite3_column_type(raw, i);
        const void* bytes = type == SQLITE_BLOB ? sqlite3_column_blob(raw, i)
                                                : static_cast<const void*>(sqlite3_column_text(raw, i));
        const int length = sqlite3_column_bytes(raw, i);
        line += std::to_string(type) + ':';
        if (bytes) line.append(static_cast<const char*>(bytes), static_cast<size_t>(length));
        line += '\x1f';
      }
      if (table == "app_meta" && line.starts_with("3:created_at\x1f")) continue;
      text += line + '\n';
    }
  }
  return text;
}

void remove_with_side_files(const fs::path& path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((path.string() + suffix).c_str());
  ::unlink(path.c_str());
}

}  // namespace

Result<std::string> place_sample_project(std::string_view kind, const std::string& path,
                                         const std::function<Status()>& before_replace) {
  const fs::path target(path);
  // Read below to compare: a FIFO there would never answer.
  KESTROVA_TRY(check_not_special(path, "Đường dẫn tệp dự án"));
  KESTROVA_TRY(check_side_files_not_special(path));
  if (!something_exists(target)) {
    Result<db::Database> built = create_sample_project(kind, path);
    if (!built.ok()) return std::move(built).take_error();
    return path;
  }
  const fs::path folder = folder_of(target);
  remove_stale_temporaries(folder);
  const fs::path fresh = temporary_sibling(folder);
  {
    Result<db::Database> built = create_sample_project(kind, fresh.string());
    if (!built.ok()) {
      remove_with_side_files(fresh);
      return std::move(built).take_error();
    }
  }
  const std::optional<std::string> fresh_text = content_text(fresh.string());
  const std::optional<std::string> old_text = content_text(path);
  if (fresh_text && old_text && *fresh_text == *old_text) {
    // The same sample as a fresh one: replaced, after a copy all the same.
    Status replaced = [&]() -> Status {
      KESTROVA_TRY(before_replace ? before_replace() : Status());
      Result<db::Database> old = db::Database::open(path, db::OpenMode::read_only);
      if (!old.ok()) return fail("Không thể sao lưu tệp mẫu cũ: " + old.error());
      Result<BackupEntry> backup = backup_to_folder(*old, path);
      if (!backup.ok()) return fail("Chưa ghi đè tệp mẫu vì không sao lưu được tệp cũ: " + backup.error());
      old->close();
      for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
      return rename_replacing(fresh, target);
    }();
    if (!replaced.ok()) {
      remove_with_side_files(fresh);
      return std::move(replaced).take_error();
    }
    return path;
  }
  // The planner's work stays: the sample takes the first free name.
  const std::string stem = target.stem().string();
  for (int n = 2;; ++n) {
    const fs::path candidate = folder / (stem + " (" + std::to_string(n) + ")" + target.extension().string());
    Result<bool> placed = rename_if_free(fresh, candidate);
    if (!placed.ok()) {
      remove_with_side_files(fresh);
      return std::move(placed).take_error();
    }
    if (*placed) return candidate.string();
  }
}

Result<db::Database> create_sample_project(std::string_view kind, const std::string& path) {
  if (kind == "tieu_hoc") return create_sample_primary(path);
  if (kind == "thcs") return create_sample_lower_secondary(path);
  return create_sample_upper_secondary(path);
}

Result<std::string> sample_file_name(std::string_view kind) {
  const bool safe = std::all_of(kind.begin(), kind.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
  if (!safe)
    return fail("Loại dự án mẫu \"" + std::string(kind) +
                "\" không hợp lệ: chỉ được dùng chữ cái không dấu, chữ số, dấu gạch dưới và gạch ngang.");
  return "mau_" + std::string(kind) + ".qvt";
}

namespace samples {

std::string middle_initial_short_name(std::string_view last_name, std::string_view first_name) {
  const size_t blank = last_name.find_last_of(' ');
  std::string_view middle = blank == std::string_view::npos ? last_name : last_name.substr(blank + 1);
  // The initial is the first character, which in Vietnamese may take more
  // than one byte ("Đ"): take the whole UTF-8 sequence.
  size_t length = middle.empty() ? 0 : 1;
  while (length < middle.size() && (static_cast<unsigned char>(middle[length]) & 0xC0) == 0x80) ++length;
  return std::string(middle.substr(0, length)) + "." + std::string(first_name);
}

}  // namespace samples

}  // namespace kestrova::files
