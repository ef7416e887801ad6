// school_data_groups.cpp - making a list of records exactly the members of
// one group (rooms, classes, teachers or subjects).
//
// The table name goes into the statement text, so it is checked against the
// four grouped tables before anything else, even before the frame takes a
// lock: no text the interface sends can change what a statement does.
//
// The statements run one by one without an enclosing transaction, as the
// membership editor expects: each takes effect by itself, and the first
// failure (a group id that names no group fails its foreign key) stops the
// command with the statements already run left in effect.
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>

#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/school_data_commands.hpp"
#include "kestrova/db/single_row_reads.hpp"

namespace kestrova {

namespace {

constexpr std::string_view kNotAGroupedTableText = "Bảng không hợp lệ cho thao tác gán nhóm.";

// The tables whose rows carry a group_id.
bool is_grouped_table(std::string_view table) {
  static constexpr std::array<std::string_view, 4> kGroupedTables = {"rooms", "classes", "teachers",
                                                                     "subjects"};
  for (std::string_view name : kGroupedTables)
    if (name == table) return true;
  return false;
}

Status set_group_members(db::Database& db, const std::string& table, int64_t group_id,
                         const std::vector<int64_t>& member_ids) {
  const std::unordered_set<int64_t> wanted(member_ids.begin(), member_ids.end());
  Result<std::vector<int64_t>> current = db::query_group_member_ids(db, table, group_id);
  if (!current.ok()) return std::move(current).take_error();

  const std::string leave = "UPDATE " + table + " SET group_id = NULL WHERE id = ?1";
  for (int64_t id : *current) {
    if (!wanted.contains(id)) KESTROVA_TRY(run_statement(db, leave, id));
  }
  // Members already in the group are written again: harmless, and it keeps
  // the order of the statements that of the list.
  const std::string join = "UPDATE " + table + " SET group_id = ?1 WHERE id = ?2";
  for (int64_t id : member_ids) KESTROVA_TRY(run_statement(db, join, group_id, id));
  return {};
}

}  // namespace

Result<ProjectData> assign_group_members_cmd(AppState& state, const std::string& table, int64_t group_id,
                                             const std::vector<int64_t>& member_ids) {
  if (!is_grouped_table(table)) return fail(std::string(kNotAGroupedTableText));
  return edit_project(state, [&](OpenProject& project) {
    return set_group_members(project.db, table, group_id, member_ids);
  });
}

}  // namespace kestrova
