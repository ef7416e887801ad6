// utf8.cpp - the well-formedness rule of UTF-8 sequences and texts.

#include "kestrova/util/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace kestrova {

// Well-formed UTF-8 as Unicode defines it: no overlong forms, no surrogates,
// nothing above U+10FFFF.  The allowed range of the second byte depends on
// the lead byte; later bytes are plain continuation bytes.
Utf8Sequence utf8_sequence_at(std::string_view text, size_t at) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char lead = s[at];
  if (lead < 0x80) return {1, true};
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false};
  }
  size_t taken = 1;
  while (taken < length && at + taken < text.size()) {
    const unsigned char next = s[at + taken];
    const bool fits = taken == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
    if (!fits) break;
    ++taken;
  }
  return {taken, taken == length};
}

bool is_valid_utf8(std::string_view text, size_t* bad_offset) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // Command answers are mostly ASCII (keys, numbers, codes): skip eight
    // such bytes at a time, so checking a whole project's JSON stays small
    // beside writing it.
    if (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, s + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const Utf8Sequence sequence = utf8_sequence_at(text, i);
    if (!sequence.valid) {
      if (bad_offset) *bad_offset = i;
      return false;
    }
    i += sequence.length;
  }
  return true;
}

bool is_unicode_space(char32_t code) {
  if (code >= 0x09 && code <= 0x0D) return true;
  if (code >= 0x2000 && code <= 0x200A) return true;
  switch (code) {
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return false;
  }
}

}  // namespace kestrova
