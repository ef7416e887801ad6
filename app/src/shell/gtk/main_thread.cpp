// main_thread.cpp - handing work to the GTK main thread.
#include "shell.hpp"

namespace kestrova::shell {

namespace {

gboolean run_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void free_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void post_to_main(std::function<void()> task) {
  // g_main_context_invoke runs the task directly when the caller already
  // owns the main context (the main thread inside the loop) and otherwise
  // adds an idle source; it never waits for the main thread.
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_task,
                             new std::function<void()>(std::move(task)), free_task);
}

}  // namespace kestrova::shell
