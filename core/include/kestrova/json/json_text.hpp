// json_text.hpp - strict reading of JSON text into a JsonValue.
//
// The text reader refuses a key given twice in one object ("duplicate field
// `k`"), which the DOM alone would silently collapse, nests at most 128
// levels deep, and reports what is wrong in short fixed words ("trailing
// comma", "EOF while parsing a list", "trailing characters") followed by
// the place: "... at line L column C".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestrova/json/json_value.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

inline constexpr size_t kJsonMaxNesting = 128;

// `map_levels` says how many outer levels of objects are maps rather than
// records (a per-grade map of period maps is 2).  In those a repeated key
// replaces the earlier value, as files written by other tools hold; in
// every deeper object it fails the read.  Only white space may follow the
// value.
Result<JsonValue> parse_json_text(std::string_view text, int map_levels = 0);

// The value of a text and, apart, what is wrong after it: a record read
// from text reports an error inside its value before text that follows.
struct ParsedJsonText {
  JsonValue value;
  std::optional<std::string> trailing_error;
};
Result<ParsedJsonText> parse_json_text_value(std::string_view text, int map_levels = 0);

// Line and column (both from 1) of the byte just before `offset`, the way
// error positions are reported: the column names the last byte consumed.
struct TextPosition {
  size_t line = 1;
  size_t column = 0;
};
TextPosition text_position(std::string_view text, size_t offset);

// "{message} at line L column C".
std::string with_text_position(std::string message, std::string_view text, size_t offset);

// Where in `text` the value `target` (a node of `root`, the DOM parsed from
// that text) ends, or nothing when `target` is not one of its nodes.
std::optional<size_t> json_value_end_offset(std::string_view text, const JsonValue& root,
                                            const JsonValue* target);

}  // namespace kestrova
