// project_file.cpp - open, create, the password check and its digest.
//
// The order of an open is: can the file be found, can SQLite open it, may
// it and its folder be written, does it read as a database, is it a project
// (or an empty file), does the password match, and only then the schema
// steps and the default scenario.  The project and password steps sit in
// the schema set-up's gate (migrations.hpp), which runs after the connection
// pragmas and before the first statement that could write, so a file that
// is refused is left byte for byte as it was.

#include "kestrova/files/project_file.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "kestrova/db/migrations.hpp"
#include "kestrova/db/school_settings_store.hpp"
#include "kestrova/db/single_row_reads.hpp"
#include "kestrova/db/timestamp.hpp"
#include "kestrova/files/path_checks.hpp"
#include "kestrova/files/project_shape.hpp"
#include "kestrova/files/safe_write.hpp"
#include "kestrova/records/defaults.hpp"

namespace kestrova::files {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDefaultScenarioOnOpenSql =
    "INSERT INTO scenarios (name, description, sort_order, created_at, updated_at, is_active) VALUES "
    "('Phương án 1 (Chính)', '', 0, ?1, ?1, 1)";

constexpr std::string_view kDefaultScenarioOnCreateSql =
    "INSERT INTO scenarios (name, description, sort_order, created_at, updated_at, is_active, "
    "placement_rate, "
    "quality_score, constraints_snapshot_json)\n"
    "         VALUES ('Phương án 1 (Chính)', 'Phương án mặc định ban đầu', 0, ?1, ?1, 1, 0.0, 0.0, '{}')";

template <class... V>
Status run(db::Database& db, std::string_view sql, const V&... values) {
  Result<db::Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(values...));
  return stmt->run();
}

constexpr std::string_view kArgon2idPrefix = "$argon2id$";

Status store_password(db::Database& db, std::string_view password) {
  Result<std::string> record = make_password_record(password);
  if (!record.ok()) return std::move(record).take_error();
  return run(db, "INSERT OR REPLACE INTO app_meta (key, value) VALUES ('password_hash', ?1)", *record);
}

// The password step of an open, run in the schema gate.
Status check_open_password(db::Database& db, const std::optional<std::string>& password) {
  Result<std::string> stored = stored_password_hash(db);
  if (!stored.ok()) return std::move(stored).take_error();
  if (stored->empty()) return {};  // no password: a given one is ignored
  KESTROVA_TRY(check_stored_password_form(*stored));
  if (!password || password->empty()) return fail(std::string(kPasswordRequiredText));
  if (!password_matches(*stored, *password)) return fail("Mật khẩu mở tệp không đúng.");
  return {};
}

// Every project has a scenario after it is opened.  A failed count is taken
// as none, so a damaged scenarios table still gets its default row tried.
Status ensure_default_scenario(db::Database& db) {
  Result<int64_t> count = db::count_scenarios_on_open(db);
  if (count.ok() && *count > 0) return {};
  return run(db, kDefaultScenarioOnOpenSql, db::local_timestamp_now());
}

// A project is edited in place, so a file or folder that cannot be written
// is refused at the open instead of failing every later edit with "attempt
// to write a readonly database".  SQLite opens a write-protected file for
// reading only without a word; it says so when asked.  The folder must take
// the journal SQLite writes beside the file on every change.
Status check_writable(db::Database& db, const std::string& path) {
  if (sqlite3_db_readonly(db.handle(), "main") == 1)
    return fail("Tệp dự án chỉ cho phép đọc, không thể lưu thay đổi: " + path +
                ". Hãy bỏ thuộc tính chỉ đọc hoặc chép tệp sang thư mục khác.");
  const fs::path folder = folder_of(fs::path(path));
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return fail("Thư mục chứa tệp dự án không cho phép ghi, không thể lưu thay đổi: " + folder.string() +
                ". Hãy chép tệp sang thư mục khác.");
  return {};
}

