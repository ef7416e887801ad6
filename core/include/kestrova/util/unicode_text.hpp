// unicode_text.hpp - trimming and case of Unicode text.
//
// Codes, names, clock times and dates are typed by hand, pasted and
// imported, so they bring no-break and ideographic spaces and Vietnamese
// capitals along.  Every layer trims and cases such texts through these
// three, so a text one place calls blank or equal another never calls
// different.  Bytes that are not well-formed UTF-8 are never white space:
// trimming stops at them.
#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// Removes leading and trailing Unicode white space (the White_Space
// property: tab, line feed, vertical tab, form feed, carriage return,
// space, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F,
// U+205F, U+3000).
std::string trim_unicode_space(std::string_view text);

// Full Unicode upper case of the text (root locale: no Turkish dotless i).
std::string unicode_upper(std::string_view text);

// Full Unicode lower case of the text (root locale).
std::string unicode_lower(std::string_view text);

}  // namespace kestrova
