// main_window.cpp - the one window and its web view.
//
// The window takes its title and sizes from the application configuration
// and can be maximised and enlarged freely.  Closing it ends the main loop.
// Started with --automation, the web context accepts a WebDriver session
// and hands it this window's view, so the tests drive the real program.
#include <cstdio>
#include <string>

#include "kestrova/json/json_value.hpp"
#include "kestrova/shell/app_config.hpp"
#include "kestrova/shell/navigation.hpp"
#include "shell.hpp"

namespace kestrova::shell {

namespace {

WebKitWebView* view_for_automation(WebKitAutomationSession*, gpointer data) {
  return static_cast<Shell*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  const AppConfig& config = app_config();
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(config.product_name).c_str());
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(std::string(config.version).c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(view_for_automation), data);
}

void on_window_destroyed(GtkWidget*, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  shell.window = nullptr;
  shell.view = nullptr;
  gtk_main_quit();
}

// Context menu entries that reload or navigate away would leave the
// interface; keep only those that act on the page's own content.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  GList* items = webkit_context_menu_get_items(menu);
  for (GList* item = items; item;) {
    GList* next = item->next;
    auto action = webkit_context_menu_item_get_stock_action(static_cast<WebKitContextMenuItem*>(item->data));
    bool keep = action == WEBKIT_CONTEXT_MENU_ACTION_COPY || action == WEBKIT_CONTEXT_MENU_ACTION_CUT ||
                action == WEBKIT_CONTEXT_MENU_ACTION_PASTE ||
                action == WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL ||
                action == WEBKIT_CONTEXT_MENU_ACTION_DELETE;
    if (!keep) webkit_context_menu_remove(menu, static_cast<WebKitContextMenuItem*>(item->data));
    item = next;
  }
  return FALSE;
}

// The view shows the embedded interface and nothing else: the bridge is
// open to whatever page it shows, so a navigation away (a link, a script
// setting location, a new window) is refused.  Outside addresses are
// opened through the program's own link command instead.
//
// The interface is never shown inside a frame, not even one of its own
// pages: the web view does not apply the policy's frame-ancestors to pages
// of a custom scheme, so the document of a frame is refused here.
//
// A refusal leaves the page as it was, which the page could not tell from
// a navigation not judged yet; each one is told to the page as the event
// `navigation-refused` with the address, which nothing shows.
void tell_refused(Shell& shell, const char* uri) {
  JsonValue payload = {{"address", std::string(uri ? uri : "")}};
  send_event(shell, kNavigationRefusedEvent, payload.dump());
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    webkit_policy_decision_ignore(decision);
    tell_refused(shell, webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response)));
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  NavigationVerdict verdict = judge_navigation(uri ? uri : "");
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && verdict == NavigationVerdict::show)
    return FALSE;
  // Another address of the interface would be a dead page: the navigation
  // is turned back, and the interface loaded again if the view has none.
  webkit_policy_decision_ignore(decision);
  if (verdict == NavigationVerdict::return_to_interface) {
    std::fprintf(stderr, "kestrova: navigation to %s turned back to the interface\n", uri);
    const char* current = webkit_web_view_get_uri(view);
    if (!current || judge_navigation(current) != NavigationVerdict::show) {
      webkit_web_view_load_uri(view, kInterfaceEntryUri);
    }
  }
  tell_refused(shell, uri);
  return TRUE;
}

const char* termination_reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "was terminated by the program";
  }
  return "ended for an unknown reason";
}

// The page's process has ended (a crash, the memory limit): the window
// would stay blank while the program runs on.  The back end still holds the
// open project, so the interface is loaded again and takes that project up
// (the query tells it why, and it says so to the planner).  A page that
// ends again and again is not reloaded for ever.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  std::fprintf(stderr, "kestrova: the web process of the interface %s; reloading the interface\n",
               termination_reason_text(reason));
  gint64 now = g_get_monotonic_time();
  if (now - shell.last_page_reload_us < kPageReloadSpacingUs) {
    if (++shell.quick_page_reloads > kQuickPageReloadLimit) {
      std::fprintf(stderr, "kestrova: the interface keeps ending; not reloading it again\n");
      return;
    }
  } else {
    shell.quick_page_reloads = 0;
  }
  shell.last_page_reload_us = now;
  const char* cause = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory" : "crash";
  std::string uri = std::string(kInterfaceEntryUri) + "?recovered=" + cause;
  webkit_web_view_load_uri(view, uri.c_str());
}

// A page that loads again makes no further use of the bytes the old one
// posted ahead of its calls.  Cleared when the load starts and again when
// it commits, after which nothing of the old page can post any more.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_COMMITTED) clear_inbox(shell.bytes_inbox);
}

}  // namespace

void create_main_window(Shell& shell) {
  const AppConfig& config = *shell.app_context.config;
  shell.context = webkit_web_context_get_default();
  register_interface_scheme(shell);
  if (shell.automation) {
    webkit_web_context_set_automation_allowed(shell.context, TRUE);
    g_signal_connect(shell.context, "automation-started", G_CALLBACK(on_automation_started), &shell);
  }

  shell.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shell.context,
                                            "user-content-manager", shell.content_manager,
                                            "is-controlled-by-automation", shell.automation, nullptr));
  g_object_unref(shell.content_manager);  // the view holds it from now on

  WebKitSettings* settings = webkit_web_view_get_settings(shell.view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  g_signal_connect(shell.view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
  g_signal_connect(shell.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &shell);
  g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), &shell);

  shell.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(shell.window);
  gtk_window_set_title(window, std::string(config.window.title).c_str());
  gtk_window_set_default_size(window, config.window.width, config.window.height);
  GdkGeometry limits{};
  limits.min_width = config.window.min_width;
  limits.min_height = config.window.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_role(window, std::string(config.window.label).c_str());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(shell.view));
  g_signal_connect(shell.window, "destroy", G_CALLBACK(on_window_destroyed), &shell);

  install_page_state_probe(shell);
  webkit_web_view_load_uri(shell.view, kInterfaceEntryUri);
  gtk_widget_show_all(shell.window);
  gtk_widget_grab_focus(GTK_WIDGET(shell.view));
}

}  // namespace kestrova::shell
