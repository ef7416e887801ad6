// open_links.cpp - showing a file, a folder or a web page with the
// desktop's default program.
//
// Paths and links are kept apart.  A path opens only when it names
// something that exists on this machine, and it is handed over as its
// absolute form, so it can never be taken for a link or an option, and
// only when it is a folder or a file of an export kind; a link opens only
// with the https scheme and a host.  Either way the target is one argument
// of xdg-open, never part of a command line.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

#include "kestrova/commands/export_commands.hpp"
#include "kestrova/files/export_names.hpp"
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

// The host of an https link: the authority after "https://" up to the
// first '/', '?' or '#', without a "user@" and a ":port".  A link with no
// host ("https:///etc/passwd") is handed by the opener to a file viewer, so
// the host must be there and be a host name (letters, digits, '-' and '.',
// or an internationalised name) or a bracketed IPv6 address.
bool has_host(std::string_view url) {
  std::string_view authority = url.substr(std::string_view("https://").size());
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  if (host.starts_with('[')) {
    const size_t close = host.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    for (char c : host.substr(1, close - 1))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    port = host.substr(close + 1);
    if (!port.empty() && !port.starts_with(':')) return false;
  } else {
    const size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
      port = host.substr(colon);
      host = host.substr(0, colon);
    }
    if (host.empty() || host.starts_with('.') || host.starts_with('-')) return false;
    for (char c : host) {
      const unsigned char byte = static_cast<unsigned char>(c);
      if (!std::isalnum(byte) && c != '-' && c != '.' && byte < 0x80) return false;
    }
  }
  if (port.empty()) return true;
  if (port.size() == 1 || port.size() > 6) return false;
  for (char c : port.substr(1))
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The desktop's opener runs what it is given by its kind: a .desktop entry
// starts its program, a script may run.  Only folders and files of the
// kinds the program itself exports are opened, judged on what the path
// names after every symlink.
std::string export_kinds_text() {
  std::string list;
  for (std::string_view kind : files::kExportExtensions)
    list += (list.empty() ? "." : ", .") + std::string(kind);
  return list;
}

bool is_openable(const fs::path& target) {
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  if (error) return false;
  if (fs::is_directory(status)) return true;
  if (!fs::is_regular_file(status)) return false;
  std::string extension = target.extension().string();
  if (extension.size() < 2) return false;
  extension = extension.substr(1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view kind : files::kExportExtensions)
    if (extension == kind) return true;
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
  const fs::path resolved = fs::canonical(absolute, error);
  if (error || !is_openable(resolved))
    return fail("Chỉ mở được thư mục hoặc tệp xuất của Kestrova (" + export_kinds_text() + "), không mở " +
                path + ".");
  return platform::shell_open(absolute.lexically_normal().string());
}

Status open_external_url_cmd(const std::string& url) {
  if (!url.starts_with("https://") || holds_blank_or_control(url) || !has_host(url))
    return fail(std::string(kHttpsOnlyText));
  return platform::shell_open(url);
}

Status open_zalo_support_cmd() { return open_external_url_cmd(KESTROVA_SUPPORT_LINK); }

}  // namespace kestrova
