// school_data_deletes.cpp - deleting one row, a list of rows or a whole
// table, with the rows that target what is deleted.
//
// The table name comes from the interface and names the table in the
// statement text, so it is matched against the store's fixed list of
// deletable tables before the frame takes any lock: any other text is
// refused with "Bảng không hợp lệ: {}" whether or not a project is open.
//
// Deleting a list and clearing a table are the destructive actions the
// planner may want to trace later, so they leave an audit row; deleting one
// row does not.
#include <string>

#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/school_data_commands.hpp"
#include "kestrova/db/delete_store.hpp"

namespace kestrova {

namespace {

// "Xóa 3 bản ghi trong bảng rooms": the number of ids given, not of rows
// found, so the entry says what the planner asked for.
AuditEntry batch_delete_entry(const std::string& table, size_t id_count) {
  return AuditEntry{"delete_batch", table,
                    "Xóa " + std::to_string(id_count) + " bản ghi trong bảng " + table};
}

AuditEntry clear_table_entry(const std::string& table) {
  return AuditEntry{"clear_all", table, "Xóa toàn bộ dữ liệu bảng " + table};
}

}  // namespace

Result<ProjectData> delete_entity_cmd(AppState& state, const std::string& table, int64_t id) {
  if (!db::find_deletable_table(table)) return fail(db::invalid_table_text(table));
  return edit_project(state, [&](OpenProject& project) { return db::delete_entity(project.db, table, id); });
}

Result<ProjectData> delete_entities_cmd(AppState& state, const std::string& table,
                                        const std::vector<int64_t>& ids) {
  if (!db::find_deletable_table(table)) return fail(db::invalid_table_text(table));
  return edit_project(state, [&](OpenProject& project) -> Result<AuditEntry> {
    KESTROVA_TRY(db::delete_entities(project.db, table, ids));
    return batch_delete_entry(table, ids.size());
  });
}

// For scenarios only the inactive ones that are not locked as history go;
// the row is written even when that leaves nothing to delete.
Result<ProjectData> clear_entities_cmd(AppState& state, const std::string& table) {
  if (!db::find_deletable_table(table)) return fail(db::invalid_table_text(table));
  return edit_project(state, [&](OpenProject& project) -> Result<AuditEntry> {
    KESTROVA_TRY(db::clear_entities(project.db, table));
    return clear_table_entry(table);
  });
}

}  // namespace kestrova
