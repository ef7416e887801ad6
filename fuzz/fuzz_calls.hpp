// fuzz_calls.hpp - the input format of fuzz-dispatch and its seed calls.
//
// One input is one call: the command name, a newline, then the argument
// text exactly as the shell would pass it.  An input without a newline is a
// name alone, called with no arguments.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::fuzz {

struct FuzzCall {
  std::string_view name;
  std::string_view args_json;
};

inline FuzzCall split_call(std::string_view input) {
  size_t newline = input.find('\n');
  if (newline == std::string_view::npos) return {input, ""};
  return {input.substr(0, newline), input.substr(newline + 1)};
}

inline std::string join_call(std::string_view name, std::string_view args_json) {
  std::string call(name);
  call += '\n';
  call += args_json;
  return call;
}

}  // namespace kestrova::fuzz
