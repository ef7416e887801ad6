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
      if (next != values.end()) out += (next++)->text;
      ++i;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

std::string_view day_word(uint8_t day) {
  static constexpr std::string_view kDays[6] = {"Thứ 2", "Thứ 3", "Thứ 4", "Thứ 5", "Thứ 6", "Thứ 7"};
  return day < 6 ? kDays[day] : std::string_view("Chủ nhật");
}

std::string_view session_word(uint8_t session) {
  return session == 0 ? "Buổi sáng" : session == 1 ? "Buổi chiều" : "Buổi tối";
}

std::string_view session_word_lower(uint8_t session) {
  return session == 0 ? "buổi sáng" : session == 1 ? "buổi chiều" : "buổi tối";
}

std::string join_texts(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

}  // namespace kestrova::diagnostics
