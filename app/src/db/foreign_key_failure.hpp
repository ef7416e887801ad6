// foreign_key_failure.hpp - the planner's sentence for a write that broke a
// reference between two rows.
//
// SQLite says only "FOREIGN KEY constraint failed": not which reference,
// not which id.  The planner meets it when a command names a record that no
// longer exists (a teacher deleted in another window, an exam slot of
// another campaign), so the sentence must name the kind and the id.
#pragma once

#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kestrova::db {

// Called right after `stmt` failed with a foreign-key violation; finds the
// reference it broke and answers, in Vietnamese, "Không có {kind} #{id}
// trong dự án..." (a write naming a missing row) or "Không thể xóa {kind}
// #{id}..." (a delete of a row others still name).  To find it, the
// statement is run once more inside a savepoint with the check deferred,
// the new violations are read from SQLite's own foreign-key check, and the
// savepoint is rolled back: the file and any open transaction are left as
// the failure left them, and the statement is reset.
std::string explain_foreign_key_failure(sqlite3* db, sqlite3_stmt* stmt);

// True for a text explain_foreign_key_failure made (or the library's own),
// for callers that skip rows whose reference has gone.
bool is_foreign_key_failure_text(std::string_view text);

}  // namespace kestrova::db
