// record_checks.hpp - table-driven checks shared by the record tests.
//
// A RecordKind describes one record type from the outside: a complete
// object in written form and which keys the record must have, may leave out
// (optional: absent or null is no value) or fills in (defaulted: absent
// takes the value, null is refused).  These lists are written down by hand,
// not taken from the record's field list, so a field declared with the wrong
// presence or in the wrong place makes a check fail.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "kestrova/json/read_text.hpp"
#include "kestrova/json/record.hpp"

namespace kestrova::testing_support {

struct RecordKind {
  std::string name;
  size_t field_count = 0;
  std::string full;  // every key in declared order, no value at its default
  std::vector<std::string> required;
  std::vector<std::string> optional;
  std::vector<std::pair<std::string, std::string>> defaulted;  // key, written default
  // "ok" or the error text of reading the value.
  std::function<std::string(const JsonValue&)> read;
  // The written text of the value read back; empty if it does not read.
  std::function<std::string(const JsonValue&)> rewrite;
};

template <class R>
RecordKind make_kind(std::string full, std::vector<std::string> required, std::vector<std::string> optional,
                     std::vector<std::pair<std::string, std::string>> defaulted) {
  RecordKind kind;
  kind.name = std::string(RecordSchema<R>::name);
  kind.field_count = record_field_count<R>();
  kind.full = std::move(full);
  kind.required = std::move(required);
  kind.optional = std::move(optional);
  kind.defaulted = std::move(defaulted);
  kind.read = [](const JsonValue& value) -> std::string {
    Result<R> record = read_json<R>(value);
    return record.ok() ? "ok" : record.error();
  };
  kind.rewrite = [](const JsonValue& value) -> std::string {
    Result<R> record = read_json<R>(value);
    return record.ok() ? to_json_text(*record) : "";
  };
  return kind;
}

inline JsonValue parse(const std::string& text) {
  Result<JsonValue> value = parse_json_text(text);
  EXPECT_TRUE(value.ok()) << text << ": " << (value.ok() ? "" : value.error());
  return value.ok() ? *value : JsonValue();
}

// Reads a record the way a command argument is read: from the parsed value,
// so errors carry no place in a text.
template <class T>
Result<T> read_argument(std::string_view text) {
  Result<JsonValue> value = parse_json_text(text);
  if (!value.ok()) return std::move(value).take_error();
  return read_json<T>(*value);
}

// The object's values in key order: the record's positional form.
inline JsonValue positional(const JsonValue& object, size_t length) {
  JsonValue array = JsonValue::array();
  for (const auto& [key, value] : object.items()) {
    if (array.size() == length) break;
    array.push_back(value);
  }
  while (array.size() < length) array.push_back(nullptr);  // surplus elements
  return array;
}

inline std::string test_name(std::string text) {
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return text;
}

// Every check that follows from the presence lists, for one record kind.
inline void check_presence(const RecordKind& kind) {
  SCOPED_TRACE(kind.name);
  const JsonValue full = parse(kind.full);

  // The lists cover every key, and the full text reads and is written back
  // byte for byte, so the writer keeps declared order and leaves nothing out.
  EXPECT_EQ(kind.required.size() + kind.optional.size() + kind.defaulted.size(), kind.field_count);
  EXPECT_EQ(full.size(), kind.field_count);
  EXPECT_EQ(kind.read(full), "ok");
  EXPECT_EQ(kind.rewrite(full), kind.full);

  for (const std::string& key : kind.required) {
    SCOPED_TRACE("required " + key);
    ASSERT_TRUE(full.contains(key));
    JsonValue without = full;
    without.erase(key);
    EXPECT_EQ(kind.read(without), "missing field `" + key + "`");
    JsonValue with_null = full;
    with_null[key] = nullptr;
    EXPECT_EQ(kind.read(with_null).rfind("invalid type: null, expected ", 0), 0u) << kind.read(with_null);
  }

  // With every required key gone, the first in declared order is named.
  if (!kind.required.empty()) {
    JsonValue bare = full;
    for (const std::string& key : kind.required) bare.erase(key);
    EXPECT_EQ(kind.read(bare), "missing field `" + kind.required.front() + "`");
  }

  for (const std::string& key : kind.optional) {
    SCOPED_TRACE("optional " + key);
    ASSERT_TRUE(full.contains(key));
    JsonValue without = full;
    without.erase(key);
    ASSERT_EQ(kind.read(without), "ok");
    JsonValue written = parse(kind.rewrite(without));
    ASSERT_TRUE(written.contains(key)) << "an absent optional value is still written";
    EXPECT_TRUE(written[key].is_null());
    JsonValue with_null = full;
    with_null[key] = nullptr;
    EXPECT_EQ(kind.rewrite(with_null), kind.rewrite(without));
  }

  for (const auto& [key, default_text] : kind.defaulted) {
    SCOPED_TRACE("defaulted " + key);
    ASSERT_TRUE(full.contains(key));
    ASSERT_NE(full[key], parse(default_text)) << "the full text should not hold the default";
    JsonValue without = full;
    without.erase(key);
    ASSERT_EQ(kind.read(without), "ok");
    JsonValue written = parse(kind.rewrite(without));
    EXPECT_EQ(written[key], parse(default_text));
    JsonValue with_null = full;
    with_null[key] = nullptr;
    EXPECT_EQ(kind.read(with_null).rfind("invalid type: null, expected ", 0), 0u) << kind.read(with_null);
  }

  // Unknown keys of any value, and keys that differ only in case, are skipped.
  JsonValue extra = full;
  extra["zzUnknown"] = parse(R"([1,"a",null,{"b":[true]}])");
  extra["ID"] = 5;
  EXPECT_EQ(kind.rewrite(extra), kind.full);

  // The values in key order read back to the same record; one element more
  // is refused; a value that is neither object nor array names the struct.
  EXPECT_EQ(kind.rewrite(positional(full, kind.field_count)), kind.full);
  EXPECT_EQ(kind.read(positional(full, kind.field_count + 1)),
            "invalid length " + std::to_string(kind.field_count + 1) + ", expected fewer elements in array");
  EXPECT_EQ(kind.read(JsonValue("x")), "invalid type: string \"x\", expected struct " + kind.name);
  EXPECT_EQ(kind.read(JsonValue(3)), "invalid type: integer `3`, expected struct " + kind.name);
}

// One changed value of a complete record and what reading then gives.
struct ValueCase {
  std::string label;
  const RecordKind* kind;
  std::string key;
  std::string value;     // JSON text put under `key`
  std::string expected;  // "ok" or the error text
  std::string written;   // how an accepted value is written back, if not as given

