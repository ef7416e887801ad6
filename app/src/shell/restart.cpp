// restart.cpp - starting the program again in place of the running one.
#include "kestrova/shell/restart.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kestrova::shell {

// Finds the running program's file, builds the command that starts it again and replaces the
// process with it. The process keeps its id through execute_restart, which returns only when the
// exec failed.
Result<std::string> current_program_path() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fail("không xác định được tệp chương trình đang chạy: " + error.message());
  return path.string();
}

RestartCommand restart_command(std::string program_path, std::span<const std::string> original_argv) {
  // Linux appends this to the link once the running file was unlinked or replaced by a rename.
  // Without the cut, a restart after an update would look for "/opt/app (deleted)" instead of the
  // new "/opt/app".
  constexpr std::string_view kDeleted = " (deleted)";
  if (program_path.size() > kDeleted.size() && program_path.ends_with(kDeleted)) {
    program_path.resize(program_path.size() - kDeleted.size());
  }
  RestartCommand command;
  command.argv.assign(original_argv.begin(), original_argv.end());
  // A program expects its name in argv[0]. This has to come before program_path is moved from.
  if (command.argv.empty()) command.argv.push_back(program_path);
  command.program = std::move(program_path);
  return command;
}

Status execute_restart(const RestartCommand& command) {
  std::vector<char*> argv;
  argv.reserve(command.argv.size() + 1);
  // The pointers borrow the command's strings; execv takes non-const pointers but does not write
  // through them.
  for (const std::string& argument : command.argv) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(command.program.c_str(), argv.data());
  return fail("không khởi động lại được chương trình: " + std::string(std::strerror(errno)));
}

}  // namespace kestrova::shell
