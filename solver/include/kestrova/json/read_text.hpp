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

template <class T>
Result<T> read_json_text(std::string_view text) {
  Result<JsonValue> parsed = parse_json_text(text);
  if (!parsed.ok()) return std::move(parsed).take_error();
  return read_json<T>(*parsed);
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
