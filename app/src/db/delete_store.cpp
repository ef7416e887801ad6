// delete_store.cpp - deletes, clears and their cascades.
//
// Every table name and target code in a statement here comes from the fixed
// lists below; outside text only selects an entry.  The cascades are kept
// as their table-wide statement, to which the per-row form adds
// " AND target_id = ?1" (or the leader condition), so the two never differ.

#include "kestrova/db/delete_store.hpp"

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "kestrova/db/locked_history.hpp"
#include "kestrova/db/schema.hpp"
#include "kestrova/db/timestamp.hpp"
#include "table_columns.hpp"

namespace kestrova::db {

// The deletable tables are those of the schema's table list that name a
// delete key.
const std::array<DeletableTable, 21> kDeletableTables = [] {
  static_assert(kDeletableTableCount == 21);
  std::array<DeletableTable, 21> tables{};
  size_t at = 0;
  for (const ProjectTable& table : kProjectTables)
    if (!table.delete_key.empty()) tables[at++] = DeletableTable{table.name, table.delete_key};
  return tables;
}();

const DeletableTable* find_deletable_table(std::string_view name) {
  for (const DeletableTable& table : kDeletableTables)
    if (table.name == name) return &table;
  return nullptr;
}

std::string invalid_table_text(std::string_view name) { return "Bảng không hợp lệ: " + std::string(name); }

namespace {

constexpr std::string_view kScenarios = "scenarios";

// One statement of a cascade: the table-wide text and what narrows it to
// one row (?1 the deleted row's key).
struct CascadeStep {
  std::string_view all_rows;
  std::string_view one_row_condition;
};

constexpr std::string_view kByTarget = " AND target_id = ?1";

#define KESTROVA_TARGET_STEPS_3(code)                                                                \
  CascadeStep{"DELETE FROM blocked_slots WHERE target_type = '" code "'", kByTarget},                \
      CascadeStep{"DELETE FROM exceptions WHERE target_type = '" code "'", kByTarget}, CascadeStep { \
    "DELETE FROM concurrent_limits WHERE target_type = '" code "'", kByTarget                        \
  }

constexpr CascadeStep kRoomSteps[] = {
    {"DELETE FROM blocked_slots WHERE target_type = 'room'", kByTarget},
    {"DELETE FROM concurrent_limits WHERE target_type = 'room'", kByTarget},
};
constexpr CascadeStep kRoomGroupSteps[] = {
    {"DELETE FROM concurrent_limits WHERE target_type = 'room_group'", kByTarget},
};
constexpr CascadeStep kClassSteps[] = {KESTROVA_TARGET_STEPS_3("class")};
constexpr CascadeStep kClassGroupSteps[] = {KESTROVA_TARGET_STEPS_3("class_group")};
constexpr CascadeStep kTeacherSteps[] = {
    KESTROVA_TARGET_STEPS_3("teacher"),
    {"UPDATE teacher_groups SET leader_teacher_id = NULL", " WHERE leader_teacher_id = ?1"},
};
constexpr CascadeStep kTeacherGroupSteps[] = {KESTROVA_TARGET_STEPS_3("teacher_group")};
constexpr CascadeStep kSubjectSteps[] = {
    {"DELETE FROM blocked_slots WHERE target_type = 'subject'", kByTarget},
    {"DELETE FROM concurrent_limits WHERE target_type = 'subject'", kByTarget},
};
constexpr CascadeStep kSubjectGroupSteps[] = {
    {"DELETE FROM blocked_slots WHERE target_type = 'subject_group'", kByTarget},
    {"DELETE FROM concurrent_limits WHERE target_type = 'subject_group'", kByTarget},
};

#undef KESTROVA_TARGET_STEPS_3

std::span<const CascadeStep> cascade_of(std::string_view table) {
  if (table == "rooms") return kRoomSteps;
  if (table == "room_groups") return kRoomGroupSteps;
  if (table == "classes") return kClassSteps;
  if (table == "class_groups") return kClassGroupSteps;
  if (table == "teachers") return kTeacherSteps;
  if (table == "teacher_groups") return kTeacherGroupSteps;
  if (table == "subjects") return kSubjectSteps;
  if (table == "subject_groups") return kSubjectGroupSteps;
  return {};
}

std::string delete_by_key_sql(const DeletableTable& table) {
  return "DELETE FROM " + std::string(table.name) + " WHERE " + std::string(table.key_column) + " = ?1";
}

// Runs a prepared delete for one key and gives the rows it removed.
Result<int64_t> delete_one(Database& db, const std::string& sql, int64_t id) {
  KESTROVA_TRY(run_statement(db, sql, id));
  return db.changes();
}

int64_t count_or_zero(Database& db, std::string_view sql) {
  Result<Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return 0;
  Result<bool> row = stmt->step();
  if (!row.ok() || !*row) return 0;
  Result<int64_t> count = stmt->get_int64(0);
  return count.ok() ? *count : 0;
}

// A scenario locked as history keeps its lessons as they were: a delete that
// would remove or change one of them (a class, an assignment, a combined
// lesson, a room or a teacher of the old timetable, through the file's
// cascades and SET NULLs) is refused, as the rollover refuses a promotion
// (locked_history.hpp).
Status keeping_history(Database& db, const std::function<Status()>& remove) {
  return keep_locked_history(db, HistoryWrite::remove, remove);
}

}  // namespace

Status delete_cascade_targets(Database& db, std::string_view table, int64_t id) {
  for (const CascadeStep& step : cascade_of(table))
    KESTROVA_TRY(run_statement(db, std::string(step.all_rows) + std::string(step.one_row_condition), id));
  return {};
}

Status guard_scenario_delete(Database& db, int64_t scenario_id) {
  Result<Statement> stmt = db.prepare("SELECT name, is_locked_history FROM scenarios WHERE id = ?1");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(scenario_id));
  Result<bool> row = stmt->step();
  if (!row.ok()) return std::move(row).take_error();
  if (!*row) return {};
  Result<std::string> name = stmt->get_text(0);
  if (!name.ok()) return std::move(name).take_error();
  Result<int64_t> locked = stmt->get_int64(1);
  if (!locked.ok()) return std::move(locked).take_error();
  if (*locked == 0) return {};
  return fail("Phương án '" + *name + "' đang được khóa lịch sử áp dụng, không thể xóa.");
}

