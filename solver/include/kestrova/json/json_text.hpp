// json_text.hpp - strict reading of JSON text into a JsonValue.
//
// The text reader refuses a key given twice in one object ("duplicate field
// `k`"), which the DOM alone would silently collapse, and reports syntax
// errors with their place as "... at line L column C".  Only white space may
// follow the value.
#pragma once

#include <string_view>

#include "kestrova/json/json_value.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

// `map_levels` says how many outer levels of objects are maps rather than
// records (a per-grade map of period maps is 2).  In those a repeated key
// replaces the earlier value, as files written by other tools hold; in
// every deeper object it fails the read.
Result<JsonValue> parse_json_text(std::string_view text, int map_levels = 0);

// Line and column (both from 1) of the byte just before `offset`, the way
// error positions are reported: the column names the last byte consumed.
struct TextPosition {
  size_t line = 1;
  size_t column = 0;
};
TextPosition text_position(std::string_view text, size_t offset);

}  // namespace kestrova
