// table_columns.hpp - one column list per table, and what is derived from it.
//
// Each table the store reads or writes has one list of its columns, in the
// order of its CREATE TABLE text: the name, the definition as the schema
// writes it after the name ("TEXT NOT NULL DEFAULT 'co_huu'"), and the
// record field it maps to.  From that one list come the SELECT column list,
// the row decoder, the INSERT and UPDATE texts and their binds, and the
// fallback values of lenient reads (taken from the definition's DEFAULT).
// The CREATE TABLE and ADD COLUMN texts themselves stay literal in
// schema.cpp and migrations.cpp, because they are the file format; a test
// holds every list against its table's stored statement.
//
// How a field is read and bound follows from its C++ type:
//   int64_t                INTEGER               optional<int64_t>  INTEGER or NULL
//   uint8_t                low 8 bits            optional<uint8_t>  low 8 bits or NULL
//   uint16_t               low 16 bits           optional<uint16_t> low 16 bits or NULL
//   int32_t                INTEGER in range
//   bool                   0 false, else true    double             REAL or INTEGER
//   std::string            TEXT                  optional<string>   TEXT or NULL
//   vector / map           JSON text (compact); an unreadable text reads as empty
// and a Mapping changes that where a column needs it (see below).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/db/json_columns.hpp"
#include "row_reader.hpp"

namespace kestrova::db {

// How a column departs from the plain reading and writing of its field's
// type; the flags combine (lenient | empty_is_default).
using Mapping = unsigned;
namespace mapping {
inline constexpr Mapping plain = 0;
// A read that fails (wrong storage class, NULL) gives the column's default
// instead: columns that older releases lacked or left loose.
inline constexpr Mapping lenient = 1;
// A JSON column whose value must be text (older releases always wrote it);
// the text itself still reads as empty when it does not parse.
inline constexpr Mapping required = 2;
// An id kept as a plain number in the record: NULL reads as 0, and 0 or
// less is written as NULL.
inline constexpr Mapping zero_is_null = 4;
// An empty text is written as the column's default.
inline constexpr Mapping empty_is_default = 8;
}  // namespace mapping

template <class R>
struct ColumnDef {
  std::string_view name;
  std::string_view definition;  // as the CREATE TABLE text has it after the name
  Mapping mapping = mapping::plain;
  bool is_json = false;
  // Null for a column that no record field maps to; such a column is
  // neither selected nor written by the derived statements.
  void (*read)(RowReader&, int, const ColumnDef&, R&) = nullptr;
  Status (*bind)(Statement&, int, const ColumnDef&, const R&) = nullptr;
  // The DEFAULT of the definition: its text (unquoted) and, for a number,
  // its value.  Filled by TableColumns.
  std::string default_text;
  int64_t default_int = 0;

