// result.hpp - the value-or-error-text type every operation returns.
//
// Errors in Kestrova are values: one text, a Vietnamese sentence from the
// program or the message of a failing library, and never an exception that
// crosses a module boundary.  Result<T> holds either the value or that text;
// Result<void> (Status) holds only the possible text.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kestrova {

// The failing half of a Result.  Kept as its own type so that `return
// Error{"..."}` reads as what it is and cannot be confused with a value of
// type std::string.
struct Error {
  std::string text;
};

inline Error fail(std::string text) { return Error{std::move(text)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return std::get<1>(state_).text; }
  Error take_error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error.text)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }
  Error take_error() && { return Error{std::move(error_)}; }

 private:
  std::string error_;
  bool failed_ = false;
};

using Status = Result<void>;

inline Status ok_status() { return Status(); }

}  // namespace kestrova

// Propagates the error of an expression returning Result<...> or Status.
#define KESTROVA_TRY(expr)                                                               \
  do {                                                                                   \
    auto kestrova_try_result_ = (expr);                                                  \
    if (!kestrova_try_result_.ok()) return std::move(kestrova_try_result_).take_error(); \
  } while (0)
