// Tests of the timestamped backups: names and their collisions under a
// fixed clock, cleaned stems and version texts, the copy to a chosen path,
// and the backup list's filter and order.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <fstream>

#include "db_test_util.hpp"
#include "files_test_home.hpp"
#include "kestrova/commands/project_file_commands.hpp"
#include "kestrova/files/backups.hpp"
#include "kestrova/files/data_folders.hpp"
#include "kestrova/files/project_file.hpp"

namespace kestrova::files {
namespace {

namespace fs = std::filesystem;
using db::testing::one;

// 14 January 2025, 07:30:05 local time.
std::time_t fixed_time() {
  std::tm local{};
  // tm_year counts from 1900, giving 125 here, and tm_mon counts from 0, so 0 is January.
  local.tm_year = 2025 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 14;
  local.tm_hour = 7;
  local.tm_min = 30;
  local.tm_sec = 5;
  // -1 lets mktime work out daylight saving from the local zone, so the value reads 07:30:05 again
  // when formatted as local time.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// Each test starts with a new project file holding one known location row, and db_ stays open on
// it, so every backup is taken from a project in use. A fatal failure in SetUp skips the test
// body.
class Backups : public testing::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    path_ = work("DuLieu_TKB.qvt");
    Result<db::Database> created = create_project_file(path_, std::nullopt, std::string("mk"));
    ASSERT_TRUE(created.ok()) << created.error();
    db_ = std::move(created).value();
    db::testing::exec(db_,
                      "INSERT INTO locations (code, name, address, note) VALUES ('CS1', 'Chính', '', '')");
  }

  // The default folder only; copies sent to a folder set through set_backup_dir_cmd do not land
  // here.
  fs::path backup_dir() const { return data_dir() / "backup"; }

