// Tests of the file commands against special files: a FIFO, a device node
// and a link to a FIFO where a project, a backup, a merge source, a backup
// folder or an export is read or written, and a project whose journal is a
// FIFO.  Opening a FIFO waits for a writer that never comes, and a file
// "written" at a device node replaces the node; every command must refuse
// at once, in Vietnamese, and leave the special file as it was.
//
// A case that would hang is released by opening its FIFO from the test, so
// a regression fails the case instead of freezing the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "files_test_home.hpp"
#include "kestrova/commands/project_file_commands.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/json/json_writer.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string json_string(std::string_view text) {
  std::string out;
  write_json_string(out, text);
  return out;
}

mode_t kind_of(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

class SpecialFiles : public files::testing::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    project_ = work("mở.qvt");
    Result<ProjectData> created = create_project_cmd(state_, project_, std::nullopt, std::nullopt);
    ASSERT_TRUE(created.ok()) << created.error();
    fifo_ = work("ống.qvt");
    ASSERT_EQ(::mkfifo(fifo_.c_str(), 0644), 0);
    link_ = work("nối.qvt");
    fs::create_symlink(fifo_, link_);
    // A real project whose journal is a FIFO: SQLite reads a journal it
    // finds beside a database on every open.
    journaled_ = work("nhật ký.qvt");
    {
      AppState other;
      ASSERT_TRUE(create_project_cmd(other, journaled_, std::nullopt, std::nullopt).ok());
    }
    ASSERT_EQ(::mkfifo((journaled_ + "-journal").c_str(), 0644), 0);
    fifos_ = {fifo_, journaled_ + "-journal"};
  }

  // The answer of one call, or a failure when it takes more than a second
  // (the FIFOs are then opened until the call comes back).
  CommandReply timed_call(std::string_view name, const std::string& args) {
    auto answer = std::make_shared<std::promise<CommandReply>>();
    std::future<CommandReply> arrived = answer->get_future();
    std::thread worker([this, name = std::string(name), args, answer]() {
      dispatch_command(state_, name, args,
                       [answer](CommandReply reply) { answer->set_value(std::move(reply)); });
    });
    if (arrived.wait_for(1s) != std::future_status::ready) {
      ADD_FAILURE() << name << " " << args << " took more than a second";
      while (arrived.wait_for(10ms) != std::future_status::ready)
        for (const std::string& fifo : fifos_) {
          const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
          if (fd >= 0) ::close(fd);
        }
    }
    worker.join();
    return arrived.get();
  }

  AppState state_;
  std::string project_, fifo_, link_, journaled_;
  std::vector<std::string> fifos_;  // released when a call hangs
};

std::string refusal(const char* what, const std::string& path, const char* kind) {
  return std::string(what) + " \"" + path + "\" là " + kind +
         ", không phải tệp thông thường, nên không được dùng.";
}