// A failing count is taken as none: the insert or update that follows then
// reports any real fault.
Status ensure_default_scenario(Database& db) {
  if (count_or_zero(db, "SELECT COUNT(*) FROM scenarios") == 0) {
    return run_statement(
        db,
        "INSERT INTO scenarios (name, description, sort_order, created_at, updated_at, "
        "is_active, placement_rate, quality_score, constraints_snapshot_json) VALUES ('Phương "
        "án 1 (Chính)', 'Phương án mặc định', 0, ?1, ?1, 1, 0.0, 0.0, '{}')",
        local_timestamp_now());
  }
  if (count_or_zero(db, "SELECT COUNT(*) FROM scenarios WHERE is_active = 1") > 0) return {};
  return run_statement(db,
                       "UPDATE scenarios SET is_active = 1 WHERE id = (SELECT id FROM scenarios ORDER BY "
                       "sort_order, id LIMIT 1)");
}

Status delete_entity(Database& db, std::string_view table_name, int64_t id) {
  const DeletableTable* table = find_deletable_table(table_name);
  if (!table) return fail(invalid_table_text(table_name));
  const bool scenarios = table->name == kScenarios;
  if (scenarios) KESTROVA_TRY(guard_scenario_delete(db, id));

  Result<Transaction> tx = Transaction::begin(db);
  if (!tx.ok()) return std::move(tx).take_error();
  KESTROVA_TRY(keeping_history(db, [&]() -> Status {
    KESTROVA_TRY(run_statement(db, delete_by_key_sql(*table), id));
    KESTROVA_TRY(delete_cascade_targets(db, table->name, id));
    if (scenarios) KESTROVA_TRY(ensure_default_scenario(db));
    return {};
  }));
  return tx->commit();
}

Result<int64_t> delete_entities(Database& db, std::string_view table_name, const std::vector<int64_t>& ids) {
  const DeletableTable* table = find_deletable_table(table_name);
  if (!table) return fail(invalid_table_text(table_name));
  if (ids.empty()) return int64_t{0};
  const bool scenarios = table->name == kScenarios;
  // Every lock is checked before anything changes, so a list with one
  // locked scenario deletes none.
  if (scenarios)
    for (int64_t id : ids) KESTROVA_TRY(guard_scenario_delete(db, id));

  const std::string sql = delete_by_key_sql(*table);
  Result<Transaction> tx = Transaction::begin(db);
  if (!tx.ok()) return std::move(tx).take_error();
  int64_t total = 0;
  KESTROVA_TRY(keeping_history(db, [&]() -> Status {
    for (int64_t id : ids) {
      Result<int64_t> removed = delete_one(db, sql, id);
      if (!removed.ok()) return std::move(removed).take_error();
      total += *removed;
      KESTROVA_TRY(delete_cascade_targets(db, table->name, id));
    }
    if (scenarios) KESTROVA_TRY(ensure_default_scenario(db));
    return {};
  }));
  KESTROVA_TRY(tx->commit());
  return total;
}

Result<int64_t> clear_entities(Database& db, std::string_view table_name) {
  const DeletableTable* table = find_deletable_table(table_name);
  if (!table) return fail(invalid_table_text(table_name));

  Result<Transaction> tx = Transaction::begin(db);
  if (!tx.ok()) return std::move(tx).take_error();
  int64_t removed = 0;
  KESTROVA_TRY(keeping_history(db, [&]() -> Status {
    if (table->name == kScenarios) {
      // The active scenario and the history-locked ones stay.
      KESTROVA_TRY(run_statement(db, "DELETE FROM scenarios WHERE is_active = 0 AND is_locked_history = 0"));
      removed = db.changes();
      return ensure_default_scenario(db);
    }
    KESTROVA_TRY(run_statement(db, "DELETE FROM " + std::string(table->name)));
    removed = db.changes();
    for (const CascadeStep& step : cascade_of(table->name)) KESTROVA_TRY(run_statement(db, step.all_rows));
    return {};
  }));
  KESTROVA_TRY(tx->commit());
  return removed;
}

Status clear_constraints(Database& db, std::string_view scope) {
  struct Scope {
    std::string_view code;
    std::string_view sql;
  };
  static constexpr Scope kScopes[] = {
      {"all",
       "DELETE FROM blocked_slots; DELETE FROM teacher_constraints; DELETE FROM subject_constraints; DELETE "
       "FROM subject_group_constraints; DELETE FROM concurrent_limits;"},
      {"blocked", "DELETE FROM blocked_slots"},
      {"teacher", "DELETE FROM teacher_constraints"},
      {"subject", "DELETE FROM subject_constraints"},
      {"subject_group", "DELETE FROM subject_group_constraints"},
      {"concurrent", "DELETE FROM concurrent_limits"},
  };
  for (const Scope& known : kScopes)
    if (known.code == scope) return db.execute_batch(known.sql);
  return fail("Phạm vi xóa ràng buộc không hợp lệ.");
}

}  // namespace kestrova::db
