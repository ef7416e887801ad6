// file_dialogs.cpp - the open, save, choose-folder and message dialogs.
//
// Arguments as the page sends them: {title?, defaultPath?, multiple?,
// directory?, filters?: [{name, extensions: ["qvt"]}]}.  Open answers a
// path (a list with `multiple`), save answers a path, and both answer null
// when the user cancels.  The dialogs are modal to the window but do not
// block the main loop: the answer goes out from the response handler.
// While one is open the page is held still (page_quiet.cpp).
#include <filesystem>

#include "kestrova/json/json_value.hpp"
#include "shell.hpp"

namespace kestrova::shell {

namespace {

// Shows native GTK dialogs and answers the page's call once the user responds. Each dialog gets
// one heap-allocated record that ties it to the call's id; the show function returns at once, and
// from then on the response handler owns the record. That handler ends the page's quiet period,
// sends the reply, then frees the record and the dialog, so every begin is matched by one end. The
// record keeps a plain pointer to the shell, which must outlive any open dialog.
struct DialogCall {
  Shell* shell = nullptr;
  int64_t id = 0;
  bool multiple = false;
};

// A missing member and one of the wrong type both read as empty, which callers treat as not given.
std::string text_arg(const JsonValue& args, const char* key) {
  auto member = args.find(key);
  if (member == args.end() || !member->is_string()) return "";
  return member->get<std::string>();
}

// Only a JSON `true` counts; the string "true" and the number 1 read as false.
bool flag_arg(const JsonValue& args, const char* key) {
  auto member = args.find(key);
  return member != args.end() && member->is_boolean() && member->get<bool>();
}

// "*.qvt" matched without regard to case, since files copied from other
// systems often carry upper-case extensions.
std::string case_insensitive_pattern(const std::string& extension) {
  // "qvt" becomes `*.[qQ][vV][tT]` and "7z" becomes `*.7[zZ]`. Only ASCII letters are paired;
  // other bytes are copied as they are.
  std::string pattern = "*.";
  for (char c : extension) {
    if (g_ascii_isalpha(c)) {
      pattern += '[';
      pattern += g_ascii_tolower(c);
      pattern += g_ascii_toupper(c);
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

void add_filters(GtkFileChooser* chooser, const JsonValue& args) {
  auto filters = args.find("filters");
  if (filters == args.end() || !filters->is_array()) return;
  for (const JsonValue& entry : *filters) {
    if (!entry.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, text_arg(entry, "name").c_str());
    auto extensions = entry.find("extensions");
    if (extensions != entry.end() && extensions->is_array()) {
      for (const JsonValue& extension : *extensions) {
        if (!extension.is_string()) continue;
        std::string text = extension.get<std::string>();
        // "*" is passed on alone because the helper would turn it into `*.*`, which misses names
        // without a dot. The temporary pattern lives until the call returns.
        gtk_file_filter_add_pattern(filter, text == "*" ? "*" : case_insensitive_pattern(text).c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

void set_start(GtkFileChooser* chooser, const std::string& default_path, bool is_save) {
  if (default_path.empty()) return;
  std::filesystem::path path(default_path);
  std::error_code error;
  // The overload with an error code answers false for an unreadable path instead of throwing.
  if (std::filesystem::is_directory(path, error)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  // For "/plans/a.qvt" the chooser opens in /plans if that folder exists, and a save also proposes
  // "a.qvt". A bare "a.qvt" has no parent, so the folder is left to the chooser, but a save still
  // proposes the name.
  if (path.has_parent_path() && std::filesystem::is_directory(path.parent_path(), error)) {
    gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
  }
  if (is_save && path.has_filename()) gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
}

JsonValue chosen_paths(GtkFileChooser* chooser, bool multiple) {
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  JsonValue paths = JsonValue::array();
  for (GSList* item = files; item; item = item->next) {
    // The JSON value copies the name, so the string can be freed straight away. Both the list and
    // its strings belong to this function.
    paths.push_back(static_cast<char*>(item->data));
    g_free(item->data);
  }
  g_slist_free(files);
  if (multiple) return paths;
  // Without `multiple` the page gets a bare path, or null unless exactly one file was chosen.
  if (paths.size() != 1) return nullptr;
  return paths[0];
}

void on_file_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* call = static_cast<DialogCall*>(data);
  JsonValue answer = nullptr;
  // Any other response, such as cancelling or closing the dialog, leaves the answer null.
  if (response == GTK_RESPONSE_ACCEPT) answer = chosen_paths(GTK_FILE_CHOOSER(dialog), call->multiple);
  quiet_page_end(*call->shell);
  send_reply(*call->shell, call->id, answer.dump());
  // Freed only now, because the lines above still read the shell and the id from it.
  delete call;
  // A native dialog is not a widget that GTK keeps alive; this drops the reference taken when it
  // was created.
  g_object_unref(dialog);
}

void show_file_dialog(Shell& shell, int64_t id, const JsonValue& args, GtkFileChooserAction action,
                      const char* default_title, const char* accept_label) {
  std::string title = text_arg(args, "title");
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.empty() ? default_title : title.c_str(), GTK_WINDOW(shell.window), action, accept_label, "Hủy");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  bool is_save = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  auto* call = new DialogCall{&shell, id, false};
  if (action == GTK_FILE_CHOOSER_ACTION_OPEN) {
    // Kept in the record as well as set on the chooser, since the handler needs it to choose
    // between a list and a single path.
    call->multiple = flag_arg(args, "multiple");
    gtk_file_chooser_set_select_multiple(chooser, call->multiple);
  }
  if (is_save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (action != GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER) add_filters(chooser, args);
  set_start(chooser, text_arg(args, "defaultPath"), is_save);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // Connected, and the page quieted, before the dialog is shown, so no response can arrive without
  // its handler.
  g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), call);
  quiet_page_begin(shell);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// The response code is ignored: the OK button and closing the window both answer null, so the
// page's call is settled either way.
void on_message_response(GtkDialog* dialog, gint, gpointer data) {
  auto* call = static_cast<DialogCall*>(data);
  quiet_page_end(*call->shell);
  send_reply(*call->shell, call->id, std::string("null"));
  delete call;
  // A message dialog is a toplevel widget whose reference GTK holds, so it is destroyed rather
  // than unreferenced.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

}  // namespace

void show_open_dialog(Shell& shell, int64_t id, const JsonValue& args) {
  // Takes precedence over `multiple`, which is not read for folders: the answer is then one path
  // or null.
  bool directory = flag_arg(args, "directory");
  if (directory) {
    show_file_dialog(shell, id, args, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Chọn thư mục", "Chọn");
    return;
  }
  show_file_dialog(shell, id, args, GTK_FILE_CHOOSER_ACTION_OPEN, "Mở tệp", "Mở");
}

void show_save_dialog(Shell& shell, int64_t id, const JsonValue& args) {
  show_file_dialog(shell, id, args, GTK_FILE_CHOOSER_ACTION_SAVE, "Lưu tệp", "Lưu");
}

void show_message_dialog(Shell& shell, int64_t id, const JsonValue& args) {
  std::string kind = text_arg(args, "kind");
  // A missing or unknown kind is shown as information.
  GtkMessageType type = kind == "error"     ? GTK_MESSAGE_ERROR
                        : kind == "warning" ? GTK_MESSAGE_WARNING
                                            : GTK_MESSAGE_INFO;
  // The message goes through "%s" so that a percent sign in it is shown as text and not read as a
  // format.
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(shell.window), GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK,
                                             "%s", text_arg(args, "message").c_str());
  std::string title = text_arg(args, "title");
  gtk_window_set_title(GTK_WINDOW(dialog), title.empty() ? "Kestrova" : title.c_str());
  auto* call = new DialogCall{&shell, id, false};
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), call);
  quiet_page_begin(shell);
  gtk_widget_show(dialog);
}

}  // namespace kestrova::shell
