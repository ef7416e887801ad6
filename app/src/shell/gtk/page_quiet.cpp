// page_quiet.cpp - keeping the page still while a native dialog is open.
//
// A dialog of the shell (open, save, folder, message, print) keeps the
// page's call waiting, so the page shows its busy spinner all the while.
// Every frame of an animation makes the web process paint and composite
// the whole window again (in software on most school machines), which
// cost two to three cores for a spinner nobody can see behind the dialog.
// While any dialog is open, every running animation of the page is
// paused, and those are played again when the last dialog has closed.  A
// print holds the page until its pages are printed.
#include "shell.hpp"

namespace kestrova::shell {

namespace {

// Run in a world of the shell's own, so the page's scripts never see the
// list of what was paused.  Pausing through the animations themselves
// changes no style: the page is not laid out or painted again for it.
constexpr const char* kWorld = "kestrova-shell";
constexpr const char* kPauseScript =
    "globalThis.__held = document.getAnimations().filter((a) => a.playState === 'running');"
    "globalThis.__held.forEach((a) => a.pause());";
constexpr const char* kResumeScript =
    "(globalThis.__held || []).forEach((a) => { if (a.playState === 'paused') a.play(); });"
    "globalThis.__held = null;";

void run_in_shell_world(Shell& shell, const char* script) {
  if (!shell.view) return;
  webkit_web_view_evaluate_javascript(shell.view, script, -1, kWorld, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

void quiet_page_begin(Shell& shell) {
  if (shell.quiet_page_holds++ == 0) run_in_shell_world(shell, kPauseScript);
}

void quiet_page_end(Shell& shell) {
  if (shell.quiet_page_holds == 0 || --shell.quiet_page_holds > 0) return;
  run_in_shell_world(shell, kResumeScript);
}

}  // namespace kestrova::shell
