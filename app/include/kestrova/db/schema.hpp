// schema.hpp - the format of a project file: its tables and indexes.
//
// The schema batch is run on every open (init_project_schema).  Every
// statement in it is CREATE ... IF NOT EXISTS, so it adds what an older file
// lacks and leaves existing tables alone; columns are added afterwards by the
// migration list.  Each column definition stands on a line of its own: the
// open-time repair of substitution_logs reads the stored statement line by
// line, so the layout is part of the format.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kestrova::db {

// Pragmas, 36 CREATE TABLE and 17 CREATE INDEX statements, in that order.
const std::string& schema_batch();

// The eighteenth index, created by the migration after the student codes
// were made unique.
extern const std::string_view kStudentCodeUniqueIndexSql;

// The pragmas that open the batch, runnable on their own (they write
// nothing to the file).
extern const std::string_view kConnectionPragmas;

// The script that rebuilds substitution_logs with the current definition
// (copy, drop, rename, re-index), run inside one transaction.
const std::string& substitution_logs_rebuild_script();
// Rebuilds an exam substitution log of the older layout, which deleted a
// log row with either staff profile it named.
const std::string& exam_substitutions_rebuild_script();

// Names of every table and index of the current schema, in creation order.
extern const std::array<std::string_view, 36> kProjectTableNames;
extern const std::array<std::string_view, 18> kProjectIndexNames;

}  // namespace kestrova::db
