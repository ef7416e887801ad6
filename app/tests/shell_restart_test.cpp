// Restart: the program path resolved at start-up with the original
// arguments, and a failed exec reported instead of ending the process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kestrova/shell/restart.hpp"

namespace kestrova::shell {
namespace {

TEST(ShellRestart, KeepsTheProgramAndItsArguments) {
  const std::vector<std::string> argv = {"kestrova", "--automation"};
  RestartCommand command = restart_command("/opt/kestrova/bin/kestrova", argv);
  EXPECT_EQ(command.program, "/opt/kestrova/bin/kestrova");
  EXPECT_EQ(command.argv, argv);
}

// Linux appends " (deleted)" to the /proc/self/exe link once the running file has been replaced,
// as an update does. The suffix must go, or the restart would look for a file of that name.
TEST(ShellRestart, AReplacedProgramIsStartedFromItsPathNotTheDeletedFile) {
  RestartCommand command =
      restart_command("/opt/kestrova/bin/kestrova (deleted)", std::vector<std::string>{"k"});
  EXPECT_EQ(command.program, "/opt/kestrova/bin/kestrova");
}

// An empty argument list still yields an argv of one entry, the program path.
TEST(ShellRestart, WithoutArgumentsTheProgramIsArgvZero) {
  RestartCommand command = restart_command("/usr/bin/kestrova", {});
  EXPECT_EQ(command.argv, std::vector<std::string>{"/usr/bin/kestrova"});
}

// The check depends on the test binary having app_tests in its path.
TEST(ShellRestart, CurrentProgramIsThisTestBinary) {
  auto path = current_program_path();
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_NE(path->find("app_tests"), std::string::npos) << *path;
}

// A successful exec never returns, so it runs in a forked child. The shell takes the second "sh"
// as $0 and a and b as $1 and $2, so "exit $#" gives 2, while a failed exec gives 99.
TEST(ShellRestart, ExecReplacesTheProcessWithTheSameArguments) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only returns when the exec failed.
    (void)execute_restart(
        restart_command("/bin/sh", std::vector<std::string>{"sh", "-c", "exit $#", "sh", "a", "b"}));
    ::_exit(99);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);  // two arguments after $0 reached the new image
}

// No fork is needed, because a failed exec returns to the caller.
TEST(ShellRestart, AFailedExecIsReported) {
  Status restarted = execute_restart(restart_command("/nonexistent/kestrova", std::vector<std::string>{"k"}));
  ASSERT_FALSE(restarted.ok());
  EXPECT_EQ(restarted.error(), "không khởi động lại được chương trình: No such file or directory");
}

}  // namespace
}  // namespace kestrova::shell
