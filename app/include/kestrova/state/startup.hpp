// startup.hpp - the steps of start-up that do not depend on the window.
//
// The shell's run() creates the one AppState, installs dispatch_command as
// its handler of named commands, builds the application context on a thread
// of its own and then runs the event loop.  The context is large, so it is
// built on a thread with an 8 MiB stack instead of relying on the main
// thread's default stack.  The three start-up failures end the process with
// their fixed message on the standard error stream; none is shown in a
// window.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace kestrova {

inline constexpr size_t kContextThreadStackBytes = size_t{8} * 1024 * 1024;

// Runs `build` on a new thread with an 8 MiB stack and waits for it.
//  - The thread cannot be created: "unable to create thread with 8MiB
//    stack: {system error}", exit status 1.
//  - `build` ends abnormally: one line saying that the generated
//    application context failed during its creation, exit status 101.
void run_on_context_thread(const std::function<void()>& build);

template <class T>
T build_on_context_thread(const std::function<T()>& build) {
  std::optional<T> built;
  run_on_context_thread([&] { built.emplace(build()); });
  return std::move(*built);
}

// Building the application or running its event loop failed: "error while
// running Kestrova: {description}", exit status 1.
[[noreturn]] void exit_run_failure(std::string_view description);

}  // namespace kestrova
