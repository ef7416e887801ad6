// audit_log_store.cpp - the audit log of the project file.

#include "kestrova/db/audit_log_store.hpp"

#include "kestrova/db/timestamp.hpp"

namespace kestrova::db {

Status insert_audit_log(Database& db, std::string_view action, std::string_view entity_type,
                        std::string_view summary, std::string_view detail_json) {
  Result<Statement*> stmt = db.cached(
      "INSERT INTO audit_logs (created_at, action, entity_type, summary, detail_json) VALUES (?1, ?2, ?3, "
      "?4, ?5)");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY((*stmt)->bind_all(local_timestamp_now(), action, entity_type, summary, detail_json));
  return (*stmt)->run();
}

}  // namespace kestrova::db
