// Every editing, constraint, coordination, log and import command refuses
// to work while no project is open, and changes nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "commands_test_util.hpp"
#include "kestrova/dispatch/command_table.hpp"

namespace kestrova {
namespace {

using testing::call;

// The sample arguments decode for every row; a table or scope must also
// pass the check some handlers make before taking any lock.
std::string arguments_for(const CommandRow& row) {
  std::string args = sample_arguments_json(row);
  for (auto [key, value] : {std::pair{"\"table\":\"\"", "\"table\":\"rooms\""},
                            std::pair{"\"scope\":\"\"", "\"scope\":\"all\""}}) {
    if (size_t at = args.find(key); at != std::string::npos)
      args.replace(at, std::string_view(key).size(), value);
  }
  return args;
}

TEST(CommandsWithoutAProject, EveryEditingCommandIsRefused) {
  const std::set<CommandFamily> families = {CommandFamily::school_data, CommandFamily::constraints,
                                            CommandFamily::coordination};
  AppState state;
  size_t tried = 0;
  for (const CommandRow& row : command_table()) {
    if (!families.contains(row.family) && row.name != "save_notebook_cmd") continue;
    SCOPED_TRACE(std::string(row.name));
    CommandReply reply = call(state, row.name, arguments_for(row));
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), kNoProjectOpenText);
    ++tried;
  }
  EXPECT_EQ(tried, 27u + 9u + 12u + 1u);
}

TEST(CommandsWithoutAProject, TableNamesAreCheckedFirst) {
  AppState state;
  const std::vector<std::pair<std::string_view, std::string>> calls = {
      {"delete_entity_cmd", R"({"table":"rooms; DROP TABLE rooms","id":1})"},
      {"delete_entities_cmd", R"({"table":"Rooms","ids":[1]})"},
      {"clear_entities_cmd", R"({"table":"audit_logs"})"},
  };
  for (const auto& [name, args] : calls) {
    SCOPED_TRACE(std::string(name));
    CommandReply reply = call(state, name, args);
    ASSERT_FALSE(reply.ok());
    EXPECT_TRUE(reply.error().starts_with("Bảng không hợp lệ: ")) << reply.error();
  }
  EXPECT_EQ(call(state, "clear_entities_cmd", R"({"table":"audit_logs"})").error(),
            "Bảng không hợp lệ: audit_logs");
}

}  // namespace
}  // namespace kestrova
