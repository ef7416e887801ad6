// Tests of the comparison of a file's schema with the program's: a file of
// any earlier layout the migrations bring to ours matches, and the
// canonical form ignores only what says nothing about a definition.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "db_test_util.hpp"
#include "kestrova/db/migrations.hpp"
#include "kestrova/db/schema.hpp"
#include "kestrova/db/schema_match.hpp"

namespace kestrova::db {
namespace {

using testing::exec;
using testing::open_memory;
using testing::open_project;
using testing::rows;

// Builds an in-memory database from the script alone, without init_project_schema, and compares it
// with the program's schema. An error means the comparison failed, an empty optional means the
// schemas match, and a string describes the difference.
Result<std::optional<std::string>> difference_of(const std::string& script) {
  Database db = open_memory();
  exec(db, script);
  return schema_difference(db);
}

// The base case for the tests below: a file just made by init_project_schema shows no difference.
// The message dereferences the optional, which is fine because gtest evaluates the streamed text
// only when the expectation fails, and then there is a value.
TEST(SchemaMatch, ANewFileMatches) {
  Database db = open_project();
  Result<std::optional<std::string>> difference = schema_difference(db);
  ASSERT_TRUE(difference.ok()) << difference.error();
  EXPECT_FALSE(difference->has_value()) << **difference;
}

// Every table as the first release wrote it, without any column the
// migration list adds: the migrations bring it to ours, so it matches.  A
// definition in the list that differed from the schema's own would fail
// here, naming its table.
TEST(SchemaMatch, TheFirstReleaseLayoutMatchesOnceMigrated) {
  Database fresh = open_project();
  std::string script;
  // Each row is the table name, a char(1) separator and the CREATE TABLE text. Rowid order keeps
  // the tables in the order they were created. The sqlite_ tables are left out because SQLite
  // makes them itself and refuses a CREATE TABLE under such a name.
  for (const std::string& row :
       rows(fresh,
            "SELECT name || char(1) || sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
            "'sqlite_%' ORDER BY rowid")) {
    const std::string table = row.substr(0, row.find('\1'));
    std::string sql = row.substr(row.find('\1') + 1);
    for (const AddedColumn& added : kAddedColumns) {
      if (added.table != table) continue;
      // Removes the column's whole line, its trailing comma included. The space after the name
      // keeps a column such as note from matching a longer name that starts with it. This works
      // only while each column has a line of its own.
      sql = std::regex_replace(sql, std::regex("\\n\\s*" + std::string(added.column) + " [^\\n]*"), "");
    }
    // If the removed column was the last one, the line before it still ends in a comma, which is a
    // syntax error. For example, "a INTEGER,\n)" becomes "a INTEGER\n)". Text without such a comma
    // stays as it is.
    sql = std::regex_replace(sql, std::regex(",\\s*\\)\\s*$"), "\n)");
    script += sql + ";\n";
  }
  // The script holds the stripped tables and no indexes, and difference_of runs no migration
  // itself, so schema_difference has to account for the added columns.
  Result<std::optional<std::string>> difference = difference_of(script);
  ASSERT_TRUE(difference.ok()) << difference.error();
  EXPECT_FALSE(difference->has_value()) << **difference;
}

// Here substitute_teacher_id is NOT NULL and has no ON DELETE action, whereas the present table
// lets the key become NULL when the teacher is deleted. Adding columns cannot bridge that, so the
// table has to be rebuilt. The other tables stay as init_project_schema made them.
TEST(SchemaMatch, AnOldLogTableIsRebuiltToOursAndMatches) {
  Database fresh = open_project();
  exec(fresh,
       "DROP TABLE substitution_logs; CREATE TABLE substitution_logs (id INTEGER PRIMARY KEY AUTOINCREMENT, "
       "date TEXT NOT NULL, day INTEGER NOT NULL, session INTEGER NOT NULL, period INTEGER NOT NULL, "
       "class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE, subject_id INTEGER NOT NULL "
       "REFERENCES subjects(id) ON DELETE CASCADE, absent_teacher_id INTEGER REFERENCES teachers(id) ON "
       "DELETE SET NULL,\n substitute_teacher_id INTEGER NOT NULL REFERENCES teachers(id),\n kind TEXT NOT "
       "NULL DEFAULT 'substitute', swap_target_info TEXT NOT NULL DEFAULT '', note TEXT NOT NULL DEFAULT '', "
       "created_at TEXT NOT NULL)");
  Result<std::optional<std::string>> difference = schema_difference(fresh);
  ASSERT_TRUE(difference.ok()) << difference.error();
  EXPECT_FALSE(difference->has_value()) << **difference;
}

// Two definitions and whether their canonical forms must be equal. The name appears in the trace
// of a failing case.
struct CanonicalCase {
  const char* name;
  const char* first;
  const char* second;
  bool same;
};

TEST(SchemaMatch, CanonicalFormIgnoresSpellingOnly) {
  // Column order must not count, because ALTER TABLE ADD COLUMN puts a new column at the end, so a
  // migrated file can hold the same columns in another order. The cases marked false change what
  // the table accepts or does, such as a default's value or the action on delete.
  const CanonicalCase cases[] = {
      {"case, quotes, spacing and comments", "CREATE TABLE t (a INTEGER NOT NULL, b TEXT)",
       "create table \"T\"(\n  [a] integer not null, -- the key\n `b` /* x */ TEXT\n)", true},
      {"column order", "CREATE TABLE t (a INTEGER, b TEXT)", "CREATE TABLE t (b TEXT, a INTEGER)", true},
      {"IF NOT EXISTS", "CREATE TABLE IF NOT EXISTS t (a)", "CREATE TABLE t (a)", true},
      {"a string's case counts", "CREATE TABLE t (a TEXT DEFAULT 'x')", "CREATE TABLE t (a TEXT DEFAULT 'X')",
       false},
      {"a CHECK", "CREATE TABLE t (a INTEGER)", "CREATE TABLE t (a INTEGER, CHECK (a > 0))", false},
      {"a cascade", "CREATE TABLE t (a REFERENCES u(id) ON DELETE SET NULL)",
       "CREATE TABLE t (a REFERENCES u(id) ON DELETE CASCADE)", false},
      {"a collation", "CREATE TABLE t (a TEXT)", "CREATE TABLE t (a TEXT COLLATE NOCASE)", false},
      {"a conflict clause", "CREATE TABLE t (a TEXT UNIQUE)",
       "CREATE TABLE t (a TEXT UNIQUE ON CONFLICT REPLACE)", false},
      {"WITHOUT ROWID", "CREATE TABLE t (a PRIMARY KEY)", "CREATE TABLE t (a PRIMARY KEY) WITHOUT ROWID",
       false},
  };
  for (const CanonicalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The two forms are compared with each other and not with a fixed text, so the canonical
    // spelling may change as long as equal definitions stay equal.
    EXPECT_EQ(canonical_definition("table", c.first) == canonical_definition("table", c.second), c.same)
        << canonical_definition("table", c.first) << "\n"
        << canonical_definition("table", c.second);
  }
}

}  // namespace
}  // namespace kestrova::db
