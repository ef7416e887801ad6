// fuzz_dispatch.cpp - libFuzzer target: arbitrary command names and argument
// texts through the dispatcher, with no project open.
//
// Every input is matched and decoded (check_command_call).  Rows that only
// read the open project - which is none here - or the file system are also
// run in full through dispatch_command, and the answer is awaited, the
// asynchronous ones included.  Rows that would act outside the program
// without an open project (write files, open links, send mail, change
// settings, create or open project files, reach the credential store) are
// decoded only, so the fuzzer never touches the machine it runs on.
#include <cstddef>
#include <cstdint>
#include <future>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_calls.hpp"
#include "kestrova/dispatch/command_table.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/platform/processes.hpp"
#include "kestrova/state/app_state.hpp"

namespace {

using kestrova::CommandReply;
using kestrova::CommandRow;

bool acts_outside(const CommandRow& row) {
  static const std::set<std::string_view> openers = {"open_project_cmd", "create_project_cmd",
                                                     "open_or_create_default_project_cmd",
                                                     "create_sample_project_cmd"};
  if (row.name == "get_recent_files_meta_cmd") return false;
  return !row.takes_state || openers.count(row.name) > 0;
}

// One state for the whole run, as in the program.  Before it is first
// used, the desktop opener is replaced by one that stops the run: no path or
// link may ever reach xdg-open from here, whatever a command does.
kestrova::AppState& shared_state() {
  static const bool opener_replaced = [] {
    kestrova::platform::set_shell_opener([](const std::vector<std::string>&) -> int { __builtin_trap(); });
    return true;
  }();
  (void)opener_replaced;
  static kestrova::AppState state;
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  kestrova::fuzz::FuzzCall call = kestrova::fuzz::split_call(input);

  kestrova::Status checked = kestrova::check_command_call(call.name, call.args_json);
  const CommandRow* row = kestrova::find_command(call.name);
  if (!row) {
    // An unknown name is never matched, whatever the case of its letters.
    if (checked.ok()) __builtin_trap();
  }
  if (!row || acts_outside(*row)) return 0;

  std::promise<CommandReply> answer;
  std::future<CommandReply> arrived = answer.get_future();
  kestrova::dispatch_command(shared_state(), call.name, call.args_json,
                             [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
  CommandReply reply = arrived.get();
  // Decoding alone and the full call must agree on argument errors.
  if (!checked.ok() && (reply.ok() || reply.error() != checked.error())) __builtin_trap();
  return 0;
}