  ValueCase(std::string label_, const RecordKind* kind_, std::string key_, std::string value_,
            std::string expected_, std::string written_ = "")
      : label(std::move(label_)),
        kind(kind_),
        key(std::move(key_)),
        value(std::move(value_)),
        expected(std::move(expected_)),
        written(std::move(written_)) {}
};

inline void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.label; }

inline void check_value_case(const ValueCase& c) {
  JsonValue record = parse(c.kind->full);
  ASSERT_TRUE(record.contains(c.key)) << c.key;
  record[c.key] = parse(c.value);
  EXPECT_EQ(c.kind->read(record), c.expected);
  if (c.expected == "ok") {
    // What was accepted is kept as given.
    JsonValue written = parse(c.kind->rewrite(record));
    EXPECT_EQ(written[c.key], parse(c.written.empty() ? c.value : c.written));
  }
}

// The positional form cut to `length` elements (or padded with nulls).
struct LengthCase {
  std::string label;
  const RecordKind* kind;
  size_t length;
  std::string expected;  // "ok" or the error text
};

inline void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.label; }

inline void check_length_case(const LengthCase& c) {
  JsonValue array = positional(parse(c.kind->full), c.length);
  EXPECT_EQ(c.kind->read(array), c.expected);
}

}  // namespace kestrova::testing_support
