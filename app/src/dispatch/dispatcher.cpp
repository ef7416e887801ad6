// dispatcher.cpp - matching a call to its row and running it.
//
// A synchronous command is decoded, run and answered within
// dispatch_command, on the caller's thread.  An asynchronous one is moved
// into a task of the state's runtime at once; the task decodes, runs and
// answers, so even its argument errors arrive after dispatch_command has
// returned.
//
// The events a command raised reach the sink before its answer does.  A
// call may also carry raw bytes instead of an argument text
// (dispatch_bytes_command); no command accepts them.  Bytes posted beside
// the text go to the bytes argument of their key.
//
// A handler that throws is the one failure that is not a value: the call is
// answered with a text naming the command, and every lock the handler held
// was marked poisoned while the exception unwound past it (guarded.hpp).
#include "kestrova/dispatch/dispatcher.hpp"

#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kestrova/dispatch/answer_texts.hpp"
#include "kestrova/dispatch/command_table.hpp"
#include "kestrova/json/json_text.hpp"
#include "kestrova/state/app_state.hpp"
#include "kestrova/util/exception_text.hpp"
#include "kestrova/util/utf8.hpp"

namespace kestrova {

namespace {

bool is_blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The argument object as the rows read it.  An empty text is the empty
// object; a text that is not JSON makes every argument fail with the
// reader's reason, while a command without arguments still runs.
struct ParsedArguments {
  JsonValue object;
  std::string unreadable;
  bool readable = true;
  std::vector<RefusedArgument> refused;

  CallArguments view() const {
    CallArguments args;
    if (!readable) {
      args.unreadable = &unreadable;
      return args;
    }
    args.object = &object;
    args.refused = refused;
    return args;
  }
};

// Walks the parse events of an argument text and notes, for each argument,
// the first key given twice inside its value, or the argument's own key
// given twice.  A record refuses a repeated key; the DOM would keep only the
// last value and hide that.
class RepeatedKeyScan {
 public:
  using number_integer_t = JsonValue::number_integer_t;
  using number_unsigned_t = JsonValue::number_unsigned_t;
  using number_float_t = JsonValue::number_float_t;
  using string_t = JsonValue::string_t;
  using binary_t = JsonValue::binary_t;

  std::vector<RefusedArgument> refused;

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(number_integer_t) { return true; }
  bool number_unsigned(number_unsigned_t) { return true; }
  bool number_float(number_float_t, const string_t&) { return true; }
  bool string(string_t&) { return true; }
  bool binary(binary_t&) { return true; }
  bool start_object(size_t) {
    objects_.emplace_back();
    return true;
  }
  bool end_object() {
    objects_.pop_back();
    return true;
  }
  bool start_array(size_t) { return true; }
  bool end_array() { return true; }
  bool key(string_t& key) {
    if (objects_.empty()) return true;
    if (objects_.size() == 1) argument_ = key;
    bool repeated = !objects_.back().insert(key).second;
    if (repeated) note(argument_, "duplicate field `" + key + "`");
    return true;
  }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  void note(const std::string& argument, std::string reason) {
    for (const RefusedArgument& seen : refused)
      if (seen.key == argument) return;
    refused.push_back(RefusedArgument{argument, std::move(reason)});
  }