  // The copy opens (without its password: it is ours) and holds the row.
  void expect_full_copy(const std::string& path) {
    // A fatal failure here leaves only this helper; the calling test carries on with its next
    // line.
    Result<db::Database> copy = open_project_file(path, std::string("mk"));
    ASSERT_TRUE(copy.ok()) << copy.error();
    EXPECT_EQ(one(*copy, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(one(*copy, "SELECT code FROM locations"), "CS1");
  }

  std::string path_;
  db::Database db_;
};

// A stamp is an underscore, eight digits, an underscore and six digits, optionally followed by an
// underscore and three digits. Stamps are taken off the end repeatedly, so two in a row both go,
// but never so far that nothing is left.
TEST(BackupNames, StripTimestampTable) {
  struct Case {
    const char* stem;
    const char* stripped;
  };
  const Case cases[] = {
      {"DuLieu_TKB", "DuLieu_TKB"},
      {"DuLieu_TKB_20250114_073005", "DuLieu_TKB"},
      {"DuLieu_TKB_20250114_073005_123", "DuLieu_TKB"},
      {"DuLieu_TKB_20250114_073005_20250115_080000", "DuLieu_TKB"},
      {"DuLieu_TKB_99999999_999999", "DuLieu_TKB"},  // any digits
      {"_20250114_073005", "_20250114_073005"},      // a stamp alone stays whole
      {"x_20250114_073005", "x"},
      {"DuLieu_TKB_20250114_073005_1", "DuLieu_TKB_20250114_073005_1"},  // a counter is not a stamp
      {"a_pre_update_v1.2_20250114_073005", "a_pre_update_v1.2"},
      {"DuLieu_TKB_2025014_073005", "DuLieu_TKB_2025014_073005"},
      {"DuLieu_TKB-20250114_073005", "DuLieu_TKB-20250114_073005"},
      {"DuLieu_TKB_20250114_07300a", "DuLieu_TKB_20250114_07300a"},
  };
  for (const Case& c : cases) EXPECT_EQ(strip_backup_timestamp(c.stem), c.stripped) << c.stem;
}

TEST(BackupNames, StemOfTheProjectPath) {
  EXPECT_EQ(backup_stem("/x/DuLieu_TKB.qvt"), "DuLieu_TKB");
  EXPECT_EQ(backup_stem("/x/DuLieu_TKB_20250114_073005.qvt"), "DuLieu_TKB");
  // Only the last extension is cut off; the earlier dot belongs to the stem.
  EXPECT_EQ(backup_stem("/x/Trường A.v2.qvt"), "Trường A.v2");
  // An empty path, a path with no file name and a name that is not valid UTF-8 (the bytes ff and
  // fe never occur in it) all fall back to the same fixed stem.
  EXPECT_EQ(backup_stem(""), "timetable");
  EXPECT_EQ(backup_stem("/x/"), "timetable");
  EXPECT_EQ(backup_stem("/x/\xff\xfe.qvt"), "timetable");
}

// Outer spaces and every leading v or V go first, then each character other than ASCII letters,
// digits, dot, hyphen and underscore. "bản 3" loses its accented letter and the space and becomes
// "bn3"; "1/../2" loses its slashes, so it cannot add folders to a file name. If nothing remains,
// the result is "new".
TEST(BackupNames, CleanVersionTable) {
  struct Case {
    const char* version;
    const char* cleaned;
  };
  const Case cases[] = {
      {"1.4.2", "1.4.2"},       {"v1.4.2", "1.4.2"}, {"  V1.4.2 ", "1.4.2"}, {"vV1.4.2", "1.4.2"},
      {"vvv", "new"},           {"", "new"},         {"   ", "new"},         {"1.4 (beta)", "1.4beta"},
      {"2.0-rc_1", "2.0-rc_1"}, {"1/../2", "1..2"},  {"bản 3", "bn3"},       {"v", "new"},
  };
  for (const Case& c : cases) EXPECT_EQ(clean_version_text(c.version), c.cleaned) << c.version;
}

TEST_F(Backups, NamesCollideWithinOneSecond) {
  // The clock stands still, so all copies get the same stamp and only the counter can tell them
  // apart.
  const WallClock clock = fixed_time;
  const char* expected[] = {"DuLieu_TKB_20250114_073005.qvt", "DuLieu_TKB_20250114_073005_1.qvt",
                            "DuLieu_TKB_20250114_073005_2.qvt"};
  // Each pass leaves its file in place, which is what makes the next pass find the name taken.
  for (const char* name : expected) {
    Result<BackupEntry> entry = backup_to_folder(db_, path_, clock);
    ASSERT_TRUE(entry.ok()) << entry.error();
    EXPECT_EQ(entry->file_name, name);
    EXPECT_EQ(entry->file_path, (backup_dir() / name).string());
    // The reported time follows the clock passed in, not the moment the test runs.
    EXPECT_EQ(entry->modified_at, "2025-01-14 07:30:05");
    EXPECT_EQ(entry->size_bytes, fs::file_size(entry->file_path));
    expect_full_copy(entry->file_path);
  }
  // A name taken by anything (here a folder) is skipped as well.
  fs::create_directories(backup_dir() / "DuLieu_TKB_20250114_073005_3.qvt");
  Result<BackupEntry> fourth = backup_to_folder(db_, path_, clock);
  ASSERT_TRUE(fourth.ok());
  EXPECT_EQ(fourth->file_name, "DuLieu_TKB_20250114_073005_4.qvt");
  // No temporary file stays behind.
  for (const auto& entry : fs::directory_iterator(backup_dir()))
    EXPECT_EQ(entry.path().extension(), ".qvt") << entry.path();
}

TEST_F(Backups, LeftoversOfCrashedCopiesAreRemoved) {
  fs::create_directories(backup_dir());
  // A process that has ended (the child below), and this one.
  const pid_t ended = ::fork();
  // _exit ends the child at once, without running the exit handlers or flushing the stream buffers
  // it inherited from the test process.
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  // Until it is reaped, an ended child is a zombie whose pid still exists; only after this wait
  // does the pid stand for a process that is gone.
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const fs::path stale = backup_dir() / (".kestrova-" + std::to_string(ended) + "-0.tmp");
  // This pid is still running, so the file could belong to a copy in progress and has to survive
  // the sweep.
  const fs::path ours = backup_dir() / (".kestrova-" + std::to_string(::getpid()) + "-999.tmp");
  const fs::path stale_journal = backup_dir() / (".kestrova-" + std::to_string(ended) + "-0.tmp-journal");
  const fs::path stale_probe = backup_dir() / (".qv_write_probe_" + std::to_string(ended));
  // No pid can be read from this name, so nothing shows that its writer has ended, and it stays.
  const fs::path other = backup_dir() / ".kestrova-notapid-0.tmp";
  for (const fs::path& path : {stale, stale_journal, stale_probe, ours, other}) std::ofstream(path) << "part";
  // The sweep is part of an ordinary backup; no separate call is needed.
  ASSERT_TRUE(backup_to_folder(db_, path_, fixed_time).ok());
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(stale_journal));
  EXPECT_FALSE(fs::exists(stale_probe));
  EXPECT_TRUE(fs::exists(ours));
  EXPECT_TRUE(fs::exists(other));
}

TEST_F(Backups, BackupOfABackupDoesNotStackStamps) {
  // No file is created at this path: the content comes from db_, and the path only supplies the
  // stem, here with its 2024 stamp removed.
  Result<BackupEntry> entry = backup_to_folder(db_, work("DuLieu_TKB_20240101_010101_123.qvt"), fixed_time);
  ASSERT_TRUE(entry.ok());
  EXPECT_EQ(entry->file_name, "DuLieu_TKB_20250114_073005.qvt");
}

TEST_F(Backups, ChosenFolderReceivesTheCopies) {
  ASSERT_TRUE(set_backup_dir_cmd(work("usb/backups")).ok());
  Result<BackupEntry> entry = backup_to_folder(db_, path_, fixed_time);
  ASSERT_TRUE(entry.ok()) << entry.error();
  EXPECT_EQ(entry->file_path, work("usb/backups/DuLieu_TKB_20250114_073005.qvt"));
}

TEST_F(Backups, PreUpdateCopyNamesAndFallsBackToTheDefaultFolder) {
  // The version is cleaned to "2.1.0" and the name puts its own v in front. The plain "2.1.0"
  // below therefore gives the same name and needs the counter _1.
  Result<BackupEntry> first = backup_before_update(db_, path_, " v2.1.0 ", fixed_time);
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first->file_name, "DuLieu_TKB_pre_update_v2.1.0_20250114_073005.qvt");
  Result<BackupEntry> second = backup_before_update(db_, path_, "2.1.0", fixed_time);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->file_name, "DuLieu_TKB_pre_update_v2.1.0_20250114_073005_1.qvt");

