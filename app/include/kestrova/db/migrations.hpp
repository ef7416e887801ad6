// migrations.hpp - bringing any project file to the current schema.
//
// init_project_schema runs on every open, create and switch to a backup
// copy, before anything else reads the file.  There is no version number to
// trust: every step runs every time and is written so that a second run on
// an up-to-date file changes nothing.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "kestrova/util/result.hpp"

namespace kestrova::db {

class Database;

// Called once the connection's pragmas are set and before the first
// statement that could write to the file.  A password-protected project must
// not be migrated, repaired or given a default scenario before its password
// matched, so the opener passes its password check here; a failure ends
// init_project_schema with the gate's own text and leaves the file as it was.
// The gate may find a file without an app_meta table (new or foreign file);
// a file that is not a database at all fails before the gate is asked.
using BeforeWriteGate = std::function<Status(Database&)>;

// The four open-time steps: schema batch, added columns, unique student
// codes, rebuild of an old substitution_logs table.  The first failure ends
// the call; steps already completed stay in the file.
Status init_project_schema(Database& db, const BeforeWriteGate& before_writes = nullptr);

// One ALTER TABLE ... ADD COLUMN statement of the migration list.
struct AddedColumn {
  std::string_view table;
  std::string_view column;
  std::string_view definition;
};

// The 50 columns added since the first release, in the order they are run.
extern const std::array<AddedColumn, 50> kAddedColumns;

// "ALTER TABLE t ADD COLUMN c definition".
std::string add_column_statement(const AddedColumn& added);

// The individual steps, exposed for the tests and for callers that need to
// re-run one of them.
Status run_schema_batch(Database& db);
Status add_missing_columns(Database& db);
Status make_student_codes_unique(Database& db);
Status rebuild_old_substitution_logs(Database& db);
Status rebuild_old_exam_substitutions(Database& db);

}  // namespace kestrova::db
