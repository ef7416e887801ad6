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
#include "kestrova/files/path_checks.hpp"
#include "kestrova/platform/processes.hpp"
#include "kestrova/util/utf8.hpp"

#ifndef KESTROVA_SUPPORT_LINK
#define KESTROVA_SUPPORT_LINK "https://zalo.me/kestrova.hotro"
#endif

namespace kestrova {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHttpsOnlyText = "Chỉ cho phép mở các liên kết HTTPS hợp lệ.";

// A link is one word: the system's C string ends at a NUL, so the text
// after it would vanish from what opens, and a blank or a control byte
// inside or around it is never part of an address (the opener would split
// or cut it).  The text is UTF-8 (the bridge checked it); each code point
// is decoded just far enough to ask the white-space table.
bool holds_blank_or_control(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if (lead <= 0x20 || lead == 0x7f) return true;
      ++i;
      continue;
    }
    const size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    char32_t code = lead & (length == 4 ? 0x07 : length == 3 ? 0x0f : 0x1f);
    for (size_t k = 1; k < length && i + k < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    if (is_unicode_space(code) || (code >= 0x80 && code < 0xa0)) return true;
    i += length;
  }
  return false;
}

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
  if (!url.starts_with("https://") || holds_blank_or_control(url)) return fail(std::string(kHttpsOnlyText));
  return platform::shell_open(url);
}

Status open_zalo_support_cmd() { return open_external_url_cmd(KESTROVA_SUPPORT_LINK); }

}  // namespace kestrova