  // A chosen folder that cannot be used (a file stands where it should be).
  std::ofstream(work("gone")) << "x";
  // An ofstream does not create folders, so without this the config would silently not be written.
  fs::create_directories(config_file().parent_path());
  std::ofstream(config_file()) << "{\"backupDir\":\"" << work("gone/sub") << "\"}";
  // The ordinary backup fails under this setting, which shows that the fallback below belongs to
  // backup_before_update alone.
  ASSERT_FALSE(backup_to_folder(db_, path_, fixed_time).ok());
  Result<BackupEntry> fallback = backup_before_update(db_, path_, "", fixed_time);
  ASSERT_TRUE(fallback.ok()) << fallback.error();
  EXPECT_EQ(fallback->file_path, (backup_dir() / "DuLieu_TKB_pre_update_vnew_20250114_073005.qvt").string());
}

TEST_F(Backups, CopyToAChosenPath) {
  // The path says exactly where: padding is refused, not trimmed away.
  Result<BackupEntry> padded = backup_to_path(db_, path_, "  " + work("out/bản sao.qvt") + " ", fixed_time);
  ASSERT_FALSE(padded.ok());
  EXPECT_EQ(padded.error(),
            "Đường dẫn tệp sao lưu \"  " + work("out/bản sao.qvt") + " \" có khoảng trắng ở đầu hoặc cuối.");
  // The refusal comes before any folder is made for the destination.
  EXPECT_FALSE(fs::exists(work("out")));
  Result<BackupEntry> copy = backup_to_path(db_, path_, work("out/bản sao.qvt"), fixed_time);
  ASSERT_TRUE(copy.ok()) << copy.error();
  // The chosen name is kept as given, without a stamp, and the missing folder "out" is created on
  // the way.
  EXPECT_EQ(copy->file_name, "bản sao.qvt");
  EXPECT_EQ(copy->file_path, work("out/bản sao.qvt"));
  expect_full_copy(copy->file_path);

  // Another existing file is replaced.
  std::ofstream(work("other.qvt")) << "old bytes";
  Result<BackupEntry> replaced = backup_to_path(db_, path_, work("other.qvt"), fixed_time);
  ASSERT_TRUE(replaced.ok()) << replaced.error();
  expect_full_copy(work("other.qvt"));
}

