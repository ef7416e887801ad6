// Tests of opening and creating project files and of the file-open
// password: the outcome table of an open, what a protected file keeps
// untouched until its password matched, replacing and refusing on create,
// and setting and clearing the password.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "db_test_util.hpp"
#include "files_test_home.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/files/project_file.hpp"

namespace kestrova::files {
namespace {

using db::testing::one;
using db::testing::rows;
namespace fs = std::filesystem;

class ProjectFile : public testing::TempHome {
 protected:
  // A new project file, closed again, with `password` when given.
  std::string make_project(const std::string& name,
                           const std::optional<std::string>& password = std::nullopt) {
    std::string path = work(name);
    Result<db::Database> created = create_project_file(path, std::nullopt, password);
    EXPECT_TRUE(created.ok()) << created.error();
    return path;
  }

  // The file read with a plain connection that runs no schema step.
  db::Database raw(const std::string& path) {
    Result<db::Database> opened = db::Database::open(path, db::OpenMode::read_only);
    EXPECT_TRUE(opened.ok()) << opened.error();
    return std::move(opened).value();
  }

  void store_hash(const std::string& path, const std::string& value) {
    Result<db::Database> opened = db::Database::open(path, db::OpenMode::read_write);
    ASSERT_TRUE(opened.ok());
    db::testing::exec(
        *opened, "INSERT OR REPLACE INTO app_meta (key, value) VALUES ('password_hash', '" + value + "')");
  }
};

TEST(PasswordHash, IsSaltedSha256InLowerCaseHex) {
  // Digests computed independently of this program (Python's hashlib) over
  // the salt followed by the UTF-8 bytes of the password.
  EXPECT_EQ(password_hash_hex("abc"), "54568bd244774b43f5ebb435680dd07a3e8a0613abc269ce3e27f3d6ed6347af");
  EXPECT_EQ(password_hash_hex(""), "27536e51983d5d609ab9e524385c4aec519734b86f27a5746e18ab381c0c35e6");
  EXPECT_EQ(password_hash_hex("mật khẩu"),
            "6a18e57e6b7e0c3e018538c1849402e9ac385f57c0efccfd0a8e8c6524ea26df");
  EXPECT_EQ(kPasswordHashSalt.size(), 21u);
  EXPECT_EQ(kPasswordHashSalt.back(), ':');
}

struct OpenCase {
  const char* name;
  std::optional<std::string> stored;  // none: no row; "": an empty value
  std::optional<std::string> given;
  const char* outcome;  // "" for success
};

TEST_F(ProjectFile, OpenOutcomeTable) {
  const std::string wrong = "Mật khẩu mở tệp không đúng.";
  const OpenCase cases[] = {
      {"no password, none given", std::nullopt, std::nullopt, ""},
      {"no password, one given is ignored", std::nullopt, "bất kỳ", ""},
      {"empty stored value means none", "", std::nullopt, ""},
      {"empty stored value, one given", "", "x", ""},
      {"protected, none given", "Bí mật", std::nullopt, "PASSWORD_REQUIRED"},
      {"protected, empty given", "Bí mật", "", "PASSWORD_REQUIRED"},
      {"protected, right", "Bí mật", "Bí mật", ""},
      {"protected, other case", "Bí mật", "bí mật", wrong.c_str()},
      {"protected, trailing blank", "Bí mật", "Bí mật ", wrong.c_str()},
      {"protected, leading blank", "Bí mật", " Bí mật", wrong.c_str()},
      {"protected, wrong", "Bí mật", "khác", wrong.c_str()},
  };
  int n = 0;
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = make_project("case" + std::to_string(n++) + ".qvt");
    if (c.stored) store_hash(path, c.stored->empty() ? "" : password_hash_hex(*c.stored));
    Result<db::Database> opened = open_project_file(path, c.given);
    if (std::string(c.outcome).empty()) {
      ASSERT_TRUE(opened.ok()) << opened.error();
      Result<ProjectData> project = db::load_project_data(*opened, path);
      ASSERT_TRUE(project.ok()) << project.error();
      EXPECT_EQ(project->has_password, c.stored && !c.stored->empty());
    } else {
      ASSERT_FALSE(opened.ok());
      EXPECT_EQ(opened.error(), c.outcome);
    }
  }
}

TEST_F(ProjectFile, ProtectedFileIsNotWrittenBeforeItsPasswordMatched) {
  const std::string path = make_project("locked.qvt", std::string("khoá"));
  {
    Result<db::Database> opened = db::Database::open(path, db::OpenMode::read_write);
    ASSERT_TRUE(opened.ok());
    db::testing::exec(*opened, "DELETE FROM scenarios; DROP TABLE coord_subject_exceptions;");
  }
  const auto size_before = fs::file_size(path);
  for (const std::optional<std::string>& given :
       {std::optional<std::string>(), std::optional<std::string>("sai")}) {
    Result<db::Database> refused = open_project_file(path, given);
    ASSERT_FALSE(refused.ok());
  }
  {
    db::Database untouched = raw(path);
    EXPECT_EQ(one(untouched, "SELECT COUNT(*) FROM scenarios"), "0");
    EXPECT_EQ(one(untouched, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'coord_subject_exceptions'"),
              "0");
  }
  EXPECT_EQ(fs::file_size(path), size_before);

  Result<db::Database> opened = open_project_file(path, std::string("khoá"));
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(one(*opened, "SELECT name, description, is_active FROM scenarios"), "Phương án 1 (Chính)||1");
  EXPECT_EQ(one(*opened, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'coord_subject_exceptions'"), "1");
}

TEST_F(ProjectFile, OpenWithoutPasswordCheckStillMigratesAndAddsScenario) {
  const std::string path = make_project("copy.qvt", std::string("p"));
  {
    Result<db::Database> opened = db::Database::open(path, db::OpenMode::read_write);
    ASSERT_TRUE(opened.ok());
    db::testing::exec(*opened, "DELETE FROM scenarios");
  }
  Result<db::Database> opened = open_project_file_no_password(path);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(one(*opened, "SELECT COUNT(*) FROM scenarios"), "1");
}

TEST_F(ProjectFile, ScenarioAddedOnlyWhenNoneExists) {
  const std::string path = make_project("two.qvt");
  {
    Result<db::Database> opened = db::Database::open(path, db::OpenMode::read_write);
    ASSERT_TRUE(opened.ok());
    db::testing::exec(*opened,
                      "INSERT INTO scenarios (name, sort_order, created_at, updated_at, is_active) VALUES "
                      "('B', 1, '', '', 0)");
  }
  for (int i = 0; i < 2; ++i) {
    Result<db::Database> opened = open_project_file(path, std::nullopt);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(one(*opened, "SELECT COUNT(*) FROM scenarios"), "2");
  }
}

TEST_F(ProjectFile, OpenFailures) {
  Result<db::Database> missing = open_project_file(work("không có.qvt"), std::nullopt);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Không tìm thấy tệp dự án: " + work("không có.qvt"));

  const std::string junk = work("junk.qvt");
  std::ofstream(junk) << "this is not a database, just some text that is long enough to be looked at....";
  Result<db::Database> not_db = open_project_file(junk, std::nullopt);
  ASSERT_FALSE(not_db.ok());
  EXPECT_EQ(not_db.error(), "Lỗi khởi tạo cơ sở dữ liệu: file is not a database");
}

TEST_F(ProjectFile, CreateWritesSettingsMetadataAndScenario) {
  SchoolInfo info;
  info.name = "Trường Thử";
  info.days_per_week = 5;
  const std::string path = work("a/b/c/new.qvt");  // the folder chain does not exist yet
  Result<db::Database> created = create_project_file(path, info, std::string(""));
  ASSERT_TRUE(created.ok()) << created.error();
  EXPECT_EQ(one(*created, "SELECT name, days_per_week FROM school_info WHERE id = 1"), "Trường Thử|5");
  EXPECT_EQ(one(*created, "SELECT value FROM app_meta WHERE key = 'schema_version'"), "1");
  EXPECT_EQ(one(*created, "SELECT COUNT(*) FROM app_meta WHERE key = 'created_at'"), "1");
  EXPECT_EQ(one(*created, "SELECT COUNT(*) FROM app_meta WHERE key = 'password_hash'"), "0");
  EXPECT_EQ(one(*created,
                "SELECT name, description, sort_order, is_active, placement_rate, constraints_snapshot_json, "
                "created_at = updated_at FROM scenarios"),
            "Phương án 1 (Chính)|Phương án mặc định ban đầu|0|1|0.0|{}|1");
  // Nothing but the file itself is left in its folder.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(work("a/b/c"))) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"new.qvt"});
}

TEST_F(ProjectFile, CreateWithoutSettingsTakesTheDefaultSchool) {
  Result<db::Database> created = create_project_file(work("d.qvt"), std::nullopt, std::string("pw"));
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(one(*created, "SELECT name, level, school_year, morning_periods FROM school_info"),
            "Trường học mới|thpt|2026-2027|5");
  EXPECT_EQ(one(*created, "SELECT value FROM app_meta WHERE key = 'password_hash'"), password_hash_hex("pw"));
}

TEST_F(ProjectFile, CreateReplacesAnExistingFileButNeverAFolder) {
  const std::string path = make_project("old.qvt");
  {
    Result<db::Database> opened = open_project_file(path, std::nullopt);
    ASSERT_TRUE(opened.ok());
    db::testing::exec(*opened,
                      "INSERT INTO locations (code, name, address, note) VALUES ('X', 'Cũ', '', '')");
  }
  Result<db::Database> replaced = create_project_file(path, std::nullopt, std::nullopt);
  ASSERT_TRUE(replaced.ok()) << replaced.error();
  EXPECT_EQ(one(*replaced, "SELECT COUNT(*) FROM locations"), "0");

  fs::create_directories(work("folder.qvt"));
  Result<db::Database> refused = create_project_file(work("folder.qvt"), std::nullopt, std::nullopt);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Không thể ghi đè tệp cũ: Is a directory");
}

TEST_F(ProjectFile, FailedFillerLeavesTheOldFileInPlace) {
  const std::string path = make_project("keep.qvt");
  {
    Result<db::Database> opened = open_project_file(path, std::nullopt);
    ASSERT_TRUE(opened.ok());
    db::testing::exec(*opened,
                      "INSERT INTO locations (code, name, address, note) VALUES ('K', 'Giữ', '', '')");
  }
  Result<db::Database> failed =
      create_project_file(path, std::nullopt, std::nullopt, [](db::Database& db) -> Status {
        KESTROVA_TRY(db.execute_batch(
            "INSERT INTO locations (code, name, address, note) VALUES ('N', 'Mới', '', '')"));
        return fail("dừng giữa chừng");
      });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "dừng giữa chừng");
  Result<db::Database> opened = open_project_file(path, std::nullopt);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(rows(*opened, "SELECT code FROM locations"), std::vector<std::string>{"K"});
  EXPECT_EQ(std::distance(fs::directory_iterator(work("")), fs::directory_iterator()), 1);
}

TEST_F(ProjectFile, SetAndClearPassword) {
  const std::string path = make_project("pw.qvt");
  Result<db::Database> opened = open_project_file(path, std::nullopt);
  ASSERT_TRUE(opened.ok());
  db::Database& db = *opened;

  // Without a stored password the current one is not looked at.
  ASSERT_TRUE(set_file_password(db, std::string("rác"), std::string("một")).ok());
  EXPECT_EQ(one(db, "SELECT value FROM app_meta WHERE key = 'password_hash'"), password_hash_hex("một"));

  struct ChangeCase {
    std::optional<std::string> current;
    const char* outcome;
  };
  const ChangeCase refused[] = {{std::nullopt, "Mật khẩu hiện tại không đúng."},
                                {std::string(""), "Mật khẩu hiện tại không đúng."},
                                {std::string("Một"), "Mật khẩu hiện tại không đúng."}};
  for (const ChangeCase& c : refused) {
    Status status = set_file_password(db, c.current, std::string("hai"));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), c.outcome);
  }
  ASSERT_TRUE(set_file_password(db, std::string("một"), std::string("hai")).ok());
  EXPECT_EQ(one(db, "SELECT value FROM app_meta WHERE key = 'password_hash'"), password_hash_hex("hai"));

  // Clearing: an empty new password deletes the key; a second clear too.
  ASSERT_TRUE(set_file_password(db, std::string("hai"), std::string("")).ok());
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM app_meta WHERE key = 'password_hash'"), "0");
  ASSERT_TRUE(set_file_password(db, std::nullopt, std::nullopt).ok());
  db.close();
  EXPECT_TRUE(open_project_file(path, std::nullopt).ok());
}

}  // namespace
}  // namespace kestrova::files
