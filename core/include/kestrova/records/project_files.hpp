// project_files.hpp - the answers of the project-file and backup commands.
//
// Small records that go back to the interface and are never read back: one
// backup copy on disk, what is known of one recently opened file, the backup
// folder in use, and how many rows a merge added.  Times are display texts
// formed by the file commands; this header only fixes keys and order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "kestrova/json/record.hpp"

namespace kestrova {

struct BackupEntry {
  std::string file_name;
  std::string file_path;
  std::string modified_at;  // local "%Y-%m-%d %H:%M:%S"
  uint64_t size_bytes = 0;
  bool operator==(const BackupEntry&) const = default;
};

struct RecentFileMeta {
  std::string file_path;
  std::string modified_at;  // "%d/%m/%Y %H:%M", empty when unknown (never null)
  bool exists = false;      // its file information could be read
  bool operator==(const RecentFileMeta&) const = default;
};

struct BackupDirInfo {
  std::string current_dir;
  std::string default_dir;
  bool is_custom = false;  // the folder in use is one the user chose
  bool exists = false;     // the folder in use is there on disk
  bool operator==(const BackupDirInfo&) const = default;
};

// Rows of each kind that a merge added to the open project.
struct MergeResult {
  uint64_t locations_added = 0;
  uint64_t rooms_added = 0;
  uint64_t classes_added = 0;
  uint64_t teachers_added = 0;
  uint64_t subjects_added = 0;
  uint64_t assignments_added = 0;
  uint64_t exceptions_added = 0;
  bool operator==(const MergeResult&) const = default;
};

// The answer of a merge: a two-element array, the counts first and then the
// reloaded project, each in its own compact form.
template <class Project>
std::string merge_answer_json_text(const MergeResult& result, const Project& project) {
  std::string out = "[";
  write_json(out, result);
  out.push_back(',');
  write_json(out, project);
  out.push_back(']');
  return out;
}

template <>
struct RecordSchema<BackupEntry> {
  static constexpr std::string_view name = "BackupEntry";
  static constexpr auto fields = std::make_tuple(
      field("fileName", &BackupEntry::file_name), field("filePath", &BackupEntry::file_path),
      field("modifiedAt", &BackupEntry::modified_at), field("sizeBytes", &BackupEntry::size_bytes));
};

template <>
struct RecordSchema<RecentFileMeta> {
  static constexpr std::string_view name = "RecentFileMeta";
  static constexpr auto fields = std::make_tuple(field("filePath", &RecentFileMeta::file_path),
                                                 field("modifiedAt", &RecentFileMeta::modified_at),
                                                 field("exists", &RecentFileMeta::exists));
};

// `exists` follows the three folder keys; the interface reads it to tell a
// chosen folder that has gone missing.
template <>
struct RecordSchema<BackupDirInfo> {
  static constexpr std::string_view name = "BackupDirInfo";
  static constexpr auto fields = std::make_tuple(
      field("currentDir", &BackupDirInfo::current_dir), field("defaultDir", &BackupDirInfo::default_dir),
      field("isCustom", &BackupDirInfo::is_custom), field("exists", &BackupDirInfo::exists));
};

template <>
struct RecordSchema<MergeResult> {
  static constexpr std::string_view name = "MergeResult";
  static constexpr auto fields = std::make_tuple(field("locationsAdded", &MergeResult::locations_added),
                                                 field("roomsAdded", &MergeResult::rooms_added),
                                                 field("classesAdded", &MergeResult::classes_added),
                                                 field("teachersAdded", &MergeResult::teachers_added),
                                                 field("subjectsAdded", &MergeResult::subjects_added),
                                                 field("assignmentsAdded", &MergeResult::assignments_added),
                                                 field("exceptionsAdded", &MergeResult::exceptions_added));
};

}  // namespace kestrova
