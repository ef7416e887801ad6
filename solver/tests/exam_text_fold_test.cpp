// exam_text_fold_test.cpp - the accent fold and the English and IT name tests.

#include "kestrova/exam/text_fold.hpp"

#include <gtest/gtest.h>

namespace kestrova::exam {
namespace {

// Pins the exact text the accent fold returns, and which subject names count as English, as IT, as
// both or as neither.
TEST(ExamTextFold, FoldsVietnameseVowelsAndDAfterLowerCasing) {
  EXPECT_EQ(fold_vietnamese_accents("TIẾNG ANH"), "tieng anh");
  EXPECT_EQ(fold_vietnamese_accents("Đường Ưu Ỹ"), "duong uu y");
  EXPECT_EQ(fold_vietnamese_accents("Ngữ văn"), "ngu van");
  EXPECT_EQ(fold_vietnamese_accents("Français"), "français");  // not a Vietnamese form
}

struct NameCase {
  const char* name;
  bool english;
  bool it;
};

TEST(ExamTextFold, EnglishAndItSubjectNames) {
  // Near misses sit beside real matches: "Listening" holds the letters "en" but must not match as
  // "EN" does, and "Tiến" is not "Tin". The two flags are independent, so "Oxford Tin" sets both.
  const NameCase cases[] = {
      {"Tiếng Anh 7", true, false}, {"TIẾNG ANH", true, false}, {"Anh văn", true, false},
      {"T.Anh", true, false},       {"EN", true, false},        {"Listening", false, false},
      {"Tin học", false, true},     {"Robotics", false, true},  {"CNTT", false, true},
      {"IT", false, true},          {"STEM", false, true},      {"Tiến", false, false},
      {"Toán", false, false},       {"Oxford Tin", true, true},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(is_english_subject_name(c.name), c.english) << c.name;
    EXPECT_EQ(is_it_subject_name(c.name), c.it) << c.name;
  }
}

}  // namespace
}  // namespace kestrova::exam
