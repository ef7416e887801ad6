// path_checks.cpp - NUL bytes, blank, padded and relative paths.

#include "kestrova/files/path_checks.hpp"

#include <string>

#include "kestrova/db/student_code.hpp"

namespace kestrova::files {

namespace {

std::string quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }

}  // namespace

Status check_no_nul(std::string_view path, std::string_view what) {
  if (path.find('\0') == std::string_view::npos) return {};
  return fail(std::string(what) + " chứa ký tự NUL nên không hợp lệ.");
}

Status check_target_path(std::string_view path, std::string_view what) {
  KESTROVA_TRY(check_no_nul(path, what));
  const std::string trimmed = db::trim_unicode_space(path);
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