TEST_F(SpecialFiles, EveryPathCommandRefusesAtOnce) {
  constexpr const char* fifo_kind = "một ống dẫn (FIFO)";
  constexpr const char* device_kind = "một thiết bị";
  struct Target {
    std::string path;
    const char* kind;
  };
  const Target targets[] = {{fifo_, fifo_kind}, {link_, fifo_kind}, {"/dev/null", device_kind}};
  struct Case {
    std::string command;
    std::string args;
    std::string answer;
  };
  std::vector<Case> cases;
  for (const Target& t : targets) {
    const std::string p = json_string(t.path);
    const std::string project = refusal("Đường dẫn tệp dự án", t.path, t.kind);
    cases.push_back({"open_project_cmd", "{\"path\":" + p + "}", project});
    cases.push_back({"open_or_create_default_project_cmd", "{\"preferredPath\":" + p + "}", project});
    cases.push_back({"create_project_cmd", "{\"path\":" + p + "}", project});
    cases.push_back({"create_sample_project_cmd", "{\"kind\":\"thcs\",\"customPath\":" + p + "}", project});
    cases.push_back({"backup_project_to_path_cmd", "{\"destPath\":" + p + "}",
                     refusal("Đường dẫn tệp sao lưu", t.path, t.kind)});
    cases.push_back({"merge_project_cmd", "{\"sourcePath\":" + p + "}",
                     refusal("Đường dẫn tệp hợp nhất", t.path, t.kind)});
    // An export needs its extension: a link of that name leads to the target.
    const std::string exported = work("xuất" + std::to_string(cases.size()) + ".xlsx");
    fs::create_symlink(t.path, exported);
    cases.push_back({"write_export_file_cmd", "{\"path\":" + json_string(exported) + ",\"bytes\":[65]}",
                     "Không thể ghi tệp xuất " + exported + ": " + refusal("Tệp", exported, t.kind)});
  }
  const std::string journal = journaled_ + "-journal";
  const std::string side = refusal("Tệp phụ của tệp dự án", journal, fifo_kind);
  cases.push_back({"open_project_cmd", "{\"path\":" + json_string(journaled_) + "}", side});
  cases.push_back(
      {"open_or_create_default_project_cmd", "{\"preferredPath\":" + json_string(journaled_) + "}", side});
  cases.push_back({"merge_project_cmd", "{\"sourcePath\":" + json_string(journaled_) + "}", side});
  // The sample's own file in the data folder, compared before it is replaced.
  const std::string own_sample = (data_dir() / "mau_thcs.qvt").string();
  fs::create_directories(data_dir());
  ASSERT_EQ(::mkfifo(own_sample.c_str(), 0644), 0);
  fifos_.push_back(own_sample);
  cases.push_back({"create_sample_project_cmd", R"({"kind":"thcs"})",
                   refusal("Đường dẫn tệp dự án", own_sample, fifo_kind)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args);
    CommandReply reply = timed_call(c.command, c.args);
    ASSERT_FALSE(reply.ok()) << *reply;
    EXPECT_EQ(reply.error(), c.answer);
  }
  // Every special file is still what it was, and the open project is the
  // one opened at the start.
  EXPECT_EQ(kind_of(fifo_), S_IFIFO);
  EXPECT_TRUE(fs::is_symlink(link_));
  EXPECT_EQ(kind_of(journal), S_IFIFO);
  EXPECT_EQ(kind_of(own_sample), S_IFIFO);
  EXPECT_EQ(kind_of("/dev/null"), S_IFCHR);
  Result<ProjectData> still = get_project_data_cmd(state_);
  ASSERT_TRUE(still.ok()) << still.error();
  EXPECT_EQ(still->file_path, project_);
}

TEST_F(SpecialFiles, ABackupFolderThatIsASpecialFileIsRefused) {
  for (const std::string& dir : {fifo_, link_, std::string("/dev/null")}) {
    SCOPED_TRACE(dir);
    CommandReply reply = timed_call("set_backup_dir_cmd", "{\"dir\":" + json_string(dir) + "}");
    ASSERT_FALSE(reply.ok());
    EXPECT_TRUE(reply.error().starts_with("Không thể truy cập hoặc tạo thư mục sao lưu \"" + dir + "\""))
        << reply.error();
  }
  // The backup-folder setting itself as a FIFO does not hang the reader.
  const fs::path config = root() / "home/.config/Kestrova/backup_config.json";
  fs::create_directories(config.parent_path());
  ASSERT_EQ(::mkfifo(config.c_str(), 0644), 0);
  fifos_.push_back(config.string());
  CommandReply info = timed_call("get_backup_dir_info_cmd", "{}");
  ASSERT_TRUE(info.ok()) << info.error();
  CommandReply backup = timed_call("backup_project_cmd", "{}");
  ASSERT_TRUE(backup.ok()) << backup.error();
  EXPECT_EQ(kind_of(config.string()), S_IFIFO);
}

}  // namespace
}  // namespace kestrova
