// type_schema.hpp - what the JSON form of a type looks like, told from the
// type itself.
//
// The interface's command client is generated from the command table, so
// it needs every argument's and answer's shape as data.  The shapes come
// from the same templates the readers and writers use: a record is
// described by its RecordSchema field list (in declared order, with each
// field's presence), a list, a map or an optional by what it holds.  Nothing
// here is kept by hand, so a field added to a record reaches the interface's
// types the next time the client is generated.
//
// A type is a JSON object {"type": ...}:
//   integer {"name": "i64"}, number, boolean, text, json (any value),
//   list {"of"}, map {"of"} (text keys), optional {"of"} (may be null),
//   record {"name"} (fields in the catalogue), tuple {"of": [...]} (an
//   array of fixed length), null (an answer that carries nothing), and
//   opaque {"expecting"} for a codec with a form of its own.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "kestrova/json/codec.hpp"
#include "kestrova/json/json_value.hpp"
#include "kestrova/json/record.hpp"

namespace kestrova {

// Records met while describing: name -> {"fields": [{key, type,
// presence, default?}], "secret"?}.  presence is "required", "optional"
// (may be absent or null) or "defaulted" (may be absent); a defaulted field
// of a record that can be made with no arguments carries the value its
// absence gives, in the field's own JSON form, so the interface reads the
// defaults (the solver's soft weights) from here instead of a copy.
struct TypeCatalog {
  JsonValue records = JsonValue::object();
};

template <class T>
JsonValue describe_type(TypeCatalog& catalog);

namespace type_schema_detail {

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

template <class T>
struct IsTextMap : std::false_type {};
template <class T>
struct IsTextMap<std::map<std::string, T>> : std::true_type {};

template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

// A codec that reads and writes through a plain field record of its own
// (SolveConfig) names it `Fields`; one written as a fixed array of values
// (a pair of answers) names their types as `Elements`.
template <class T>
concept CodecWithFields = requires {
  typename JsonCodec<T>::Fields;
};
template <class T>
concept CodecWithElements = requires {
  typename JsonCodec<T>::Elements;
};
// A codec that reads another type's form (and a form of its own besides)
// names that type as `DescribedAs`, and is described as it.
template <class T>
concept CodecDescribedAs = requires {
  typename JsonCodec<T>::DescribedAs;
};

template <class Tuple, size_t... I>
JsonValue describe_elements(TypeCatalog& catalog, std::index_sequence<I...>) {
  JsonValue elements = JsonValue::array();
  (elements.push_back(describe_type<std::tuple_element_t<I, Tuple>>(catalog)), ...);
  return elements;
}

template <class R>
JsonValue describe_record(TypeCatalog& catalog) {
  std::string name(RecordSchema<R>::name);
  if (!catalog.records.contains(name)) {
    // Claimed before the fields are walked, so a record that holds itself
    // somewhere below does not recurse for ever.
    catalog.records[name] = nullptr;
    JsonValue fields = JsonValue::array();
    record_detail::for_each_field(RecordSchema<R>::fields, [&](const auto& field_desc, auto) {
      using M = typename std::remove_cvref_t<decltype(field_desc)>::Member;
      const char* presence = field_desc.has_default ? "defaulted"
                             : IsOptional<M>::value ? "optional"
                                                    : "required";
      JsonValue entry = JsonValue::object();
      entry["key"] = std::string(field_desc.key);
      entry["type"] = describe_type<M>(catalog);
      entry["presence"] = presence;
      if constexpr (std::is_default_constructible_v<R>) {
        if (field_desc.has_default) {
          std::string text;
          JsonCodec<M>::write(text, R{}.*(field_desc.member));
          entry["default"] = JsonValue::parse(text);
        }
      }
      fields.push_back(std::move(entry));
    });
    JsonValue record = JsonValue::object();
    record["fields"] = std::move(fields);
    if (holds_secret<R>()) record["secret"] = true;
    catalog.records[name] = std::move(record);
  }
  return JsonValue{{"type", "record"}, {"name", name}};
}

}  // namespace type_schema_detail

template <class T>
JsonValue describe_type(TypeCatalog& catalog) {
  using namespace type_schema_detail;
  if constexpr (std::is_void_v<T>) {
    return JsonValue{{"type", "null"}};
  } else if constexpr (IsOptional<T>::value) {
    return JsonValue{{"type", "optional"}, {"of", describe_type<typename T::value_type>(catalog)}};
  } else if constexpr (IsList<T>::value) {
    return JsonValue{{"type", "list"}, {"of", describe_type<typename T::value_type>(catalog)}};
  } else if constexpr (IsTextMap<T>::value) {
    return JsonValue{{"type", "map"}, {"of", describe_type<typename T::mapped_type>(catalog)}};
  } else if constexpr (IsTuple<T>::value) {
    return JsonValue{{"type", "tuple"},
                     {"of", describe_elements<T>(catalog, std::make_index_sequence<std::tuple_size_v<T>>{})}};
  } else if constexpr (std::is_same_v<T, bool>) {
    return JsonValue{{"type", "boolean"}};
  } else if constexpr (std::is_same_v<T, std::string>) {
    return JsonValue{{"type", "text"}};
  } else if constexpr (std::is_floating_point_v<T>) {
    return JsonValue{{"type", "number"}};
  } else if constexpr (std::is_integral_v<T>) {
    return JsonValue{{"type", "integer"}, {"name", std::string(integer_expecting<T>())}};
  } else if constexpr (std::is_same_v<T, JsonValue>) {
    return JsonValue{{"type", "json"}};
  } else if constexpr (CodecDescribedAs<T>) {
    return describe_type<typename JsonCodec<T>::DescribedAs>(catalog);
  } else if constexpr (CodecWithElements<T>) {
    return describe_type<typename JsonCodec<T>::Elements>(catalog);
  } else if constexpr (CodecWithFields<T>) {
    return describe_record<typename JsonCodec<T>::Fields>(catalog);
  } else if constexpr (DescribedRecord<T>) {
    return describe_record<T>(catalog);
  } else {
    return JsonValue{{"type", "opaque"}, {"expecting", std::string(JsonCodec<T>::expecting())}};
  }
}

}  // namespace kestrova
