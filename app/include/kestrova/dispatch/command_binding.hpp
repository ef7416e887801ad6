// command_binding.hpp - turning a handler's signature into a command row.
//
// A handler is a plain function named like its command:
//
//   Result<ProjectData> upsert_room_cmd(AppState& state, const Room& item);
//
// Its parameter list says everything the dispatcher needs besides the JSON
// keys: whether it receives AppState, and the type of every named argument, an std::optional type meaning an
// optional argument.  Binding<&upsert_room_cmd> derives from it the decoder, the call and the encoder of the
// answer; make_row pairs them with the keys, so every row of the table is one line that cannot disagree with
// its handler.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "kestrova/dispatch/answer_texts.hpp"
#include "kestrova/dispatch/command_table.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/json/record.hpp"
#include "kestrova/json/type_schema.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova::dispatch_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
concept WritableJson = requires(std::string& out, const T& value) {
  JsonCodec<T>::write(out, value);
};

// ----- what an argument is, for listings and seed calls -----------------------

template <class T>
std::string type_text() {
  if constexpr (type_schema_detail::CodecDescribedAs<T>) {
    return type_text<typename JsonCodec<T>::DescribedAs>();
  } else if constexpr (IsOptional<T>::value) {
    return type_text<typename T::value_type>();
  } else if constexpr (IsVector<T>::value) {
    return "list of " + type_text<typename T::value_type>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "text";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "boolean";
  } else {
    return std::string(JsonCodec<T>::expecting());
  }
}

// What a handler's success value is written as.  Unlike an argument, an
// optional value says so: the answer is then the value or null.
template <class T>
std::string result_text() {
  if constexpr (std::is_void_v<T>) {
    return "null";
  } else if constexpr (IsOptional<T>::value) {
    return "optional " + result_text<typename T::value_type>();
  } else if constexpr (IsVector<T>::value) {
    return "list of " + result_text<typename T::value_type>();
  } else {
    return type_text<T>();
  }
}

template <class T>
std::string sample_json();

// Records that are only read (payloads carrying passwords and tokens have
// no writer on purpose) get their sample from their field list.
template <DescribedRecord R>
std::string sample_record() {
  std::string out = "{";
  bool first = true;
  record_detail::for_each_field(RecordSchema<R>::fields, [&](const auto& field_desc, auto) {
    using M = typename std::remove_cvref_t<decltype(field_desc)>::Member;
    if (!first) out += ',';
    first = false;
    write_json_string(out, field_desc.key);
    out += ':';
    out += sample_json<M>();
  });
  out += '}';
  return out;
}

// A JSON text the type's reader accepts: the written form of a default
// value, one element for a list.
template <class T>
std::string sample_json() {
  if constexpr (IsOptional<T>::value) {
    return sample_json<typename T::value_type>();
  } else if constexpr (IsVector<T>::value) {
    return "[" + sample_json<typename T::value_type>() + "]";
  } else if constexpr (WritableJson<T>) {
    return to_json_text(T{});
  } else if constexpr (DescribedRecord<T>) {
    return sample_record<T>();
  } else {
    return "null";
  }
}

// ----- decoding ------------------------------------------------------------------

// Keys are looked up exactly; a call without an object has no keys at all.
inline const JsonValue* find_argument(const CallArguments& args, std::string_view key) {
  if (!args.object || !args.object->is_object()) return nullptr;
  for (auto it = args.object->begin(); it != args.object->end(); ++it) {
    if (it.key() == key) return &it.value();
  }
  return nullptr;
}

inline PostedBytes* find_posted(const CallArguments& args, std::string_view key) {
  for (PostedBytes& posted : args.posted) {
    if (posted.key == key) return &posted;
  }
  return nullptr;
}

// A type whose codec can take bytes that came as bytes, without any text.
template <class T>
concept TakesPostedBytes = requires(std::vector<uint8_t>&& bytes, T& out) {
  JsonCodec<T>::take_bytes(std::move(bytes), out);
};

// Posted bytes are moved into the argument, so a second reading of the same
// call (there is none) would find them empty.
template <class V>
Status take_posted(std::string_view command, std::string_view key, const CallArguments& args,
                   PostedBytes& posted, V& out) {
  if (find_argument(args, key)) return fail(invalid_args_text(key, command, posted_bytes_twice_reason(key)));
  if constexpr (IsOptional<V>::value) {
    if constexpr (TakesPostedBytes<typename V::value_type>) {
      JsonCodec<typename V::value_type>::take_bytes(std::move(posted.bytes), out.emplace());
      return {};
    }
  } else if constexpr (TakesPostedBytes<V>) {
    JsonCodec<V>::take_bytes(std::move(posted.bytes), out);
    return {};
  }
  return fail(invalid_args_text(key, command, posted_bytes_unexpected_reason(type_text<V>())));
}