  bool mapped() const { return read != nullptr; }
  bool has(Mapping flag) const { return (mapping & flag) != 0; }
};

namespace column_detail {

template <class T>
struct is_json_value : std::false_type {};
template <class T>
struct is_json_value<std::vector<T>> : std::true_type {};
template <class K, class V>
struct is_json_value<std::map<K, V>> : std::true_type {};

template <auto M>
struct member_of;
template <class R, class T, T R::*M>
struct member_of<M> {
  using record = R;
  using type = T;
};

template <class T, class R>
T read_value(RowReader& in, int i, const ColumnDef<R>& def) {
  const bool lenient = def.has(mapping::lenient);
  if constexpr (std::is_same_v<T, int64_t>) {
    if (def.has(mapping::zero_is_null)) return in.integer_or_none(i).value_or(0);
    return in.integer(i);
  } else if constexpr (std::is_same_v<T, std::optional<int64_t>>) {
    return in.integer_or_none(i);
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    return lenient ? in.count_or(i, static_cast<uint8_t>(def.default_int)) : in.count(i);
  } else if constexpr (std::is_same_v<T, std::optional<uint8_t>>) {
    return in.count_or_none(i);
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    return in.wide_count(i);
  } else if constexpr (std::is_same_v<T, std::optional<uint16_t>>) {
    std::optional<int64_t> value = in.integer_or_none(i);
    if (!value) return std::optional<uint16_t>();
    return std::optional<uint16_t>(static_cast<uint16_t>(*value));
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return in.int32(i);
  } else if constexpr (std::is_same_v<T, bool>) {
    return lenient ? in.flag_or(i, def.default_int != 0) : in.flag(i);
  } else if constexpr (std::is_same_v<T, double>) {
    return in.real(i);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return lenient ? in.text_or(i, def.default_text) : in.text(i);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    return in.text_or_none(i);
  } else if constexpr (is_json_value<T>::value) {
    if constexpr (std::is_same_v<T, std::vector<typename T::value_type>>) {
      using E = typename T::value_type;
      return def.has(mapping::required) ? in.list_required<E>(i) : in.list_or_empty<E>(i);
    } else {
      return def.has(mapping::required) ? in.map_required<T>(i) : in.map_or_empty<T>(i);
    }
  } else {
    static_assert(sizeof(T) == 0, "no column reading for this field type");
  }
}

template <class T, class R>
Status bind_value(Statement& stmt, int i, const ColumnDef<R>& def, const T& value) {
  if constexpr (is_json_value<T>::value) {
    return stmt.bind(i, write_column_json(value));
  } else if constexpr (std::is_same_v<T, int64_t>) {
    if (def.has(mapping::zero_is_null) && value < 1) return stmt.bind_null(i);
    return stmt.bind(i, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (def.has(mapping::empty_is_default) && value.empty()) return stmt.bind(i, def.default_text);
    return stmt.bind(i, value);
  } else {
    return stmt.bind(i, value);
  }
}

}  // namespace column_detail

// The column `name` mapped to the field M (&Room::code).
template <auto M>
ColumnDef<typename column_detail::member_of<M>::record> column(std::string_view name,
                                                               std::string_view definition,
                                                               Mapping how = mapping::plain) {
  using R = typename column_detail::member_of<M>::record;
  using T = typename column_detail::member_of<M>::type;
  ColumnDef<R> def;
  def.name = name;
  def.definition = definition;
  def.mapping = how;
  def.is_json = column_detail::is_json_value<T>::value;
  def.read = [](RowReader& in, int i, const ColumnDef<R>& d, R& record) {
    record.*M = column_detail::read_value<T>(in, i, d);
  };
  def.bind = [](Statement& stmt, int i, const ColumnDef<R>& d, const R& record) {
    return column_detail::bind_value<T>(stmt, i, d, record.*M);
  };
  return def;
}

// A column of the table that no field of the record maps to.
template <class R>
ColumnDef<R> unmapped_column(std::string_view name, std::string_view definition) {
  ColumnDef<R> def;
  def.name = name;
  def.definition = definition;
  return def;
}

// The DEFAULT clause of a definition: "'co_huu'" gives co_huu, "17" gives
// 17 (and "17" as text); no clause gives "" and 0.
void parse_column_default(std::string_view definition, std::string& text, int64_t& number);

// One table's columns and the statements made from them.  The key column
// ("id" when the table has one) is selected and decoded but never written
// by the insert, and ends the update's WHERE.
template <class R>
class TableColumns {
 public:
  TableColumns(std::string_view table, std::vector<ColumnDef<R>> columns)
      : table_(table), columns_(std::move(columns)) {
    for (ColumnDef<R>& column : columns_) {
      parse_column_default(column.definition, column.default_text, column.default_int);
      if (!column.mapped()) continue;
      if (!select_list_.empty()) select_list_ += ", ";
      select_list_ += column.name;
      selected_.push_back(&column);
      if (column.name == "id") continue;
      written_.push_back(&column);
    }
    std::string names, params, sets;
    for (size_t i = 0; i < written_.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      if (i) {
        names += ", ";
        params += ", ";
        sets += ", ";
      }
      names += written_[i]->name;
      params += "?" + n;
      sets += std::string(written_[i]->name) + "=?" + n;
    }
    written_list_ = names;
    parameters_ = params;
    update_ = "UPDATE " + std::string(table_) + " SET " + sets + " WHERE id=?" +
              std::to_string(written_.size() + 1);
  }

  TableColumns(const TableColumns&) = delete;
  TableColumns& operator=(const TableColumns&) = delete;

  std::string_view table() const { return table_; }
  const std::vector<ColumnDef<R>>& columns() const { return columns_; }

  // "SELECT id, code, ... FROM rooms"; callers add WHERE and ORDER BY.
  std::string select() const { return "SELECT " + select_list_ + " FROM " + std::string(table_); }
  const std::string& select_list() const { return select_list_; }

