// path_checks.cpp - NUL bytes, blank, padded and relative paths.

#include "kestrova/files/path_checks.hpp"

#include <sys/stat.h>

#include <string>

#include "kestrova/util/unicode_text.hpp"

namespace kestrova::files {

namespace {

// Screens path text and what lies on disk under it, giving an empty Status for a pass or a message
// for the user. The text checks look only at the characters; the special-file checks ask the
// system and pass a path it cannot stat. Neither kind calls the other, so a caller needing both
// runs both.
std::string quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }

}  // namespace

// A C call stops at the first NUL, so "a\0b" would reach the system as "a".
Status check_no_nul(std::string_view path, std::string_view what) {
  if (path.find('\0') == std::string_view::npos) return {};
  return fail(std::string(what) + " chứa ký tự NUL nên không hợp lệ.");
}

// stat follows symbolic links, so a link to a device is refused too. The copy supplies the
// terminator a string_view may lack.
Status check_not_special(std::string_view path, std::string_view what) {
  const std::string terminated(path);
  struct stat info {};
  if (::stat(terminated.c_str(), &info) != 0) return {};
  if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return {};
  const char* kind = S_ISFIFO(info.st_mode)                           ? "một ống dẫn (FIFO)"
                     : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "một thiết bị"
                     : S_ISSOCK(info.st_mode)                         ? "một socket"
                                                                      : "một tệp đặc biệt";
  return fail(std::string(what) + " " + quoted(path) + " là " + kind +
              ", không phải tệp thông thường, nên không được dùng.");
}

// For "/p/x.qvt" this tests "/p/x.qvt-journal", then "-wal" and "-shm"; absent ones pass.
Status check_side_files_not_special(std::string_view database_path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"})
    KESTROVA_TRY(check_not_special(std::string(database_path) + suffix, "Tệp phụ của tệp dự án"));
  return {};
}

// Blank is tested before padded, since "  " trims to nothing and would otherwise be reported as
// padding.
Status check_target_path(std::string_view path, std::string_view what) {
  KESTROVA_TRY(check_no_nul(path, what));
  const std::string trimmed = trim_unicode_space(path);
  if (trimmed.empty()) return fail(std::string(what) + " không được để trống.");
  if (trimmed.size() != path.size())
    return fail(std::string(what) + " " + quoted(path) + " có khoảng trắng ở đầu hoặc cuối.");
  // Absolute on this system: it starts at the root, not at the folder the
  // program was started in.
  if (!path.starts_with('/'))
    return fail(std::string(what) + " " + quoted(path) + " không phải đường dẫn đầy đủ (bắt đầu bằng /).");
  return {};
}

}  // namespace kestrova::files
