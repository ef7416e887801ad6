// describe.cpp - the command table as data (kestrova-invoke --describe).
//
// Everything comes from the rows and the types their handlers take: the
// argument keys from the table, each argument's and answer's shape and the
// records' fields from their schemas (type_schema.hpp).  The interface's
// command client is generated from this text and compared with it in the
// tests, so the two cannot drift apart.
#include "describe.hpp"

#include <map>

#include "kestrova/dispatch/command_table.hpp"
#include "kestrova/json/type_schema.hpp"

namespace kestrova::invoke {

namespace {

const char* form_name(CommandForm form) {
  return form == CommandForm::asynchronous ? "asynchronous" : "synchronous";
}

JsonValue describe_row(const CommandRow& row, TypeCatalog& catalog) {
  JsonValue arguments = JsonValue::array();
  for (const ArgumentSpec& argument : row.arguments) {
    JsonValue entry = JsonValue::object();
    entry["key"] = std::string(argument.key);
    entry["required"] = argument.required;
    entry["type"] = argument.describe(catalog);
    arguments.push_back(std::move(entry));
  }
  JsonValue command = JsonValue::object();
  command["name"] = std::string(row.name);
  command["family"] = std::string(family_name(row.family));
  command["form"] = form_name(row.form);
  command["arguments"] = std::move(arguments);
  command["result"] = row.describe_result(catalog);
  return command;
}

}  // namespace

std::string describe_commands_json() {
  TypeCatalog catalog;
  JsonValue commands = JsonValue::array();
  for (const CommandRow& row : command_table()) commands.push_back(describe_row(row, catalog));
  // The catalogue fills in the order records are met; by name reads better
  // and does not move when a command is added in the middle of the table.
  std::map<std::string, JsonValue> by_name;
  for (auto it = catalog.records.begin(); it != catalog.records.end(); ++it) by_name[it.key()] = it.value();
  JsonValue records = JsonValue::object();
  for (auto& [name, record] : by_name) records[name] = std::move(record);
  JsonValue description = JsonValue::object();
  description["commands"] = std::move(commands);
  description["records"] = std::move(records);
  return description.dump(1);
}

}  // namespace kestrova::invoke
