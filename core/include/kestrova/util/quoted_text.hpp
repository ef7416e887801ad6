// quoted_text.hpp - a text quoted as the error texts show strings.
//
// The record readers quote an offending string value, the swap command an
// unknown field name; both show it in one form, so the user and the tests
// read the same quoting everywhere an error text names a string.
#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// In double quotes, with quote and backslash escaped, \n \r \t \0 for
// those controls, \u{hex} for the other control characters and DEL, all
// else as the bytes stand (UTF-8).
std::string quote_for_error(std::string_view text);

}  // namespace kestrova
