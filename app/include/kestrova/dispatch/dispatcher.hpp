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

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/util/result.hpp"

namespace kestrova {

struct AppState;

// The JSON text of the command's result, or its error text.
using CommandReply = Result<std::string>;
using ReplyCallback = std::function<void(CommandReply)>;

// Receives an event's name and its payload as JSON text.  Must not block:
// the solver's workers call it.
using EventSink = std::function<void(std::string_view name, std::string payload_json)>;

void dispatch_command(AppState& state, std::string_view name, std::string_view args_json, ReplyCallback reply);

// Every command name, in the order of the command table.
std::vector<std::string_view> command_names();

}  // namespace kestrova
