// export_names.hpp - the rules every export file name follows: the accepted
// extensions, the export folder, a free name in it, and the names of the
// blank import templates.
//
// The interface makes every export's bytes; the back end only puts them on
// disk, and only under one of eleven extensions, so no command of ours can
// be used to write a program, a script or a settings file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "kestrova/util/result.hpp"

namespace kestrova::files {

inline constexpr std::array<std::string_view, 11> kExportExtensions = {
    "xlsx", "docx", "pdf", "png", "html", "xml", "fet", "ics", "zip", "json", "csv"};

// Passes when the file name's last extension, lower-cased, is one of the
// eleven; otherwise "Đuôi tệp xuất không được phép ('.{}'). Chỉ hỗ trợ: ...".
Status check_export_extension(std::string_view name);

// Documents/Kestrova/Exports, created.
Result<std::string> default_export_dir();

// The custom folder (created), or the default one when none or "" is
// given; a blank, padded or relative folder, or one holding NUL, is refused.
Result<std::string> resolve_export_dir(const std::optional<std::string>& custom_dir);

// The file name as it may be written: trimmed, with control characters
// (C0, DEL, C1, the bidirectional overrides) and \ / : * ? " < > | made
// '_'; "Export.xlsx" when nothing is left.
std::string clean_export_file_name(std::string_view filename);

// The cleaned name in `folder` when nothing is there, else the first free
// "stem (n).ext" for n = 1 ... 9999; when all are taken, the unnumbered
// name (which exists; writers refuse it).
std::string unique_export_path(const std::string& folder, std::string_view filename);

// The file name of a blank import template, by kind ("teachers" gives
// "DanhSachGiaoVien.xlsx"; "gdpt_students" takes the grade, 10 when none).
Result<std::string> free_template_file_name(std::string_view template_kind, std::optional<uint8_t> grade);

}  // namespace kestrova::files
