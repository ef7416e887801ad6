// delete_store.hpp - deleting rows of the deletable tables, singly, by list
// or all at once, with what the foreign keys cannot express.
//
// Blocked cells, exceptions and concurrent limits name their entity by a
// text code and an id, without a foreign key; a teacher group names its
// leader without one.  Deleting an entity here removes those rows too (its
// "cascade"); everything else that refers to it goes by the schema's own
// ON DELETE actions.
//
// Only the 21 tables of kDeletableTables can be named, compared byte for
// byte ("Rooms" and "rooms " are refused); a name reaches a statement only
// after it matched, and then as the list's own text.  A refused name fails
// with "Bảng không hợp lệ: {name}" before anything runs.
//
// Scenarios: a history-locked scenario is never deleted, and after any
// delete of scenarios the project still has one scenario and an active
// one (ensure_default_scenario, in the same transaction).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kestrova/db/database.hpp"

namespace kestrova::db {

struct DeletableTable {
  std::string_view name;
  std::string_view key_column;  // "id", or "teacher_id" for teacher_constraints
};

extern const std::array<DeletableTable, 21> kDeletableTables;

// The entry whose name equals `name` exactly; null for any other text.
const DeletableTable* find_deletable_table(std::string_view name);

// "Bảng không hợp lệ: {name}".
std::string invalid_table_text(std::string_view name);

// One row and its cascade, in one transaction.  A key naming no row is no
// failure.
Status delete_entity(Database& db, std::string_view table, int64_t id);

// Every listed key with its cascade, in one transaction; the number of rows
// the main deletes removed (cascade rows not counted).  An empty list gives
// 0 without touching the database.
Result<int64_t> delete_entities(Database& db, std::string_view table, const std::vector<int64_t>& ids);

// Every row of the table with the table-wide cascade, in one transaction;
// the number of rows removed.  For scenarios only the inactive ones that
// are not history-locked go.
Result<int64_t> clear_entities(Database& db, std::string_view table);

// The cascade of one row of `table` (nothing for a table without one, or a
// name outside the list).  Runs inside the caller's transaction.
Status delete_cascade_targets(Database& db, std::string_view table, int64_t id);

// Refuses a history-locked scenario: "Phương án '{name}' đang được khóa lịch
// sử áp dụng, không thể xóa.".  A scenario that does not exist may go.
Status guard_scenario_delete(Database& db, int64_t scenario_id);

// Gives the project a scenario ("Phương án 1 (Chính)", active) when it has
// none, and makes the first by (sort_order, id) active when none is.  Runs
// inside the caller's transaction.
Status ensure_default_scenario(Database& db);

// Empties the constraint tables of a scope: "all", "blocked", "teacher",
// "subject", "subject_group" or "concurrent"; any other text fails with
// "Phạm vi xóa ràng buộc không hợp lệ.".  Runs inside the caller's
// transaction when there is one; "all" is five statements and should be.
Status clear_constraints(Database& db, std::string_view scope);

}  // namespace kestrova::db
