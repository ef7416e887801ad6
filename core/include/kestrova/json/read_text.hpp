// read_text.hpp - reading records and record lists kept as JSON text.
//
// Text columns ending in _json hold the same JSON forms as the command
// boundary.  A list is read whole or refused: the first failing element
// fails the list.  Callers that must never fail use the *_or_empty helpers,
// which fall back to the empty form ("[]" or "{}") when the text is missing
// or unreadable.
#pragma once

#include <optional>
#include <string_view>

#include "kestrova/json/codec.hpp"
#include "kestrova/json/json_text.hpp"

namespace kestrova {

// A failure inside the value names where in the text the failing value
// ends; text after the value is judged only once the value has been read.
template <class T>
Result<T> read_json_text(std::string_view text, int map_levels = 0) {
  Result<ParsedJsonText> parsed = parse_json_text_value(text, map_levels);
  if (!parsed.ok()) return std::move(parsed).take_error();
  clear_failing_value();
  Result<T> value = read_json<T>(parsed->value);
  if (!value.ok()) {
    std::optional<size_t> end = json_value_end_offset(text, parsed->value, last_failing_value());
    clear_failing_value();
    if (!end) return value;
    return fail(with_text_position(value.error(), text, *end));
  }
  if (parsed->trailing_error) return fail(*parsed->trailing_error);
  return value;
}

// For columns whose value falls back to the empty list or map.  A missing
// text (NULL column) is the empty form too.
template <class T>
T read_json_text_or_empty(const std::optional<std::string_view>& text) {
  if (!text) return T{};
  Result<T> value = read_json_text<T>(*text);
  if (!value.ok()) return T{};
  return std::move(value).value();
}

}  // namespace kestrova
