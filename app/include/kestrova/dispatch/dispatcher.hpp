// dispatcher.hpp - the one entry through which every named command runs.
//
// The desktop shell's script bridge and kestrova-invoke both hand a command
// name and its JSON argument object (as text) to dispatch_command.  The
// answer arrives through `reply`: for synchronous commands before
// dispatch_command returns, on the calling thread; for the four asynchronous
// commands later, on a worker thread of the task runtime (the caller
// marshals it to its own thread if it must).  Events raised while a command
// runs (`solve-progress`) go to the state's event sink.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/state/event_sink.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

struct AppState;

// The JSON text of the command's result, or its error text.
using CommandReply = Result<std::string>;
using ReplyCallback = std::function<void(CommandReply)>;

// Answers exactly once.  A name that matches no command is answered with
// "Command {name} not found".  An empty `args_json` counts as the empty
// object.
void dispatch_command(AppState& state, std::string_view name, std::string_view args_json,
                      ReplyCallback reply);

// Bytes that travel beside the argument text instead of inside it: the
// window reads them straight out of a typed array the page posted, so an
// export of tens of megabytes never becomes Base64 or JSON text on the way.
// The argument named `key` takes them in place of a JSON value; only a
// bytes argument accepts them, and the text must not give that key too.
struct PostedBytes {
  std::string key;
  std::vector<uint8_t> bytes;
};

// The same call with bytes posted beside the text; they are moved into the
// argument that reads them, never copied.
void dispatch_command(AppState& state, std::string_view name, std::string_view args_json,
                      std::vector<PostedBytes> posted, ReplyCallback reply);

// A call whose payload is raw bytes instead of a JSON object: no command
// accepts one, so a command with arguments is refused at its first
// argument; one without arguments runs as usual.
void dispatch_bytes_command(AppState& state, std::string_view name, ReplyCallback reply);

// Matches and decodes the arguments exactly as dispatch_command does, but
// never calls the handler: the argument error, the not-found text, or
// success.  For tools that must not let a call reach outside the program.
Status check_command_call(std::string_view name, std::string_view args_json);

// Every command name, in the order of the command table.
std::vector<std::string_view> command_names();

}  // namespace kestrova
