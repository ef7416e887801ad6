// Shared fixture of the command tests: a project file in a temporary folder
// installed in an AppState as the open project, and calls through the real
// dispatcher, answered as the interface receives them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "db_test_util.hpp"
#include "kestrova/db/database.hpp"
#include "kestrova/db/migrations.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/json/read_text.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova::testing {

// Runs one call as the window would and returns its answer.
inline CommandReply call(AppState& state, std::string_view name, std::string_view args_json) {
  CommandReply answer = fail("no answer");
  dispatch_command(state, name, args_json, [&](CommandReply reply) { answer = std::move(reply); });
  return answer;
}

// The answer read back as the project the interface would keep.
inline ProjectData project_of(const CommandReply& reply) {
  EXPECT_TRUE(reply.ok()) << reply.error();
  if (!reply.ok()) return ProjectData{};
  Result<ProjectData> data = read_json_text<ProjectData>(*reply);
  EXPECT_TRUE(data.ok()) << data.error();
  return data.ok() ? std::move(data).value() : ProjectData{};
}

// A fresh project file, open in `state` as if the planner had opened it.
class OpenProjectFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("kestrova-commands-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / "truong.qvt").string();
    Result<db::Database> db = db::Database::open(path_);
    ASSERT_TRUE(db.ok()) << db.error();
    // The tests need a real file, not its durability: without syncing, a
    // test costs milliseconds instead of a second on a busy disk.
    ASSERT_TRUE(db->execute_batch("PRAGMA synchronous = OFF").ok());
    Status schema = db::init_project_schema(*db);
    ASSERT_TRUE(schema.ok()) << schema.error();
    **state_.connection.lock() = std::move(db).value();
    **state_.current_path.lock() = path_;
  }

  void TearDown() override {
    **state_.connection.lock() = std::nullopt;
    std::filesystem::remove_all(folder_);
  }

  CommandReply run(std::string_view name, std::string_view args_json) {
    return call(state_, name, args_json);
  }

  // Runs the call and expects the reloaded project.
  ProjectData edit(std::string_view name, std::string_view args_json) {
    CommandReply reply = run(name, args_json);
    EXPECT_TRUE(reply.ok()) << name << ": " << reply.error();
    return project_of(reply);
  }

  db::Database& db() { return *state_.connection.lock()->get(); }
  void exec(const std::string& sql) { db::testing::exec(db(), sql); }
  std::string one(const std::string& sql) { return db::testing::one(db(), sql); }
  std::vector<std::string> rows(const std::string& sql) { return db::testing::rows(db(), sql); }

  AppState state_;
  std::filesystem::path folder_;
  std::string path_;
};

}  // namespace kestrova::testing
