// Tests of get_recent_files_meta_cmd: one record per path, in order, with
// the file's local modification time or an empty text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova {
namespace {

// Waits for the single answer and returns it. The responder refers to the local promise, which
// stays alive because get() blocks until the value is there.
CommandReply call(AppState& state, std::string_view name, std::string_view args) {
  std::promise<CommandReply> answer;
  std::future<CommandReply> arrived = answer.get_future();
  dispatch_command(state, name, args, [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
  return arrived.get();
}

// Gives each test its own empty folder, so no file left by another test can turn a missing path
// into an existing one.
class RecentFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart, and the random number
    // separates the folders made within one process.
    folder_ = std::filesystem::temp_directory_path() /
              ("kestrova-recent-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A file whose modification time is 7 March 2026, 08:05 local time.
  std::string make_file(const std::string& name) {
    std::string path = (folder_ / name).string();
    // The stream is a temporary and closes at the end of this statement. The write must be
    // finished before utime below, or it would overwrite the time set there.
    std::ofstream(path) << "x";
    std::tm local{};
    // tm counts years from 1900 and months from 0, so these are 126 for 2026 and 2 for March.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 8;
    local.tm_min = 5;
    // A negative value lets mktime find out whether summer time applies on that day.
    local.tm_isdst = -1;
    // Reads the fields as local time. The command reports local time too, so the expected text
    // 07/03/2026 08:05 does not depend on the machine's time zone.
    time_t when = std::mktime(&local);
    struct utimbuf times {
      when, when
    };
    EXPECT_EQ(::utime(path.c_str(), &times), 0);
    return path;
  }

  std::filesystem::path folder_;
};

// The missing path is asked for twice, around the present one. Three records must come back,
// neither merged nor sorted.
TEST_F(RecentFiles, OneRecordPerPathInOrderWithDuplicates) {
  AppState state;
  std::string present = make_file("Trường \"A\".qvt");
  std::string missing = (folder_ / "missing.qvt").string();
  // to_json_text escapes the quotes in the file name, which pasted raw would end the JSON string
  // early.
  std::string args = "{\"paths\":[" + to_json_text(missing) + "," + to_json_text(present) + "," +
                     to_json_text(missing) + "]}";
  CommandReply reply = call(state, "get_recent_files_meta_cmd", args);
  ASSERT_TRUE(reply.ok()) << reply.error();
  std::string expected =
      "[{\"filePath\":" + to_json_text(missing) + ",\"modifiedAt\":\"\",\"exists\":false}," +
      "{\"filePath\":" + to_json_text(present) + ",\"modifiedAt\":\"07/03/2026 08:05\",\"exists\":true}," +
      "{\"filePath\":" + to_json_text(missing) + ",\"modifiedAt\":\"\",\"exists\":false}]";
  EXPECT_EQ(*reply, expected);
}

// A folder's modification time is not set here, so the answer is searched for fixed pieces instead
// of compared whole.
TEST_F(RecentFiles, FoldersCountAndPathsAreTakenAsGiven) {
  AppState state;
  std::string folder = folder_.string();
  std::string args = "{\"paths\":[" + to_json_text(folder) + "," + to_json_text(" " + folder) + "]}";
  CommandReply reply = call(state, "get_recent_files_meta_cmd", args);
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_NE(reply->find("{\"filePath\":" + to_json_text(folder) + ",\"modifiedAt\":\""), std::string::npos);
  EXPECT_NE(reply->find(",\"exists\":true}"), std::string::npos);
  // With a space in front the path no longer starts with a slash and means a relative name that
  // does not exist. A command that trimmed its input would report true here.
  EXPECT_NE(
      reply->find("{\"filePath\":" + to_json_text(" " + folder) + ",\"modifiedAt\":\"\",\"exists\":false}"),
      std::string::npos);
}

// An empty list is a valid request with an empty answer, while null is not taken for one. In the
// mixed list "a" is accepted and 1 is refused, and the error names the argument, not the position
// in the list.
TEST_F(RecentFiles, EmptyListAndBadArguments) {
  AppState state;
  CommandReply empty = call(state, "get_recent_files_meta_cmd", "{\"paths\":[]}");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(*empty, "[]");
  CommandReply null_paths = call(state, "get_recent_files_meta_cmd", "{\"paths\":null}");
  ASSERT_FALSE(null_paths.ok());
  EXPECT_EQ(null_paths.error(),
            "invalid args `paths` for command `get_recent_files_meta_cmd`: invalid type: null, expected a "
            "sequence");
  CommandReply number = call(state, "get_recent_files_meta_cmd", "{\"paths\":[\"a\",1]}");
  ASSERT_FALSE(number.ok());
  EXPECT_EQ(
      number.error(),
      "invalid args `paths` for command `get_recent_files_meta_cmd`: invalid type: integer `1`, expected a "
      "string");
}

}  // namespace
}  // namespace kestrova