Result<db::Database> open_checked(const std::string& path, const std::optional<std::string>* password) {
  struct stat info {};
  if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0)
    return fail("Không tìm thấy tệp dự án: " + path);
  KESTROVA_TRY(check_not_special(path, "Đường dẫn tệp dự án"));
  KESTROVA_TRY(check_side_files_not_special(path));
  // The file exists, so it is opened without creation: a file removed in
  // the meantime is an error, not a new empty project.
  Result<db::Database> opened = db::Database::open(path, db::OpenMode::read_write);
  if (!opened.ok()) return fail("Không thể mở tệp .qvt: " + opened.error());
  db::Database db = std::move(opened).value();
  KESTROVA_TRY(check_writable(db, path));
  // What the file is, and then its password, are settled with reads only;
  // the schema steps that follow write.
  db::BeforeWriteGate gate = [&path, password](db::Database& connection) -> Status {
    Result<ProjectShape> shape = read_project_shape(connection, path);
    if (!shape.ok()) return std::move(shape).take_error();
    if (password) return check_open_password(connection, *password);
    return {};
  };
  KESTROVA_TRY(db::init_project_schema(db, gate));
  KESTROVA_TRY(ensure_default_scenario(db));
  return db;
}

// The rows of a new file, in the order the format has always written them.
Status write_new_project_rows(db::Database& db, const SchoolInfo& info,
                              const std::optional<std::string>& password) {
  KESTROVA_TRY(db::init_project_schema(db));
  KESTROVA_TRY(db::save_school_info(db, info));
  const std::string now = db::local_timestamp_now();
  KESTROVA_TRY(run(db, "INSERT OR REPLACE INTO app_meta (key, value) VALUES ('schema_version', '1')"));
  KESTROVA_TRY(run(db, "INSERT OR REPLACE INTO app_meta (key, value) VALUES ('created_at', ?1)", now));
  if (password && !password->empty()) KESTROVA_TRY(store_password(db, *password));
  return run(db, kDefaultScenarioOnCreateSql, now);
}

// SQLite's side files of a database path.  A journal left by a crash while
// the old file was being written would be rolled into the new file that
// takes its name, so they go before the rename.
void remove_side_files(const fs::path& path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((path.string() + suffix).c_str());
}

}  // namespace

std::string password_hash_hex(std::string_view password) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
  EVP_DigestUpdate(context, kPasswordHashSalt.data(), kPasswordHashSalt.size());
  EVP_DigestUpdate(context, password.data(), password.size());
  EVP_DigestFinal_ex(context, digest, &length);
  EVP_MD_CTX_free(context);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 0x0F]);
  }
  return hex;
}

