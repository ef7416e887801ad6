// not_built.hpp - the answer of a command whose handler is not written yet.
//
// Every command of the table has a handler from the start; until its real
// body exists, the handler answers with this error and never with a made-up
// result, so the interface shows an honest message.
//
// Giving a command its body: delete its line from the family's
// app/src/commands/<family>_stubs.cpp and define the function, with the
// signature of kestrova/commands/<family>_commands.hpp, in a file of its
// own under app/src/commands/.  The command table needs no change; a change
// of the signature (an argument added, a type changed) is a change of the
// row's key list in app/src/dispatch/command_table.cpp.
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
