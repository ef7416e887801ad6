// printing.cpp - printing the page through the web view.
//
// The page's print button asks for "webview|print" with its paper and
// orientation; the web view's print dialog then opens on that paper with
// 9 mm margins (the planner may still change it there).  The answer is
// "print" or "cancel" once the dialog is closed.
//
// A shell started for automation also prints without a dialog straight
// into a PDF file, so the end-to-end tests can read back the paper and
// the pages of a real print.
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

// A running print keeps its operation until the web view reports the end.
void release_when_done(WebKitPrintOperation* operation) {
  g_signal_connect(operation, "finished",
                   G_CALLBACK(+[](WebKitPrintOperation* op, gpointer) { g_object_unref(op); }), nullptr);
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

}  // namespace

void print_with_dialog(Shell& shell, int64_t id, const JsonValue& args) {
  auto setup = read_print_setup(args);
  if (!setup) {
    send_reply(shell, id, std::move(setup).take_error());
    return;
  }
  if (!shell.view || !shell.window) {
    send_reply(shell, id, fail("Cửa sổ ứng dụng chưa sẵn sàng để in."));
    return;
  }
  // The dialog runs a loop of its own until it is closed: never inside the
  // web view's message handler that brought the request, so it starts
  // from the main loop once that handler has returned.
  struct DialogCall {
    Shell* shell;
    int64_t id;
    PrintSetup setup;
  };
  auto* call = new DialogCall{&shell, id, *setup};
  g_idle_add(
      +[](gpointer data) -> gboolean {
        std::unique_ptr<DialogCall> call(static_cast<DialogCall*>(data));
        Shell& shell = *call->shell;
        if (!shell.view || !shell.window) {
          send_reply(shell, call->id, fail("Cửa sổ ứng dụng chưa sẵn sàng để in."));
          return G_SOURCE_REMOVE;
        }
        WebKitPrintOperation* operation = make_operation(shell, call->setup);
        WebKitPrintOperationResponse response =
            webkit_print_operation_run_dialog(operation, GTK_WINDOW(shell.window));
        bool printing = response == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT;
        if (printing) {
          release_when_done(operation);
        } else {
          g_object_unref(operation);
        }
        send_reply(shell, call->id, JsonValue(printing ? "print" : "cancel").dump());
        return G_SOURCE_REMOVE;
      },
      call);
}

void print_to_pdf(Shell& shell, int64_t id, const JsonValue& args) {
  auto setup = read_print_setup(args);
  if (!setup) {
    send_reply(shell, id, std::move(setup).take_error());
    return;
  }
  std::string path = args.value("path", std::string());
  if (Status checked = check_pdf_output_path(path); !checked) {
    send_reply(shell, id, std::move(checked).take_error());
    return;
  }
  if (!shell.view) {
    send_reply(shell, id, fail("Cửa sổ ứng dụng chưa sẵn sàng để in."));
    return;
  }
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri) {
    send_reply(shell, id, fail("Tệp PDF phải là một đường dẫn tuyệt đối có đuôi .pdf."));
    return;
  }
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  g_free(uri);

  WebKitPrintOperation* operation = make_operation(shell, *setup);
  webkit_print_operation_set_print_settings(operation, settings);
  g_object_unref(settings);
  auto* call = new PdfCall{&shell, id};
  g_signal_connect(operation, "failed", G_CALLBACK(on_pdf_failed), call);
  g_signal_connect(operation, "finished", G_CALLBACK(on_pdf_finished), call);
  webkit_print_operation_print(operation);
}

}  // namespace kestrova::shell
