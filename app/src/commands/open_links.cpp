// open_links.cpp - showing a file, a folder or a web page with the
// desktop's default program.
//
// Paths and links are kept apart.  A path opens only when it names
// something that exists on this machine, and it is handed over as its
// absolute form, so it can never be taken for a link or an option; a link
// opens only with the https scheme.  Either way the target is one argument
// of xdg-open, never part of a command line.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "kestrova/commands/export_commands.hpp"
#include "kestrova/db/student_code.hpp"
#include "kestrova/files/path_checks.hpp"
#include "kestrova/platform/processes.hpp"

#ifndef KESTROVA_SUPPORT_LINK
#define KESTROVA_SUPPORT_LINK "https://zalo.me/kestrova.hotro"
#endif

namespace kestrova {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHttpsOnlyText = "Chỉ cho phép mở các liên kết HTTPS hợp lệ.";

}  // namespace

Status open_path_cmd(const std::string& path) {
  KESTROVA_TRY(files::check_no_nul(path, "Đường dẫn cần mở"));
  struct stat info {};
  if (path.empty() || path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0)
    return fail("Không thể mở tệp/thư mục " + path + " (xdg-open mã " + std::to_string(ENOENT) + ").");
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error)
    return fail("Không thể mở tệp/thư mục " + path + " (xdg-open mã " + std::to_string(error.value()) + ").");
  return platform::shell_open(absolute.lexically_normal().string());
}

Status open_external_url_cmd(const std::string& url) {
  const std::string link = db::trim_unicode_space(url);
  if (!link.starts_with("https://")) return fail(std::string(kHttpsOnlyText));
  return platform::shell_open(link);
}

Status open_zalo_support_cmd() { return open_external_url_cmd(KESTROVA_SUPPORT_LINK); }

}  // namespace kestrova
