// audit_log_store.hpp - the audit log of the project file.
//
// Rows are added and removed, never changed.  Callers compose the summary;
// a failed audit write never fails the change it records, so callers
// discard its error text.  Nothing here begins a transaction: a row written
// inside the caller's transaction goes if the caller rolls back.
#pragma once

#include <string_view>

#include "kestrova/db/database.hpp"

namespace kestrova::db {

// Stamps the row with the local time ("%Y-%m-%d %H:%M:%S").
Status insert_audit_log(Database& db, std::string_view action, std::string_view entity_type,
                        std::string_view summary, std::string_view detail_json);

}  // namespace kestrova::db
