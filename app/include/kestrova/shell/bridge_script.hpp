// bridge_script.hpp - the texts that travel over the script bridge.
//
// The page posts {id, cmd, args}, where args is the JSON text of the
// argument object.  Arguments that are bytes (an export's file) are left
// out of that text: the page posts them first as slices (bridge_bytes.hpp)
// and the call's message lists their keys as `bytes`.  The shell answers by evaluating a short script that
// calls the page's receiver.  The argument text reaches the dispatcher exactly as the page wrote it, so the
// window and the headless runner read a call with the one strict reader (a key given twice is refused in
// both).  The answer's text travels as a JavaScript string literal and the page decodes it, so no result or
// error text is ever parsed as code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/json/json_value.hpp"
#include "kestrova/shell/bridge_bytes.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::shell {

// The origin the embedded interface is served from.
inline constexpr std::string_view kInterfaceOrigin = "kestrova://app";

// True for an address of the embedded interface ("kestrova://app/...");
// the bridge answers no other page.
bool is_interface_uri(std::string_view uri);

struct BridgeMessage {
  int64_t id = 0;
  std::string cmd;
  std::string args_json = "{}";  // the argument text as posted, unread
  // The arguments whose bytes came ahead as slices.
  std::vector<std::string> byte_keys;
  // Set when the message names its call but its `args` is not a text, or
  // its `bytes` is not a list of argument names a command can take: the
  // call is answered with this and runs nothing.
  std::optional<std::string> refusal;
};

// Reads a posted message given as JSON text.  Fails only when there is no
// call to answer (no integer id or no command name).
Result<BridgeMessage> parse_bridge_message(std::string_view json_text);

// The same, from a message already taken apart: the JSON text of the
// message without its `args`, and `args` itself.  The window reads a
// message this way so the argument text (megabytes for an export) is
// copied out of the script engine once, never written into and read back
// from a JSON text of the whole message.
enum class PostedArgs { absent, text, other };  // absent: missing or null
Result<BridgeMessage> read_bridge_message(std::string_view head_json, PostedArgs args_kind,
                                          std::string args_text);

// Reads a slice message {id, slice: {key, total, at, text}} given as the
// JSON text of {id}, that of {key, total, at} (empty when `slice` was not
// an object) and the slice's Base64 text, which the window takes out on
// its own (absent when it was not a string).  Fails without an integer id
// (no call to answer); a faulty slice is refused with a text for the call.
struct SliceMessage {
  int64_t id = 0;
  std::optional<BytesSlice> slice;
  std::string refusal;  // when there is no slice
};
Result<SliceMessage> read_slice_message(std::string_view head_json, std::string_view fields_json,
                                        std::optional<std::string> text);

// The argument object of a shell operation ("dialog|open", ...), read with
// the same strict reader as a command's: text that is not a JSON object, or
// that gives a key twice, is refused with a text naming the operation.
Result<JsonValue> read_operation_args(std::string_view operation, std::string_view args_json);

// `text` as a double-quoted JavaScript string literal (also valid JSON).
std::string js_string_literal(std::string_view text);

// Settles the page's pending call `id` with the reply.
std::string settle_script(int64_t id, const CommandReply& reply);

// Delivers an event with its JSON payload to the page's listeners.
std::string event_script(std::string_view name, std::string_view payload_json);

}  // namespace kestrova::shell
