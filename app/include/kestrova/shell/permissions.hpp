// permissions.hpp - which shell operations the page may call.
//
// Besides the program's own commands (names ending in _cmd, which need no
// grant), the page reaches the shell's plug-ins by "module|operation"
// names through the same bridge.  Only the operations listed here are
// granted; everything else - the file-system module above all - is refused
// before anything runs.
#pragma once

#include <span>
#include <string_view>

#include "kestrova/util/result.hpp"

namespace kestrova::shell {

struct ShellOperation {
  std::string_view module;
  std::string_view operation;
};

// The granted operations, module by module.
std::span<const ShellOperation> granted_operations();

// True for a bridge name of the "module|operation" form.
bool is_shell_operation_name(std::string_view name);

// Splits "module|operation" and checks the grant.  Refused names answer a
// Vietnamese text naming the operation.
Result<ShellOperation> authorize_shell_operation(std::string_view name);

}  // namespace kestrova::shell
