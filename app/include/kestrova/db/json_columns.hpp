// json_columns.hpp - reading the lists and maps kept in *_json columns.
//
// A stored list or map never fails the row it sits in: any text that does
// not read as the column's form gives the empty list or map.  One failing
// element empties the whole field; a list is never kept in part.
//
// Maps differ from records in one respect.  A record (a period's clock range,
// a cell) refuses a key given twice, but a map keyed by grade or period keeps
// the last value of a repeated key, as files written by other tools hold.
// The parser is told how many outer levels are maps (MapDepth below), allows
// repeated keys there and refuses them deeper down.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/json/codec.hpp"
#include "kestrova/json/read_text.hpp"

namespace kestrova::db {

// A list column: the list, or empty when the text does not read.
template <class T>
std::vector<T> read_list_column_text(std::optional<std::string_view> text) {
  return read_json_text_or_empty<std::vector<T>>(text);
}

// Nesting of map types, so the parser knows how many outer levels are maps.
template <class T>
struct MapDepth {
  static constexpr int value = 0;
};
template <class T>
struct MapDepth<std::map<std::string, T>> {
  static constexpr int value = 1 + MapDepth<T>::value;
};

// A map column (possibly a map of maps): the map, or empty when the text
// does not read.
template <class M>
M read_map_column_text(std::optional<std::string_view> text) {
  if (!text) return M{};
  Result<JsonValue> parsed = parse_json_text(*text, MapDepth<M>::value);
  if (!parsed.ok()) return M{};
  Result<M> value = read_json<M>(*parsed);
  if (!value.ok()) return M{};
  return std::move(value).value();
}

// The compact JSON text written to a column; "{}" or "[]" should writing
// fail (it cannot for these kinds, but the column must never get a
// half-written text).
template <class T>
std::string write_column_json(const T& value) {
  std::string out;
  JsonCodec<T>::write(out, value);
  return out;
}

}  // namespace kestrova::db
