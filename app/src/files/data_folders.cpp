// data_folders.cpp - the XDG folders, the backup-folder setting and the
// writability probe.

#include "kestrova/files/data_folders.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "kestrova/files/safe_write.hpp"
#include "kestrova/platform/processes.hpp"
#include "kestrova/util/unicode_text.hpp"

namespace kestrova::files {

namespace fs = std::filesystem;

namespace {

// An environment value that the XDG rules accept: set, not empty, absolute.
std::optional<std::string> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return std::nullopt;
  return std::string(value);
}

// $HOME, else the password database's home of this user.
std::optional<std::string> home_dir() {
  if (auto home = absolute_env("HOME")) return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return std::string(found->pw_dir);
  return std::nullopt;
}

std::optional<std::string> xdg_dir(const char* variable, const char* home_relative) {
  if (auto dir = absolute_env(variable)) return dir;
  if (auto home = home_dir()) return (fs::path(*home) / home_relative).string();
  return std::nullopt;
}

std::string trim(const std::string& text) { return trim_unicode_space(text); }

}  // namespace

Result<std::string> local_data_dir() {
  std::optional<std::string> base = xdg_dir("XDG_DATA_HOME", ".local/share");
  if (!base) return fail("Không xác định được thư mục dữ liệu cục bộ (LocalAppData).");
  return (fs::path(*base) / kProductFolderName).string();
}

Result<std::string> default_backup_dir() {
  Result<std::string> local = local_data_dir();
  if (!local.ok()) return local;
  return (fs::path(*local) / "backup").string();
}

std::optional<std::string> documents_dir() {
  std::optional<std::string> home = home_dir();
  Result<std::string> named = platform::read_program_output({"xdg-user-dir", "DOCUMENTS"});
  if (named.ok()) {
    std::string dir = trim(*named);
    // Without a configured Documents folder the tool answers the home
    // folder itself, which is not meant as the place for documents.
    if (!dir.empty() && dir[0] == '/' && (!home || fs::path(dir) != fs::path(*home))) return dir;
  }
  if (!home) return std::nullopt;
  return (fs::path(*home) / "Documents").string();
}

std::optional<std::string> backup_config_path() {
  std::optional<std::string> base = xdg_dir("XDG_CONFIG_HOME", ".config");
  if (!base) return std::nullopt;
  return (fs::path(*base) / kProductFolderName / "backup_config.json").string();
}

std::optional<std::string> read_backup_config() {
  std::optional<std::string> path = backup_config_path();
  if (!path) return std::nullopt;
  // Only a regular file is read: a FIFO in its place would hang every start.
  std::error_code error;
  if (!fs::is_regular_file(*path, error)) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return std::nullopt;
  auto found = parsed.find("backupDir");
  if (found == parsed.end() || !found->is_string()) return std::nullopt;
  std::string dir = trim(found->get<std::string>());
  if (dir.empty()) return std::nullopt;
  return dir;
}

Status save_backup_config(const std::optional<std::string>& dir) {
  std::optional<std::string> path = backup_config_path();
  if (!path) return fail("Không xác định được thư mục cấu hình người dùng.");
  const std::string trimmed = dir ? trim(*dir) : std::string();
  if (trimmed.empty()) {
    std::error_code ignored;
    fs::remove(*path, ignored);  // the reset state is the file's absence
    return {};
  }
  std::error_code error;
  fs::create_directories(fs::path(*path).parent_path(), error);
  if (error) return fail("Không thể tạo thư mục cấu hình: " + system_message(error));
  // Compact, non-ASCII kept as it is, quotes and backslashes escaped.
  nlohmann::json object = nlohmann::json::object();
  object["backupDir"] = trimmed;
  const std::string text =
      object.dump(-1, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
  Status written = write_file_atomically(*path, text);
  if (!written.ok()) return fail("Không thể lưu cấu hình thư mục sao lưu: " + written.error());
  return {};
}

Status check_backup_dir_absolute(const std::string& dir) {
  if (dir.starts_with('/')) return {};
  return fail("Thư mục sao lưu \"" + dir +
              "\" không phải đường dẫn đầy đủ (bắt đầu bằng /). Vui lòng chọn thư mục khác hoặc khôi phục về "
              "mặc định.");
}

Status check_backup_dir_writable(const std::string& dir) {
  // A relative folder would be the folder the program happened to start in.
  KESTROVA_TRY(check_backup_dir_absolute(dir));
  std::error_code error;
  fs::create_directories(dir, error);
  if (error || !fs::is_directory(dir))
    return fail("Không thể truy cập hoặc tạo thư mục sao lưu \"" + dir +
                "\": " + system_message(error ? error : std::make_error_code(std::errc::not_a_directory)) +
                ". Vui lòng chọn thư mục khác hoặc khôi phục về mặc định.");
  const fs::path probe = fs::path(dir) / (".qv_write_probe_" + std::to_string(::getpid()));
  int error_number = 0;
  // The probe is a new file of its own: whatever lies under its name (a
  // symlink planted to another file, a FIFO, a probe left by a crash) is
  // unlinked, never opened, so the probe writes nowhere but the folder.
  constexpr int kProbeFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(probe.c_str(), kProbeFlags, 0644);
  if (fd < 0 && errno == EEXIST && ::unlink(probe.c_str()) == 0)
    fd = ::open(probe.c_str(), kProbeFlags, 0644);
  if (fd < 0) {
    error_number = errno;
  } else {
    if (::write(fd, "ok", 2) != 2) error_number = errno ? errno : EIO;
    if (::close(fd) != 0 && error_number == 0) error_number = errno;
  }
  if (error_number != 0) {
    ::unlink(probe.c_str());
    return fail("Thư mục sao lưu \"" + dir + "\" không có quyền ghi hoặc ổ đĩa không sẵn sàng (" +
                errno_message(error_number) + "). Vui lòng chọn thư mục khác hoặc khôi phục về mặc định.");
  }
  fs::remove(probe, error);
  return {};
}

Result<std::string> resolve_backup_dir() {
  std::string dir;
  if (std::optional<std::string> custom = read_backup_config()) {
    dir = *custom;
  } else {
    Result<std::string> fallback = default_backup_dir();
    if (!fallback.ok()) return fallback;
    dir = *fallback;
  }
  KESTROVA_TRY(check_backup_dir_writable(dir));
  return dir;
}

}  // namespace kestrova::files
