// row_reader.hpp - reading one result row column by column, by kind.
//
// A decoder reads its columns in a fixed order through one RowReader.  The
// first column that fails records its error; every later read is skipped and
// returns a placeholder, so a decoder is a plain list of assignments and
// finish() hands back either the record or that first error.
//
// Kinds:
//   integer          INTEGER only, the 64-bit value
//   count            INTEGER, its low 8 bits (300 gives 44, -1 gives 255)
//   wide_count       INTEGER, its low 16 bits
//   flag             INTEGER, false for 0 and true otherwise
//   text             TEXT that is valid UTF-8, unchanged
//   real             REAL or INTEGER
//   int32            INTEGER within the signed 32-bit range
//   *_or_none        NULL gives no value
//   *_or(default)    whatever would fail gives the default, silently
//   list/map         JSON text; never fails, an unreadable text gives empty
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "kestrova/db/json_columns.hpp"
#include "kestrova/db/statement.hpp"

namespace kestrova::db {

class RowReader {
 public:
  explicit RowReader(const Statement& row) : row_(row) {}

  int64_t integer(int i) { return take(row_.get_int64(i), int64_t{0}); }
  std::optional<int64_t> integer_or_none(int i) {
    return take(row_.get_optional_int64(i), std::optional<int64_t>());
  }
  uint8_t count(int i) { return static_cast<uint8_t>(integer(i)); }
  uint16_t wide_count(int i) { return static_cast<uint16_t>(integer(i)); }
  bool flag(int i) { return integer(i) != 0; }
  std::string text(int i) { return take(row_.get_text(i), std::string()); }
  std::optional<std::string> text_or_none(int i) {
    return take(row_.get_optional_text(i), std::optional<std::string>());
  }
  double real(int i) { return take(row_.get_double(i), 0.0); }
  int32_t int32(int i) { return take(row_.get_int32(i), int32_t{0}); }

  std::optional<uint8_t> count_or_none(int i) {
    std::optional<int64_t> value = integer_or_none(i);
    if (!value) return std::nullopt;
    return static_cast<uint8_t>(*value);
  }

  // Defaulted columns: a read that would fail gives the default instead.
  uint8_t count_or(int i, uint8_t fallback) {
    if (failed() || row_.column_type(i) != ColumnType::integer) return fallback;
    return static_cast<uint8_t>(row_.raw_int64(i));
  }
  bool flag_or(int i, bool fallback) {
    if (failed() || row_.column_type(i) != ColumnType::integer) return fallback;
    return row_.raw_int64(i) != 0;
  }
  std::string text_or(int i, std::string_view fallback) {
    if (failed()) return std::string(fallback);
    Result<std::string> value = row_.get_text(i);
    if (!value.ok()) return std::string(fallback);
    return std::move(value).value();
  }

  // JSON columns with a fallback: a value that is not readable text counts
  // as the empty form.
  template <class T>
  std::vector<T> list_or_empty(int i) {
    if (failed()) return {};
    return read_list_column_text<T>(optional_text_view(i));
  }
  template <class M>
  M map_or_empty(int i) {
    if (failed()) return M{};
    return read_map_column_text<M>(optional_text_view(i));
  }

  // JSON columns without a fallback: the value must be text, else the row
  // fails; the text itself still never fails.
  template <class T>
  std::vector<T> list_required(int i) {
    std::optional<std::string_view> text = required_text_view(i);
    if (!text) return {};
    return read_list_column_text<T>(text);
  }
  template <class M>
  M map_required(int i) {
    std::optional<std::string_view> text = required_text_view(i);
    if (!text) return M{};
    return read_map_column_text<M>(text);
  }

  bool failed() const { return error_.has_value(); }

  template <class R>
  Result<R> finish(R&& record) {
    if (error_) return std::move(*error_);
    return std::forward<R>(record);
  }

 private:
  template <class T>
  T take(Result<T>&& result, T placeholder) {
    if (failed()) return placeholder;
    if (!result.ok()) {
      error_ = std::move(result).take_error();
      return placeholder;
    }
    return std::move(result).value();
  }

  std::optional<std::string_view> optional_text_view(int i) const {
    Result<std::string_view> text = row_.get_text_view(i);
    if (!text.ok()) return std::nullopt;
    return *text;
  }

  std::optional<std::string_view> required_text_view(int i) {
    if (failed()) return std::nullopt;
    Result<std::string_view> text = row_.get_text_view(i);
    if (!text.ok()) {
      error_ = std::move(text).take_error();
      return std::nullopt;
    }
    return *text;
  }

  const Statement& row_;
  std::optional<Error> error_;
};

}  // namespace kestrova::db
