// Tests of the command table: its rows, their shape, and the first-argument
// check of every row, generated from the table itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/dispatch/command_table.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova {
namespace {

// Dispatches and waits for the one answer, whatever the row's form.
CommandReply call(AppState& state, std::string_view name, std::string_view args) {
  std::promise<CommandReply> answer;
  std::future<CommandReply> arrived = answer.get_future();
  dispatch_command(state, name, args, [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
  return arrived.get();
}

TEST(CommandTable, HoldsOneHundredTwentyThreeUniqueNames) {
  std::span<const CommandRow> rows = command_table();
  ASSERT_EQ(rows.size(), 123u);
  std::set<std::string_view> names;
  for (const CommandRow& row : rows) names.insert(row.name);
  EXPECT_EQ(names.size(), 123u);
  std::vector<std::string_view> listed = command_names();
  ASSERT_EQ(listed.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(listed[i], rows[i].name);
}

TEST(CommandTable, NamesFollowTheNamingRule) {
  for (const CommandRow& row : command_table()) {
    SCOPED_TRACE(std::string(row.name));
    EXPECT_GE(row.name.size(), 13u);
    EXPECT_LE(row.name.size(), 35u);
    EXPECT_NE(row.name.size(), 32u);
    EXPECT_TRUE(row.name.ends_with("_cmd"));
    EXPECT_TRUE(std::all_of(row.name.begin(), row.name.end(),
                            [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; }));
  }
}

TEST(CommandTable, CountsPerFamily) {
  std::map<CommandFamily, int> counts;
  for (const CommandRow& row : command_table()) ++counts[row.family];
  const std::map<CommandFamily, int> expected = {
      {CommandFamily::school_data, 27},   {CommandFamily::constraints, 9},   {CommandFamily::solving, 12},
      {CommandFamily::project_files, 19}, {CommandFamily::exports, 11},      {CommandFamily::diagnostics, 11},
      {CommandFamily::exams, 20},         {CommandFamily::coordination, 12}, {CommandFamily::credentials, 2},
  };
  EXPECT_EQ(counts, expected);
}

TEST(CommandTable, ExactlyFourRunAsTasks) {
  std::set<std::string_view> tasks;
  for (const CommandRow& row : command_table())
    if (row.form == CommandForm::asynchronous) tasks.insert(row.name);
  const std::set<std::string_view> expected = {"start_background_solve_cmd", "deploy_netlify_site_cmd",
                                               "send_zalo_batch_cmd", "send_email_batch_cmd"};
  EXPECT_EQ(tasks, expected);
}

TEST(CommandTable, WhoReceivesState) {
  std::set<std::string_view> without_state;
  for (const CommandRow& row : command_table()) {
    if (!row.takes_state) without_state.insert(row.name);
  }
  const std::set<std::string_view> expected = {"open_path_cmd",
                                               "open_external_url_cmd",
                                               "open_zalo_support_cmd",
                                               "write_export_file_cmd",
                                               "write_direct_export_file_cmd",
                                               "write_free_template_export_cmd",
                                               "resolve_unique_export_path_cmd",
                                               "get_default_export_dir_cmd",
                                               "get_recent_files_meta_cmd",
                                               "deploy_netlify_site_cmd",
                                               "send_zalo_batch_cmd",
                                               "send_email_batch_cmd",
                                               "list_backups_cmd",
                                               "get_backup_dir_info_cmd",
                                               "set_backup_dir_cmd",
                                               "reset_backup_dir_cmd",
                                               "get_ai_api_key_cmd",
                                               "set_ai_api_key_cmd"};
  EXPECT_EQ(without_state, expected);
}

// A few rows spelled out, to catch a key typed wrong or out of order.
TEST(CommandTable, ArgumentKeysInDecodingOrder) {
  struct Case {
    std::string_view name;
    std::vector<std::pair<std::string_view, bool>> arguments;  // key, required
  };
  const std::vector<Case> cases = {
      {"assign_group_members_cmd", {{"table", true}, {"groupId", true}, {"memberIds", true}}},
      {"update_scenario_meta_cmd",
       {{"id", true},
        {"name", true},
        {"description", true},
        {"sortOrder", true},
        {"effectiveFrom", false},
        {"effectiveTo", false},
        {"isLockedHistory", false}}},
      {"write_free_template_export_cmd",
       {{"exportDir", false},
        {"templateKind", true},
        {"grade", false},
        {"bytes", true},
        {"openAfterSave", false}}},
      {"set_exam_assignment_cmd",
       {{"campaignId", true}, {"positionId", true}, {"staffId", false}, {"isLocked", true}}},
      {"create_project_cmd", {{"path", true}, {"schoolInfo", false}, {"password", false}}},
      {"start_background_solve_cmd", {{"config", true}, {"autoSave", false}}},
      {"rollover_school_year_cmd",
       {{"newSchoolYear", true},
        {"newSemester", true},
        {"promoteClasses", true},
        {"maxGrade", true},
        {"clearSchedule", true}}},
      {"set_ai_api_key_cmd", {{"key", true}}},
      {"evaluate_move_cells_cmd",
       {{"viewKind", true},
        {"entityId", true},
        {"slotId", false},
        {"assignmentId", false},
        {"combinedId", false}}},
      {"get_project_data_cmd", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const CommandRow* row = find_command(c.name);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->arguments.size(), c.arguments.size());
    for (size_t i = 0; i < c.arguments.size(); ++i) {
      EXPECT_EQ(row->arguments[i].key, c.arguments[i].first);
      EXPECT_EQ(row->arguments[i].required, c.arguments[i].second);
    }
  }
}

// A value of the wrong JSON kind for an argument of that type: a number
// where text is read, text where anything else is read.
std::string wrong_value_for(std::string_view type) {
  return type.ends_with("text") ? "12345" : "\"not-this-kind\"";
}

// Every argument of every row is decoded with the type and at the place its
// row gives: the sample call with that one argument replaced by a value of
// the wrong kind is refused naming that argument, so a key renamed, moved
// or given another reader fails here by name.
TEST(CommandTable, EveryArgumentIsDecodedAsItsRowSays) {
  size_t arguments = 0;
  for (const CommandRow& row : command_table()) {
    for (size_t i = 0; i < row.arguments.size(); ++i) {
      const ArgumentSpec& tried = row.arguments[i];
      SCOPED_TRACE(std::string(row.name) + " " + std::string(tried.key));
      std::string args = "{";
      for (size_t j = 0; j < row.arguments.size(); ++j) {
        if (j > 0) args += ",";
        args += "\"" + std::string(row.arguments[j].key) + "\":";
        args += j == i ? wrong_value_for(tried.type_text()) : row.arguments[j].sample_json();
      }
      args += "}";
      Status checked = check_command_call(row.name, args);
      ASSERT_FALSE(checked.ok()) << args;
      const std::string prefix =
          "invalid args `" + std::string(tried.key) + "` for command `" + std::string(row.name) + "`";
      EXPECT_EQ(checked.error().rfind(prefix, 0), 0u) << checked.error();
      ++arguments;
    }
  }
  EXPECT_GT(arguments, 150u);
}

// An unknown key is no argument: the sample call with an extra key still
// decodes, and a call that leaves out an optional argument does too.
TEST(CommandTable, OptionalArgumentsMayBeLeftOut) {
  for (const CommandRow& row : command_table()) {
    SCOPED_TRACE(std::string(row.name));
    std::string args = "{\"unknownKey\":1";
    for (const ArgumentSpec& argument : row.arguments) {
      if (!argument.required) continue;
      args += ",\"" + std::string(argument.key) + "\":" + argument.sample_json();
    }
    args += "}";
    Status checked = check_command_call(row.name, args);
    EXPECT_TRUE(checked.ok()) << args << " -> " << checked.error();
  }
}

TEST(CommandTable, ArgumentTypesComeFromTheHandlers) {
  const CommandRow* row = find_command("write_free_template_export_cmd");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->arguments[0].type_text(), "text");
  EXPECT_EQ(row->arguments[2].type_text(), "u8");
  EXPECT_EQ(row->arguments[3].type_text(), "list of u8");
  EXPECT_EQ(row->arguments[4].type_text(), "boolean");
  const CommandRow* upsert = find_command("upsert_room_cmd");
  ASSERT_NE(upsert, nullptr);
  EXPECT_EQ(upsert->arguments[0].type_text(), "struct Room");
}

// Every row: an empty argument object names the row's first required key
// with the missing-key reason, before any handler runs; a row without
// required arguments gets past decoding (checked without running it: some
// of those handlers open links or write settings).
TEST(CommandTable, EmptyArgumentsNameTheFirstRequiredKey) {
  AppState state;
  for (const CommandRow& row : command_table()) {
    SCOPED_TRACE(std::string(row.name));
    auto first_required = std::find_if(row.arguments.begin(), row.arguments.end(),
                                       [](const ArgumentSpec& a) { return a.required; });
    if (first_required == row.arguments.end()) {
      Status checked = check_command_call(row.name, "{}");
      EXPECT_TRUE(checked.ok()) << checked.error();
      continue;
    }
    CommandReply reply = call(state, row.name, "{}");
    const std::string name(row.name);
    const std::string key(first_required->key);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "invalid args `" + key + "` for command `" + name + "`: command " + name +
                                 " missing required key " + key);
  }
}

// Every row: null for the first required argument is refused by its reader,
// naming that key.
TEST(CommandTable, NullForARequiredArgumentIsRefused) {
  AppState state;
  for (const CommandRow& row : command_table()) {
    auto first_required = std::find_if(row.arguments.begin(), row.arguments.end(),
                                       [](const ArgumentSpec& a) { return a.required; });
    if (first_required == row.arguments.end()) continue;
    SCOPED_TRACE(std::string(row.name));
    const std::string key(first_required->key);
    CommandReply reply = call(state, row.name, "{\"" + key + "\":null}");
    ASSERT_FALSE(reply.ok());
    const std::string prefix =
        "invalid args `" + key + "` for command `" + std::string(row.name) + "`: invalid type: null";
    EXPECT_EQ(reply.error().rfind(prefix, 0), 0u) << reply.error();
  }
}

// Every row: the sample call (each argument in the written form of its
// type) gets past decoding, so the readers accept what the writers write.
TEST(CommandTable, SampleCallOfEveryRowDecodes) {
  for (const CommandRow& row : command_table()) {
    SCOPED_TRACE(std::string(row.name));
    std::string args = sample_arguments_json(row);
    Status checked = check_command_call(row.name, args);
    EXPECT_TRUE(checked.ok()) << args << " -> " << checked.error();
  }
}

// Every command that works on the open project refuses, before anything
// else happens, when none is open: the shared frame of the handlers is in
// every one of them.  The openers, the update preparation (which answers
// null) and the cancel flag (which needs no project) are the exceptions.
TEST(CommandTable, ProjectCommandsRefuseWithoutAProject) {
  AppState state;
  const std::set<std::string_view> without_project = {
      "cancel_background_solve_cmd",        "open_project_cmd",          "create_project_cmd",
      "open_or_create_default_project_cmd", "create_sample_project_cmd", "prepare_for_update_cmd"};
  size_t refused = 0;
  for (const CommandRow& row : command_table()) {
    if (!row.takes_state || without_project.count(row.name)) continue;
    SCOPED_TRACE(std::string(row.name));
    CommandReply reply = call(state, row.name, sample_arguments_json(row));
    ASSERT_FALSE(reply.ok());
    // The sample's empty table name is refused before any lock is taken.
    if (reply.error().starts_with("Bảng không hợp lệ")) continue;
    EXPECT_EQ(reply.error(), kNoProjectOpenText);
    ++refused;
  }
  EXPECT_GT(refused, 80u);
}

}  // namespace
}  // namespace kestrova
