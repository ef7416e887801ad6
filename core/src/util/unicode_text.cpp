// unicode_text.cpp - trimming by the white-space table, case by ICU.
#include "kestrova/util/unicode_text.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "kestrova/util/utf8.hpp"

namespace kestrova {
namespace {

// Whether a well-formed white-space code point starts at `at`; `length`
// receives the bytes of the sequence (of its well-formed beginning when it
// is not well-formed, which is never white space).
bool space_at(std::string_view text, size_t at, size_t& length) {
  const Utf8Sequence sequence = utf8_sequence_at(text, at);
  length = sequence.length;
  if (!sequence.valid) return false;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  char32_t code = length == 1 ? byte(0) : byte(0) & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) code = (code << 6) | (byte(i) & 0x3F);
  return is_unicode_space(code);
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// Codes are mostly ASCII, and the code look-ups fold every stored code on
// each query; ASCII letters change case the same in every rule, so ICU is
// only needed when a byte above 0x7F is present.
std::string change_case(std::string_view text, bool upper) {
  if (is_ascii(text)) {
    std::string out(text);
    const char first = upper ? 'a' : 'A', last = upper ? 'z' : 'Z';
    for (char& c : out)
      if (c >= first && c <= last) c = static_cast<char>(c ^ 0x20);
    return out;
  }
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  if (upper)
    unicode.toUpper(icu::Locale::getRoot());
  else
    unicode.toLower(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace

std::string trim_unicode_space(std::string_view text) {
  size_t begin = 0;
  size_t length = 0;
  while (begin < text.size() && space_at(text, begin, length)) begin += length;
  size_t end = begin;  // one past the last code point that is not white space
  for (size_t at = begin; at < text.size(); at += length)
    if (!space_at(text, at, length)) end = at + length;
  return std::string(text.substr(begin, end - begin));
}

std::string unicode_upper(std::string_view text) { return change_case(text, true); }

std::string unicode_lower(std::string_view text) { return change_case(text, false); }

}  // namespace kestrova
