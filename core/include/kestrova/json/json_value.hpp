// json_value.hpp - the parsed JSON value every record reader works on.
//
// nlohmann's ordered DOM keeps object keys in the order of the text, so a
// reader visits keys as they were written and reports the first failing key
// of the text, not of an alphabetical order.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kestrova {

using JsonValue = nlohmann::ordered_json;

// Shows an offending value the way the readers' error texts quote it:
// "integer `5`", "floating point `2.0`", "boolean `true`", "string \"5\"",
// "null", "sequence", "map".
std::string describe_unexpected(const JsonValue& value);

// The value a failed read was judged on.  Readers note it as they fail, so
// that a read from text can afterwards say where in the text that value
// stands; it is a plain pointer, meaningful only for the DOM just read.
void note_failing_value(const JsonValue& value);
const JsonValue* last_failing_value();
void clear_failing_value();

// "invalid type: {unexpected}, expected {expecting}".  Both notes `value`.
std::string invalid_type_text(const JsonValue& value, std::string_view expecting);

// "invalid value: {unexpected}, expected {expecting}".  Notes `value`.
std::string invalid_value_text(const JsonValue& value, std::string_view expecting);

// Reorders the keys of every object, at any depth, by their bytes.  Command
// arguments are read in this order, so that when two keys of one argument
// object are both wrong, the error names the same key whatever order the
// interface wrote them in.  Text columns keep the order of their text.
void order_keys_by_bytes(JsonValue& value);

}  // namespace kestrova
