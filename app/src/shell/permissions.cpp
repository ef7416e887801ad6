// permissions.cpp - the page's grants of shell operations.
#include "kestrova/shell/permissions.hpp"

#include <array>
#include <string>

namespace kestrova::shell {

namespace {

// The core grants (application metadata, event listen, unlisten and emit,
// releasing resources), the
// three plug-ins in the order they are registered - file dialogs, updater,
// process - then the web view's print, and nothing of the file-system
// module: all file access goes through the program's own commands.
constexpr std::array<ShellOperation, 17> kGranted = {{
    {"app", "name"},
    {"app", "version"},
    {"app", "identifier"},
    {"event", "listen"},
    {"event", "unlisten"},
    {"event", "emit"},
    {"resources", "close"},
    {"dialog", "message"},
    {"dialog", "open"},
    {"dialog", "save"},
    {"updater", "check"},
    {"updater", "download"},
    {"updater", "install"},
    {"updater", "download_and_install"},
    {"process", "exit"},
    {"process", "restart"},
    {"webview", "print"},
}};

Error refused(std::string_view name) {
  return fail("Giao diện không được cấp quyền gọi thao tác \"" + std::string(name) + "\" của ứng dụng.");
}

}  // namespace

std::span<const ShellOperation> granted_operations() { return kGranted; }

bool is_shell_operation_name(std::string_view name) { return name.find('|') != std::string_view::npos; }

Result<ShellOperation> authorize_shell_operation(std::string_view name) {
  size_t bar = name.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == name.size()) return refused(name);
  std::string_view module = name.substr(0, bar);
  std::string_view operation = name.substr(bar + 1);
  for (const ShellOperation& granted : kGranted) {
    if (granted.module == module && granted.operation == operation) return granted;
  }
  return refused(name);
}

}  // namespace kestrova::shell
