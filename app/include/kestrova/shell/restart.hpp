// restart.hpp - restarting the program in place.
//
// The program's own file may be replaced while it runs (by the updater), so
// the path to start again is resolved once at start-up, before anything can
// replace it; /proc/self/exe would afterwards name the old, deleted file.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "kestrova/util/result.hpp"

namespace kestrova::shell {

struct RestartCommand {
  std::string program;            // the file to execute
  std::vector<std::string> argv;  // argv[0] first, as the process got it
};

// The resolved path of the running program ("/proc/self/exe").
Result<std::string> current_program_path();

// What a restart executes: the program resolved at start-up with the
// arguments the process was started with.  A path that the kernel reports
// as " (deleted)" loses that marker.
RestartCommand restart_command(std::string program_path, std::span<const std::string> original_argv);

// Replaces the process image (execv).  Returns only when that failed.
Status execute_restart(const RestartCommand& command);

}  // namespace kestrova::shell
