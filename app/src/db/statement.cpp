// statement.cpp - prepared statements: binding, stepping and checked column
// reads over sqlite3_stmt.
//
// The checked reads never convert between storage classes: SQLite would
// happily turn the text "1" into the integer 1 or a real 5.0 into 5, which
// would hide damaged rows.  A column must hold the class its reader asks
// for, and the failure names the class found, the position and the column.

#include "kestrova/db/statement.hpp"

#include "foreign_key_failure.hpp"
#include "kestrova/util/utf8.hpp"

#include <sqlite3.h>

#include <limits>
#include <utility>

namespace kestrova::db {

std::string_view column_type_name(ColumnType type) {
  switch (type) {
    case ColumnType::null:
      return "Null";
    case ColumnType::integer:
      return "Integer";
    case ColumnType::real:
      return "Real";
    case ColumnType::text:
      return "Text";
    case ColumnType::blob:
      return "Blob";
  }
  return "Null";
}

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// "database is locked" is the library's word for a file another window or
// program is writing (after the connection's busy timeout ran out).  The
// statement did not run and its transaction is rolled back by its guard.
std::string failure_text(sqlite3* db) {
  if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_BUSY) return std::string(kFileBusyText);
  return sqlite3_errmsg(db);
}

Status Statement::check(int rc) const {
  if (rc == SQLITE_OK) return {};
  return fail(sqlite3_errmsg(db_));
}

int Statement::parameter_count() const { return sqlite3_bind_parameter_count(stmt_); }

Status Statement::check_parameter_count(int given) const {
  const int needed = parameter_count();
  if (given == needed) return {};
  return fail("Wrong number of parameters passed to query. Got " + std::to_string(given) + ", needed " +
              std::to_string(needed));
}

Status Statement::bind_null(int index) { return check(sqlite3_bind_null(stmt_, index)); }

Status Statement::bind(int index, int64_t value) { return check(sqlite3_bind_int64(stmt_, index, value)); }

Status Statement::bind(int index, double value) { return check(sqlite3_bind_double(stmt_, index, value)); }

Status Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT: SQLite copies the bytes, so the caller's text may go
  // away before the statement runs.  A default-constructed view has no
  // data pointer, and SQLite would bind a null pointer as NULL; an empty
  // text must stay an empty text.
  const char* bytes = text.data() ? text.data() : "";
  return check(sqlite3_bind_text64(stmt_, index, bytes, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The library's "FOREIGN KEY constraint failed" names neither the record
  // nor the id; the planner gets a sentence that does.
  if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_FOREIGNKEY)
    return fail(explain_foreign_key_failure(db_, stmt_));
  return fail(failure_text(db_));
}

Status Statement::run() {
  for (;;) {
    Result<bool> row = step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) return {};
  }
}

void Statement::reset() { sqlite3_reset(stmt_); }

void Statement::clear_bindings() { sqlite3_clear_bindings(stmt_); }

int Statement::column_count() const { return sqlite3_column_count(stmt_); }

std::string_view Statement::column_name(int index) const {
  const char* name = sqlite3_column_name(stmt_, index);
  return name ? std::string_view(name) : std::string_view();
}

ColumnType Statement::column_type(int index) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
      return ColumnType::integer;
    case SQLITE_FLOAT:
      return ColumnType::real;
    case SQLITE_TEXT:
      return ColumnType::text;
    case SQLITE_BLOB:
      return ColumnType::blob;
    default:
      return ColumnType::null;
  }
}

Error Statement::invalid_column_type(int index) const {
  return fail("Invalid column type " + std::string(column_type_name(column_type(index))) +
              " at index: " + std::to_string(index) + ", name: " + std::string(column_name(index)));
}

int64_t Statement::raw_int64(int index) const { return sqlite3_column_int64(stmt_, index); }

std::string_view Statement::raw_text(int index) const {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
  const int size = sqlite3_column_bytes(stmt_, index);
  if (!bytes) return {};
  return std::string_view(bytes, static_cast<size_t>(size));
}

Result<int64_t> Statement::get_int64(int index) const {
  if (column_type(index) != ColumnType::integer) return invalid_column_type(index);
  return raw_int64(index);
}

Result<std::optional<int64_t>> Statement::get_optional_int64(int index) const {
  const ColumnType type = column_type(index);
  if (type == ColumnType::null) return std::optional<int64_t>();
  if (type != ColumnType::integer) return invalid_column_type(index);
  return std::optional<int64_t>(raw_int64(index));
}

Result<int32_t> Statement::get_int32(int index) const {
  Result<int64_t> value = get_int64(index);
  if (!value.ok()) return std::move(value).take_error();
  if (*value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
    return fail("Integer " + std::to_string(*value) + " out of range at index " + std::to_string(index));
  return static_cast<int32_t>(*value);
}

Result<double> Statement::get_double(int index) const {
  const ColumnType type = column_type(index);
  if (type == ColumnType::real) return sqlite3_column_double(stmt_, index);
  if (type == ColumnType::integer) return static_cast<double>(raw_int64(index));
  return invalid_column_type(index);
}

Result<std::string_view> Statement::get_text_view(int index) const {
  if (column_type(index) != ColumnType::text) return invalid_column_type(index);
  std::string_view text = raw_text(index);
  size_t bad = 0;
  if (!is_valid_utf8(text, &bad))
    return fail("Conversion error from type Text at index: " + std::to_string(index) +
                ", invalid UTF-8 sequence at byte " + std::to_string(bad));
  return text;
}

Result<std::string> Statement::get_text(int index) const {
  Result<std::string_view> text = get_text_view(index);
  if (!text.ok()) return std::move(text).take_error();
  return std::string(*text);
}

Result<std::optional<std::string>> Statement::get_optional_text(int index) const {
  if (column_type(index) == ColumnType::null) return std::optional<std::string>();
  Result<std::string_view> text = get_text_view(index);
  if (!text.ok()) return std::move(text).take_error();
  return std::optional<std::string>(std::string(*text));
}

}  // namespace kestrova::db
