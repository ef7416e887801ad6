// bridge_script.cpp - reading bridge messages and writing answer scripts.
#include "kestrova/shell/bridge_script.hpp"

#include <algorithm>

#include "kestrova/json/json_text.hpp"
#include "kestrova/json/json_value.hpp"
#include "kestrova/json/json_writer.hpp"
#include "kestrova/shell/permissions.hpp"

namespace kestrova::shell {

namespace {

// Reads the JSON that the page posts into typed messages, and writes the scripts that carry
// answers and events back to it. Reading has two levels of failure: a message whose call cannot be
// identified is a plain failure, while a fault found once the call is known comes back as a
// successful result with `refusal` set, so that the text can be tied to its id. A message that
// arrives as one text is first split into head and arguments, then follows the same path as one
// that arrives already split. Both script writers put their text through one string-literal
// helper.
constexpr std::string_view kReceiver = "window.__KESTROVA_BRIDGE__";

}  // namespace

bool is_interface_uri(std::string_view uri) {
  // The prefix alone is not enough: the origin followed by ".example/x" also starts with it, but
  // leaves a rest beginning with '.', which is refused. A port, '?' or '#' directly after the
  // origin is refused too.
  if (!uri.starts_with(kInterfaceOrigin)) return false;
  std::string_view rest = uri.substr(kInterfaceOrigin.size());
  return rest.empty() || rest.front() == '/';
}

Result<BridgeMessage> read_bridge_message(std::string_view head_json, PostedArgs args_kind,
                                          std::string args_text) {
  JsonValue message = JsonValue::parse(head_json, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded() || !message.is_object()) return fail("bridge message is not a JSON object");
  // An id written as 7.0 parses as a floating-point number and is refused here.
  auto id = message.find("id");
  if (id == message.end() || !id->is_number_integer()) return fail("bridge message without an integer `id`");
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty()) {
    return fail("bridge message without a command name `cmd`");
  }
  BridgeMessage result;
  result.id = id->get<int64_t>();
  result.cmd = cmd->get<std::string>();
  if (auto keys = message.find("bytes"); keys != message.end() && !keys->is_null()) {
    const std::string call = "Lời gọi \"" + result.cmd + "\" ";
    // An empty list passes, since `all_of` holds for no elements, and then means the same as a
    // missing or null `bytes`.
    bool names = keys->is_array() && std::all_of(keys->begin(), keys->end(), [](const JsonValue& key) {
                   return key.is_string() && !key.get_ref<const std::string&>().empty();
                 });
    if (!names) {
      result.refusal = call + "gửi `bytes` không phải danh sách tên tham số.";
      return result;
    }
    for (const JsonValue& key : *keys) result.byte_keys.push_back(key.get<std::string>());
    // Only a non-empty list is refused, so a shell operation posted with `bytes: []` still goes
    // through.
    if (!result.byte_keys.empty() && is_shell_operation_name(result.cmd)) {
      result.refusal = "Thao tác \"" + result.cmd + "\" không nhận tham số dạng byte.";
      return result;
    }
  }
  // The argument text is handed on untouched: reading it here and writing
  // it again would quietly drop a repeated key that the dispatcher refuses.
  if (args_kind == PostedArgs::absent) return result;
  if (args_kind == PostedArgs::other) {
    result.refusal = "Lời gọi \"" + result.cmd + "\" gửi tham số không phải dạng văn bản JSON.";
    return result;
  }
  result.args_json = std::move(args_text);
  return result;
}

