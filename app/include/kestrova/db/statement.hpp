// statement.hpp - one prepared SQLite statement: binding, stepping, columns.
//
// Binding is positional: bind(1, x) fills ?1.  bind_all checks that the
// number of values equals the number of parameters of the text, so a
// statement never runs with a parameter silently left NULL.
//
// Column getters check the storage class and fail with the texts the rest of
// the program shows unchanged:
//   Invalid column type Null at index: 3, name: grade
//   Integer 3000000000 out of range at index 3
//   Conversion error from type Text at index: 2, invalid UTF-8 ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "kestrova/util/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace kestrova::db {

// The answer to a statement that found the file held by another writer:
// the other window or program is named, and that nothing was saved.
inline constexpr std::string_view kFileBusyText =
    "Tệp dự án đang được mở và ghi ở một cửa sổ hoặc chương trình khác, nên thay đổi này chưa được lưu "
    "(tệp không bị ghi gì). Hãy đóng nơi đang mở tệp rồi thử lại.";

// The library's message for the connection's last failure, or
// kFileBusyText when the file was held by another writer.
std::string failure_text(sqlite3* db);

enum class ColumnType { null, integer, real, text, blob };

// "Null", "Integer", "Real", "Text", "Blob".
std::string_view column_type_name(ColumnType type);

// The library's text for a query that was expected to yield a row.
inline constexpr std::string_view kNoRowsText = "Query returned no rows";

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  sqlite3_stmt* handle() const { return stmt_; }
  int parameter_count() const;

  // ----- binding -------------------------------------------------------------
  Status bind_null(int index);
  Status bind(int index, int64_t value);
  Status bind(int index, double value);
  Status bind(int index, std::string_view text);
  Status bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
  Status bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Status bind(int index, bool flag) { return bind(index, int64_t{flag ? 1 : 0}); }
  Status bind(int index, std::nullopt_t) { return bind_null(index); }

  // Any other integer width is stored as its value.
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int64_t>) Status
      bind(int index, T value) {
    return bind(index, static_cast<int64_t>(value));
  }

  template <class T>
  Status bind(int index, const std::optional<T>& value) {
    if (!value) return bind_null(index);
    return bind(index, *value);
  }

  // Binds every value in order to ?1 ... ?n; the count must match.
  template <class... Args>
  Status bind_all(const Args&... values) {
    KESTROVA_TRY(check_parameter_count(static_cast<int>(sizeof...(Args))));
    int index = 0;
    Status status;
    ((status.ok() ? (status = bind(++index, values), 0) : 0), ...);
    return status;
  }

  // Fails with the library's wrong-parameter-count text unless the
  // statement has exactly `given` parameters.
  Status check_parameter_count(int given) const;

  // ----- stepping ------------------------------------------------------------
  // True when a row is ready, false when the statement is done.
  Result<bool> step();

  // Steps to the end, ignoring any rows (for writes).
  Status run();

  // Ready to run again; the bindings stay unless cleared.
  void reset();
  void clear_bindings();

  // ----- columns of the current row --------------------------------------------
  int column_count() const;
  std::string_view column_name(int index) const;
  ColumnType column_type(int index) const;

  // Checked reads; see the header comment for the failure texts.
  Result<int64_t> get_int64(int index) const;
  Result<std::optional<int64_t>> get_optional_int64(int index) const;
  Result<int32_t> get_int32(int index) const;
  Result<double> get_double(int index) const;
  Result<std::string> get_text(int index) const;
  Result<std::optional<std::string>> get_optional_text(int index) const;
  // The text without copying; valid until the next step or reset.
  Result<std::string_view> get_text_view(int index) const;

  // Unchecked raw access for callers that looked at column_type first.
  int64_t raw_int64(int index) const;
  std::string_view raw_text(int index) const;

  // The failure text for a value of the wrong storage class.
  Error invalid_column_type(int index) const;

 private:
  Status check(int rc) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace kestrova::db
