// text_fold.hpp - the accent fold and the subject-name tests of the exam
// rules.
//
// Subject names are typed by hand ("Tiếng Anh 7", "TIẾNG ANH", "T.Anh",
// "Tin học"), so the rules compare a folded form: lower case by the full
// Unicode rules, then the precomposed Vietnamese vowels and đ reduced to
// their base letters.  Other accented letters and combining marks stay.
// Callers fold each subject, department and exam name once per command and
// keep the answers; the rules then only look them up.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::exam {

std::string fold_vietnamese_accents(std::string_view text);

// The folded text contains one of the phrases, or one of its words (runs of
// Unicode letters and digits) equals one of the words.
//   IT:      "tin hoc", "robotics", "cntt"; words "it", "tin", "stem"
//   English: "tieng anh", "english", "oxford", "ielts"; words "en", "anh", "tanh"
bool is_it_subject_name(std::string_view name);
bool is_english_subject_name(std::string_view name);

}  // namespace kestrova::exam
