// main_window.cpp - the one window and its web view.
//
// The window takes its title and sizes from the application configuration
// and can be maximised and enlarged freely.  Closing it ends the main loop.
// Started with --automation, the web context accepts a WebDriver session
// and hands it this window's view, so the tests drive the real program.
#include <cstdio>
#include <string>

#include "kestrova/shell/app_config.hpp"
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
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && is_interface_uri(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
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
  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);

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

  webkit_web_view_load_uri(shell.view, kInterfaceEntryUri);
  gtk_widget_show_all(shell.window);
  gtk_widget_grab_focus(GTK_WIDGET(shell.view));
}

}  // namespace kestrova::shell