template <class V>
Status decode_argument(std::string_view command, std::string_view key, const CallArguments& args, V& out) {
  if (args.bytes_payload) return fail(invalid_args_text(key, command, bytes_payload_reason(command, key)));
  if (args.unreadable) return fail(invalid_args_text(key, command, *args.unreadable));
  for (const RefusedArgument& refused : args.refused) {
    if (refused.key == key) return fail(invalid_args_text(key, command, refused.reason));
  }
  if (PostedBytes* posted = find_posted(args, key)) return take_posted(command, key, args, *posted, out);
  const JsonValue* value = find_argument(args, key);
  if (!value) {
    if constexpr (IsOptional<V>::value) {
      out.reset();
      return {};
    } else {
      return fail(invalid_args_text(key, command, missing_key_reason(command, key)));
    }
  }
  Status read = JsonCodec<V>::read(*value, out);
  if (!read.ok()) return fail(invalid_args_text(key, command, read.error()));
  return {};
}

// ----- the handler's signature ---------------------------------------------------

// The decoded arguments: the parameters after the first `Skip`, as values.
template <size_t Skip, class Params, class = std::make_index_sequence<std::tuple_size_v<Params> - Skip>>
struct DropFirst;
template <size_t Skip, class Params, size_t... I>
struct DropFirst<Skip, Params, std::index_sequence<I...>> {
  using Values = std::tuple<std::remove_cvref_t<std::tuple_element_t<Skip + I, Params>>...>;
};

// A handler that works on the shared state takes it as its first parameter.
template <class... P>
struct FirstIsState : std::false_type {};
template <class First, class... Rest>
struct FirstIsState<First, Rest...> : std::is_same<First, AppState&> {};

template <class F>
struct HandlerTraits;
template <class R, class... P>
struct HandlerTraits<Result<R> (*)(P...)> {
  using Answer = R;
  static constexpr bool takes_state = FirstIsState<P...>::value;
  using Values = typename DropFirst<size_t{takes_state}, std::tuple<P...>>::Values;
};

// ----- one row -------------------------------------------------------------------

template <auto Handler>
struct Binding {
  using Traits = HandlerTraits<decltype(Handler)>;
  using Answer = typename Traits::Answer;
  using Values = typename Traits::Values;
  static constexpr size_t kCount = std::tuple_size_v<Values>;
  using Indices = std::make_index_sequence<kCount>;

  static inline std::array<ArgumentSpec, kCount> specs{};

  template <size_t... I>
  static void fill_specs(const std::string_view* keys, std::index_sequence<I...>) {
    ((specs[I] = ArgumentSpec{keys[I], !IsOptional<std::tuple_element_t<I, Values>>::value,
                              &type_text<std::tuple_element_t<I, Values>>,
                              &sample_json<std::tuple_element_t<I, Values>>,
                              &describe_type<std::tuple_element_t<I, Values>>}),
     ...);
  }

  // In row order; the first failure ends decoding.
  template <size_t... I>
  static Status decode(const CommandRow& row, const CallArguments& args, Values& values,
                       std::index_sequence<I...>) {
    Status status;
    [[maybe_unused]] bool all_read =
        ((status = decode_argument(row.name, row.arguments[I].key, args, std::get<I>(values)), status.ok()) &&
         ...);
    return status;
  }

  template <size_t... I>
  static Result<Answer> call(AppState& state, Values& values, std::index_sequence<I...>) {
    if constexpr (Traits::takes_state) {
      return Handler(state, std::move(std::get<I>(values))...);
    } else {
      (void)state;
      return Handler(std::move(std::get<I>(values))...);
    }
  }

  static CommandReply encode(Result<Answer>&& answer) {
    if (!answer.ok()) return std::move(answer).take_error();
    if constexpr (std::is_void_v<Answer>) {
      return std::string("null");
    } else {
      return to_json_text(answer.value());
    }
  }

  static CommandReply run(const CommandRow& row, AppState& state, const CallArguments& args) {
    Values values{};
    Status decoded = decode(row, args, values, Indices{});
    if (!decoded.ok()) return std::move(decoded).take_error();
    return encode(call(state, values, Indices{}));
  }

  static Status check(const CommandRow& row, const CallArguments& args) {
    Values values{};
    return decode(row, args, values, Indices{});
  }

  static CommandRow row(std::string_view name, CommandFamily family, CommandForm form) {
    return CommandRow{
        name, family, form, Traits::takes_state, specs, &result_text<Answer>, &describe_type<Answer>,
        &run, &check};
  }
};

template <auto Handler, size_t N>
CommandRow make_row(std::string_view name, CommandFamily family, CommandForm form,
                    const std::string_view (&keys)[N]) {
  using B = Binding<Handler>;
  static_assert(N == B::kCount, "one JSON key per argument of the handler");
  B::fill_specs(keys, typename B::Indices{});
  return B::row(name, family, form);
}

template <auto Handler>
CommandRow make_row(std::string_view name, CommandFamily family, CommandForm form) {
  using B = Binding<Handler>;
  static_assert(B::kCount == 0, "the handler takes arguments: list their JSON keys");
  return B::row(name, family, form);
}

}  // namespace kestrova::dispatch_detail
