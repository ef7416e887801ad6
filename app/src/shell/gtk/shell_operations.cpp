// shell_operations.cpp - the shell's own operations the page may call.
//
// Application metadata, events (the page keeps its listeners itself, so
// listen and unlisten only acknowledge; emit hands the page's own event to
// those listeners), releasing the update handle, the
// file dialogs, process exit and restart, and the updater.  The updater's
// network work runs on a thread of its own so the window stays responsive;
// its progress and answer come back through the main loop.
#include <unistd.h>

#include <memory>
#include <thread>

#include "kestrova/json/json_value.hpp"
#include "kestrova/shell/app_config.hpp"
#include "kestrova/shell/bridge_script.hpp"
#include "kestrova/state/app_state.hpp"
#include "shell.hpp"

namespace kestrova::shell {

namespace {

constexpr long kDefaultCheckTimeoutMs = 10000;
constexpr long kDownloadTimeoutMs = 10 * 60 * 1000;
// Where a shell driven by the end-to-end tests looks for updates: a closed
// loopback port, so test runs never reach the real server.
constexpr std::string_view kAutomationUpdateEndpoint = "https://127.0.0.1:9/kestrova/latest.json";

void reply_json(Shell& shell, int64_t id, const JsonValue& value) { send_reply(shell, id, value.dump()); }

void reply_null(Shell& shell, int64_t id) { send_reply(shell, id, std::string("null")); }

void emit_progress(Shell& shell, std::string_view stage, const JsonValue& data) {
  JsonValue payload = {{"event", stage}};
  if (!data.is_null()) payload["data"] = data;
  std::string text = payload.dump();
  post_to_main([&shell, text] { send_event(shell, kUpdateProgressEvent, text); });
}

FetchOptions download_options(Shell& shell) {
  FetchOptions options;
  options.timeout_ms = kDownloadTimeoutMs;
  options.on_started = [&shell](size_t length) {
    emit_progress(shell, "Started", JsonValue{{"contentLength", length}});
  };
  options.on_chunk = [&shell](size_t length) {
    emit_progress(shell, "Progress", JsonValue{{"chunkLength", length}});
  };
  return options;
}

// Runs `work` on its own thread and answers `id` with its result on the
// main thread; `done` then runs there too, before the answer.
void run_updater_work(Shell& shell, int64_t id, std::function<CommandReply()> work,
                      std::function<void(const CommandReply&)> done = {}) {
  if (shell.updater_busy) {
    send_reply(shell, id, fail("Trình cập nhật đang bận với một thao tác khác."));
    return;
  }
  shell.updater_busy = true;
  std::thread([&shell, id, work = std::move(work), done = std::move(done)] {
    auto reply = std::make_shared<CommandReply>(work());
    post_to_main([&shell, id, reply, done] {
      shell.updater_busy = false;
      if (done) done(*reply);
      send_reply(shell, id, *reply);
    });
  }).detach();
}

void updater_check(Shell& shell, int64_t id, const JsonValue& args) {
  FetchOptions options;
  options.timeout_ms = kDefaultCheckTimeoutMs;
  // A time-out of 0 would mean "wait for ever" to the transfer library; the
  // check always has a limit.
  if (auto timeout = args.find("timeout"); timeout != args.end() && timeout->is_number_unsigned()) {
    if (long requested = timeout->get<long>(); requested > 0) options.timeout_ms = requested;
  }
  auto found = std::make_shared<std::optional<UpdateManifest>>();
  std::string endpoint =
      shell.automation ? std::string(kAutomationUpdateEndpoint) : std::string(app_config().updater.endpoint);
  run_updater_work(
      shell, id,
      [found, options, endpoint]() -> CommandReply {
        const AppConfig& config = app_config();
        auto release = check_for_update(endpoint, config.version, options);
        if (!release) return std::move(release).take_error();
        *found = *release;
        if (!*found) return std::string("null");
        JsonValue answer = {{"version", (*found)->version},
                            {"currentVersion", config.version},
                            {"body", (*found)->notes},
                            {"date", (*found)->pub_date}};
        return answer.dump();
      },
      [&shell, found](const CommandReply& reply) {
        if (!reply.ok()) return;
        shell.pending_update = *found;
        shell.downloaded_update.reset();
      });
}

CommandReply download_now(Shell& shell, const UpdateManifest& release) {
  auto bytes = download_verified_update(release, app_config().updater.public_key, download_options(shell));
  if (!bytes) return std::move(bytes).take_error();
  emit_progress(shell, "Finished", nullptr);
  return std::move(*bytes);
}

void updater_download(Shell& shell, int64_t id, bool install) {
  if (!shell.pending_update) {
    send_reply(shell, id, fail("Chưa có bản cập nhật nào được tìm thấy."));
    return;
  }
  auto release = *shell.pending_update;
  std::string target = shell.restart.program;
  auto bytes = std::make_shared<std::string>();
  run_updater_work(
      shell, id,
      [&shell, release, target, install, bytes]() -> CommandReply {
        auto downloaded = download_now(shell, release);
        if (!downloaded) return downloaded;
        if (install) {
          KESTROVA_TRY(replace_file_atomically(target, *downloaded));
        } else {
          *bytes = std::move(*downloaded);
        }
        return std::string("null");
      },
      [&shell, install, bytes](const CommandReply& reply) {
        if (reply.ok() && !install) shell.downloaded_update = std::move(*bytes);
      });
}

void updater_install(Shell& shell, int64_t id) {
  if (!shell.downloaded_update) {
    send_reply(shell, id, fail("Bản cập nhật chưa được tải về và xác thực."));
    return;
  }
  auto bytes = std::make_shared<std::string>(std::move(*shell.downloaded_update));
  shell.downloaded_update.reset();
  std::string target = shell.restart.program;
  run_updater_work(shell, id, [bytes, target]() -> CommandReply {
    KESTROVA_TRY(replace_file_atomically(target, *bytes));
    return std::string("null");
  });
}

// The page's own event, delivered to its listeners like one from the
// program: {event, payload?}.
void event_emit(Shell& shell, int64_t id, const JsonValue& args) {
  auto event = args.find("event");
  if (event == args.end() || !event->is_string() || event->get_ref<const std::string&>().empty()) {
    send_reply(shell, id, fail("Thao tác \"event|emit\" cần tên sự kiện `event`."));
    return;
  }
  auto payload = args.find("payload");
  std::string payload_json = payload == args.end() ? "null" : payload->dump();
  send_event(shell, event->get<std::string>(), payload_json);
  reply_null(shell, id);
}

void process_exit(Shell& shell, int64_t id, const JsonValue& args) {
  shell.exit_code = 0;
  if (auto code = args.find("code"); code != args.end() && code->is_number_integer()) {
    shell.exit_code = code->get<int>();
  }
  reply_null(shell, id);
  gtk_main_quit();
}

void process_restart(Shell& shell, int64_t id) {
  // The page's pending calls die with it; only a failed exec answers.
  Status restarted = execute_restart(shell.restart);
  send_reply(shell, id, std::move(restarted).take_error());
}

}  // namespace

void run_shell_operation(Shell& shell, const ShellOperation& operation, int64_t id, const JsonValue& args) {
  const AppConfig& config = app_config();
  std::string_view module = operation.module;
  std::string_view name = operation.operation;
  if (module == "app") {
    if (name == "version") return reply_json(shell, id, std::string(config.version));
    if (name == "name") return reply_json(shell, id, std::string(config.product_name));
    if (name == "identifier") return reply_json(shell, id, std::string(config.identifier));
  }
  if (module == "event") {
    if (name == "emit") return event_emit(shell, id, args);
    return reply_null(shell, id);
  }
  if (module == "resources") {
    // The page releases its update handle.
    shell.pending_update.reset();
    shell.downloaded_update.reset();
    return reply_null(shell, id);
  }
  if (module == "dialog") {
    if (name == "open") return show_open_dialog(shell, id, args);
    if (name == "save") return show_save_dialog(shell, id, args);
    if (name == "message") return show_message_dialog(shell, id, args);
  }
  if (module == "webview" && name == "print") return print_with_dialog(shell, id, args);
  if (module == "process") {
    if (name == "exit") return process_exit(shell, id, args);
    if (name == "restart") return process_restart(shell, id);
  }
  if (module == "updater") {
    if (name == "check") return updater_check(shell, id, args);
    if (name == "download") return updater_download(shell, id, false);
    if (name == "download_and_install") return updater_download(shell, id, true);
    if (name == "install") return updater_install(shell, id);
  }
  send_reply(shell, id,
             fail("Thao tác \"" + std::string(module) + "|" + std::string(name) + "\" chưa được hỗ trợ."));
}

// Test-only operations, reachable only with --automation: they let the
// end-to-end tests drive paths whose real trigger needs a whole project.
// `emit_event` raises events through the state's sink from a worker thread,
// exactly the way the background solve does; `print_to_pdf` prints the page
// as the print button does, into a PDF file instead of through the dialog;
// `arm_print_dialog` makes the next print dialog print into a PDF file by
// itself and `close_dialogs` cancels every open dialog;
// `process_id` names the program's process, so a test can find the page's
// process among its children.
void run_automation_operation(Shell& shell, std::string_view operation, int64_t id, const JsonValue& args) {
  if (operation == "emit_event") {
    std::string name = args.value("event", std::string());
    JsonValue payloads = args.value("payloads", JsonValue::array());
    if (name.empty() || !payloads.is_array()) {
      send_reply(shell, id, fail("automation|emit_event needs `event` and an array `payloads`"));
      return;
    }
    // The answer is queued behind the events, so the page has them all
    // when its call resolves.
    std::thread([&shell, id, name, payloads] {
      for (const JsonValue& payload : payloads) shell.state->emit_event(name, payload.dump());
      shell.state->flush_events();
      post_to_main([&shell, id] { reply_null(shell, id); });
    }).detach();
    return;
  }
  if (operation == "print_to_pdf") return print_to_pdf(shell, id, args);
  if (operation == "arm_print_dialog") return arm_print_dialog(shell, id, args);
  if (operation == "close_dialogs") return close_open_dialogs(shell, id);
  if (operation == "process_id") return reply_json(shell, id, JsonValue(static_cast<int64_t>(::getpid())));
  send_reply(shell, id, fail("automation|" + std::string(operation) + " does not exist"));
}

}  // namespace kestrova::shell
