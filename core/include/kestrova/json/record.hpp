// record.hpp - reading and writing a record from its declared field list.
//
// A record type describes itself once, in a specialisation of
// RecordSchema<R>:
//
//   template <> struct RecordSchema<Location> {
//     static constexpr std::string_view name = "Location";
//     static constexpr auto fields = std::make_tuple(
//         field("id", &Location::id), field("code", &Location::code), ...);
//   };
//
// That list drives both directions.  The declared order is the order of the
// keys when writing and of the values in the positional (array) form.  A
// field's presence follows from two facts:
//   - `field(...)` of a plain type is required: a missing key fails with
//     "missing field `k`", and an array must reach its position;
//   - `field(...)` of a std::optional type may be absent or null in the keyed
//     form, but an array still needs its position (null will do);
//   - `defaulted(...)` may be absent in both forms and then keeps the value
//     the record's member initialiser gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "kestrova/json/codec.hpp"

namespace kestrova {

template <class R>
struct RecordSchema;  // specialised by each record type

template <class R, class M>
struct FieldDesc {
  std::string_view key;
  M R::*member;
  bool has_default;
  using Member = M;
};

template <class R, class M>
constexpr FieldDesc<R, M> field(std::string_view key, M R::*member) {
  return {key, member, false};
}

template <class R, class M>
constexpr FieldDesc<R, M> defaulted(std::string_view key, M R::*member) {
  return {key, member, true};
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class R>
concept DescribedRecord = requires {
  RecordSchema<R>::name;
  RecordSchema<R>::fields;
};

template <class R>
constexpr size_t record_field_count() {
  return std::tuple_size_v<std::remove_cvref_t<decltype(RecordSchema<R>::fields)>>;
}

// "struct Teacher".
template <class R>
std::string record_expecting() {
  return "struct " + std::string(RecordSchema<R>::name);
}

// "struct Assignment with 8 elements".
template <class R>
std::string record_length_expecting() {
  return record_expecting<R>() + " with " + std::to_string(record_field_count<R>()) + " elements";
}

inline std::string invalid_length_text(size_t length, std::string_view expecting) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expecting);
}

namespace record_detail {

template <class Tuple, class Fn, size_t... I>
constexpr void for_each_indexed(const Tuple& tuple, Fn&& fn, std::index_sequence<I...>) {
  (fn(std::get<I>(tuple), std::integral_constant<size_t, I>{}), ...);
}

template <class Tuple, class Fn>
constexpr void for_each_field(const Tuple& tuple, Fn&& fn) {
  for_each_indexed(tuple, fn, std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

// Keys are compared by length first, then byte for byte; nothing is copied
// or case-folded.
inline bool same_key(std::string_view a, std::string_view b) { return a.size() == b.size() && a == b; }

template <class R>
Status read_object(const JsonValue& object, R& record) {
  constexpr auto& fields = RecordSchema<R>::fields;
  static_assert(record_field_count<R>() <= 64, "seen-set is one 64-bit word");
  uint64_t seen = 0;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    Status status;
    bool matched = false;
    for_each_field(fields, [&](const auto& field_desc, auto index) {
      if (matched || !same_key(field_desc.key, key)) return;
      matched = true;
      constexpr uint64_t bit = uint64_t{1} << decltype(index)::value;
      if (seen & bit) {
        status = fail("duplicate field `" + key + "`");
        return;
      }
      seen |= bit;
      using M = typename std::remove_cvref_t<decltype(field_desc)>::Member;
      status = JsonCodec<M>::read(it.value(), record.*(field_desc.member));
    });
    if (!status.ok()) return status;
  }
  Status missing;
  for_each_field(fields, [&](const auto& field_desc, auto index) {
    if (!missing.ok()) return;
    constexpr uint64_t bit = uint64_t{1} << decltype(index)::value;
    if (seen & bit) return;
    using M = typename std::remove_cvref_t<decltype(field_desc)>::Member;
    if (field_desc.has_default) return;
    if constexpr (IsOptional<M>::value) {
      (record.*(field_desc.member)).reset();
    } else {
      note_failing_value(object);
      missing = fail("missing field `" + std::string(field_desc.key) + "`");
    }
  });
  return missing;
}

template <class R>
Status read_array(const JsonValue& array, R& record) {
  constexpr auto& fields = RecordSchema<R>::fields;
  const size_t length = array.size();
  Status status;
  for_each_field(fields, [&](const auto& field_desc, auto index) {
    if (!status.ok()) return;
    constexpr size_t k = decltype(index)::value;
    using M = typename std::remove_cvref_t<decltype(field_desc)>::Member;
    if (k < length) {
      status = JsonCodec<M>::read(array[k], record.*(field_desc.member));
      return;
    }
    if (field_desc.has_default) return;
    note_failing_value(array);
    status = fail(invalid_length_text(k, record_length_expecting<R>()));
  });
  if (!status.ok()) return status;
  if (length > record_field_count<R>()) {
    note_failing_value(array);
    return fail(invalid_length_text(length, "fewer elements in array"));
  }
  return {};
}

}  // namespace record_detail

// A record whose schema says `static constexpr bool holds_secret = true;`
// (a password, a service token) can be read but has no writer at all, so
// no code path can echo it into an answer, a log or a file.
template <class R>
constexpr bool holds_secret() {
  if constexpr (requires { RecordSchema<R>::holds_secret; })
    return RecordSchema<R>::holds_secret;
  else
    return false;
}

template <DescribedRecord R>
struct JsonCodec<R> {
  static std::string expecting() { return record_expecting<R>(); }

  // A record reads from an object by key or from an array by position; a
  // failed read leaves `out` untouched.
  static Status read(const JsonValue& v, R& out) {
    R record{};
    Status status;
    if (v.is_object())
      status = record_detail::read_object(v, record);
    else if (v.is_array())
      status = record_detail::read_array(v, record);
    else
      return fail(invalid_type_text(v, expecting()));
    if (!status.ok()) return status;
    out = std::move(record);
    return {};
  }

  static void write(std::string& out, const R& record) requires(!holds_secret<R>()) {
    out.push_back('{');
    bool first = true;
    record_detail::for_each_field(RecordSchema<R>::fields, [&](const auto& field_desc, auto) {
      if (!first) out.push_back(',');
      first = false;
      write_json_string(out, field_desc.key);
      out.push_back(':');
      using M = typename std::remove_cvref_t<decltype(field_desc)>::Member;
      JsonCodec<M>::write(out, record.*(field_desc.member));
    });
    out.push_back('}');
  }
};

}  // namespace kestrova
