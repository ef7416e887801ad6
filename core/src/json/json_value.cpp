// json_value.cpp - how an offending value is quoted in a reader's error text.
#include "kestrova/json/json_value.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "kestrova/json/json_writer.hpp"
#include "kestrova/util/quoted_text.hpp"

namespace kestrova {
namespace {

// A float in plain decimal notation that always shows a decimal point:
// 2.0, 1000.0, 0.25.
std::string float_for_error(double value) {
  // Fixed notation can run to over 300 characters (1e300 has 301 digits, tiny values a long run of
  // zeros), hence the large buffer.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (ec != std::errc()) return format_double(value);
  std::string text(buf, end);
  // Shortest output drops the point of a whole number, so 2.0 arrives as "2" and would read like
  // an integer in the error text.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

}  // namespace

// Scalars are quoted with their content, but arrays and objects only by kind, so the text doesn't
// grow with a nested value.
std::string describe_unexpected(const JsonValue& value) {
  switch (value.type()) {
    case JsonValue::value_t::null:
      return "null";
    case JsonValue::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case JsonValue::value_t::number_integer:
      return "integer `" + std::to_string(value.get<int64_t>()) + "`";
    // Kept apart from the signed case because values above the int64_t maximum, such as
    // 18446744073709551615, fit only uint64_t.
    case JsonValue::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<uint64_t>()) + "`";
    case JsonValue::value_t::number_float:
      return "floating point `" + float_for_error(value.get<double>()) + "`";
    case JsonValue::value_t::string:
      return "string " + quote_for_error(value.get_ref<const std::string&>());
    case JsonValue::value_t::array:
      return "sequence";
    case JsonValue::value_t::object:
      return "map";
    case JsonValue::value_t::binary:
      return "byte array";
    case JsonValue::value_t::discarded:
      return "discarded value";
  }
  return "value";
}

// Recurses through arrays and objects; array elements keep their order. Objects are rebuilt, so
// pointers to nodes inside them must not be used afterwards.
void order_keys_by_bytes(JsonValue& value) {
  if (value.is_array()) {
    for (JsonValue& element : value) order_keys_by_bytes(element);
    return;
  }
  if (!value.is_object()) return;
  std::vector<std::pair<std::string, JsonValue>> entries;
  entries.reserve(value.size());
  for (auto it = value.begin(); it != value.end(); ++it)
    entries.emplace_back(it.key(), std::move(it.value()));
  // std::string compares bytes as unsigned, so "Z" sorts before "a" and non-ASCII letters after
  // both.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  JsonValue sorted = JsonValue::object();
  for (auto& [key, element] : entries) {
    order_keys_by_bytes(element);
    sorted.emplace(std::move(key), std::move(element));
  }
  value = std::move(sorted);
}

namespace {
// Non-owning and separate for each thread: the noted value must outlive its use.
// json_value_end_offset matches nodes by address, so a copy of the value would not be found.
thread_local const JsonValue* failing_value = nullptr;
}  // namespace

void note_failing_value(const JsonValue& value) { failing_value = &value; }
const JsonValue* last_failing_value() { return failing_value; }
void clear_failing_value() { failing_value = nullptr; }

// Besides building the text, this records the value, replacing the one noted before on this
// thread.
std::string invalid_type_text(const JsonValue& value, std::string_view expecting) {
  note_failing_value(value);
  return "invalid type: " + describe_unexpected(value) + ", expected " + std::string(expecting);
}

std::string invalid_value_text(const JsonValue& value, std::string_view expecting) {
  note_failing_value(value);
  return "invalid value: " + describe_unexpected(value) + ", expected " + std::string(expecting);
}

}  // namespace kestrova
