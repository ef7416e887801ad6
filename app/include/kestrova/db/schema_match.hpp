// schema_match.hpp - is a file's schema the program's own?
//
// A project file carries its table definitions with it.  A definition that
// differs from ours (a foreign key that cascades where ours sets NULL, a
// CHECK or UNIQUE of the file's own, a changed column, an extra index)
// would change what the planner's ordinary edits do, so such a file is
// refused before any statement of ours runs on it.
//
// Older files are not the same text as a new one: the migrations add
// columns at the end of a table, create the tables and indexes of later
// releases and rebuild one old log table.  So the file's definitions are
// copied into a private in-memory database, the migrations are run there,
// and the result is compared with a new file's schema.  Definitions are
// compared by their tokens (case, quotes, spacing and comments aside), a
// table by its set of column definitions and of table constraints, since
// added columns sit at the end in an old file and inline in a new one.
#pragma once

#include <optional>
#include <string>

#include "kestrova/db/database.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::db {

// What differs, named for the planner ("bảng schedule_slots", "chỉ mục
// idx_extra"), or nullopt when the file's schema, once migrated, is the
// program's own.  Reads the file's sqlite_master only; SQLite's own tables
// (sqlite_sequence, the statistics, the automatic indexes) are left out.
Result<std::optional<std::string>> schema_difference(Database& file);

// The canonical text of one CREATE TABLE or CREATE INDEX statement, as the
// comparison sees it; for the tests.
std::string canonical_definition(std::string_view type, std::string_view sql);

}  // namespace kestrova::db
