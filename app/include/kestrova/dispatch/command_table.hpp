// command_table.hpp - the table of every command the interface can call.
//
// One row per command: its name, the family it belongs to, whether it runs
// within the dispatcher's call or as a task, whether the handler receives
// the shared state, the named arguments in decoding order, and the
// functions that decode the arguments and call the handler.  The rows are data: the dispatcher, the
// headless runner, the fuzzer and the tests all read the same table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/json/json_value.hpp"
#include "kestrova/json/type_schema.hpp"

namespace kestrova {

enum class CommandFamily : uint8_t {
  school_data,
  constraints,
  solving,
  project_files,
  exports,
  diagnostics,
  exams,
  coordination,
  credentials,
};

// "school_data", "constraints", ... as the runner lists them.
std::string_view family_name(CommandFamily family);

enum class CommandForm : uint8_t {
  synchronous,   // runs within dispatch_command, on the caller's thread
  asynchronous,  // runs as a task of the state's task runtime
};

struct ArgumentSpec {
  std::string_view key;          // exact JSON key, lower camel case
  bool required;                 // optional ones may be absent or null
  std::string (*type_text)();    // "text", "u8", "list of i64", "struct Room", ...
  std::string (*sample_json)();  // a JSON text its reader accepts
  // Its shape as data (type_schema.hpp); records it meets go into the
  // catalogue.
  JsonValue (*describe)(TypeCatalog& catalog);
};

// An argument that fails whatever its value: the text gave a key twice in
// it (or gave the argument's own key twice).
struct RefusedArgument {
  std::string key;
  std::string reason;
};

// The argument object of one call.  `object` is null when the call has no
// keys at all; `unreadable` is set when the argument text is not JSON, and
// then every argument fails with that reason; `refused` lists arguments that
// fail with their own reason once decoding reaches them; `bytes_payload`
// marks a call that carried raw bytes instead of an object, which no
// command accepts.  `posted` holds bytes that came beside the text; the
// argument that reads one moves its bytes out.
struct CallArguments {
  const JsonValue* object = nullptr;
  const std::string* unreadable = nullptr;
  std::span<const RefusedArgument> refused;
  bool bytes_payload = false;
  std::span<PostedBytes> posted;
};

struct CommandRow {
  std::string_view name;
  CommandFamily family;
  CommandForm form;
  bool takes_state;
  std::span<const ArgumentSpec> arguments;
  // What a success answers: "struct ProjectData", "list of struct
  // BackupEntry", "optional struct BackupEntry", "text", "null", ...
  std::string (*result_text)();
  // The same answer's shape as data, for the generated interface client.
  JsonValue (*describe_result)(TypeCatalog& catalog);
  // Decodes the arguments in order, calls the handler, encodes its answer.
  CommandReply (*run)(const CommandRow& row, AppState& state, const CallArguments& args);
  // Decodes the arguments in order and stops there.
  Status (*check)(const CommandRow& row, const CallArguments& args);
};

std::span<const CommandRow> command_table();

// Matches by length first, then byte for byte among the few names of that
// length; no trimming, no case folding, no allocation.  Null when no row
// has that name.
const CommandRow* find_command(std::string_view name);

// Parses the argument text, runs the row and answers, on the calling thread
// whatever the row's form; a handler that throws is answered with a text
// naming the command.  dispatch_command runs every call through this.
CommandReply run_command(const CommandRow& row, AppState& state, std::string_view args_json,
                         std::span<PostedBytes> posted = {});

// The argument object of a call that passes every row's decoding: each
// argument's key with its sample value.
std::string sample_arguments_json(const CommandRow& row);

}  // namespace kestrova
