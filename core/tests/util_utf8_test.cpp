// util_utf8_test.cpp - the UTF-8 well-formedness check.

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
