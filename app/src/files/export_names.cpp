// export_names.cpp - extensions, folders, free names and template names.

#include "kestrova/files/export_names.hpp"

#include <filesystem>

#include "kestrova/files/data_folders.hpp"
#include "kestrova/files/path_checks.hpp"
#include "kestrova/files/safe_write.hpp"
#include "kestrova/util/unicode_text.hpp"
#include "kestrova/util/utf8.hpp"

namespace kestrova::files {

namespace fs = std::filesystem;

namespace {

// The name's stem and extension as a file name is read: the extension
// follows the last dot that is not the first character; "." and ".." have
// neither.
struct NameParts {
  std::string stem;
  std::optional<std::string> extension;
};

NameParts split_name(std::string_view name) {
  if (name == "." || name == "..") return {"", std::nullopt};
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {std::string(name), std::nullopt};
  return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

}  // namespace

Status check_export_extension(std::string_view name) {
  const std::string file_name = fs::path(std::string(name)).filename().string();
  std::optional<std::string> extension = split_name(file_name).extension;
  std::string lowered;
  if (extension && is_valid_utf8(*extension)) lowered = unicode_lower(*extension);
  for (std::string_view accepted : kExportExtensions)
    if (lowered == accepted) return {};
  std::string list;
  for (std::string_view accepted : kExportExtensions)
    list += (list.empty() ? "" : ", ") + std::string(accepted);
  return fail("Đuôi tệp xuất không được phép ('." + lowered + "'). Chỉ hỗ trợ: " + list + ".");
}

Result<std::string> default_export_dir() {
  std::optional<std::string> documents = documents_dir();
  if (!documents) return fail("Không tìm thấy thư mục Documents.");
  const fs::path folder = fs::path(*documents) / kProductFolderName / "Exports";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return fail("Không thể tạo thư mục xuất mặc định: " + system_message(error));
  return folder.string();
}

// An empty text is no custom folder, as null is.  Any other text must name
// the folder exactly: a blank, padded or relative one would put the export
// somewhere the planner did not choose.
Result<std::string> resolve_export_dir(const std::optional<std::string>& custom_dir) {
  if (!custom_dir || custom_dir->empty()) return default_export_dir();
  KESTROVA_TRY(check_target_path(*custom_dir, "Thư mục xuất"));
  std::error_code error;
  fs::create_directories(*custom_dir, error);
  if (error) return fail("Không thể tạo thư mục xuất: " + system_message(error));
  return *custom_dir;
}

namespace {

// The UTF-8 form of a control character that has no business in a file
// name: C1 controls (U+0080-U+009F) and the bidirectional overrides and
// isolates (U+202A-U+202E, U+2066-U+2069) that make "gpj.exe" read as
// "exe.jpg"; 0 when `at` starts none.
size_t control_length(std::string_view name, size_t at) {
  const auto byte = [&](size_t i) { return i < name.size() ? static_cast<unsigned char>(name[i]) : 0u; };
  if (byte(at) == 0xC2 && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F) return 2;
  if (byte(at) == 0xE2 && byte(at + 1) == 0x80 && byte(at + 2) >= 0xAA && byte(at + 2) <= 0xAE) return 3;
  if (byte(at) == 0xE2 && byte(at + 1) == 0x81 && byte(at + 2) >= 0xA6 && byte(at + 2) <= 0xA9) return 3;
  return 0;
}

// The name with every control character made '_': C0 and DEL byte by byte,
// the others (control_length) each as one '_'.
std::string without_controls(std::string_view name) {
  std::string clean;
  clean.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) {
      clean.push_back('_');
      ++i;
    } else if (const size_t length = control_length(name, i)) {
      clean.push_back('_');
      i += length;
    } else {
      clean.push_back(name[i++]);
    }
  }
  return clean;
}

}  // namespace

std::string clean_export_file_name(std::string_view filename) {
  std::string name = without_controls(trim_unicode_space(filename));
  for (char& c : name) {
    switch (c) {
      case '\\':
      case '/':
      case ':':
      case '*':
      case '?':
      case '"':
      case '<':
      case '>':
      case '|':
        c = '_';
        break;
      default:
        break;
    }
  }
  return name.empty() ? "Export.xlsx" : name;
}

std::string unique_export_path(const std::string& folder, std::string_view filename) {
  const std::string name = clean_export_file_name(filename);
  const fs::path first = fs::path(folder) / name;
  if (!something_exists(first)) return first.string();
  NameParts parts = split_name(name);
  if (parts.stem.empty() || !is_valid_utf8(parts.stem)) parts.stem = "Export";
  if (parts.extension && !is_valid_utf8(*parts.extension)) parts.extension.reset();
  for (int n = 1; n <= 9999; ++n) {
    std::string numbered = parts.stem + " (" + std::to_string(n) + ")";
    if (parts.extension) numbered += "." + *parts.extension;
    const fs::path candidate = fs::path(folder) / numbered;
    if (!something_exists(candidate)) return candidate.string();
  }
  return first.string();
}

Result<std::string> free_template_file_name(std::string_view template_kind, std::optional<uint8_t> grade) {
  static constexpr std::pair<std::string_view, std::string_view> kTemplates[] = {
      {"grades", "DanhSachKhoiHoc.xlsx"},      {"rooms", "DanhSachPhongHoc.xlsx"},
      {"classes", "DanhSachLopHoc.xlsx"},      {"teachers", "DanhSachGiaoVien.xlsx"},
      {"subjects", "DanhSachMonHoc.xlsx"},     {"combined", "BangPCGDGhep.xlsx"},
      {"standards", "SoTietChuanMonHoc.xlsx"}, {"exceptions", "DuLieuNgoaiLe.xlsx"},
      {"pcgd", "BangPhanCongGiangDay.xlsx"},
  };
  const std::string kind = trim_unicode_space(template_kind);
  for (const auto& [name, file] : kTemplates)
    if (kind == name) return std::string(file);
  if (kind == "gdpt_students") {
    const int chosen = grade.value_or(10);
    if (chosen < 1 || chosen > 12)
      return fail("Khối học không hợp lệ cho tệp mẫu GDPT 2018: " + std::to_string(chosen));
    return "HocSinh_GDPT2018_Khoi" + std::to_string(chosen) + ".xlsx";
  }
  return fail("Loại tệp mẫu miễn phí không hợp lệ: '" + kind + "'.");
}

}  // namespace kestrova::files
