// export_files.cpp - putting the interface's export bytes on disk.
//
// Every write goes through a temporary file in the target folder and a
// rename, so an export interrupted half-way never leaves a broken file
// under its name (and never a broken replacement of an earlier export).  In
// the export folder a new file never replaces anything: the free name is
// taken with a rename that refuses an existing name, and a name taken
// meanwhile means looking for the next free one.
#include <filesystem>

#include "kestrova/commands/export_commands.hpp"
#include "kestrova/files/export_names.hpp"
#include "kestrova/files/path_checks.hpp"
#include "kestrova/files/safe_write.hpp"
#include "kestrova/platform/processes.hpp"

namespace kestrova {

namespace fs = std::filesystem;

namespace {

std::string_view as_text(const ExportBytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Shows the written file when asked; a failure to open it is no failure of
// the export, which is on disk by then.
void open_if_asked(std::optional<bool> open_after_save, const std::string& path) {
  if (open_after_save.value_or(false)) (void)platform::shell_open(fs::absolute(path).string());
}

// Writes a new file under a free name for `filename` in `folder`; the
// failure text starts with `failure_prefix` and the path.
Result<std::string> write_under_free_name(const std::string& folder, const std::string& filename,
                                          const ExportBytes& bytes,
                                          const std::string& failure_prefix) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string path = files::unique_export_path(folder, filename);
    if (files::something_exists(path))
      return fail("Không còn tên tệp trống cho \"" + files::clean_export_file_name(filename) +
                  "\" trong thư mục " + folder + ".");
    const fs::path temporary = files::temporary_sibling(folder);
    // The temporary file is written whole and synced before it is renamed.
    Status written = files::write_file_atomically(temporary, as_text(bytes));
    if (!written.ok()) return fail(failure_prefix + path + ": " + written.error());
    Result<bool> placed = files::rename_if_free(temporary, path);
    if (!placed.ok() || !*placed) fs::remove(temporary);
    if (!placed.ok()) return fail(failure_prefix + path + ": " + placed.error());
    if (*placed) return path;
  }
  return fail("Không còn tên tệp trống cho \"" + files::clean_export_file_name(filename) +
              "\" trong thư mục " + folder + ".");
}

}  // namespace

Result<std::string> write_export_file_cmd(const std::string& path, const ExportBytes& bytes,
                                          std::optional<bool> open_after_save) {
  KESTROVA_TRY(files::check_target_path(path, "Đường dẫn tệp xuất"));
  KESTROVA_TRY(files::check_export_extension(path));
  const fs::path target(path);
  if (!target.parent_path().empty()) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) return fail("Không thể tạo thư mục: " + files::system_message(error));
  }
  // The save dialog has asked the user before an existing file is replaced.
  Status written = files::write_file_atomically(target, as_text(bytes));
  if (!written.ok()) return fail("Không thể ghi tệp xuất " + path + ": " + written.error());
  open_if_asked(open_after_save, path);
  return path;
}

Result<std::string> write_direct_export_file_cmd(const std::optional<std::string>& export_dir,
                                                 const std::string& filename,
                                                 const ExportBytes& bytes,
                                                 std::optional<bool> open_after_save) {
  KESTROVA_TRY(files::check_no_nul(filename, "Tên tệp xuất"));
  KESTROVA_TRY(files::check_export_extension(filename));
  Result<std::string> folder = files::resolve_export_dir(export_dir);
  if (!folder.ok()) return folder;
  Result<std::string> path = write_under_free_name(*folder, filename, bytes, "Không thể ghi tệp xuất ");
  if (path.ok()) open_if_asked(open_after_save, *path);
  return path;
}

Result<std::string> write_free_template_export_cmd(const std::optional<std::string>& export_dir,
                                                   const std::string& template_kind,
                                                   std::optional<uint8_t> grade,
                                                   const ExportBytes& bytes,
                                                   std::optional<bool> open_after_save) {
  Result<std::string> name = files::free_template_file_name(template_kind, grade);
  if (!name.ok()) return name;
  // A workbook is a ZIP archive: its first bytes are a local file header.
  if (bytes.size() < 4 || bytes[0] != 0x50 || bytes[1] != 0x4B || bytes[2] != 0x03 || bytes[3] != 0x04)
    return fail("Nội dung tệp mẫu Excel (.xlsx) không hợp lệ.");
  Result<std::string> folder = files::resolve_export_dir(export_dir);
  if (!folder.ok()) return folder;
  Result<std::string> path = write_under_free_name(*folder, *name, bytes, "Không thể ghi tệp mẫu ");
  if (path.ok()) open_if_asked(open_after_save, *path);
  return path;
}

Result<std::string> resolve_unique_export_path_cmd(const std::optional<std::string>& export_dir,
                                                   const std::string& filename) {
  KESTROVA_TRY(files::check_no_nul(filename, "Tên tệp xuất"));
  Result<std::string> folder = files::resolve_export_dir(export_dir);
  if (!folder.ok()) return folder;
  return files::unique_export_path(*folder, filename);
}

Result<std::string> get_default_export_dir_cmd() { return files::default_export_dir(); }

}  // namespace kestrova
