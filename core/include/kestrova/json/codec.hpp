// codec.hpp - the one reader and writer of every value kind.
//
// JsonCodec<T> reads a T from a JsonValue and appends its compact JSON form
// to a text buffer.  Plain kinds (integers of each width, floats, flags,
// texts, optional values, lists and text-keyed maps) are handled here;
// records get their codec from their field list (record.hpp).  The error
// texts follow one fixed pattern so the interface can show them as they are:
//   invalid type: floating point `2.0`, expected u8
//   invalid value: integer `256`, expected u8
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kestrova/json/json_value.hpp"
#include "kestrova/json/json_writer.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

template <class T, class Enable = void>
struct JsonCodec;  // Specialised per kind below and per record in record.hpp.

// ----- integers -------------------------------------------------------------

template <class T>
constexpr std::string_view integer_expecting() {
  if constexpr (std::is_same_v<T, uint8_t>) return "u8";
  if constexpr (std::is_same_v<T, uint16_t>) return "u16";
  if constexpr (std::is_same_v<T, uint32_t>) return "u32";
  if constexpr (std::is_same_v<T, uint64_t>) return "u64";
  if constexpr (std::is_same_v<T, int32_t>) return "i32";
  if constexpr (std::is_same_v<T, int64_t>) return "i64";
}

template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string_view expecting() { return integer_expecting<T>(); }

  static Status read(const JsonValue& v, T& out) {
    if (v.is_number_unsigned()) {
      uint64_t n = v.get<uint64_t>();
      if (n > static_cast<uint64_t>(std::numeric_limits<T>::max()))
        return fail(invalid_value_text(v, expecting()));
      out = static_cast<T>(n);
      return {};
    }
    if (v.is_number_integer()) {
      int64_t n = v.get<int64_t>();
      if constexpr (std::is_unsigned_v<T>) {
        if (n < 0 || static_cast<uint64_t>(n) > std::numeric_limits<T>::max())
          return fail(invalid_value_text(v, expecting()));
      } else {
        if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
          return fail(invalid_value_text(v, expecting()));
      }
      out = static_cast<T>(n);
      return {};
    }
    return fail(invalid_type_text(v, expecting()));
  }

  static void write(std::string& out, T value) {
    if constexpr (std::is_unsigned_v<T>)
      write_json_uint(out, value);
    else
      write_json_int(out, value);
  }
};

// ----- floats, flags, texts ---------------------------------------------------

template <>
struct JsonCodec<double> {
  static std::string_view expecting() { return "f64"; }
  static Status read(const JsonValue& v, double& out) {
    if (!v.is_number()) return fail(invalid_type_text(v, expecting()));
    out = v.get<double>();
    return {};
  }
  static void write(std::string& out, double value) { write_json_double(out, value); }
};

template <>
struct JsonCodec<bool> {
  static std::string_view expecting() { return "a boolean"; }
  static Status read(const JsonValue& v, bool& out) {
    if (!v.is_boolean()) return fail(invalid_type_text(v, expecting()));
    out = v.get<bool>();
    return {};
  }
  static void write(std::string& out, bool value) { write_json_bool(out, value); }
};

template <>
struct JsonCodec<std::string> {
  static std::string_view expecting() { return "a string"; }
  static Status read(const JsonValue& v, std::string& out) {
    if (!v.is_string()) return fail(invalid_type_text(v, expecting()));
    out = v.get_ref<const std::string&>();
    return {};
  }
  static void write(std::string& out, const std::string& value) { write_json_string(out, value); }
};

// ----- optional, list, map ----------------------------------------------------

template <class T>
struct JsonCodec<std::optional<T>> {
  static std::string_view expecting() { return JsonCodec<T>::expecting(); }
  static Status read(const JsonValue& v, std::optional<T>& out) {
    if (v.is_null()) {
      out.reset();
      return {};
    }
    T inner{};
    KESTROVA_TRY(JsonCodec<T>::read(v, inner));
    out = std::move(inner);
    return {};
  }
  static void write(std::string& out, const std::optional<T>& value) {
    if (!value) return write_json_null(out);
    JsonCodec<T>::write(out, *value);
  }
};

template <class T>
struct JsonCodec<std::vector<T>> {
  static std::string_view expecting() { return "a sequence"; }
  static Status read(const JsonValue& v, std::vector<T>& out) {
    if (!v.is_array()) return fail(invalid_type_text(v, expecting()));
    std::vector<T> items;
    items.reserve(v.size());
    for (const JsonValue& element : v) {
      T item{};
      KESTROVA_TRY(JsonCodec<T>::read(element, item));
      items.push_back(std::move(item));
    }
    out = std::move(items);
    return {};
  }
  static void write(std::string& out, const std::vector<T>& values) {
    out.push_back('[');
    bool first = true;
    for (const T& value : values) {
      if (!first) out.push_back(',');
      first = false;
      JsonCodec<T>::write(out, value);
    }
    out.push_back(']');
  }
};

// Maps are keyed by text ("10" for a grade, "0_3" for a period).  std::map
// keeps the written order independent of insertion order.
template <class T>
struct JsonCodec<std::map<std::string, T>> {
  static std::string_view expecting() { return "a map"; }
  static Status read(const JsonValue& v, std::map<std::string, T>& out) {
    if (!v.is_object()) return fail(invalid_type_text(v, expecting()));
    std::map<std::string, T> entries;
    for (auto it = v.begin(); it != v.end(); ++it) {
      T item{};
      KESTROVA_TRY(JsonCodec<T>::read(it.value(), item));
      entries.insert_or_assign(it.key(), std::move(item));
    }
    out = std::move(entries);
    return {};
  }
  static void write(std::string& out, const std::map<std::string, T>& values) {
    out.push_back('{');
    bool first = true;
    for (const auto& [key, value] : values) {
      if (!first) out.push_back(',');
      first = false;
      write_json_string(out, key);
      out.push_back(':');
      JsonCodec<T>::write(out, value);
    }
    out.push_back('}');
  }
};

// A JSON document kept as-is (a payload passed through untouched).
template <>
struct JsonCodec<JsonValue> {
  static std::string_view expecting() { return "any valid JSON value"; }
  static Status read(const JsonValue& v, JsonValue& out) {
    out = v;
    return {};
  }
  static void write(std::string& out, const JsonValue& value) { out += value.dump(); }
};

// ----- entry points -----------------------------------------------------------

template <class T>
Result<T> read_json(const JsonValue& value) {
  T out{};
  Status status = JsonCodec<T>::read(value, out);
  if (!status.ok()) return std::move(status).take_error();
  return out;
}

template <class T>
void write_json(std::string& out, const T& value) {
  JsonCodec<T>::write(out, value);
}

template <class T>
std::string to_json_text(const T& value) {
  std::string out;
  JsonCodec<T>::write(out, value);
  return out;
}

}  // namespace kestrova
