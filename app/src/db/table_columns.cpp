// table_columns.cpp - reading the DEFAULT of a column definition.

#include "table_columns.hpp"

#include <charconv>

namespace kestrova::db {

// Everything rests on the first "DEFAULT " found, in capitals and with its space. Both outputs are
// reset before the search, so a reused string keeps no old value.
void parse_column_default(std::string_view definition, std::string& text, int64_t& number) {
  text.clear();
  number = 0;
  constexpr std::string_view kDefault = "DEFAULT ";
  const size_t at = definition.find(kDefault);
  if (at == std::string_view::npos) return;
  std::string_view rest = definition.substr(at + kDefault.size());
  if (!rest.empty() && rest.front() == '\'') {
    // A quoted text; '' inside stands for one quote.
    for (size_t i = 1; i < rest.size(); ++i) {
      if (rest[i] != '\'') {
        text += rest[i];
        continue;
      }
      if (i + 1 < rest.size() && rest[i + 1] == '\'') {
        text += '\'';
        ++i;
        continue;
      }
      break;
    }
    return;
  }
  const size_t end = rest.find(' ');
  text = std::string(rest.substr(0, end));
  // On "0.0" parsing stops at the point, leaving the text "0.0" and the number 0; a word that is
  // no number keeps the 0 set above.
  std::from_chars(text.data(), text.data() + text.size(), number);
}

}  // namespace kestrova::db
