// dispatcher.cpp - matching a call to its row and running it.
//
// A synchronous command is decoded, run and answered within
// dispatch_command, on the caller's thread.  An asynchronous one is moved
// into a task of the state's runtime at once; the task decodes, runs and
// answers, so even its argument errors arrive after dispatch_command has
// returned.
//
// The events a command raised reach the sink before its answer does.
//
// A handler that throws is the one failure that is not a value: the call is
// answered with a text naming the command, and every lock the handler held
// was marked poisoned while the exception unwound past it (guarded.hpp).
#include "kestrova/dispatch/dispatcher.hpp"

#include <exception>
#include <string>
#include <utility>

#include "kestrova/dispatch/answer_texts.hpp"
#include "kestrova/dispatch/command_table.hpp"
#include "kestrova/json/json_text.hpp"
#include "kestrova/state/app_state.hpp"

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

  CallArguments view() const {
    CallArguments args;
    if (!readable) {
      args.unreadable = &unreadable;
      return args;
    }
    args.object = &object;
    return args;
  }
};

ParsedArguments parse_arguments(std::string_view args_json) {
  ParsedArguments parsed;
  if (is_blank(args_json)) {
    parsed.object = JsonValue::object();
    return parsed;
  }
  Result<JsonValue> value = parse_json_text(args_json);
  if (!value.ok()) {
    parsed.readable = false;
    parsed.unreadable = value.error();
    return parsed;
  }
  parsed.object = std::move(value).value();
  return parsed;
}

}  // namespace

CommandReply run_command(const CommandRow& row, AppState& state, std::string_view args_json) {
  try {
    ParsedArguments parsed = parse_arguments(args_json);
    return row.run(row, state, parsed.view());
  } catch (...) {
    return fail(handler_failed_text(row.name, describe_exception(std::current_exception())));
  }
}

void dispatch_command(AppState& state, std::string_view name, std::string_view args_json,
                      ReplyCallback reply) {
  const CommandRow* row = find_command(name);
  if (!row) return reply(fail(command_not_found_text(name)));
  if (row->form == CommandForm::synchronous) {
    CommandReply answer = run_command(*row, state, args_json);
    state.flush_events();
    return reply(std::move(answer));
  }
  state.tasks().spawn([row, &state, args = std::string(args_json), reply = std::move(reply)] {
    CommandReply answer = run_command(*row, state, args);
    state.flush_events();
    try {
      reply(std::move(answer));
    } catch (...) {
      // The caller's responder failed; there is nobody left to tell.
    }
  });
}

Status check_command_call(std::string_view name, std::string_view args_json) {
  const CommandRow* row = find_command(name);
  if (!row) return fail(command_not_found_text(name));
  try {
    ParsedArguments parsed = parse_arguments(args_json);
    return row->check(*row, parsed.view());
  } catch (...) {
    return fail(handler_failed_text(row->name, describe_exception(std::current_exception())));
  }
}

std::vector<std::string_view> command_names() {
  std::vector<std::string_view> names;
  for (const CommandRow& row : command_table()) names.push_back(row.name);
  return names;
}

}  // namespace kestrova
