// printing.cpp - printing the page through the web view.
//
// The page's print button asks for "webview|print" with its paper and
// orientation; the web view's print dialog then opens on that paper with
// 9 mm margins (the planner may still change it there).  The answer is
// "cancel" when the dialog is closed without printing, and "print" once
// the pages have been printed: until then the page keeps its print sheets
// exactly as they were when the dialog opened.
//
// A shell started for automation also prints straight into a PDF file,
// without a dialog or through the real dialog with the print system's file
// printer chosen and its print button pressed for the test, so the
// end-to-end tests can read back the paper, the pages and the text of both
// paths.
#include <gtk/gtkunixprint.h>

#include <memory>

#include "kestrova/json/json_value.hpp"
#include "kestrova/shell/print_setup.hpp"
#include "shell.hpp"

namespace kestrova::shell {

namespace {

GtkPageSetup* make_page_setup(const PrintSetup& setup) {
  GtkPageSetup* page = gtk_page_setup_new();
  GtkPaperSize* paper = gtk_paper_size_new(setup.paper_name.c_str());
  gtk_page_setup_set_paper_size(page, paper);
  gtk_paper_size_free(paper);
  gtk_page_setup_set_orientation(
      page, setup.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_top_margin(page, kPrintMarginMm, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(page, kPrintMarginMm, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(page, kPrintMarginMm, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(page, kPrintMarginMm, GTK_UNIT_MM);
  return page;
}

WebKitPrintOperation* make_operation(Shell& shell, const PrintSetup& setup) {
  WebKitPrintOperation* operation = webkit_print_operation_new(shell.view);
  GtkPageSetup* page = make_page_setup(setup);
  webkit_print_operation_set_page_setup(operation, page);
  g_object_unref(page);
  return operation;
}

struct PdfCall {
  Shell* shell;
  int64_t id;
  bool answered = false;
};

void on_pdf_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* call = static_cast<PdfCall*>(data);
  if (call->answered) return;
  call->answered = true;
  send_reply(*call->shell, call->id,
             fail(std::string("In ra tệp PDF thất bại: ") +
                  (error && error->message ? error->message : "không rõ lỗi")));
}

void on_pdf_finished(WebKitPrintOperation* operation, gpointer data) {
  auto* call = static_cast<PdfCall*>(data);
  if (!call->answered) send_reply(*call->shell, call->id, std::string("null"));
  delete call;
  g_object_unref(operation);
}

// A print through the dialog, answering `id` with "print" once the pages
// have gone to the printer, or "cancel".
struct DialogCall {
  Shell* shell;
  int64_t id;
  PrintSetup setup;
  // Automation only: settings the dialog starts from (a file printer) and
  // whether the dialog's print button is pressed as soon as it can be.
  GtkPrintSettings* preset = nullptr;
  bool press_print = false;
  guint presser = 0;
  bool answered = false;
};

// The page is held still from the dialog's opening to this answer.
void answer_dialog_call(DialogCall* call, CommandReply reply) {
  if (call->answered) return;
  call->answered = true;
  quiet_page_end(*call->shell);
  send_reply(*call->shell, call->id, std::move(reply));
}

void on_dialog_print_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  answer_dialog_call(
      static_cast<DialogCall*>(data),
      fail(std::string("In thất bại: ") + (error && error->message ? error->message : "không rõ lỗi")));
}

void on_dialog_print_finished(WebKitPrintOperation* operation, gpointer data) {
  auto* call = static_cast<DialogCall*>(data);
  answer_dialog_call(call, JsonValue("print").dump());
  if (call->preset) g_object_unref(call->preset);
  delete call;
  g_object_unref(operation);
}

// Presses "Print" in the open print dialog once it has a printer chosen
// (the printer list fills in asynchronously).  Stops when the dialog is
// gone.
gboolean press_print_when_ready(gpointer source_id) {
  GList* windows = gtk_window_list_toplevels();
  bool pressed = false;
  for (GList* item = windows; item; item = item->next) {
    if (!GTK_IS_PRINT_UNIX_DIALOG(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data))) continue;
    auto* dialog = GTK_PRINT_UNIX_DIALOG(item->data);
    GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
    if (!printer || !gtk_printer_is_virtual(printer)) continue;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    pressed = true;
  }
  g_list_free(windows);
  if (!pressed) return G_SOURCE_CONTINUE;
  *static_cast<guint*>(source_id) = 0;
  return G_SOURCE_REMOVE;
}

void finish_dialog_call(DialogCall* call) {
  if (call->preset) g_object_unref(call->preset);
  delete call;
}

void on_print_dialog_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* call = static_cast<DialogCall*>(data);
  Shell& shell = *call->shell;
  if (call->presser) g_source_remove(call->presser);
  call->presser = 0;
  if (response != GTK_RESPONSE_OK || !shell.view) {
    gtk_widget_destroy(GTK_WIDGET(dialog));
    answer_dialog_call(call, JsonValue("cancel").dump());
    finish_dialog_call(call);
    return;
  }
  GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(GTK_PRINT_UNIX_DIALOG(dialog));
  GtkPageSetup* page = gtk_print_unix_dialog_get_page_setup(GTK_PRINT_UNIX_DIALOG(dialog));
  WebKitPrintOperation* operation = webkit_print_operation_new(shell.view);
  webkit_print_operation_set_page_setup(operation, page);
  webkit_print_operation_set_print_settings(operation, settings);
  g_object_unref(settings);
  gtk_widget_destroy(GTK_WIDGET(dialog));  // the operation holds its own reference to `page`
  // Answered when the pages have been printed, not when the dialog closed:
  // until then the page must keep showing what is being printed.
  g_signal_connect(operation, "failed", G_CALLBACK(on_dialog_print_failed), call);
  g_signal_connect(operation, "finished", G_CALLBACK(on_dialog_print_finished), call);
  webkit_print_operation_print(operation);
}

// The print system's dialog, shown without a loop of its own.  The pages
// printed by the web view's own dialog (webkit_print_operation_run_dialog,
// which prints from inside the dialog's loop) came out blank: the right
// number of pages, with no text on them.  Here the dialog only chooses;
// once it has closed, the pages are printed from the main loop with the
// settings and paper chosen in it, exactly as the print without a dialog
// does.  The web view lays the pages out itself, so it, not the printer,
// applies copies, order, pages per sheet and scale.
void show_print_dialog(DialogCall* call) {
  Shell& shell = *call->shell;
  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, GTK_WINDOW(shell.window));
  auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  gtk_print_unix_dialog_set_manual_capabilities(
      unix_dialog,
      static_cast<GtkPrintCapabilities>(
          GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT |
          GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_REVERSE | GTK_PRINT_CAPABILITY_COPIES |
          GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_SCALE));
  GtkPrintSettings* settings = call->preset ? call->preset : gtk_print_settings_new();
  gtk_print_unix_dialog_set_settings(unix_dialog, settings);
  if (!call->preset) g_object_unref(settings);
  GtkPageSetup* page = make_page_setup(call->setup);
  gtk_print_unix_dialog_set_page_setup(unix_dialog, page);
  g_object_unref(page);
  gtk_print_unix_dialog_set_embed_page_setup(unix_dialog, TRUE);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_print_dialog_response), call);
  if (call->press_print) call->presser = g_timeout_add(100, press_print_when_ready, &call->presser);
  gtk_widget_show(dialog);
}

