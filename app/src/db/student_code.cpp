// student_code.cpp - trimming and Unicode case folding of student codes.

#include "kestrova/db/student_code.hpp"

#include <sqlite3.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "kestrova/db/database.hpp"
#include "kestrova/util/utf8.hpp"

namespace kestrova::db {
namespace {

// Decodes one code point at `i`; malformed bytes count as one non-space
// unit so that trimming never swallows them.
UChar32 next_code_point(std::string_view text, size_t& i) {
  int32_t offset = static_cast<int32_t>(i);
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset, static_cast<int32_t>(text.size()), c);
  i = static_cast<size_t>(offset);
  return c;
}

void fold_sql_function(sqlite3_context* context, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
  const int size = sqlite3_value_bytes(args[0]);
  std::string folded = fold_student_code(std::string_view(bytes ? bytes : "", static_cast<size_t>(size)));
  sqlite3_result_text64(context, folded.data(), folded.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

std::string trim_unicode_space(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t next = begin;
    if (!is_unicode_space(static_cast<char32_t>(next_code_point(text, next)))) break;
    begin = next;
  }
  size_t end = begin;  // one past the last non-space code point
  size_t i = begin;
  while (i < text.size()) {
    const UChar32 c = next_code_point(text, i);
    if (!is_unicode_space(static_cast<char32_t>(c))) end = i;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string unicode_upper(std::string_view text) {
  // Codes are mostly ASCII, and the code look-ups fold every stored code on
  // each query; ASCII letters upper-case the same in every rule, so ICU is
  // only needed when a byte above 0x7F is present.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
  if (ascii) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  }
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  unicode.toUpper(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

std::string unicode_lower(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  unicode.toLower(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

std::string fold_student_code(std::string_view code) { return unicode_upper(trim_unicode_space(code)); }

namespace {

// SQLite refuses to redefine a function while any statement of the
// connection is being stepped ("unable to delete/modify user-function due to
// active statements"), and a redefinition expires every prepared statement.
// A caller may look a code up in the middle of reading another query, so a
// function that is already there is left alone: preparing a call to it
// succeeds exactly when it exists.
bool student_code_fold_is_registered(Database& db) {
  sqlite3_stmt* probe = nullptr;
  const int rc = sqlite3_prepare_v2(db.handle(), "SELECT fold_student_code(NULL)", -1, &probe, nullptr);
  sqlite3_finalize(probe);
  return rc == SQLITE_OK;
}

}  // namespace

Status register_student_code_fold(Database& db) {
  if (student_code_fold_is_registered(db)) return {};
  const int rc =
      sqlite3_create_function_v2(db.handle(), "fold_student_code", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                 nullptr, fold_sql_function, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(db.error_text());
  return {};
}

}  // namespace kestrova::db
