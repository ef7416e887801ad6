// describe.hpp - the command table as data, for the generated interface
// client.
#pragma once

#include <string>

namespace kestrova::invoke {

// Every command's name, family, form, argument keys and types and answer
// type, with every record met on the way and its fields:
//   {"commands": [{"name", "family", "form", "arguments": [{"key",
//    "required", "type"}], "result"}], "records": {"Room": {"fields": [...]}}}
// Commands in table order, records by name; the text is the same for the
// same table, so a stale generated client shows as a difference.
std::string describe_commands_json();

}  // namespace kestrova::invoke
