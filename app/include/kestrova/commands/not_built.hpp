// not_built.hpp - the answer of a command whose handler is not written yet.
//
// Every command of the table has a handler from the start; until its real
// body exists, the handler answers with this error and never with a made-up
// result, so the interface shows an honest message.
#pragma once

#include <string>
#include <string_view>

#include "kestrova/util/result.hpp"

namespace kestrova {

// "Lệnh {name} chưa được hỗ trợ."
inline Error command_not_built(std::string_view name) {
  std::string text = "Lệnh ";
  text += name;
  text += " chưa được hỗ trợ.";
  return fail(std::move(text));
}

}  // namespace kestrova
