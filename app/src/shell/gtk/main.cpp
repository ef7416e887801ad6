// main.cpp - the desktop program: starts the shell around the shared state.
//
// Start-up order: the shared AppState (no project, idle solve slot), the
// command dispatcher behind the script bridge, the configured window with
// the embedded interface, then the main loop until the window closes.  A
// shell that cannot start says why on the standard error stream and exits
// with a failure status; nothing is shown in a window.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kestrova/shell/app_config.hpp"
#include "kestrova/state/app_state.hpp"
#include "shell.hpp"

namespace {

constexpr const char* kAutomationFlag = "--automation";

int report_failure(const std::string& reason) {
  std::fprintf(stderr, "error while running Kestrova: %s\n", reason.c_str());
  return 1;
}

void stop_background_work(kestrova::AppState& state) {
  // A background solve still running would keep the process alive while
  // the state is torn down; it is told to stop and its answer is dropped.
  state.set_event_sink({});
  auto slot = state.background_solve.lock();
  if (slot) (*slot)->cancel_flag->store(true);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  kestrova::shell::Shell shell;
  for (const std::string& argument : arguments) {
    if (argument == kAutomationFlag) shell.automation = true;
  }

  // Resolved now: once the updater replaces the program's file the link
  // would name the deleted one.
  auto program = kestrova::shell::current_program_path();
  if (!program) return report_failure(program.error());
  shell.restart = kestrova::shell::restart_command(*program, arguments);

  g_set_prgname("kestrova");
  g_set_application_name(std::string(kestrova::shell::app_config().product_name).c_str());
  if (!gtk_init_check(&argc, &argv)) {
    return report_failure("không mở được màn hình hiển thị (kiểm tra biến DISPLAY hoặc WAYLAND_DISPLAY)");
  }

  // The main thread owns the default main context for the whole run, so
  // work posted from another thread is always queued to it and never runs
  // on that thread, also before the loop starts and after it has ended.
  g_main_context_acquire(g_main_context_default());

  kestrova::AppState state;
  shell.state = &state;
  kestrova::shell::create_main_window(shell);
  gtk_main();
  stop_background_work(state);
  return shell.exit_code;
}
