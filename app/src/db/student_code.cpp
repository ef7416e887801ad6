// student_code.cpp - the comparison form of student codes, also as an SQL
// function.

#include "kestrova/db/student_code.hpp"

#include <sqlite3.h>

#include "kestrova/db/database.hpp"

namespace kestrova::db {
namespace {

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
