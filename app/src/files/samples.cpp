// samples.cpp - choosing a sample builder and naming its file.

#include "kestrova/files/samples.hpp"

#include <algorithm>

#include "sample_rows.hpp"

namespace kestrova::files {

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
