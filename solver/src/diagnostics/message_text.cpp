// message_text.cpp - filling message holes and trimming names.
#include "message_text.hpp"

#include <cstdint>

namespace kestrova::diagnostics {

std::string fill_message(std::string_view pattern, std::initializer_list<MessageArg> values) {
  std::string out;
  out.reserve(pattern.size() + 16 * values.size());
  const MessageArg* next = values.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      // Inserted text is not scanned again, so a "{}" inside a name stays as it is and takes no
      // value.
      if (next != values.end()) out += (next++)->text;
      // Steps over the closing brace; the loop's own ++i passes the opening one.
      ++i;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

std::string join_texts(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    // No separator goes before the first part, so one part comes back unchanged.
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

}  // namespace kestrova::diagnostics
