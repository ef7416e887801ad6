// util_utf8_test.cpp - the UTF-8 well-formedness check and the white-space table.

#include <gtest/gtest.h>

#include <string>

#include "kestrova/util/utf8.hpp"

namespace kestrova {
namespace {

TEST(Utf8, AcceptsWellFormedTextAndFindsTheFirstBadSequence) {
  EXPECT_TRUE(is_valid_utf8("Trường học"));
  EXPECT_FALSE(is_valid_utf8("\xC0\x80"));          // overlong
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // above U+10FFFF
  size_t bad = 0;
  EXPECT_FALSE(is_valid_utf8("ab\xE1\xBA", &bad));  // cut short
  EXPECT_EQ(bad, 2u);
}

// Long ASCII runs are skipped in words of eight bytes: a bad byte or a
// sequence at any position of such a run, across any word boundary, is
// still found at its own offset.
TEST(Utf8, FindsTheFirstBadByteAtEveryOffsetOfALongText) {
  for (size_t at = 0; at < 40; ++at) {
    SCOPED_TRACE(at);
    std::string text(40, 'a');
    text[at] = '\xFF';
    size_t bad = 99;
    EXPECT_FALSE(is_valid_utf8(text, &bad));
    EXPECT_EQ(bad, at);

    std::string good(40, 'a');
    good.insert(at, "\xE1\xBB\x87");  // U+1EC7, three bytes
    EXPECT_TRUE(is_valid_utf8(good));
    good.resize(at + 2);  // cut inside the sequence
    EXPECT_FALSE(is_valid_utf8(good, &bad));
    EXPECT_EQ(bad, at);
  }
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// The White_Space property as Unicode lists it, against its neighbours:
// the zero-width and joiner characters that pasted text also carries are
// not white space and must survive trimming.
TEST(Utf8, KnowsTheUnicodeWhiteSpaceTable) {
  const char32_t spaces[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,  0x1680,
                             0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  const char32_t others[] = {0x00,   0x08,   0x0E,   0x1F,   0x21,   0x7F,   0x84,   0x9F,   0xA1,   0x180E,
                             0x1FFF, 0x200B, 0x200C, 0x200D, 0x2027, 0x202A, 0x2060, 0xFEFF, 0x3001, U'Đ'};
  for (char32_t c : spaces) EXPECT_TRUE(is_unicode_space(c)) << std::hex << static_cast<uint32_t>(c);
  for (char32_t c : others) EXPECT_FALSE(is_unicode_space(c)) << std::hex << static_cast<uint32_t>(c);
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// One sequence at a time: its length when whole, else the bytes of its
// longest well-formed beginning, which the lossy decoder replaces as one.
TEST(Utf8, OneSequenceAtATime) {
  struct Case {
    std::string_view text;
    size_t length;
    bool valid;
  };
  const Case cases[] = {
      {"a", 1, true},
      {"\xC3\xA9", 2, true},
      {"\xE1\xBB\x87", 3, true},
      {"\xF0\x9F\x98\x80", 4, true},
      {"\x80", 1, false},              // a continuation byte cannot lead
      {"\xC0\xAF", 1, false},          // overlong lead
      {"\xE0\x80\x80", 1, false},      // overlong: the second byte is out of range
      {"\xED\xA0\x80", 1, false},      // a surrogate
      {"\xF4\x90\x80\x80", 1, false},  // above U+10FFFF
      {"\xF5\x80", 1, false},
      {"\xE1\xBB", 2, false},   // cut short by the end
      {"\xE1\xBBx", 2, false},  // cut short by a plain byte
      {"\xF0\x9F\x98", 3, false},
  };
  for (const Case& c : cases) {
    const Utf8Sequence sequence = utf8_sequence_at(c.text, 0);
    EXPECT_EQ(sequence.length, c.length) << testing::PrintToString(c.text);
    EXPECT_EQ(sequence.valid, c.valid) << testing::PrintToString(c.text);
  }
}

}  // namespace
}  // namespace kestrova
