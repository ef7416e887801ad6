// project_file_commands.hpp - handlers of the commands on project files,
// backups and settings.
//
// Five of them work on files and settings alone and take no AppState, so
// they also work while no project is open: the backup-folder commands and
// get_recent_files_meta_cmd.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "kestrova/json/codec.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/records/project_files.hpp"
#include "kestrova/records/school.hpp"
#include "kestrova/state/app_state.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

// The answer of a merge: the counts of added rows, then the reloaded
// project, written as a JSON array of these two objects.
struct MergeAnswer {
  MergeResult counts;
  ProjectData project;
};

template <>
struct JsonCodec<MergeAnswer> {
  using Elements = std::tuple<MergeResult, ProjectData>;
  static std::string_view expecting() { return "(struct MergeResult, struct ProjectData)"; }
  static void write(std::string& out, const MergeAnswer& answer) {
    out.push_back('[');
    write_json(out, answer.counts);
    out.push_back(',');
    write_json(out, answer.project);
    out.push_back(']');
  }
};

Result<ProjectData> open_project_cmd(AppState& state, const std::string& path,
                                     const std::optional<std::string>& password);
Result<ProjectData> create_project_cmd(AppState& state, const std::string& path,
                                       const std::optional<SchoolInfo>& school_info,
                                       const std::optional<std::string>& password);
Result<ProjectData> open_or_create_default_project_cmd(AppState& state,
                                                       const std::optional<std::string>& preferred_path,
                                                       const std::optional<std::string>& password);
Result<ProjectData> create_sample_project_cmd(AppState& state, const std::string& kind,
                                              const std::optional<std::string>& custom_path);
Result<ProjectData> get_project_data_cmd(AppState& state);
Result<ProjectData> set_password_cmd(AppState& state, const std::optional<std::string>& current_password,
                                     const std::optional<std::string>& new_password);
Result<ProjectData> save_notebook_cmd(AppState& state, const std::string& content);
Status flush_project_cmd(AppState& state);
Result<BackupEntry> backup_project_cmd(AppState& state);
Result<BackupEntry> backup_project_to_path_cmd(AppState& state, const std::string& dest_path);
Result<ProjectData> backup_and_open_cmd(AppState& state);
Result<MergeAnswer> merge_project_cmd(AppState& state, const std::string& source_path,
                                      const std::optional<std::string>& source_password);
Result<ProjectData> rollover_school_year_cmd(AppState& state, const std::string& new_school_year,
                                             const std::string& new_semester, bool promote_classes,
                                             uint8_t max_grade, bool clear_schedule);
// None when no project (or no path) is open.
Result<std::optional<BackupEntry>> prepare_for_update_cmd(AppState& state,
                                                          const std::optional<std::string>& target_version);

Result<std::vector<BackupEntry>> list_backups_cmd();
Result<BackupDirInfo> get_backup_dir_info_cmd();
Result<std::string> set_backup_dir_cmd(const std::string& dir);
Result<std::string> reset_backup_dir_cmd();
// One record per path, in the order given; never fails once decoded.
Result<std::vector<RecentFileMeta>> get_recent_files_meta_cmd(const std::vector<std::string>& paths);

}  // namespace kestrova
