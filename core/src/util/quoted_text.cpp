// quoted_text.cpp - a text quoted as the error texts show strings.
#include "kestrova/util/quoted_text.hpp"

#include <cstdio>

#include "kestrova/util/text_escapes.hpp"

namespace kestrova {

// Puts text in double quotes, escaping byte by byte: common_escape is asked first, then NUL and
// the other control bytes are handled. Remaining bytes pass unchanged, so Vietnamese letters stay
// readable in messages.
std::string quote_for_error(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (std::string_view escape = common_escape(c); !escape.empty()) {
      out += escape;
    } else if (c == '\0') {
      out += "\\0";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\u{%x}", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace kestrova
