// shell.hpp - the running desktop shell, shared by its GTK parts.
//
// Everything here lives on the GTK main thread.  Work finishing on another
// thread (asynchronous commands, events, the updater) comes back through
// post_to_main before it touches the window or the web view.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/shell/app_context.hpp"
#include "kestrova/shell/bridge_bytes.hpp"
#include "kestrova/shell/bridge_script.hpp"
#include "kestrova/shell/permissions.hpp"
#include "kestrova/shell/restart.hpp"
#include "kestrova/shell/updater.hpp"

namespace kestrova {
struct AppState;
}

namespace kestrova::shell {

// The scheme the interface is served under, and the page the window opens.
inline constexpr const char* kInterfaceScheme = "kestrova";
inline constexpr const char* kInterfaceEntryUri = "kestrova://app/index.html";
// window.webkit.messageHandlers.<name>
inline constexpr const char* kBridgeHandlerName = "kestrova";
// A web process that ends within this time of the last reload counts as
// ending again; after this many such reloads the shell stops reloading.
inline constexpr gint64 kPageReloadSpacingUs = 10 * G_USEC_PER_SEC;
inline constexpr int kQuickPageReloadLimit = 3;
// Event carrying the updater's download progress to the page.
inline constexpr std::string_view kUpdateProgressEvent = "update-progress";
// Event telling the page that a navigation or a frame's document was
// refused (its payload: {"address": ...}).
inline constexpr std::string_view kNavigationRefusedEvent = "navigation-refused";

struct Shell {
  AppState* state = nullptr;
  AppContext app_context;
  bool automation = false;
  RestartCommand restart;
  int exit_code = 0;

  // Carries the script bridge; made at start-up before the window, handed
  // to the web view when the window is created.
  WebKitUserContentManager* content_manager = nullptr;
  WebKitWebContext* context = nullptr;
  WebKitWebView* view = nullptr;
  GtkWidget* window = nullptr;

  // While a native dialog is open (or a print runs) the page's animations
  // are paused; one hold per open dialog.
  int quiet_page_holds = 0;

  // Byte slices posted ahead of the calls that use them, by call.
  BytesInbox bytes_inbox;

  // Automation only: settings the next print dialog starts from.
  GtkPrintSettings* armed_print_settings = nullptr;

  // Reloads of the interface after its web process ended: when the last
  // one was, and how many came in quick succession.
  gint64 last_page_reload_us = 0;
  int quick_page_reloads = 0;

  // Updater: the release found by the last check, and its verified bytes
  // once downloaded.  One updater operation runs at a time.
  std::optional<UpdateManifest> pending_update;
  std::optional<std::string> downloaded_update;
  bool updater_busy = false;
};

// Runs `task` on the GTK main thread: at once when called there, otherwise
// queued to the main loop without waiting.
void post_to_main(std::function<void()> task);

// Web content: the interface scheme, the window and its web view.
void register_interface_scheme(Shell& shell);
void create_main_window(Shell& shell);

// Bridge: messages from the page, answers and events back to it.
// Installs the command dispatcher behind the page's bridge (and the state's
// event sink); called once at start-up, before the context is built.
void install_command_handler(Shell& shell);
void send_reply(Shell& shell, int64_t id, const CommandReply& reply);
void send_event(Shell& shell, std::string_view name, std::string_view payload_json);
// A reply callback that may be called on any thread.
ReplyCallback reply_on_main(Shell& shell, int64_t id);

// Shell operations ("module|operation") already authorised, with their
// argument object already read (read_operation_args).
void run_shell_operation(Shell& shell, const ShellOperation& operation, int64_t id, const JsonValue& args);
void run_automation_operation(Shell& shell, std::string_view operation, int64_t id, const JsonValue& args);

// Automation only: on a request file under $HOME, writes what the page
// shows into files beside it (page_state_probe.cpp).
void install_page_state_probe(Shell& shell);

// Holds the page still (its animations paused) from the first begin to the
// last end; each native dialog holds it while it is open.
void quiet_page_begin(Shell& shell);
void quiet_page_end(Shell& shell);

// File dialogs; they answer `id` when the user closes them.
void show_open_dialog(Shell& shell, int64_t id, const JsonValue& args);
void show_save_dialog(Shell& shell, int64_t id, const JsonValue& args);
void show_message_dialog(Shell& shell, int64_t id, const JsonValue& args);

// Printing the page on the paper it names; the others, into a PDF file,
// exist for the automation tests only.
void print_with_dialog(Shell& shell, int64_t id, const JsonValue& args);
void print_to_pdf(Shell& shell, int64_t id, const JsonValue& args);
// Automation only: the next print dialog starts with the print system's
// file printer writing `path` and its print button is pressed, so a test
// drives the page's print button and the real dialog through to a PDF
// file; and every open dialog is closed as if cancelled.
void arm_print_dialog(Shell& shell, int64_t id, const JsonValue& args);
void close_open_dialogs(Shell& shell, int64_t id);

}  // namespace kestrova::shell
