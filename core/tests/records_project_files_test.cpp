// Tests of the written form of the project-file and backup answers: key
// order, escapes, counts at their full width and the merge answer's pair.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "kestrova/records/project_files.hpp"

namespace kestrova {

// A stand-in for the reloaded project in the merge answer.
struct ToyProject {
  std::string file_path;
  bool has_password = false;
};

template <>
struct RecordSchema<ToyProject> {
  static constexpr std::string_view name = "ToyProject";
  static constexpr auto fields = std::make_tuple(field("filePath", &ToyProject::file_path),
                                                 field("hasPassword", &ToyProject::has_password));
};

namespace {

struct GoldenCase {
  const char* label;
  std::string written;
  const char* expected;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.label; }

class ProjectFileAnswers : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ProjectFileAnswers, WrittenExactly) { EXPECT_EQ(GetParam().written, GetParam().expected); }

MergeResult counted_merge() {
  MergeResult result;
  result.locations_added = 1;
  result.rooms_added = 2;
  result.classes_added = 3;
  result.teachers_added = 4;
  result.subjects_added = 5;
  result.assignments_added = 6;
  result.exceptions_added = 7;
  return result;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectFileAnswers,
    ::testing::Values(
        GoldenCase{
            "backup entry",
            to_json_text(BackupEntry{"truong_20261231_090000.qvt",
                                     "/home/a/backup/truong_20261231_090000.qvt", "2026-12-31 09:00:00",
                                     40960}),
            R"({"fileName":"truong_20261231_090000.qvt","filePath":"/home/a/backup/truong_20261231_090000.qvt",)"
            R"("modifiedAt":"2026-12-31 09:00:00","sizeBytes":40960})"},
        GoldenCase{"backup size at full width",
                   to_json_text(BackupEntry{"a", "b", "", std::numeric_limits<uint64_t>::max()}),
                   R"({"fileName":"a","filePath":"b","modifiedAt":"","sizeBytes":18446744073709551615})"},
        GoldenCase{"quote and backslash escaped, Vietnamese kept",
                   to_json_text(BackupEntry{"Trường \"A\".qvt", "C:\\Dữ liệu\\Trường \"A\".qvt", "x", 0}),
                   R"({"fileName":"Trường \"A\".qvt","filePath":"C:\\Dữ liệu\\Trường \"A\".qvt",)"
                   R"("modifiedAt":"x","sizeBytes":0})"},
        GoldenCase{"no backups", to_json_text(std::vector<BackupEntry>{}), "[]"},
        GoldenCase{"two backups",
                   to_json_text(std::vector<BackupEntry>{{"a", "/a", "t", 1}, {"b", "/b", "u", 2}}),
                   R"([{"fileName":"a","filePath":"/a","modifiedAt":"t","sizeBytes":1},)"
                   R"({"fileName":"b","filePath":"/b","modifiedAt":"u","sizeBytes":2}])"},
        GoldenCase{"no backup before an update", to_json_text(std::optional<BackupEntry>()), "null"},
        GoldenCase{"recent file that exists",
                   to_json_text(RecentFileMeta{"/home/a/Trường.qvt", "31/12/2026 09:00", true}),
                   R"({"filePath":"/home/a/Trường.qvt","modifiedAt":"31/12/2026 09:00","exists":true})"},
        GoldenCase{"recent file that is gone", to_json_text(RecentFileMeta{"/gone.qvt", "", false}),
                   R"({"filePath":"/gone.qvt","modifiedAt":"","exists":false})"},
        GoldenCase{
            "backup folder",
            to_json_text(BackupDirInfo{"/mnt/sao luu", "/home/a/.local/share/Kestrova/backup", true, false}),
            R"({"currentDir":"/mnt/sao luu","defaultDir":"/home/a/.local/share/Kestrova/backup",)"
            R"("isCustom":true,"exists":false})"},
        GoldenCase{
            "merge that added nothing", to_json_text(MergeResult{}),
            R"({"locationsAdded":0,"roomsAdded":0,"classesAdded":0,"teachersAdded":0,"subjectsAdded":0,)"
            R"("assignmentsAdded":0,"exceptionsAdded":0})"},
        GoldenCase{
            "merge counts in order", to_json_text(counted_merge()),
            R"({"locationsAdded":1,"roomsAdded":2,"classesAdded":3,"teachersAdded":4,"subjectsAdded":5,)"
            R"("assignmentsAdded":6,"exceptionsAdded":7})"},
        GoldenCase{
            "merge answer pair", merge_answer_json_text(MergeResult{}, ToyProject{"/p.qvt", true}),
            R"([{"locationsAdded":0,"roomsAdded":0,"classesAdded":0,"teachersAdded":0,"subjectsAdded":0,)"
            R"("assignmentsAdded":0,"exceptionsAdded":0},{"filePath":"/p.qvt","hasPassword":true}])"},
        GoldenCase{"control character escaped", to_json_text(RecentFileMeta{"a\tb\n\x01", "", false}),
                   R"({"filePath":"a\tb\n\u0001","modifiedAt":"","exists":false})"}),
    [](const auto& info) {
      std::string name;
      for (const char* p = info.param.label; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

}  // namespace
}  // namespace kestrova
