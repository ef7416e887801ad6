// Tests of the data folders and the backup-folder setting: the XDG rules,
// what a setting file means, saving and resetting it, the probe, and the
// four backup-folder commands.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "files_test_home.hpp"
#include "kestrova/commands/project_file_commands.hpp"
#include "kestrova/files/data_folders.hpp"

namespace kestrova::files {
namespace {

namespace fs = std::filesystem;

// Points the data and config folders at a temporary home, then drives the backup-folder setting
// from three sides: the path rules, the JSON setting file, and the commands that set, reset and
// report the folder. write_config and read_config go straight to the file, so a test can feed in
// text the program would not write and see the exact bytes it does write. Messages are compared in
// full, so a change of wording has to be made here too.
class DataFolders : public testing::TempHome {
 protected:
  void write_config(const std::string& text) {
    fs::create_directories(config_file().parent_path());
    std::ofstream(config_file(), std::ios::binary) << text;
  }
  std::string read_config() {
    std::ifstream in(config_file(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(DataFolders, FollowTheXdgVariablesThenHome) {
  EXPECT_EQ(*local_data_dir(), data_dir().string());
  EXPECT_EQ(*default_backup_dir(), (data_dir() / "backup").string());
  EXPECT_EQ(*backup_config_path(), config_file().string());

  // Unset or relative XDG values fall back to the home folder.
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
  // With XDG_DATA_HOME unset the path is built from HOME. The XDG rules call a relative value
  // invalid, so "relative/config" below is passed over in the same way.
  EXPECT_EQ(*local_data_dir(), (root() / "home/.local/share/Kestrova").string());
  EXPECT_EQ(*backup_config_path(), (root() / "home/.config/Kestrova/backup_config.json").string());
  EXPECT_FALSE(fs::exists(data_dir()));  // computed only
}

TEST_F(DataFolders, WhatTheSettingFileMeans) {
  struct Case {
    const char* text;
    std::optional<std::string> custom;
  };
  // A usable value is a non-blank string under backupDir in a JSON object. Wrong types, blank
  // strings, an array, cut-off JSON and an empty file read as no setting, not as an error.
  const Case cases[] = {
      {R"({"backupDir":"/mnt/usb/sao lưu"})", "/mnt/usb/sao lưu"},
      {R"({"backupDir":"  /mnt/x  ","other":1})", "/mnt/x"},
      {R"({"backupDir":"   "})", std::nullopt},
      {R"({"backupDir":""})", std::nullopt},
      {R"({"backupDir":42})", std::nullopt},
      {R"({"backupDir":null})", std::nullopt},
      {R"(["backupDir"])", std::nullopt},
      {R"({"backupDir":)", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_config(c.text);
    EXPECT_EQ(read_backup_config(), c.custom);
    Result<BackupDirInfo> info = get_backup_dir_info_cmd();
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info->is_custom, c.custom.has_value());
    // Without a usable setting the folder in force is the default. For "  /mnt/x  " both the
    // reader and the command must give "/mnt/x".
    EXPECT_EQ(info->current_dir, c.custom.value_or((data_dir() / "backup").string()));
    EXPECT_EQ(info->default_dir, (data_dir() / "backup").string());
  }
  // A setting file that does not exist means the same as one without a usable value.
  fs::remove(config_file());
  EXPECT_EQ(read_backup_config(), std::nullopt);
}

TEST_F(DataFolders, SavedSettingIsCompactJsonAndReadsBack) {
  // The name holds a backslash, quotes, a space and non-ASCII letters: the first two must be
  // escaped in JSON, while the letters stay as UTF-8.
  const std::string dir = work(R"(back\slash "quoted" thư mục)");
  ASSERT_TRUE(save_backup_config("  " + dir + "\t").ok());
  // Compared byte for byte: no spaces between tokens, no line end, and the blanks and tab around
  // the given path are gone.
  EXPECT_EQ(read_config(), "{\"backupDir\":\"" + work("") + R"(back\\slash \"quoted\" thư mục"})");
  EXPECT_EQ(read_backup_config(), dir);
  // No temporary file is left beside the setting.
  EXPECT_EQ(std::distance(fs::directory_iterator(config_file().parent_path()), fs::directory_iterator()), 1);

  // Saving a blank folder removes the setting file. Saving nothing after that succeeds as well,
  // though there is no file left to remove.
  ASSERT_TRUE(save_backup_config(std::string("   ")).ok());
  EXPECT_FALSE(fs::exists(config_file()));
  ASSERT_TRUE(save_backup_config(std::nullopt).ok());
}

TEST_F(DataFolders, SettingWithoutAnyConfigFolderFails) {
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "not/absolute", 1);
  // With both variables unusable the home folder can still come from the password database. The
  // failure can be tested only where that gives nothing either.
  if (backup_config_path()) GTEST_SKIP() << "the password database names a home folder";
  Status status = save_backup_config(std::string("/x"));
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "Không xác định được thư mục cấu hình người dùng.");
}

TEST_F(DataFolders, ProbeCreatesTheFolderAndLeavesNothing) {
  // None of the three levels is created beforehand, so the probe has to make the parents too.
  const std::string dir = work("x/y/z");
  ASSERT_TRUE(check_backup_dir_writable(dir).ok());
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_TRUE(fs::is_empty(dir));
}

// Whatever lies under the probe's name is never written through: a
// symlink planted there to another file, or a FIFO, goes and the target
// keeps its bytes.
TEST_F(DataFolders, TheProbeNeverWritesThroughWhatLiesUnderItsName) {
  const std::string dir = work("sao lưu");
  fs::create_directories(dir);
  // This must match the name the probe uses, process id included. Under any other name the planted
  // link would stay behind and the is_empty check would fail.
  const std::string probe = dir + "/.qv_write_probe_" + std::to_string(::getpid());
  const std::string target = work("quan trọng.qvt");
  std::ofstream(target) << "dữ liệu của trường";
  fs::create_symlink(target, probe);
  ASSERT_TRUE(check_backup_dir_writable(dir).ok());
  std::ifstream kept(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "dữ liệu của trường");
  EXPECT_TRUE(fs::is_empty(dir));

  // Opening a FIFO for writing blocks until a reader comes, so a probe that opened it in place
  // would hang here.
  ASSERT_EQ(::mkfifo(probe.c_str(), 0600), 0);
  ASSERT_TRUE(check_backup_dir_writable(dir).ok());
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(DataFolders, ProbeFailureTexts) {
  std::ofstream(work("a file")) << "x";
  // A regular file stands where a parent folder is needed, so creating the folder fails with
  // ENOTDIR, whose system text is part of the message.
  Status blocked = check_backup_dir_writable(work("a file/sub"));
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error(),
            "Không thể truy cập hoặc tạo thư mục sao lưu \"" + work("a file/sub") +
                "\": Not a directory. Vui lòng chọn thư mục khác hoặc khôi phục về mặc định.");

  // Permission bits do not stop root, so the write below would succeed.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::create_directories(work("ro"));
  // The folder exists and can be entered but not written, which leads to the second message: the
  // folder is there, the write fails.
  fs::permissions(work("ro"), fs::perms::owner_read | fs::perms::owner_exec);
  Status readonly = check_backup_dir_writable(work("ro"));
  ASSERT_FALSE(readonly.ok());
  EXPECT_EQ(readonly.error(),
            "Thư mục sao lưu \"" + work("ro") +
                "\" không có quyền ghi hoặc ổ đĩa không sẵn sàng (Permission denied). Vui lòng "
                "chọn thư mục khác hoặc khôi phục về mặc định.");
}

TEST_F(DataFolders, SetBackupDirTrimsProbesAndSaves) {
  // Blanks alone get the text for an empty path, not the one for padding.
  Result<std::string> blank = set_backup_dir_cmd(" \t ");
  ASSERT_FALSE(blank.ok());
  EXPECT_EQ(blank.error(), "Đường dẫn thư mục sao lưu không được để trống.");

  const std::string dir = work("new/backups");
  // Exactly the folder meant: padding is refused, not trimmed away.
  Result<std::string> padded = set_backup_dir_cmd("  " + dir + "  ");
  ASSERT_FALSE(padded.ok());
  EXPECT_EQ(padded.error(), "Thư mục sao lưu \"  " + dir + "  \" có khoảng trắng ở đầu hoặc cuối.");
  // The refused path was not saved, so no setting exists yet.
  EXPECT_FALSE(read_backup_config());
  Result<std::string> set = set_backup_dir_cmd(dir);
  ASSERT_TRUE(set.ok()) << set.error();
  EXPECT_EQ(*set, dir);
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(read_backup_config(), dir);

  // A refused folder leaves the previous setting in force.
  std::ofstream(work("plain")) << "x";
  // "plain" is a file and cannot hold a folder, so the probe fails. The setting still names the
  // earlier folder, which shows that nothing is saved unless the probe passes.
  Result<std::string> refused = set_backup_dir_cmd(work("plain/sub"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(read_backup_config(), dir);

  Result<BackupDirInfo> info = get_backup_dir_info_cmd();
  ASSERT_TRUE(info.ok());
  EXPECT_TRUE(info->is_custom);
  EXPECT_TRUE(info->exists);
  fs::remove_all(dir);
  // Asked again after the folder is deleted: whether it exists is looked up for this call, not
  // remembered from when it was set.
  info = get_backup_dir_info_cmd();
  EXPECT_EQ(info->current_dir, dir);  // a chosen folder that went missing is still reported
  EXPECT_FALSE(info->exists);
}

TEST_F(DataFolders, ResetRemovesTheSettingAndProbesTheDefault) {
  ASSERT_TRUE(set_backup_dir_cmd(work("chosen")).ok());
  Result<std::string> reset = reset_backup_dir_cmd();
  ASSERT_TRUE(reset.ok()) << reset.error();
  EXPECT_EQ(*reset, (data_dir() / "backup").string());
  EXPECT_FALSE(fs::exists(config_file()));
  EXPECT_TRUE(fs::is_directory(data_dir() / "backup"));
  // A second reset finds no setting file and an existing default folder, and still succeeds.
  EXPECT_TRUE(reset_backup_dir_cmd().ok());
}

TEST_F(DataFolders, ResolveTakesTheChosenFolderElseTheDefault) {
  EXPECT_EQ(*resolve_backup_dir(), (data_dir() / "backup").string());
  // The setting is written by hand, without a probe, so the folder does not exist until
  // resolve_backup_dir creates it.
  write_config("{\"backupDir\":\"" + work("usb") + "\"}");
  EXPECT_EQ(*resolve_backup_dir(), work("usb"));
  EXPECT_TRUE(fs::is_directory(work("usb")));  // a chosen folder is created when missing
}

}  // namespace
}  // namespace kestrova::files