TEST_F(Backups, CopyToAChosenPathRefusals) {
  const std::string open_text =
      "Không thể ghi đè trực tiếp lên tệp đang mở. Vui lòng chọn tên hoặc vị trí khác.";
  fs::create_symlink(path_, work("link.qvt"));
  fs::create_hard_link(path_, work("hard.qvt"));
  fs::create_directories(work("dir.qvt"));
  struct Case {
    // std::string rather than const char*, because the texts built with work() are temporaries and
    // a pointer into them would dangle.
    std::string destination;
    std::string outcome;
  };
  // The open project is reached by its own path, through "..", by a symbolic link and by a hard
  // link. Comparing resolved paths would miss the hard link, which is a second real name for the
  // same file.
  const Case cases[] = {
      {"   ", "Đường dẫn lưu bản sao lưu không hợp lệ."},
      {"", "Đường dẫn lưu bản sao lưu không hợp lệ."},
      {path_, open_text},
      {work("../work/DuLieu_TKB.qvt"), open_text},
      {work("link.qvt"), open_text},
      {work("hard.qvt"), open_text},
      {work("dir.qvt"), "Không thể ghi đè tệp đích \"" + work("dir.qvt") + "\": Is a directory"},
  };
  // Size and content are checked after the loop, since a refusal must also leave the open project
  // untouched.
  const auto size_before = fs::file_size(path_);
  for (const Case& c : cases) {
    Result<BackupEntry> refused = backup_to_path(db_, path_, c.destination, fixed_time);
    ASSERT_FALSE(refused.ok()) << c.destination;
    EXPECT_EQ(refused.error(), c.outcome);
  }
  EXPECT_EQ(fs::file_size(path_), size_before);
  EXPECT_EQ(one(db_, "SELECT code FROM locations"), "CS1");
}

TEST_F(Backups, ListFilterAndOrder) {
  // A backup folder that does not exist yet gives an empty list, not an error.
  Result<std::vector<BackupEntry>> empty = list_backups_cmd();
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_TRUE(empty->empty());
  EXPECT_TRUE(fs::is_directory(backup_dir()));  // the default folder is created

  // Files with modification times a minute apart, written in another order.
  struct File {
    const char* name;
    int minute;
  };
  // The minute sets both the size and the time: a.qvt gets 5 bytes and 07:35:05. Names the filter
  // must drop have minute 9, so they would head the list if they slipped through. The match is
  // case-sensitive, and ".qvt" is a bare name without an extension.
  const File files[] = {{"b.qvt", 2},    {"a.qvt", 5}, {"upper.QVT", 9}, {"x.qvt.bak", 9},
                        {"note.txt", 9}, {"c.qvt", 1}, {".qvt", 9}};
  for (const File& f : files) {
    const fs::path path = backup_dir() / f.name;
    // The temporary stream closes at the end of this statement, so no later write can disturb the
    // time set below.
    std::ofstream(path) << std::string(static_cast<size_t>(f.minute), 'x');
    const std::time_t when = fixed_time() + 60 * f.minute;
    struct utimbuf times {
      when, when
    };
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
  }
  Result<std::vector<BackupEntry>> listed = list_backups_cmd();
  ASSERT_TRUE(listed.ok()) << listed.error();
  std::vector<std::string> names;
  for (const BackupEntry& entry : *listed) names.push_back(entry.file_name);
  // Newest first: minutes 5, 2 and 1.
  EXPECT_EQ(names, (std::vector<std::string>{"a.qvt", "b.qvt", "c.qvt"}));
  EXPECT_EQ(listed->front().modified_at, "2025-01-14 07:35:05");
  EXPECT_EQ(listed->front().size_bytes, 5u);
  EXPECT_EQ(listed->front().file_path, (backup_dir() / "a.qvt").string());
}

TEST_F(Backups, ListOfAMissingChosenFolderFails) {
  // The folder is chosen while usable and removed afterwards, as when an external drive is
  // unplugged. Unlike a missing default folder, this is an error.
  ASSERT_TRUE(set_backup_dir_cmd(work("usb")).ok());
  fs::remove_all(work("usb"));
  Result<std::vector<BackupEntry>> listed = list_backups_cmd();
  ASSERT_FALSE(listed.ok());
  EXPECT_EQ(listed.error(),
            "Thư mục sao lưu đã chọn \"" + work("usb") +
                "\" không tồn tại hoặc ổ đĩa ngoài chưa được kết nối. Vui lòng chọn lại thư mục hoặc "
                "khôi phục về mặc định.");
  EXPECT_FALSE(fs::exists(work("usb")));  // the list never creates a chosen folder
}

}  // namespace
}  // namespace kestrova::files
