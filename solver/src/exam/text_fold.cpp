// text_fold.cpp - accent folding and the subject-name tests, on ICU.

#include "kestrova/exam/text_fold.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <vector>

#include "kestrova/util/unicode_text.hpp"

namespace kestrova::exam {
namespace {

// Recognises IT and English subjects by name, whatever their case or Vietnamese accents. A name is
// lower-cased and its accented letters replaced by base letters, then searched for phrases
// anywhere in the text and for short words that must stand alone. The phrase and word lists must
// therefore be written in folded, lower-case form.
struct VowelFold {
  char base;
  std::u32string_view forms;
};

// The precomposed lower-case forms of the Vietnamese vowels, by base letter.
constexpr std::array<VowelFold, 7> kVowelFolds = {{
    {'a', U"àáạảãâầấậẩẫăằắặẳẵ"},
    {'e', U"èéẹẻẽêềếệểễ"},
    {'i', U"ìíịỉĩ"},
    {'o', U"òóọỏõôồốộổỗơờớợởỡ"},
    {'u', U"ùúụủũưừứựửữ"},
    {'y', U"ỳýỵỷỹ"},
    {'d', U"đ"},
}};

// Returns 0 for a character outside the table, which tells the caller to keep the original bytes.
char base_letter(UChar32 c) {
  for (const VowelFold& fold : kVowelFolds) {
    if (fold.forms.find(static_cast<char32_t>(c)) != std::u32string_view::npos) return fold.base;
  }
  return 0;
}

std::vector<std::string> words_of(std::string_view folded) {
  std::vector<std::string> words;
  std::string word;
  int32_t i = 0;
  const int32_t length = static_cast<int32_t>(folded.size());
  while (i < length) {
    const int32_t begin = i;
    UChar32 c;
    U8_NEXT(folded.data(), i, length, c);
    // Ill-formed UTF-8 yields a negative code point and ends a word just as a space or hyphen
    // does.
    if (c >= 0 && u_isalnum(c)) {
      word.append(folded.substr(begin, i - begin));
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string has unspecified content, so it is cleared before the next word is
      // collected.
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

template <size_t P, size_t W>
bool matches(std::string_view name, const std::array<std::string_view, P>& phrases,
             const std::array<std::string_view, W>& whole_words) {
  const std::string folded = fold_vietnamese_accents(name);
  for (std::string_view phrase : phrases) {
    if (folded.find(phrase) != std::string::npos) return true;
  }
  // Short words are compared whole because as substrings they would turn up inside others: "it"
  // occurs in "literature".
  for (const std::string& word : words_of(folded)) {
    if (std::find(whole_words.begin(), whole_words.end(), word) != whole_words.end()) return true;
  }
  return false;
}

}  // namespace

// For example, "Tiếng Anh" becomes "tieng anh". Lower-casing comes first because the table holds
// only lower-case forms.
std::string fold_vietnamese_accents(std::string_view text) {
  const std::string lower = unicode_lower(text);
  std::string out;
  out.reserve(lower.size());
  int32_t i = 0;
  const int32_t length = static_cast<int32_t>(lower.size());
  while (i < length) {
    const int32_t begin = i;
    UChar32 c;
    U8_NEXT(lower.data(), i, length, c);
    // ASCII characters and ill-formed bytes (negative values) skip the table and are copied
    // unchanged.
    const char base = c >= 0x80 ? base_letter(c) : 0;
    if (base)
      out.push_back(base);
    else
      out.append(lower, begin, i - begin);
  }
  return out;
}

bool is_it_subject_name(std::string_view name) {
  static constexpr std::array<std::string_view, 3> kPhrases = {"tin hoc", "robotics", "cntt"};
  static constexpr std::array<std::string_view, 3> kWords = {"it", "tin", "stem"};
  return matches(name, kPhrases, kWords);
}

bool is_english_subject_name(std::string_view name) {
  static constexpr std::array<std::string_view, 4> kPhrases = {"tieng anh", "english", "oxford", "ielts"};
  // As a whole word "anh" does not match "Âm thanh", which folds to the words "am" and "thanh".
  static constexpr std::array<std::string_view, 3> kWords = {"en", "anh", "tanh"};
  return matches(name, kPhrases, kWords);
}

}  // namespace kestrova::exam
