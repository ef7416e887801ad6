// Tests of the start-up steps outside the window: the context thread and
// the failure exits.
#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <string>

#include "kestrova/state/startup.hpp"

namespace kestrova {
namespace {

// Reads the stack size from the calling thread's own attributes, so it has to run inside the
// thread being measured. When the attributes can't be read it returns 0, which makes the size
// check in the test fail instead of passing unmeasured.
size_t current_stack_bytes() {
  pthread_attr_t attributes;
  size_t bytes = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  pthread_attr_getstacksize(&attributes, &bytes);
  pthread_attr_destroy(&attributes);
  return bytes;
}

TEST(Startup, BuildsTheContextOnAThreadWithAnEightMebibyteStack) {
  pthread_t caller = pthread_self();
  size_t stack = 0;
  bool other_thread = false;
  std::string context = build_on_context_thread<std::string>([&] {
    stack = current_stack_bytes();
    // pthread_t is opaque, so the two ids are compared with pthread_equal rather than ==.
    other_thread = !pthread_equal(caller, pthread_self());
    return std::string("context");
  });
  EXPECT_EQ(context, "context");
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack, kContextThreadStackBytes);
}

TEST(StartupDeathTest, AFailingContextExitsWithStatus101) {
  // The threadsafe style runs the test program anew for the child, so the child does not inherit a
  // fork of a process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run_on_context_thread([] { throw std::runtime_error("bad window description"); }),
              ::testing::ExitedWithCode(101),
              "^the generated application context failed during its creation: bad window description\n$");
}

// The message stays on one line whatever the failure's description holds.
TEST(StartupDeathTest, AFailureSpanningLinesIsWrittenOnOneLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each line-break character becomes one space: the \n inside gives one, the closing \r\n gives
  // the two before the final newline.
  EXPECT_EXIT(run_on_context_thread([] { throw std::runtime_error("bad window\ndescription\r\n"); }),
              ::testing::ExitedWithCode(101),
              "^the generated application context failed during its creation: bad window description  \n$");
  EXPECT_EXIT(exit_run_failure("no\ndisplay"), ::testing::ExitedWithCode(1),
              "^error while running Kestrova: no display\n$");
}

TEST(StartupDeathTest, ARunFailureNamesTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exit_run_failure("no display"), ::testing::ExitedWithCode(1),
              "^error while running Kestrova: no display\n$");
}

}  // namespace
}  // namespace kestrova
