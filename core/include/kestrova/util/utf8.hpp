// utf8.hpp - the well-formedness rule of UTF-8 sequences, the check of a
// whole text, and the Unicode white-space table.
//
// Texts leave the program as JSON and come back from SQLite columns; both
// places refuse bytes that are not UTF-8 instead of passing them on, so the
// check lives once here, and so does the rule of one sequence that the
// check and the lossy decoding of outside answers share.  Pasted and imported texts bring no-break and
// ideographic spaces along; every trimming of such texts (clock times,
// student codes, messages) asks the one table below.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrova {

// The UTF-8 sequence that starts at byte `at` (below text.size()).  When it
// is well-formed, `valid` is true and `length` its byte count (1 to 4);
// otherwise `length` is the byte count of its longest well-formed beginning
// (at least 1), the bytes a lossy decoder replaces by one U+FFFD.
struct Utf8Sequence {
  size_t length = 1;
  bool valid = true;
};
Utf8Sequence utf8_sequence_at(std::string_view text, size_t at);

// True when `text` is well-formed UTF-8; otherwise `bad_offset` receives the
// byte index of the first invalid sequence.
bool is_valid_utf8(std::string_view text, size_t* bad_offset = nullptr);

// True for the code points of the Unicode White_Space property.
bool is_unicode_space(char32_t code);

}  // namespace kestrova
