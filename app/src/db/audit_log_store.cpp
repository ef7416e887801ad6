// audit_log_store.cpp - the audit log and the substitution log.

#include "kestrova/db/audit_log_store.hpp"

#include "kestrova/db/timestamp.hpp"
#include "table_lists.hpp"

namespace kestrova::db {

// Appends audit rows and stores, removes or clears log entries, stamping local time where a row
// needs it. No function opens a transaction, so a caller that needs several writes to stand
// together must hold one.
Status insert_audit_log(Database& db, std::string_view action, std::string_view entity_type,
                        std::string_view summary, std::string_view detail_json) {
  Result<Statement*> stmt = db.cached(
      "INSERT INTO audit_logs (created_at, action, entity_type, summary, detail_json) VALUES (?1, ?2, ?3, "
      "?4, ?5)");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY((*stmt)->bind_all(local_timestamp_now(), action, entity_type, summary, detail_json));
  return (*stmt)->run();
}

Result<int64_t> clear_audit_logs(Database& db) {
  KESTROVA_TRY(run_statement(db, "DELETE FROM audit_logs"));
  // Must directly follow the delete: the connection keeps the row count of its latest write only.
  return db.changes();
}

Result<int64_t> insert_substitution_log(Database& db, const SubstitutionLog& log) {
  SubstitutionLog row = log;
  // A time the caller supplies is kept; an empty one is filled in on the copy, since the log is
  // const.
  if (row.created_at.empty()) row.created_at = local_timestamp_now();
  KESTROVA_TRY(substitution_logs_columns().run_insert(db, row, "INSERT INTO", "\n         "));
  return db.last_insert_rowid();
}

Status delete_substitution_log(Database& db, int64_t id) {
  return run_statement(db, "DELETE FROM substitution_logs WHERE id = ?1", id);
}

}  // namespace kestrova::db
