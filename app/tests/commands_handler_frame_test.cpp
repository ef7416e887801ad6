// commands_handler_frame_test.cpp - the frame every handler runs in: the
// order of its checks, its texts, when it writes the audit row and reloads.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "db_test_util.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/project_file_commands.hpp"

namespace kestrova {
namespace {

using db::testing::one;
using db::testing::open_project;

// Puts a fresh test project and a path into the shared state, which the tests then pass through
// the handler wrappers. Work runs only with a connection present; an edit that succeeds gets an
// audit row and a reload, and one that fails returns its own text. Connection and path sit behind
// separate locks, and the tests set them independently to show which one decides.
void open_in(AppState& state, std::optional<std::string> path) {
  **state.connection.lock() = open_project();
  **state.current_path.lock() = std::move(path);
}

// Takes the connection lock for the length of the query, so it must not be called from inside a
// handler's work. The count comes back as text.
std::string audit_count(AppState& state) {
  return one(*state.connection.lock()->get(), "SELECT count(*) FROM audit_logs");
}

TEST(HandlerFrame, RefusesEveryKindOfWorkWithoutAnOpenProject) {
  AppState state;
  bool ran = false;
  // Generic over its argument because the wrappers pass different types, such as a bare database
  // or an open project. The flag proves that the work was never called.
  auto work = [&](auto&) {
    ran = true;
    return ok_status();
  };
  EXPECT_EQ(with_connection(state, work).error(), kNoProjectOpenText);
  EXPECT_EQ(with_open_project(state, work).error(), kNoProjectOpenText);
  EXPECT_EQ(edit_project(state, work).error(), kNoProjectOpenText);
  EXPECT_EQ(get_project_data_cmd(state).error(), kNoProjectOpenText);
  EXPECT_FALSE(ran);
}

TEST(HandlerFrame, NoProjectIsDecidedByTheConnectionNotThePath) {
  AppState state;
  **state.current_path.lock() = std::string("/tmp/x.qvt");
  EXPECT_EQ(get_project_data_cmd(state).error(), kNoProjectOpenText);

  AppState open_without_path;
  // A connection without a path still counts as an open project; the reload then reports an empty
  // file path.
  open_in(open_without_path, std::nullopt);
  Result<ProjectData> data = get_project_data_cmd(open_without_path);
  ASSERT_TRUE(data.ok()) << data.error();
  EXPECT_EQ(data->file_path, "");
}

TEST(HandlerFrame, ReloadsWithThePathAndWritesTheAuditRowAfterTheChange) {
  AppState state;
  open_in(state, "/data/truong.qvt");
  Result<ProjectData> data = edit_project(state, [](OpenProject& project) -> Result<AuditEntry> {
    KESTROVA_TRY(project.db.execute_batch("UPDATE app_meta SET value = 'x' WHERE key = 'none'"));
    return AuditEntry{"clear_all", "rooms", "Đã xóa toàn bộ phòng học.", "{}"};
  });
  ASSERT_TRUE(data.ok()) << data.error();
  EXPECT_EQ(data->file_path, "/data/truong.qvt");
  // The new row is already in the returned data, so the audit insert must come before the reload.
  ASSERT_EQ(data->audit_logs.size(), 1u);
  EXPECT_EQ(data->audit_logs[0].action, "clear_all");
  EXPECT_EQ(data->audit_logs[0].entity_type, "rooms");
  EXPECT_EQ(data->audit_logs[0].summary, "Đã xóa toàn bộ phòng học.");
}

TEST(HandlerFrame, AFailedChangeAnswersItsTextWithoutAuditOrReload) {
  AppState state;
  open_in(state, "/p.qvt");
  // The work fails before giving an audit entry, so its text comes back unchanged and no row is
  // written.
  Result<ProjectData> data = edit_project(
      state, [](OpenProject&) -> Result<AuditEntry> { return fail("Không tìm thấy phòng #9 để cập nhật."); });
  EXPECT_EQ(data.error(), "Không tìm thấy phòng #9 để cập nhật.");
  EXPECT_EQ(audit_count(state), "0");
}

TEST(HandlerFrame, AFailedAuditInsertStillAnswersTheReloadedProject) {
  AppState state;
  open_in(state, "/p.qvt");
  // The trigger is created inside the work, so it is in place when the frame inserts the audit row
  // afterwards. That failure is swallowed: the reply is ok with an empty log, and the probe row
  // stays.
  Result<ProjectData> data = edit_project(state, [](OpenProject& project) -> Result<AuditEntry> {
    // The audit insert fails from here on; the change itself stands.
    KESTROVA_TRY(project.db.execute_batch(
        "CREATE TRIGGER refuse_audit BEFORE INSERT ON audit_logs BEGIN SELECT RAISE(ABORT, 'no'); END;"
        "INSERT INTO app_meta (key, value) VALUES ('probe', '1')"));
    return AuditEntry{"delete_batch", "rooms", "x", "{}"};
  });
  ASSERT_TRUE(data.ok()) << data.error();
  EXPECT_TRUE(data->audit_logs.empty());
  EXPECT_EQ(one(*state.connection.lock()->get(), "SELECT value FROM app_meta WHERE key = 'probe'"), "1");
}

TEST(HandlerFrame, AnExceptionPoisonsTheLocksItHeldForEveryLaterHandler) {
  AppState state;
  open_in(state, "/p.qvt");
  // The exception passes through the frame to the caller, and the locks held at that moment stay
  // marked. Later handlers then answer with the poisoned-lock text although the project is still
  // there.
  EXPECT_THROW((void)edit_project(state, [](OpenProject&) -> Status { throw std::runtime_error("boom"); }),
               std::runtime_error);
  EXPECT_EQ(get_project_data_cmd(state).error(), kPoisonedLockText);
  EXPECT_EQ(with_connection(state, [](db::Database&) { return ok_status(); }).error(), kPoisonedLockText);
}

TEST(HandlerFrame, ATransactionKeepsAllOrNothingOfItsStatements) {
  AppState state;
  open_in(state, "/p.qvt");
  Status failed = with_connection(state, [](db::Database& db) {
    return in_transaction(db, [&]() -> Status {
      // This insert succeeds and is undone only because the block then returns a failure.
      KESTROVA_TRY(db.execute_batch("INSERT INTO app_meta (key, value) VALUES ('a', '1')"));
      return fail("dừng giữa chừng");
    });
  });
  EXPECT_EQ(failed.error(), "dừng giữa chừng");
  Status done = with_connection(state, [](db::Database& db) {
    return in_transaction(db, [&]() -> Status {
      return db.execute_batch("INSERT INTO app_meta (key, value) VALUES ('b', '2')");
    });
  });
  ASSERT_TRUE(done.ok()) << done.error();
  db::Database& db = *state.connection.lock()->get();
  // One of the two keys remains: 'a' was rolled back with its failed block, 'b' was committed.
  EXPECT_EQ(one(db, "SELECT count(*) FROM app_meta WHERE key IN ('a', 'b')"), "1");
  EXPECT_FALSE(db.in_transaction());
}

}  // namespace
}  // namespace kestrova