void start_print_dialog(Shell& shell, int64_t id, const JsonValue& args, GtkPrintSettings* preset,
                        bool press_print) {
  auto setup = read_print_setup(args);
  if (!setup) {
    if (preset) g_object_unref(preset);
    send_reply(shell, id, std::move(setup).take_error());
    return;
  }
  if (!shell.view || !shell.window) {
    if (preset) g_object_unref(preset);
    send_reply(shell, id, fail("Cửa sổ ứng dụng chưa sẵn sàng để in."));
    return;
  }
  quiet_page_begin(shell);
  show_print_dialog(new DialogCall{&shell, id, *setup, preset, press_print});
}

// Settings that print into a PDF file through the print system's file
// printer.
Result<GtkPrintSettings*> file_printer_settings(const JsonValue& args) {
  std::string path = args.value("path", std::string());
  KESTROVA_TRY(check_pdf_output_path(path));
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri) return fail("Tệp PDF phải là một đường dẫn tuyệt đối có đuôi .pdf.");
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  g_free(uri);
  return settings;
}

}  // namespace

void print_with_dialog(Shell& shell, int64_t id, const JsonValue& args) {
  GtkPrintSettings* armed = shell.armed_print_settings;
  shell.armed_print_settings = nullptr;
  start_print_dialog(shell, id, args, armed, armed != nullptr);
}

void arm_print_dialog(Shell& shell, int64_t id, const JsonValue& args) {
  auto settings = file_printer_settings(args);
  if (!settings) {
    send_reply(shell, id, std::move(settings).take_error());
    return;
  }
  if (shell.armed_print_settings) g_object_unref(shell.armed_print_settings);
  shell.armed_print_settings = *settings;
  send_reply(shell, id, std::string("null"));
}

void close_open_dialogs(Shell& shell, int64_t id) {
  GList* windows = gtk_window_list_toplevels();
  int closed = 0;
  for (GList* item = windows; item; item = item->next) {
    if (!GTK_IS_DIALOG(item->data) || !gtk_widget_get_visible(GTK_WIDGET(item->data))) continue;
    gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_CANCEL);
    ++closed;
  }
  g_list_free(windows);
  send_reply(shell, id, JsonValue(closed).dump());
}

void print_to_pdf(Shell& shell, int64_t id, const JsonValue& args) {
  auto setup = read_print_setup(args);
  if (!setup) {
    send_reply(shell, id, std::move(setup).take_error());
    return;
  }
  auto settings = file_printer_settings(args);
  if (!settings) {
    send_reply(shell, id, std::move(settings).take_error());
    return;
  }
  if (!shell.view) {
    g_object_unref(*settings);
    send_reply(shell, id, fail("Cửa sổ ứng dụng chưa sẵn sàng để in."));
    return;
  }
  WebKitPrintOperation* operation = make_operation(shell, *setup);
  webkit_print_operation_set_print_settings(operation, *settings);
  g_object_unref(*settings);
  auto* call = new PdfCall{&shell, id};
  g_signal_connect(operation, "failed", G_CALLBACK(on_pdf_failed), call);
  g_signal_connect(operation, "finished", G_CALLBACK(on_pdf_finished), call);
  webkit_print_operation_print(operation);
}

}  // namespace kestrova::shell
