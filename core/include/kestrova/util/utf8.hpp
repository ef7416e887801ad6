// utf8.hpp - the well-formedness check of UTF-8 text and the Unicode
// white-space table.
//
// Texts leave the program as JSON and come back from SQLite columns; both
// places refuse bytes that are not UTF-8 instead of passing them on, so the
// check lives once here.  Pasted and imported texts bring no-break and
// ideographic spaces along; every trimming of such texts (clock times,
// student codes, messages) asks the one table below.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrova {

// True when `text` is well-formed UTF-8; otherwise `bad_offset` receives the
// byte index of the first invalid sequence.
bool is_valid_utf8(std::string_view text, size_t* bad_offset = nullptr);

// True for the code points of the Unicode White_Space property.
bool is_unicode_space(char32_t code);

}  // namespace kestrova
