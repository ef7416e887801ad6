// util_unicode_text_test.cpp - trimming by the White_Space table, which
// stops at bytes that are not UTF-8, and full Unicode case.

#include <gtest/gtest.h>

#include "kestrova/util/unicode_text.hpp"

namespace kestrova {
namespace {

TEST(UnicodeText, TrimsWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string_view text, trimmed;
  };
  const Case cases[] = {
      {"  a b  ", "a b"},
      {"\u00a0 2027-05-09\u3000", "2027-05-09"},
      {"   ", ""},
      {"", ""},
      {"\t\n\v\f\r x", "x"},
      {"\u0085x\u2028\u2029\u202f\u205f\u1680\u2000\u200a", "x"},
      {"\ufeffx\u200b", "\ufeffx\u200b"},  // not white space
      {"\xC0\xA0x", "\xC0\xA0x"},          // an overlong space is no space
      {" \xFFx ", "\xFFx"},                // a malformed byte stops the trim
      {"x \xE1\xBB", "x \xE1\xBB"},        // so does a sequence cut short
      {" đ01 ", "đ01"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(trim_unicode_space(c.text), c.trimmed) << testing::PrintToString(c.text);
}

TEST(UnicodeText, ChangesCaseByTheFullRules) {
  EXPECT_EQ(unicode_upper("hs01 đặng"), "HS01 ĐẶNG");
  EXPECT_EQ(unicode_upper("straße"), "STRASSE");
  EXPECT_EQ(unicode_upper("i"), "I");  // the root locale: no dotted capital I
  EXPECT_EQ(unicode_lower("TIẾNG ANH"), "tiếng anh");
  EXPECT_EQ(unicode_lower("ABC-01"), "abc-01");
  EXPECT_EQ(unicode_lower("İ"), "i\u0307");
}

}  // namespace
}  // namespace kestrova
