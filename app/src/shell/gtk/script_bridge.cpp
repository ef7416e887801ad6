// script_bridge.cpp - messages from the page and answers back to it.
//
// A program command (a name without '|') goes to the dispatcher on the main
// thread; the synchronous ones answer before dispatch_command returns, the
// four asynchronous ones later from a worker, marshalled back here.  A
// shell operation ("module|operation") is first checked against the page's
// grants; a refused one answers its error and runs nothing.  Slices of an
// export's bytes come ahead of their call as messages of their own and are
// decoded into the shell's inbox as they arrive (bridge_bytes.hpp).
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>

#include "kestrova/shell/bridge_script.hpp"
#include "kestrova/state/app_state.hpp"
#include "shell.hpp"

namespace kestrova::shell {

namespace {

constexpr std::string_view kAutomationModule = "automation|";

void evaluate(Shell& shell, const std::string& script) {
  if (!shell.view) return;
  webkit_web_view_evaluate_javascript(shell.view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

// The text of a script string, copied out in slices: the engine would
// otherwise hand over one whole copy of its own first (an export's
// argument text is tens of megabytes).
std::string string_of(JSCValue* text) {
  constexpr int kSlice = 1 << 20;
  JSCValue* length_value = jsc_value_object_get_property(text, "length");
  double length = jsc_value_to_double(length_value);
  g_object_unref(length_value);
  if (length <= kSlice) {
    char* whole = jsc_value_to_string(text);
    std::string out = whole ? whole : "";
    g_free(whole);
    return out;
  }
  std::string out;
  out.reserve(static_cast<size_t>(length));  // an argument text is mostly ASCII
  for (double start = 0; start < length; start += kSlice) {
    JSCValue* slice = jsc_value_object_invoke_method(text, "substring", G_TYPE_DOUBLE, start, G_TYPE_DOUBLE,
                                                     start + kSlice, G_TYPE_NONE);
    char* part = slice ? jsc_value_to_string(slice) : nullptr;
    if (part) out += part;
    g_free(part);
    if (slice) g_object_unref(slice);
  }
  return out;
}

// The JSON text of the named properties of `value`, the rest left out.
char* json_of_properties(JSCValue* value, std::initializer_list<const char*> keys) {
  JSCContext* context = jsc_value_get_context(value);
  JSCValue* head = jsc_value_new_object(context, nullptr, nullptr);
  for (const char* key : keys) {
    JSCValue* part = jsc_value_object_get_property(value, key);
    if (part) {
      jsc_value_object_set_property(head, key, part);
      g_object_unref(part);
    }
  }
  char* json = jsc_value_to_json(head, 0);
  g_object_unref(head);
  return json;
}

// {id, slice: {key, total, at, text}}: the text is taken out on its own,
// the rest read as a small JSON text.
void on_slice_message(Shell& shell, JSCValue* value, JSCValue* slice) {
  std::optional<std::string> text;
  if (jsc_value_is_object(slice)) {
    JSCValue* part = jsc_value_object_get_property(slice, "text");
    if (part && jsc_value_is_string(part)) text = string_of(part);
    if (part) g_object_unref(part);
  }
  char* head_json = json_of_properties(value, {"id"});
  char* fields_json =
      jsc_value_is_object(slice) ? json_of_properties(slice, {"key", "total", "at"}) : nullptr;
  auto message =
      read_slice_message(head_json ? head_json : "", fields_json ? fields_json : "", std::move(text));
  g_free(head_json);
  g_free(fields_json);
  if (!message) {
    std::fprintf(stderr, "kestrova: %s\n", message.error().c_str());
    return;
  }
  if (!message->slice) {
    close_call(shell.bytes_inbox, message->id);
    send_reply(shell, message->id, fail(message->refusal));
    return;
  }
  Status received = receive_slice(shell.bytes_inbox, std::move(*message->slice));
  if (!received.ok()) send_reply(shell, message->id, std::move(received).take_error());
}

void handle_message(Shell& shell, BridgeMessage& message) {
  if (message.refusal) {
    close_call(shell.bytes_inbox, message.id);
    send_reply(shell, message.id, fail(*message.refusal));
    return;
  }
  if (!is_shell_operation_name(message.cmd)) {
    // The bytes the call names leave the inbox whatever happens next.
    Result<std::vector<PostedBytes>> bytes =
        take_call_bytes(shell.bytes_inbox, message.id, message.cmd, message.byte_keys);
    if (!bytes) {
      send_reply(shell, message.id, std::move(bytes).take_error());
      return;
    }
    dispatch_command(*shell.state, message.cmd, message.args_json, std::move(bytes).value(),
                     reply_on_main(shell, message.id));
    return;
  }
  // The test-only operations exist only in a shell started for automation.
  bool automation = shell.automation && std::string_view(message.cmd).starts_with(kAutomationModule);
  Result<ShellOperation> operation =
      automation ? Result<ShellOperation>(ShellOperation{}) : authorize_shell_operation(message.cmd);
  if (!operation) {
    send_reply(shell, message.id, std::move(operation).take_error());
    return;
  }
  // A malformed argument text is refused, never taken as "no arguments":
  // a dialog or an exit code would otherwise run with defaults nobody asked
  // for.
  Result<JsonValue> args = read_operation_args(message.cmd, message.args_json);
  if (!args) {
    send_reply(shell, message.id, std::move(args).take_error());
    return;
  }
  if (automation) {
    run_automation_operation(shell, std::string_view(message.cmd).substr(kAutomationModule.size()),
                             message.id, *args);
    return;
  }
  run_shell_operation(shell, *operation, message.id, *args);
}

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  // Only the embedded interface may call; the view never shows anything
  // else, and this holds even if it somehow did.
  const char* page = shell.view ? webkit_web_view_get_uri(shell.view) : nullptr;
  if (!page || !is_interface_uri(page)) {
    std::fprintf(stderr, "kestrova: bridge message from %s ignored\n", page ? page : "an unknown page");
    return;
  }
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_object(value)) {
    std::fprintf(stderr, "kestrova: bridge message that is not an object ignored\n");
    return;
  }
  JSCValue* slice = jsc_value_object_get_property(value, "slice");
  if (slice && !jsc_value_is_undefined(slice)) {
    on_slice_message(shell, value, slice);
    g_object_unref(slice);
    return;
  }
  if (slice) g_object_unref(slice);
  // The argument text is taken out on its own, and the rest of the message
  // read as a small JSON text without it.
  PostedArgs args_kind = PostedArgs::absent;
  std::string args_text;
  JSCValue* args = jsc_value_object_get_property(value, "args");
  if (args && !jsc_value_is_undefined(args) && !jsc_value_is_null(args)) {
    args_kind = jsc_value_is_string(args) ? PostedArgs::text : PostedArgs::other;
    if (args_kind == PostedArgs::text) args_text = string_of(args);
  }
  if (args) g_object_unref(args);
  char* head_json = json_of_properties(value, {"id", "cmd", "bytes"});
  if (!head_json) {
    std::fprintf(stderr, "kestrova: bridge message that is not JSON ignored\n");
    return;
  }
  auto message = read_bridge_message(head_json, args_kind, std::move(args_text));
  g_free(head_json);
  // Without a readable id there is no call to answer.
  if (!message) {
    std::fprintf(stderr, "kestrova: %s\n", message.error().c_str());
    return;
  }
  handle_message(shell, *message);
}

}  // namespace

void install_command_handler(Shell& shell) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  shell.content_manager = manager;
  std::string signal = std::string("script-message-received::") + kBridgeHandlerName;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_script_message), &shell);
  webkit_user_content_manager_register_script_message_handler(manager, kBridgeHandlerName);
  // Events raised on any thread (the solver's workers among them) are
  // queued to the main loop; the emitter never waits for the page.
  shell.state->set_event_sink([&shell](std::string_view name, std::string payload_json) {
    post_to_main([&shell, name = std::string(name), payload = std::move(payload_json)] {
      send_event(shell, name, payload);
    });
  });
}

void send_reply(Shell& shell, int64_t id, const CommandReply& reply) {
  evaluate(shell, settle_script(id, reply));
}

void send_event(Shell& shell, std::string_view name, std::string_view payload_json) {
  evaluate(shell, event_script(name, payload_json));
}

ReplyCallback reply_on_main(Shell& shell, int64_t id) {
  return [&shell, id](CommandReply reply) {
    auto shared = std::make_shared<CommandReply>(std::move(reply));
    post_to_main([&shell, id, shared] { send_reply(shell, id, *shared); });
  };
}

}  // namespace kestrova::shell
