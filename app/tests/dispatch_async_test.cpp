// Tests of the asynchronous commands: they answer from a task, after
// dispatch_command has returned, argument errors included.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova {
namespace {

struct AsyncAnswer {
  CommandReply reply = fail("no answer");
  bool dispatch_had_returned = false;
  std::thread::id thread;
};

// The responder waits until the test has seen dispatch_command return.  A
// command answered within the call would keep dispatch_command from
// returning, so the responder gives up after a while instead of hanging
// the test, and records that the gate was still closed.
AsyncAnswer dispatch_and_wait(AppState& state, std::string_view name, std::string_view args) {
  std::promise<void> returned;
  std::shared_future<void> gate = returned.get_future().share();
  std::promise<AsyncAnswer> answered;
  std::future<AsyncAnswer> answer = answered.get_future();
  dispatch_command(state, name, args, [gate, &answered](CommandReply reply) {
    AsyncAnswer seen;
    seen.dispatch_had_returned = gate.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    seen.thread = std::this_thread::get_id();
    seen.reply = std::move(reply);
    answered.set_value(std::move(seen));
  });
  returned.set_value();
  return answer.get();
}

TEST(AsynchronousCommands, AnswerAfterDispatchReturnedOnAWorker) {
  AppState state;
  struct Case {
    std::string_view name;
    std::string_view args;
    std::string_view error;
  };
  const std::vector<Case> cases = {
      {"send_zalo_batch_cmd", R"({"payload":{"accessToken":"t","items":[]}})",
       "Danh sách người nhận Zalo OA trống (cần điền Zalo User ID ở danh sách giáo viên)."},
      {"deploy_netlify_site_cmd", R"({"payload":{"apiToken":"t","siteId":"a/b","indexHtml":"<p>"}})",
       "Netlify Site ID không hợp lệ (chỉ chấp nhận chữ cái, chữ số, '.', '_', '-' và không chứa '..')."},
      // The argument error too comes from within the task.
      {"send_email_batch_cmd", "{}",
       "invalid args `payload` for command `send_email_batch_cmd`: command send_email_batch_cmd missing "
       "required "
       "key payload"},
      {"start_background_solve_cmd", R"({"autoSave":true})",
       "invalid args `config` for command `start_background_solve_cmd`: command start_background_solve_cmd "
       "missing required key config"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    AsyncAnswer answer = dispatch_and_wait(state, c.name, c.args);
    EXPECT_TRUE(answer.dispatch_had_returned);
    EXPECT_NE(answer.thread, std::this_thread::get_id());
    ASSERT_FALSE(answer.reply.ok());
    EXPECT_EQ(answer.reply.error(), c.error);
  }
}

TEST(AsynchronousCommands, SynchronousOnesAnswerWithinTheCall) {
  AppState state;
  bool answered = false;
  std::thread::id thread;
  dispatch_command(state, "cancel_background_solve_cmd", "{}", [&](CommandReply reply) {
    answered = reply.ok();
    thread = std::this_thread::get_id();
  });
  EXPECT_TRUE(answered);
  EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST(AsynchronousCommands, WaitIdleCoversEveryPendingTask) {
  AppState state;
  std::atomic<int> answers{0};
  for (int i = 0; i < 20; ++i)
    dispatch_command(state, "send_zalo_batch_cmd", "{}", [&answers](CommandReply) { ++answers; });
  state.tasks().wait_idle();
  EXPECT_EQ(answers.load(), 20);
}

}  // namespace
}  // namespace kestrova
