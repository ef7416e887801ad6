// Tests of AppState: its initial values, the poisoned mark of its locks,
// the background-solve slot and the blocking pool.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova {
namespace {

CommandReply call(AppState& state, std::string_view name, std::string_view args) {
  std::promise<CommandReply> answer;
  std::future<CommandReply> arrived = answer.get_future();
  dispatch_command(state, name, args, [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
  return arrived.get();
}

// Ends the scope abnormally while holding the lock, as a failing handler
// would.
template <class T>
void fail_while_holding(Guarded<T>& guarded) {
  try {
    auto guard = guarded.lock();
    ASSERT_TRUE(guard.ok());
    throw std::runtime_error("failure inside");
  } catch (const std::runtime_error&) {
  }
}

TEST(AppState, StartsWithNoProjectAndAnIdleSlot) {
  AppState state;
  auto connection = state.connection.lock();
  ASSERT_TRUE(connection.ok());
  EXPECT_FALSE(connection->get().has_value());
  auto path = state.current_path.lock();
  ASSERT_TRUE(path.ok());
  EXPECT_FALSE(path->get().has_value());
  auto slot = state.background_solve.lock();
  ASSERT_TRUE(slot.ok());
  EXPECT_EQ(slot->get().generation, 0u);
  ASSERT_NE(slot->get().cancel_flag, nullptr);
  EXPECT_FALSE(slot->get().cancel_flag->load());
}

TEST(GuardedLock, UnwindingPoisonsAndTheMarkStays) {
  Guarded<int> value(5);
  fail_while_holding(value);
  EXPECT_TRUE(value.is_poisoned());
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto again = value.lock();
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "poisoned lock: another task failed inside");
  }
}

TEST(GuardedLock, OrdinaryEndsAndCaughtFailuresDoNotPoison) {
  Guarded<int> value(5);
  {
    auto guard = value.lock();
    ASSERT_TRUE(guard.ok());
    guard->get() = 6;
  }
  // A failure thrown and caught while the lock is held, the holder going on
  // normally, is no abnormal end of the holder.
  {
    auto guard = value.lock();
    ASSERT_TRUE(guard.ok());
    try {
      throw std::runtime_error("handled");
    } catch (const std::runtime_error&) {
    }
  }
  // A lock taken inside a catch block and released normally.
  try {
    throw std::runtime_error("outer");
  } catch (const std::runtime_error&) {
    auto guard = value.lock();
    ASSERT_TRUE(guard.ok());
  }
  EXPECT_FALSE(value.is_poisoned());
  auto guard = value.lock();
  ASSERT_TRUE(guard.ok());
  EXPECT_EQ(guard->get(), 6);
}

TEST(GuardedLock, ReleasedWhenPoisonedSoOthersDoNotWait) {
  Guarded<int> value(1);
  fail_while_holding(value);
  auto first = value.lock();
  ASSERT_FALSE(first.ok());
  // A second taker on another thread gets the text too, instead of waiting.
  std::future<bool> other = std::async(std::launch::async, [&] { return value.lock().ok(); });
  EXPECT_FALSE(other.get());
}

TEST(BackgroundSolveCancel, RaisesTheFlagOnlyAndNeedsNoProject) {
  AppState state;
  CancelFlag flag;
  {
    auto slot = state.background_solve.lock();
    ASSERT_TRUE(slot.ok());
    flag = slot->get().cancel_flag;
  }
  CommandReply reply = call(state, "cancel_background_solve_cmd", "{\"ignored\":true}");
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(*reply, "null");
  EXPECT_TRUE(flag->load());
  auto slot = state.background_solve.lock();
  ASSERT_TRUE(slot.ok());
  EXPECT_EQ(slot->get().generation, 0u);
  EXPECT_EQ(slot->get().cancel_flag, flag);
}

TEST(BackgroundSolveCancel, PoisonedSlotGivesTheFixedText) {
  AppState state;
  fail_while_holding(state.background_solve);
  CommandReply reply = call(state, "cancel_background_solve_cmd", "{}");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "poisoned lock: another task failed inside");
  EXPECT_FALSE(state.connection.is_poisoned());
}

TEST(BlockingPool, GivesTheValueOrTheFailureText) {
  AppState state;
  Result<int> value = run_blocking<int>(state.tasks(), [] { return 42; });
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(*value, 42);
  Result<int> failed =
      run_blocking<int>(state.tasks(), []() -> int { throw std::runtime_error("worker died"); });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "worker died");
}

}  // namespace
}  // namespace kestrova
