// text_escapes.hpp - the escapes the JSON writer and the error-text quoter
// write alike.
//
// Both put a string in double quotes and escape a quote, a backslash, a
// line feed, a carriage return and a tab the same way; they differ only in
// the other control characters (JSON's \u00XX, the error texts' \0 and
// \u{hex}).  The shared five are written here once.
#pragma once

#include <string_view>

namespace kestrova {

// \" \\ \n \r \t for those five bytes; empty for every other byte.
constexpr std::string_view common_escape(unsigned char c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return {};
  }
}

}  // namespace kestrova