Result<SliceMessage> read_slice_message(std::string_view head_json, std::string_view fields_json,
                                        std::optional<std::string> text) {
  JsonValue message = JsonValue::parse(head_json, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded() || !message.is_object()) return fail("bridge message is not a JSON object");
  auto id = message.find("id");
  if (id == message.end() || !id->is_number_integer()) return fail("bridge message without an integer `id`");
  SliceMessage result;
  result.id = id->get<int64_t>();
  // Fields that do not parse give a discarded value, which is not an object. Every lookup below
  // then answers null and the slice is refused under its id.
  JsonValue fields = JsonValue::parse(fields_json, nullptr, /*allow_exceptions=*/false);
  auto field = [&](std::string_view key) -> const JsonValue* {
    if (!fields.is_object()) return nullptr;
    auto found = fields.find(key);
    return found == fields.end() ? nullptr : &*found;
  };
  const JsonValue* key = field("key");
  const JsonValue* total = field("total");
  const JsonValue* at = field("at");
  // The parser stores non-negative integers as unsigned, so 0 passes while -1 and 1.5 do not. The
  // pointer tests must stay ahead of the type tests. An empty key still passes here;
  // `receive_slice` refuses it, along with slices out of order or over the limits.
  bool readable = key && key->is_string() && total && total->is_number_unsigned() && at &&
                  at->is_number_unsigned() && text.has_value();
  if (!readable) {
    result.refusal = "Lời gọi số " + std::to_string(result.id) +
                     " gửi một phần dữ liệu byte không đúng dạng {key, total, at, text}.";
    return result;
  }
  result.slice = BytesSlice{result.id, key->get<std::string>(), total->get<uint64_t>(), at->get<uint64_t>(),
                            std::move(*text)};
  return result;
}

Result<BridgeMessage> parse_bridge_message(std::string_view json_text) {
  JsonValue message = JsonValue::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded() || !message.is_object()) return fail("bridge message is not a JSON object");
  PostedArgs kind = PostedArgs::absent;
  std::string args_text;
  if (auto args = message.find("args"); args != message.end() && !args->is_null()) {
    // The arguments must be a string holding JSON: `"args": "{\"a\":1}"` is handed on as
    // `{"a":1}`, whereas `"args": {"a":1}` becomes a refusal. A null counts as absent.
    kind = args->is_string() ? PostedArgs::text : PostedArgs::other;
    if (args->is_string()) args_text = std::move(args->get_ref<std::string&>());
    // Erased only after its text has been moved out, so the head written below no longer carries
    // the arguments.
    message.erase(args);
  }
  return read_bridge_message(message.dump(), kind, std::move(args_text));
}

Result<JsonValue> read_operation_args(std::string_view operation, std::string_view args_json) {
  Result<JsonValue> parsed = parse_json_text(args_json);
  if (!parsed.ok()) {
    return fail("Tham số của thao tác \"" + std::string(operation) + "\" không đọc được: " + parsed.error());
  }
  // An array, a number or a bare null is valid JSON but is refused, so whoever receives the value
  // can look members up by name.
  if (!parsed->is_object()) {
    return fail("Tham số của thao tác \"" + std::string(operation) + "\" phải là một đối tượng JSON.");
  }
  return std::move(parsed).value();
}

std::string js_string_literal(std::string_view text) {
  std::string out;
  // Room for the text and its two quotes; escapes make the string grow beyond this.
  out.reserve(text.size() + 2);
  write_json_string(out, text, JsonEscaping::script_safe);
  return out;
}

// For id 7 and the successful reply `null` the script ends in `.settle(7, true, "null");`. The
// reply travels as a string, so JSON inside it is still text when it reaches the receiver. The
// `&&` guard makes the script do nothing on a page that has no receiver.
std::string settle_script(int64_t id, const CommandReply& reply) {
  std::string script(kReceiver);
  script += " && ";
  script += kReceiver;
  script += ".settle(" + std::to_string(id) + (reply.ok() ? ", true, " : ", false, ");
  script += js_string_literal(reply.ok() ? reply.value() : reply.error());
  script += ");";
  return script;
}

std::string event_script(std::string_view name, std::string_view payload_json) {
  std::string script(kReceiver);
  script += " && ";
  script += kReceiver;
  script += ".emit(" + js_string_literal(name) + ", " + js_string_literal(payload_json) + ");";
  return script;
}

}  // namespace kestrova::shell