  std::vector<std::set<std::string>> objects_;
  std::string argument_;
};

// A text whose only fault is a repeated key reads as a DOM in which the
// last value wins; the arguments holding a repeated key are refused on
// their own, with the reader's reason, so the error names the argument at
// fault.  A text that is unreadable anyway is refused for its real fault.
Status read_with_repeated_keys(std::string_view args_json, Error strict_failure, ParsedArguments& parsed) {
  Result<JsonValue> tolerant = parse_json_text(args_json, std::numeric_limits<int>::max());
  if (!tolerant.ok()) return std::move(tolerant).take_error();
  RepeatedKeyScan scan;
  JsonValue::sax_parse(args_json, &scan);
  if (scan.refused.empty()) return strict_failure;
  parsed.object = std::move(tolerant).value();
  parsed.refused = std::move(scan.refused);
  return {};
}

ParsedArguments parse_arguments(std::string_view args_json) {
  ParsedArguments parsed;
  if (is_blank(args_json)) {
    parsed.object = JsonValue::object();
    return parsed;
  }
  Result<JsonValue> value = parse_json_text(args_json);
  if (value.ok()) {
    parsed.object = std::move(value).value();
  } else if (Status read = read_with_repeated_keys(args_json, std::move(value).take_error(), parsed);
             !read.ok()) {
    parsed.readable = false;
    parsed.unreadable = read.error();
    return parsed;
  }
  // Records inside the arguments are read key by key in byte order, so
  // that of two wrong keys the same one is named whatever order the
  // interface wrote them in.
  order_keys_by_bytes(parsed.object);
  return parsed;
}

// The answer travels as JSON text, which must be UTF-8; a text that came
// from the file system (a file name) need not be.  Such a success value
// cannot be encoded: the call fails with a text saying so instead of
// handing the interface text it cannot read.
CommandReply checked_encoding(const CommandRow& row, CommandReply reply) {
  if (!reply.ok()) return fail(explain_library_error(std::move(reply).take_error().text));
  size_t bad = 0;
  if (is_valid_utf8(*reply, &bad)) return reply;
  return fail(unencodable_answer_text(row.name, bad));
}

// Inside a catch block: the answer of a handler that ended abnormally.
Error handler_failure(const CommandRow& row) {
  return fail(handler_failed_text(row.name, describe_exception(std::current_exception())));
}

CommandReply run_bytes_payload(const CommandRow& row, AppState& state) {
  CallArguments bytes;
  bytes.bytes_payload = true;
  try {
    return checked_encoding(row, row.run(row, state, bytes));
  } catch (...) {
    return handler_failure(row);
  }
}

// The events a command raised reach the sink before its answer.
void answer(AppState& state, CommandReply reply_value, const ReplyCallback& reply) {
  state.flush_events();
  reply(std::move(reply_value));
}

void spawn_call(AppState& state, std::function<CommandReply()> run, ReplyCallback reply) {
  state.tasks().spawn([&state, run = std::move(run), reply = std::move(reply)] {
    CommandReply reply_value = run();
    try {
      answer(state, std::move(reply_value), reply);
    } catch (...) {
      // The caller's responder failed; there is nobody left to tell.
    }
  });
}

}  // namespace

CommandReply run_command(const CommandRow& row, AppState& state, std::string_view args_json,
                         std::span<PostedBytes> posted) {
  try {
    ParsedArguments parsed = parse_arguments(args_json);
    CallArguments args = parsed.view();
    args.posted = posted;
    return checked_encoding(row, row.run(row, state, args));
  } catch (...) {
    return handler_failure(row);
  }
}

void dispatch_command(AppState& state, std::string_view name, std::string_view args_json,
                      ReplyCallback reply) {
  dispatch_command(state, name, args_json, {}, std::move(reply));
}

void dispatch_command(AppState& state, std::string_view name, std::string_view args_json,
                      std::vector<PostedBytes> posted, ReplyCallback reply) {
  const CommandRow* row = find_command(name);
  if (!row) return reply(fail(command_not_found_text(name)));
  if (row->form == CommandForm::synchronous) {
    return answer(state, run_command(*row, state, args_json, posted), reply);
  }
  // The task outlives the caller's text, so it keeps a copy; the posted
  // bytes are moved in and shared, so copying the task never copies them.
  auto bytes = std::make_shared<std::vector<PostedBytes>>(std::move(posted));
  spawn_call(
      state,
      [row, &state, args = std::string(args_json), bytes] { return run_command(*row, state, args, *bytes); },
      std::move(reply));
}

void dispatch_bytes_command(AppState& state, std::string_view name, ReplyCallback reply) {
  const CommandRow* row = find_command(name);
  if (!row) return reply(fail(command_not_found_text(name)));
  if (row->form == CommandForm::synchronous) return answer(state, run_bytes_payload(*row, state), reply);
  spawn_call(
      state, [row, &state] { return run_bytes_payload(*row, state); }, std::move(reply));
}

Status check_command_call(std::string_view name, std::string_view args_json) {
  const CommandRow* row = find_command(name);
  if (!row) return fail(command_not_found_text(name));
  try {
    ParsedArguments parsed = parse_arguments(args_json);
    return row->check(*row, parsed.view());
  } catch (...) {
    return handler_failure(*row);
  }
}

std::vector<std::string_view> command_names() {
  std::vector<std::string_view> names;
  for (const CommandRow& row : command_table()) names.push_back(row.name);
  return names;
}

}  // namespace kestrova
