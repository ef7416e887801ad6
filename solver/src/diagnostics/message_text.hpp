// message_text.hpp - building the Vietnamese sentences of the diagnostics.
//
// Every message is a fixed sentence with "{}" holes, filled in order with
// names, codes and numbers.  Keeping the sentence whole in the source (rather
// than cut into pieces around the values) lets a reader find a message by
// the text the planner sees.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/records/week_words.hpp"

namespace kestrova::diagnostics {

// One value for a hole: a text as it is, an integer in plain decimal.
struct MessageArg {
  std::string text;

  MessageArg(std::string_view value) : text(value) {}
  MessageArg(const std::string& value) : text(value) {}
  MessageArg(const char* value) : text(value) {}
  template <std::integral N>
  MessageArg(N value) : text(std::to_string(static_cast<long long>(value))) {}
};

// `pattern` with each "{}" replaced by the next value; holes beyond the
// values stay empty, values beyond the holes are dropped.
std::string fill_message(std::string_view pattern, std::initializer_list<MessageArg> values);

// The words of days and sessions, shared with the rest of the back end.
using kestrova::day_word;
using kestrova::session_word;
using kestrova::session_word_lower;

// `parts` joined with `separator`.
std::string join_texts(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace kestrova::diagnostics
