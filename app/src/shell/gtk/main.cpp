// main.cpp - the desktop program: starts the shell around the shared state.
//
// Start-up order: the shell and its plug-ins (file dialogs and updater need
// nothing set up; process control resolves the program to restart), the
// shared AppState (no project, idle solve slot), the command dispatcher
// behind the script bridge, the application context (configuration,
// embedded interface, policy) built on a thread with an 8 MiB stack, the
// configured window, then the main loop until the window closes.  A shell that cannot start says why on the
// standard error stream and exits with a failure status (101 when the context itself failed); nothing is
// shown in a window.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestrova/files/merge.hpp"
#include "kestrova/shell/app_config.hpp"
#include "kestrova/state/app_state.hpp"
#include "kestrova/state/startup.hpp"
#include "shell.hpp"

namespace {

constexpr const char* kAutomationFlag = "--automation";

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
  if (!program) kestrova::exit_run_failure(program.error());
  shell.restart = kestrova::shell::restart_command(*program, arguments);

  g_set_prgname("kestrova");
  g_set_application_name(std::string(kestrova::shell::app_config().product_name).c_str());
  if (!gtk_init_check(&argc, &argv)) {
    kestrova::exit_run_failure(
        "không mở được màn hình hiển thị (kiểm tra biến DISPLAY hoặc WAYLAND_DISPLAY)");
  }

  // The main thread owns the default main context for the whole run, so
  // work posted from another thread is always queued to it and never runs
  // on that thread, also before the loop starts and after it has ended.
  g_main_context_acquire(g_main_context_default());

  // A merge killed midway leaves its private copy of the other file in the
  // temporary folder; no merge of this process runs yet, so any such copy
  // of an ended process goes now.
  kestrova::files::remove_stale_merge_copies();

  kestrova::AppState state;
  shell.state = &state;
  kestrova::shell::install_command_handler(shell);

  // Built on the context thread; a failure there ends the process with its
  // one-line message and status 101.
  shell.app_context = kestrova::build_on_context_thread<kestrova::shell::AppContext>([] {
    auto context = kestrova::shell::build_app_context(kestrova::shell::app_config(),
                                                      kestrova::shell::embedded_asset_table());
    if (!context) throw std::runtime_error(context.error());
    return std::move(*context);
  });
  kestrova::shell::create_main_window(shell);
  gtk_main();
  stop_background_work(state);
  return shell.exit_code;
}
