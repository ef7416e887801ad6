// json_writer.hpp - appending compact JSON to one growing text buffer.
//
// Writers never fail: every value of the program's records has a JSON form
// (a non-finite number becomes null).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

// How a string is quoted.  `standard` is plain JSON.  `script_safe` is a
// string literal that may also stand inside a script's source (the desktop
// bridge's answer scripts) and is still valid JSON: besides JSON's escapes
// it writes '<' (so no "</script>" can end a script element), DEL and
// U+2028/U+2029 (line ends to older script engines) as \u escapes, and
// every control character but \n, \r and \t in the \u form.  Other bytes,
// also those of invalid UTF-8, are copied as they are.
enum class JsonEscaping { standard, script_safe };

void write_json_string(std::string& out, std::string_view text,
                       JsonEscaping escaping = JsonEscaping::standard);
void write_json_bool(std::string& out, bool value);
void write_json_int(std::string& out, int64_t value);
void write_json_uint(std::string& out, uint64_t value);
// Shortest text that reads back to the same value; a whole number keeps a
// trailing ".0" (100.0); NaN and infinities are written as null.
void write_json_double(std::string& out, double value);
void write_json_null(std::string& out);

// The decimal form of a double used both by the writer and by error texts.
std::string format_double(double value);

}  // namespace kestrova
