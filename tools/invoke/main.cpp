// main.cpp - kestrova-invoke, the command dispatcher without a window.
//
// Reads one call per line from standard input,
//   {"cmd": "get_recent_files_meta_cmd", "args": {"paths": []}}
// and writes one line per answer,
//   {"ok":true,"value":[...]}   or   {"ok":false,"error":"..."}
// echoing an "id" of the call when it has one.  Events raised meanwhile are
// written as {"event":"solve-progress","payload":{...}} lines.  All calls of
// one run share one AppState, as in the window; asynchronous answers may
// come after later lines and are all waited for before the program exits.
//
//   kestrova-invoke --list       prints every command name, one per line.
//   kestrova-invoke --describe   prints the command table as JSON: every
//                                command's argument keys and types, its
//                                answer's type and the records' fields.
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "describe.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/json/json_text.hpp"
#include "kestrova/json/json_writer.hpp"
#include "kestrova/state/app_state.hpp"

namespace {

using kestrova::CommandReply;
using kestrova::JsonValue;

// Answers and events come from several threads; each line is written whole.
class LineWriter {
 public:
  void write(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }

 private:
  std::mutex mutex_;
};

std::string answer_line(const std::optional<std::string>& id_json, const CommandReply& reply) {
  std::string line = "{";
  if (id_json) line += "\"id\":" + *id_json + ",";
  if (reply.ok()) {
    line += "\"ok\":true,\"value\":" + reply.value();
  } else {
    line += "\"ok\":false,\"error\":";
    kestrova::write_json_string(line, reply.error());
  }
  line += "}";
  return line;
}

std::string event_line(std::string_view name, const std::string& payload_json) {
  std::string line = "{\"event\":";
  kestrova::write_json_string(line, name);
  line += ",\"payload\":" + payload_json + "}";
  return line;
}

struct Call {
  std::string name;
  std::string args_json;
  std::optional<std::string> id_json;
};

// A line must be an object with a text "cmd" and, when present, an object
// "args".
kestrova::Result<Call> read_call(std::string_view line, std::optional<std::string>& id_json) {
  kestrova::Result<JsonValue> parsed = kestrova::parse_json_text(line);
  if (!parsed.ok()) return kestrova::fail("Dòng lệnh không phải JSON hợp lệ: " + parsed.error());
  const JsonValue& object = *parsed;
  if (!object.is_object())
    return kestrova::fail("Dòng lệnh phải là một đối tượng JSON {\"cmd\": ..., \"args\": {...}}.");
  auto id = object.find("id");
  if (id != object.end()) id_json = id->dump();
  auto cmd = object.find("cmd");
  if (cmd == object.end() || !cmd->is_string())
    return kestrova::fail("Dòng lệnh thiếu tên lệnh \"cmd\" dạng chuỗi.");
  Call call;
  call.name = cmd->get<std::string>();
  call.id_json = id_json;
  auto args = object.find("args");
  if (args == object.end() || args->is_null()) {
    call.args_json = "{}";
    return call;
  }
  if (!args->is_object()) return kestrova::fail("Tham số \"args\" của dòng lệnh phải là một đối tượng JSON.");
  call.args_json = args->dump();
  return call;
}

bool is_blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

int list_commands() {
  for (std::string_view name : kestrova::command_names()) std::cout << name << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--list") return list_commands();
  if (argc == 2 && std::string_view(argv[1]) == "--describe") {
    std::cout << kestrova::invoke::describe_commands_json() << '\n';
    return 0;
  }
  if (argc > 1) {
    std::cerr << "usage: kestrova-invoke [--list | --describe]  (calls as JSON lines on standard input)\n";
    return 2;
  }

  LineWriter out;
  kestrova::AppState state;
  state.set_event_sink(
      [&out](std::string_view name, std::string payload_json) { out.write(event_line(name, payload_json)); });

  std::string line;
  while (std::getline(std::cin, line)) {
    if (is_blank(line)) continue;
    std::optional<std::string> id_json;
    kestrova::Result<Call> call = read_call(line, id_json);
    if (!call.ok()) {
      out.write(answer_line(id_json, std::move(call).take_error()));
      continue;
    }
    kestrova::dispatch_command(
        state, call->name, call->args_json,
        [&out, id_json = call->id_json](CommandReply reply) { out.write(answer_line(id_json, reply)); });
  }
  state.tasks().wait_idle();
  return 0;
}