Result<std::string> make_password_record(std::string_view password) {
  if (sodium_init() < 0) return fail("Không thể khởi động thư viện mã hóa để lưu mật khẩu.");
  char record[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(record, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return fail("Không đủ bộ nhớ để tính mã băm mật khẩu.");
  return std::string(record);
}

namespace {

// True for an Argon2id record in the form make_password_record writes: a
// terminated text of at most STRBYTES bytes with the interactive limits and
// one lane.  The library's own test ignores the lanes, so the head of the
// record is compared as well.
bool has_our_limits(std::string_view stored) {
  if (stored.size() >= crypto_pwhash_STRBYTES || stored.find('\0') != std::string_view::npos) return false;
  static const std::string head = std::string(kArgon2idPrefix) +
                                  "v=19$m=" + std::to_string(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024) +
                                  ",t=" + std::to_string(crypto_pwhash_OPSLIMIT_INTERACTIVE) + ",p=1$";
  if (!stored.starts_with(head)) return false;
  if (sodium_init() < 0) return false;
  const std::string terminated(stored);
  return crypto_pwhash_str_needs_rehash(terminated.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                        crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
}

}  // namespace

bool password_matches(std::string_view stored, std::string_view password) {
  if (stored.substr(0, kArgon2idPrefix.size()) != kArgon2idPrefix)
    return stored == password_hash_hex(password);
  if (!has_our_limits(stored)) return false;
  const std::string terminated(stored);
  return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

Status check_stored_password_form(std::string_view stored) {
  if (stored.substr(0, kArgon2idPrefix.size()) != kArgon2idPrefix || has_our_limits(stored)) return {};
  return fail(
      "Tệp dự án bị hỏng: mật khẩu mở tệp được lưu không đúng dạng Kestrova ghi ra nên không được kiểm "
      "tra. Hãy mở một bản sao lưu của dự án.");
}

Result<std::string> stored_password_hash(db::Database& db) {
  // A file that never had the metadata table (a foreign or empty database)
  // has no password; asking for the row would fail with "no such table".
  Result<int64_t> has_table = db::query_single_int(
      db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'app_meta'");
  if (!has_table.ok()) return std::move(has_table).take_error();
  if (*has_table == 0) return std::string();
  Result<std::string> stored = db::read_password_hash_on_open(db);
  if (db::is_no_rows(stored)) return std::string();
  return stored;
}

Result<db::Database> open_project_file(const std::string& path, const std::optional<std::string>& password) {
  return open_checked(path, &password);
}

Result<db::Database> open_project_file_no_password(const std::string& path) {
  return open_checked(path, nullptr);
}

Result<db::Database> create_project_file(const std::string& path,
                                         const std::optional<SchoolInfo>& school_info,
                                         const std::optional<std::string>& password,
                                         const ProjectFiller& fill) {
  if (path.empty() || path.find('\0') != std::string::npos)
    return fail("Không thể tạo tệp .qvt: đường dẫn không hợp lệ.");
  // A FIFO or a device node at the path is never replaced by a project.
  KESTROVA_TRY(check_not_special(path, "Đường dẫn tệp dự án"));
  const fs::path target(path);
  const fs::path folder = folder_of(target);
  if (!target.parent_path().empty()) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) return fail("Không thể tạo thư mục: " + system_message(error));
  }
  // A folder at the path is never replaced.
  struct stat info {};
  const bool existed = ::lstat(target.c_str(), &info) == 0;
  if (existed && S_ISDIR(info.st_mode)) return fail("Không thể ghi đè tệp cũ: " + errno_message(EISDIR));

  remove_stale_temporaries(folder);
  const fs::path temporary = temporary_sibling(folder);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return fail("Không thể tạo tệp .qvt: " + errno_message(errno));
  ::close(fd);
  auto discard = [&temporary]() {
    remove_side_files(temporary);
    ::unlink(temporary.c_str());
  };

  {
    Result<db::Database> opened = db::Database::open(temporary.string(), db::OpenMode::read_write);
    if (!opened.ok()) {
      discard();
      return fail("Không thể tạo tệp .qvt: " + opened.error());
    }
    db::Database db = std::move(opened).value();
    // Nobody sees the file under its name until it is complete and synced,
    // so its building needs no journal and no flush per statement.
    (void)db.execute_batch("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;");
    Status written = write_new_project_rows(db, school_info.value_or(default_school_info()), password);
    if (written.ok() && fill) written = fill(db);
    db.close();
    if (!written.ok()) {
      discard();
      return std::move(written).take_error();
    }
  }
  if (Status synced = sync_file(temporary); !synced.ok()) {
    discard();
    return fail("Không thể tạo tệp .qvt: " + synced.error());
  }
  remove_side_files(target);
  if (Status renamed = rename_replacing(temporary, target); !renamed.ok()) {
    discard();
    return fail((existed ? "Không thể ghi đè tệp cũ: " : "Không thể tạo tệp .qvt: ") + renamed.error());
  }
  return open_project_file_no_password(path);
}

Status set_file_password(db::Database& db, const std::optional<std::string>& current_password,
                         const std::optional<std::string>& new_password) {
  Result<std::string> stored = db::read_password_hash_for_change(db);
  if (!stored.ok() && !db::is_no_rows(stored)) return std::move(stored).take_error();
  if (stored.ok() && !stored->empty()) {
    KESTROVA_TRY(check_stored_password_form(*stored));
    if (!password_matches(*stored, current_password.value_or(std::string())))
      return fail("Mật khẩu hiện tại không đúng.");
  }
  if (new_password && !new_password->empty()) return store_password(db, *new_password);
  return run(db, "DELETE FROM app_meta WHERE key = 'password_hash'");
}

}  // namespace kestrova::files
