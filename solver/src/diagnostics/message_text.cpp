// message_text.cpp - filling message holes and trimming names.
#include "message_text.hpp"

#include <cstdint>

#include "kestrova/util/utf8.hpp"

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

namespace {

// The code point starting at `text[at]` and its length in bytes; a byte
// that does not start a sequence reads as itself, one byte long.
uint32_t decode_at(std::string_view text, size_t at, size_t* length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t count = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 1;
  if (at + count > text.size()) count = 1;
  *length = count;
  if (count == 1) return lead;
  uint32_t code = lead & (0x7F >> count);
  for (size_t i = 1; i < count; ++i) code = (code << 6) | (byte(at + i) & 0x3F);
  return code;
}

}  // namespace

std::string trim_white_space(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t length = 0;
    if (!is_unicode_space(decode_at(text, begin, &length))) break;
    begin += length;
  }
  size_t end = begin;  // one past the last non-blank code point
  for (size_t at = begin; at < text.size();) {
    size_t length = 0;
    const bool blank = is_unicode_space(decode_at(text, at, &length));
    at += length;
    if (!blank) end = at;
  }
  return std::string(text.substr(begin, end - begin));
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
