// processes.cpp - posix_spawnp with argument vectors, the output reader and
// the default opener.

#include "kestrova/platform/processes.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

namespace kestrova::platform {

namespace {

std::vector<char*> c_argv(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

std::string errno_text(int number) { return std::generic_category().message(number); }

// Starts `argv` with standard input and error on /dev/null and standard
// output on `stdout_fd` (or /dev/null when it is -1).
int spawn(const std::vector<std::string>& argv, int stdout_fd, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (stdout_fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args = c_argv(argv);
  const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

int default_opener(const std::vector<std::string>& argv) {
  pid_t pid = 0;
  const int rc = spawn(argv, -1, pid);
  if (rc != 0) return rc;
  // The desktop may keep the handler attached to xdg-open for a while; the
  // command does not wait for it, but its exit is collected.
  std::thread([pid]() {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 0;
}

std::mutex& opener_mutex() {
  static std::mutex mutex;
  return mutex;
}
ShellOpener& current_opener() {
  static ShellOpener opener = default_opener;
  return opener;
}

}  // namespace

Result<std::string> read_program_output(const std::vector<std::string>& argv) {
  if (argv.empty()) return fail("no program");
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(errno_text(errno));
  pid_t pid = 0;
  const int rc = spawn(argv, fds[1], pid);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return fail(errno_text(rc));
  }
  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(errno_text(errno));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail(argv[0] + " failed");
  return output;
}

ShellOpener set_shell_opener(ShellOpener opener) {
  std::lock_guard<std::mutex> lock(opener_mutex());
  ShellOpener previous = std::move(current_opener());
  current_opener() = opener ? std::move(opener) : ShellOpener(default_opener);
  return previous;
}

Status shell_open(const std::string& target) {
  ShellOpener opener;
  {
    std::lock_guard<std::mutex> lock(opener_mutex());
    opener = current_opener();
  }
  const int code = opener({"xdg-open", target});
  if (code != 0)
    return fail("Không thể mở tệp/thư mục " + target + " (xdg-open mã " + std::to_string(code) + ").");
  return {};
}

}  // namespace kestrova::platform
