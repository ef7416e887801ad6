// util_utf8_test.cpp - the UTF-8 well-formedness check.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kestrova
