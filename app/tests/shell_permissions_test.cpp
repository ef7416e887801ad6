// The page's grants: the listed shell operations pass, everything else -
// the file-system module above all - is refused with a text naming it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrova/shell/permissions.hpp"

namespace kestrova::shell {
namespace {

// A granted name comes back split into module and operation. Joining the halves with "|" must give
// the input again, so a lookup that returned another entry would show here.
TEST(ShellPermissions, GrantedOperationsPass) {
  for (std::string_view name :
       {"app|version", "app|name", "app|identifier", "event|listen", "event|unlisten", "event|emit",
        "resources|close", "dialog|open", "dialog|save", "dialog|message", "process|exit", "process|restart",
        "updater|check", "updater|download", "updater|install", "updater|download_and_install",
        "webview|print"}) {
    auto operation = authorize_shell_operation(name);
    // A refusal has to end the test here, because the next line reads the value of the result.
    ASSERT_TRUE(operation.ok()) << name << ": " << operation.error();
    EXPECT_EQ(std::string(operation->module) + "|" + std::string(operation->operation), name);
  }
}

// Besides unknown modules, this covers ungranted operations of granted modules, such as
// dialog|ask, and malformed names. A different letter case, an empty half, a third part or a
// trailing space is enough for a refusal.
TEST(ShellPermissions, EverythingElseIsRefused) {
  for (std::string_view name :
       {"fs|read_file", "fs|read_text_file", "fs|write_file", "fs|remove", "shell|open", "dialog|ask",
        "process|kill", "updater|set_endpoint", "automation|emit_event", "automation|print_to_pdf",
        "webview|print_to_pdf", "http|fetch", "app|", "|version", "|", "APP|version", "app|Version",
        "app|version|x", "app|version "}) {
    auto operation = authorize_shell_operation(name);
    ASSERT_FALSE(operation.ok()) << name;
    EXPECT_EQ(operation.error(),
              "Giao diện không được cấp quyền gọi thao tác \"" + std::string(name) + "\" của ứng dụng.");
  }
}

// Whole vectors are compared, so the order of granted_operations() matters as well as its content.
// A new grant needs an entry at the same position here.
TEST(ShellPermissions, ExactlyTheListedOperationsAreGranted) {
  std::vector<std::string> granted;
  for (const ShellOperation& operation : granted_operations()) {
    granted.push_back(std::string(operation.module) + "|" + std::string(operation.operation));
  }
  const std::vector<std::string> expected = {
      "app|name",        "app|version",
      "app|identifier",  "event|listen",
      "event|unlisten",  "event|emit",
      "resources|close", "dialog|message",
      "dialog|open",     "dialog|save",
      "updater|check",   "updater|download",
      "updater|install", "updater|download_and_install",
      "process|exit",    "process|restart",
      "webview|print",
  };
  EXPECT_EQ(granted, expected);
}

// This looks at the module alone and so catches an fs grant whatever its operation is called.
TEST(ShellPermissions, NoFileSystemGrantAtAll) {
  for (const ShellOperation& granted : granted_operations()) EXPECT_NE(granted.module, "fs");
}

// The form of the name decides, not the grant: fs|read_file counts as a shell operation name
// although authorising it fails.
TEST(ShellPermissions, ProgramCommandsAreNotShellOperations) {
  EXPECT_FALSE(is_shell_operation_name("open_project_cmd"));
  EXPECT_FALSE(is_shell_operation_name("no_such_cmd"));
  EXPECT_TRUE(is_shell_operation_name("fs|read_file"));
}

}  // namespace
}  // namespace kestrova::shell
