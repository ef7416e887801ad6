// page_state_probe.cpp - what the page shows, for tests that lose the driver.
//
// When the page's process ends, the WebDriver session that drove it ends
// with it, while the program reloads the page and runs on.  A shell
// started with --automation therefore looks for the file
// $HOME/kestrova-page-state.request twice a second; when a test has made
// it, the shell removes it and writes what its page shows now into
// $HOME/kestrova-page-state.json (address, page, the notices, the class
// count of the dashboard) and a picture of the window into
// $HOME/kestrova-page-state.png, so such a test can see the interface
// come back.  (Not a signal: the script engine of the window process
// suspends its threads with SIGUSR1 and must keep that signal.)  A normal
// start installs nothing.
#include <cstdio>
#include <string>

#include "shell.hpp"

namespace kestrova::shell {

namespace {

constexpr const char* kPageStateScript = R"js(JSON.stringify({
  href: location.href,
  page: document.querySelector("[data-page]")?.dataset.page ?? null,
  notices: [...document.querySelectorAll("[data-notice]")].map((n) => n.textContent),
  classes: document.querySelector('[data-counter="classes"] p:nth-child(2)')?.textContent ?? null,
}))js";

std::string state_path(const char* extension) {
  return std::string(g_get_home_dir()) + "/kestrova-page-state." + extension;
}

// Written beside and renamed, so a reader never sees half a file.
void write_whole(const std::string& path, const std::string& text) {
  std::string temporary = path + ".tmp";
  if (!g_file_set_contents(temporary.c_str(), text.data(), static_cast<gssize>(text.size()), nullptr)) return;
  std::rename(temporary.c_str(), path.c_str());
}

void on_snapshot(GObject* view, GAsyncResult* result, gpointer) {
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (!surface) return;
  std::string path = state_path("png");
  std::string temporary = path + ".tmp";
  if (cairo_surface_write_to_png(surface, temporary.c_str()) == CAIRO_STATUS_SUCCESS) {
    std::rename(temporary.c_str(), path.c_str());
  }
  cairo_surface_destroy(surface);
}

void on_state(GObject* view, GAsyncResult* result, gpointer) {
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (!value) return;
  char* text = jsc_value_to_string(value);
  if (text) write_whole(state_path("json"), text);
  g_free(text);
  g_object_unref(value);
}

constexpr guint kRequestPollMs = 500;

gboolean on_probe_poll(gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  std::string request = state_path("request");
  if (!shell.view || !g_file_test(request.c_str(), G_FILE_TEST_EXISTS)) return G_SOURCE_CONTINUE;
  std::remove(request.c_str());
  webkit_web_view_evaluate_javascript(shell.view, kPageStateScript, -1, nullptr, nullptr, nullptr, on_state,
                                      nullptr);
  webkit_web_view_get_snapshot(shell.view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                               nullptr, on_snapshot, nullptr);
  return G_SOURCE_CONTINUE;
}

}  // namespace

void install_page_state_probe(Shell& shell) {
  if (!shell.automation) return;
  g_timeout_add(kRequestPollMs, on_probe_poll, &shell);
}

}  // namespace kestrova::shell