  // "INSERT INTO rooms (code, ...) VALUES (?1, ...)"; `verb` may be
  // "INSERT OR REPLACE INTO", and `before_values` a line break where the
  // text is long.
  std::string insert(std::string_view verb = "INSERT INTO", std::string_view before_values = " ") const {
    return std::string(verb) + " " + std::string(table_) + " (" + written_list_ + ")" +
           std::string(before_values) + "VALUES (" + parameters_ + ")";
  }
  // The written columns ("code, name, ...") and their parameters ("?1, ?2,
  // ...") for statements of another shape.
  const std::string& written_list() const { return written_list_; }
  const std::string& parameters() const { return parameters_; }
  size_t written_count() const { return written_.size(); }
  // "UPDATE rooms SET code=?1, ... WHERE id=?n+1".
  const std::string& update() const { return update_; }

  // Decodes a row of select(): JSON columns first, since when several
  // columns of a damaged row fail the JSON one is the more useful message.
  Result<R> decode(const Statement& row) const {
    RowReader in(row);
    R record{};
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < selected_.size(); ++i) {
        const ColumnDef<R>& column = *selected_[i];
        if (column.is_json != (pass == 0)) continue;
        column.read(in, static_cast<int>(i), column, record);
      }
    }
    return in.finish(std::move(record));
  }

  // Binds the written columns of `record` to ?1 ... ?n, and `key` (when
  // given) to ?n+1; the statement must have exactly that many parameters.
  Status bind(Statement& stmt, const R& record, std::optional<int64_t> key = std::nullopt) const {
    const int count = static_cast<int>(written_.size());
    KESTROVA_TRY(stmt.check_parameter_count(count + (key ? 1 : 0)));
    for (int i = 0; i < count; ++i) KESTROVA_TRY(written_[i]->bind(stmt, i + 1, *written_[i], record));
    if (key) return stmt.bind(count + 1, *key);
    return {};
  }

  // Prepares and runs the insert (with `verb`) for one record; the new
  // row's id is db.last_insert_rowid().
  Status run_insert(Database& db, const R& record, std::string_view verb = "INSERT INTO",
                    std::string_view before_values = " ") const {
    Result<Statement> stmt = db.prepare(insert(verb, before_values));
    if (!stmt.ok()) return std::move(stmt).take_error();
    KESTROVA_TRY(bind(*stmt, record));
    return stmt->run();
  }

  // Prepares and runs the update of row `id`; db.changes() tells whether
  // the row existed.
  Status run_update(Database& db, const R& record, int64_t id) const {
    Result<Statement> stmt = db.prepare(update_);
    if (!stmt.ok()) return std::move(stmt).take_error();
    KESTROVA_TRY(bind(*stmt, record, id));
    return stmt->run();
  }

 private:
  std::string_view table_;
  std::vector<ColumnDef<R>> columns_;
  std::vector<const ColumnDef<R>*> selected_;
  std::vector<const ColumnDef<R>*> written_;
  std::string select_list_;
  std::string written_list_;
  std::string parameters_;
  std::string update_;
};

// The text of a refused update ("Không tìm thấy phòng học #7 để cập
// nhật."); defined in entity_store.cpp.
std::string missing_row_text(std::string_view what, int64_t id);

// The id rule of the upserts: an id below 1 inserts (with `insert_verb`)
// and gives the new row's id; any other id updates that row.  An update
// that changes no row names a row that does not exist, and is refused with
// missing_row_text(what, id) rather than reported as saved.
template <class R>
Result<int64_t> upsert_row(Database& db, const TableColumns<R>& table, const R& record, std::string_view what,
                           std::string_view insert_verb = "INSERT INTO") {
  if (record.id < 1) {
    KESTROVA_TRY(table.run_insert(db, record, insert_verb));
    return db.last_insert_rowid();
  }
  KESTROVA_TRY(table.run_update(db, record, record.id));
  if (db.changes() == 0) return fail(missing_row_text(what, record.id));
  return record.id;
}

// Prepares `sql`, binds `values` to ?1 ... ?n and runs it to its end.
template <class... V>
Status run_statement(Database& db, std::string_view sql, const V&... values) {
  Result<Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(values...));
  return stmt->run();
}

}  // namespace kestrova::db
