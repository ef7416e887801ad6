// audit_log_store.hpp - the audit log and the substitution log of the
// project file.
//
// Rows are added and removed, never changed.  Callers compose the audit
// summary; a failed audit write never fails the change it records, so
// callers discard its error text.  Nothing here begins a transaction: a row
// written inside the caller's transaction goes if the caller rolls back.
#pragma once

#include <cstdint>
#include <string_view>

#include "kestrova/db/database.hpp"
#include "kestrova/records/logs.hpp"

namespace kestrova::db {

// Stamps the row with the local time ("%Y-%m-%d %H:%M:%S").
Status insert_audit_log(Database& db, std::string_view action, std::string_view entity_type,
                        std::string_view summary, std::string_view detail_json);

// Empties the audit log; the number of rows removed.
Result<int64_t> clear_audit_logs(Database& db);

// Always inserts (the record's id is not looked at) and gives the new id.
// An empty createdAt is stamped with the local time, any other kept
// verbatim; a substitute id below 1 is stored as nobody (NULL).
Result<int64_t> insert_substitution_log(Database& db, const SubstitutionLog& log);

// Removes one entry; an id naming no row is no failure.
Status delete_substitution_log(Database& db, int64_t id);

}  // namespace kestrova::db
