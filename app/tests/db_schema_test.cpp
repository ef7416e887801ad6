// Tests of the project schema: the tables and indexes of a fresh file, an
// unchanged file after a second open, and what the foreign keys do.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <string>

#include "db_test_util.hpp"
#include "kestrova/db/schema.hpp"

namespace kestrova::db {
namespace {

using testing::exec;
using testing::one;
using testing::open_memory;
using testing::open_project;
using testing::rows;

// Collects the names of one kind of object: table, index, view or trigger. The sqlite_ filter
// drops what SQLite adds by itself, such as sqlite_sequence and the automatic indexes behind
// UNIQUE columns, so the result holds only objects the schema names. The type is pasted into the
// SQL, so pass literals only.
std::set<std::string> names_of(Database& db, const char* type) {
  std::set<std::string> names;
  for (const std::string& name : rows(db, std::string("SELECT name FROM sqlite_master WHERE type = '") +
                                              type + "' AND name NOT LIKE 'sqlite_%' ORDER BY name"))
    names.insert(name);
  return names;
}

// The one list of tables: each is in a new file, and a delete key names a
// column of its table.  The names, the core tables and the deletable ones
// are all read from it.
TEST(DbSchema, TheTableListNamesEveryTableWithItsRoles) {
  Database db = open_project();
  size_t core = 0;
  for (const ProjectTable& table : kProjectTables) {
    SCOPED_TRACE(std::string(table.name));
    // COUNT(*) gives a row even when nothing matches, so a missing table shows up as "0" against
    // "1" and the trace names it.
    EXPECT_EQ(one(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '" +
                          std::string(table.name) + "'"),
              "1");
    // A table with an empty delete_key has no column to look up, so only its presence is checked.
    if (!table.delete_key.empty()) {
      EXPECT_EQ(one(db, "SELECT COUNT(*) FROM pragma_table_info('" + std::string(table.name) +
                            "') WHERE name = '" + std::string(table.delete_key) + "'"),
                "1");
    }
    core += table.core ? 1 : 0;
  }
  // The flags counted in the loop must agree with the derived list of core names. The literal
  // sizes after it pin the lists, so adding a table or changing its role means updating these
  // numbers too.
  EXPECT_EQ(core, kCoreTableNames.size());
  EXPECT_EQ(kCoreTableNames.size(), 25u);
  EXPECT_EQ(kDeletableTableCount, 21u);
  EXPECT_EQ(kProjectTableNames.front(), "app_meta");
}

TEST(DbSchema, FreshFileHasExactlyTheTablesAndIndexes) {
  Database db = open_project();
  std::set<std::string> expected_tables(kProjectTableNames.begin(), kProjectTableNames.end());
  std::set<std::string> expected_indexes(kProjectIndexNames.begin(), kProjectIndexNames.end());
  // The sizes are taken from sets, where a name listed twice counts once. Comparing whole sets
  // below works both ways: a missing object fails, and so does an extra one.
  EXPECT_EQ(expected_tables.size(), 36u);
  EXPECT_EQ(expected_indexes.size(), 18u);
  EXPECT_EQ(names_of(db, "table"), expected_tables);
  EXPECT_EQ(names_of(db, "index"), expected_indexes);
  // The schema is made of tables and indexes alone, so a view or trigger added later would fail
  // here.
  EXPECT_TRUE(names_of(db, "view").empty());
  EXPECT_TRUE(names_of(db, "trigger").empty());
}

// Runs the schema text without the rest of init_project_schema. All 36 tables are there but only
// 17 of the 18 indexes: the unique index on student codes is not part of the batch, and a project
// file gets it from another step of the initialisation.
TEST(DbSchema, SchemaBatchAloneCreatesSeventeenIndexes) {
  Database db = open_memory();
  exec(db, schema_batch());
  EXPECT_EQ(names_of(db, "table").size(), 36u);
  std::set<std::string> indexes = names_of(db, "index");
  EXPECT_EQ(indexes.size(), 17u);
  EXPECT_EQ(indexes.count("idx_gdpt_students_code_unique"), 0u);
}

// Initialising a finished file again must write nothing, and three measures check it. The
// sqlite_master rows show the final definitions. SQLite raises schema_version at each schema
// change, so a table dropped and made again with the same text would still be noticed. The total
// change count catches rows that were inserted, updated or deleted.
TEST(DbSchema, SecondOpenLeavesSqliteMasterUnchanged) {
  Database db = open_project();
  const std::string query = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name";
  std::vector<std::string> before = rows(db, query);
  const std::string schema_version = one(db, "PRAGMA schema_version");
  // Taken just before the second initialisation, so the rows written by the first one are already
  // in the count and only new writes can raise it.
  const int64_t changes = sqlite3_total_changes64(db.handle());
  ASSERT_TRUE(init_project_schema(db).ok());
  EXPECT_EQ(rows(db, query), before);
  EXPECT_EQ(one(db, "PRAGMA schema_version"), schema_version);
  EXPECT_EQ(sqlite3_total_changes64(db.handle()), changes);
}

// Both settings belong to the connection and are not stored in the file, so each open has to set
// them. SQLite normally leaves foreign keys off, and the cascade tests below depend on them being
// on. The timeout is in milliseconds.
TEST(DbSchema, ConnectionPragmasAreSet) {
  Database db = open_project();
  EXPECT_EQ(one(db, "PRAGMA foreign_keys"), "1");
  EXPECT_EQ(one(db, "PRAGMA busy_timeout"), "5000");
}

// The layout of the stored text matters because other tests take it apart line by line: the schema
// match test removes columns by line, and the column list test reads one column from each.
TEST(DbSchema, EveryColumnDefinitionStandsOnItsOwnLine) {
  Database db = open_project();
  for (std::string_view table : kProjectTableNames) {
    std::string sql = one(db, "SELECT sql FROM sqlite_master WHERE name = '" + std::string(table) + "'");
    std::vector<std::string> columns =
        rows(db, "SELECT name FROM pragma_table_info('" + std::string(table) + "')");
    // The line break and four spaces tie the match to the start of a line, and the space after the
    // name stops a column such as name from being found inside a longer one.
    for (const std::string& column : columns)
      EXPECT_NE(sql.find("\n    " + column + " "), std::string::npos) << table << "." << column;
    // The closing parenthesis stands alone on the last line. If the table were missing, one()
    // would give "<no row>", which is long enough for this substr and fails the comparison.
    EXPECT_EQ(sql.substr(sql.size() - 2), "\n)") << table;
  }
}

// A CHECK on the id keeps the table to a single row. The first insert gives only the id, so the
// values read at the end are the column defaults.
TEST(DbSchema, SchoolInfoAcceptsOnlyRowOne) {
  Database db = open_project();
  exec(db, "INSERT INTO school_info (id) VALUES (1)");
  // Calls execute_batch directly because exec() would fail the test on the very error expected
  // here.
  Status second = db.execute_batch("INSERT INTO school_info (id) VALUES (2)");
  ASSERT_FALSE(second.ok());
  EXPECT_NE(second.error().find("CHECK constraint failed"), std::string::npos) << second.error();
  EXPECT_EQ(one(db, "SELECT name, level, school_year, days_per_week FROM school_info"),
            "Trường học mới|thpt|2026-2027|6");
}

// The setup must succeed as a whole, and second_insert must then break a uniqueness rule.
struct UniqueCase {
  const char* setup;
  const char* second_insert;
};

TEST(DbSchema, UniqueColumnsRefuseSecondRows) {
  // The first two cases repeat a row exactly. The other two change a value to show what the key
  // leaves out: position 1 refuses staff member 2 after staff member 1, so a post holds one
  // person, and grade number 10 is refused again even under another name.
  const UniqueCase cases[] = {
      {"INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'T', 'A', 'A');"
       "INSERT INTO coord_teacher_busy (teacher_id, day, session, period) VALUES (1, 0, 0, 0);",
       "INSERT INTO coord_teacher_busy (teacher_id, day, session, period) VALUES (1, 0, 0, 0)"},
      {"INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'T', 'A', 'A');"
       "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'M', 'Toán', 'T');"
       "INSERT INTO coord_subject_exceptions (teacher_id, subject_id) VALUES (1, 1);",
       "INSERT INTO coord_subject_exceptions (teacher_id, subject_id) VALUES (1, 1)"},
      {"INSERT INTO exam_campaigns (id, name) VALUES (1, 'HK1');"
       "INSERT INTO exam_slots (id, campaign_id, date, start_time, end_time) VALUES (1, 1, '2026-12-20', "
       "'07:30', '09:00');"
       "INSERT INTO exam_slot_positions (id, slot_id, position_type) VALUES (1, 1, 'room');"
       "INSERT INTO exam_staff_profiles (id, campaign_id, full_name) VALUES (1, 1, 'A');"
       "INSERT INTO exam_staff_profiles (id, campaign_id, full_name) VALUES (2, 1, 'B');"
       "INSERT INTO exam_assignments (campaign_id, position_id, staff_id) VALUES (1, 1, 1);",
       "INSERT INTO exam_assignments (campaign_id, position_id, staff_id) VALUES (1, 1, 2)"},
      {"INSERT INTO grades (grade_number, name) VALUES (10, 'Khối 10');",
       "INSERT INTO grades (grade_number, name) VALUES (10, 'Khối mười')"},
  };
  for (const UniqueCase& c : cases) {
    // Each case needs a new database, since several setups insert the same ids, such as teacher 1,
    // and would collide in a shared one.
    Database db = open_project();
    exec(db, c.setup);
    Status status = db.execute_batch(c.second_insert);
    ASSERT_FALSE(status.ok()) << c.second_insert;
    // rfind with position 0 tests whether the message starts with the text, so a failure of
    // another kind, such as a foreign key error, does not pass.
    EXPECT_EQ(status.error().rfind("UNIQUE constraint failed", 0), 0u) << status.error();
  }
}

TEST(DbSchema, DeletingATeacherKeepsLogsAndClearsReferences) {
  Database db = open_project();
  // Parents are inserted before the rows that refer to them, as the foreign keys are enforced
  // during the batch. Teacher 1 is both the absent and the substitute teacher of the log row, so
  // one delete tests both keys.
  exec(db,
       "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'T1', 'An', 'An');"
       "INSERT INTO classes (id, code, name, homeroom_teacher_id) VALUES (1, '10A1', '10A1', 1);"
       "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TOAN', 'Toán', 'Toán');"
       "INSERT INTO assignments (id, class_id, subject_id, teacher_id) VALUES (1, 1, 1, 1);"
       "INSERT INTO teacher_constraints (teacher_id) VALUES (1);"
       "INSERT INTO coord_teacher_busy (teacher_id, day, session, period) VALUES (1, 0, 0, 1);"
       "INSERT INTO substitution_logs (date, day, session, period, class_id, subject_id, absent_teacher_id, "
       "substitute_teacher_id, created_at) VALUES ('2026-09-07', 0, 0, 1, 1, 1, 1, 1, '2026-09-07 07:00:00');"
       "INSERT INTO exam_campaigns (id, name) VALUES (1, 'HK1');"
       "INSERT INTO exam_staff_profiles (campaign_id, teacher_id, full_name) VALUES (1, 1, 'An');"
       "DELETE FROM teachers WHERE id = 1;");
  // Each of these tables holds one row, so no WHERE is needed. A row deleted by mistake would read
  // as "<no row>" and not as "NULL", which tells a cleared reference from a lost record.
  EXPECT_EQ(one(db, "SELECT homeroom_teacher_id FROM classes"), "NULL");
  EXPECT_EQ(one(db, "SELECT teacher_id FROM assignments"), "NULL");
  EXPECT_EQ(one(db, "SELECT absent_teacher_id, substitute_teacher_id FROM substitution_logs"), "NULL|NULL");
  EXPECT_EQ(one(db, "SELECT teacher_id FROM exam_staff_profiles"), "NULL");
  // The teacher's constraints and busy periods mean nothing without the teacher, so these rows are
  // deleted and not cleared.
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM teacher_constraints"), "0");
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM coord_teacher_busy"), "0");
}

// The schedule slot has no class of its own and goes in two steps: the class takes its assignment
// along, and the assignment takes the slot. The exam position survives with its class cleared.
TEST(DbSchema, DeletingAClassCascadesToItsRows) {
  Database db = open_project();
  exec(db,
       "INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1');"
       "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TOAN', 'Toán', 'Toán');"
       "INSERT INTO assignments (id, class_id, subject_id) VALUES (1, 1, 1);"
       "INSERT INTO scenarios (id, name, created_at, updated_at) VALUES (1, 'P1', 'x', 'x');"
       "INSERT INTO schedule_slots (scenario_id, assignment_id, day, session, period) VALUES (1, 1, 0, 0, 0);"
       "INSERT INTO gdpt_students (code, full_name, class_id) VALUES ('HS1', 'Bình', 1);"
       "INSERT INTO exam_campaigns (id, name) VALUES (1, 'HK1');"
       "INSERT INTO exam_slots (id, campaign_id, date, start_time, end_time) VALUES (1, 1, 'd', 's', 'e');"
       "INSERT INTO exam_slot_positions (slot_id, position_type, class_id) VALUES (1, 'room', 1);"
       "DELETE FROM classes WHERE id = 1;");
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM assignments"), "0");
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM schedule_slots"), "0");
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM gdpt_students"), "0");
  EXPECT_EQ(one(db, "SELECT class_id FROM exam_slot_positions"), "NULL");
}

// Fills a table at every depth below the campaign. The position carries no campaign_id and is
// reached only through its slot, while the substitution also refers to the assignment, the
// position and two staff profiles that go in the same delete.
TEST(DbSchema, DeletingACampaignRemovesEveryExamRow) {
  Database db = open_project();
  exec(db,
       "INSERT INTO exam_campaigns (id, name) VALUES (1, 'HK1');"
       "INSERT INTO exam_rules_config (campaign_id) VALUES (1);"
       "INSERT INTO exam_staff_profiles (id, campaign_id, full_name) VALUES (1, 1, 'A');"
       "INSERT INTO exam_staff_profiles (id, campaign_id, full_name) VALUES (2, 1, 'B');"
       "INSERT INTO exam_slots (id, campaign_id, date, start_time, end_time) VALUES (1, 1, 'd', 's', 'e');"
       "INSERT INTO exam_slot_positions (id, slot_id, position_type) VALUES (1, 1, 'room');"
       "INSERT INTO exam_assignments (id, campaign_id, position_id, staff_id) VALUES (1, 1, 1, 1);"
       "INSERT INTO exam_substitutions (campaign_id, assignment_id, position_id, original_staff_id, "
       "substitute_staff_id) VALUES (1, 1, 1, 1, 2);"
       "DELETE FROM exam_campaigns WHERE id = 1;");
  for (const char* table : {"exam_rules_config", "exam_staff_profiles", "exam_slots", "exam_slot_positions",
                            "exam_assignments", "exam_substitutions"})
    EXPECT_EQ(one(db, std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
}

TEST(DbSchema, ExamRulesDefaultsAndNullableLimits) {
  Database db = open_project();
  // Only campaign_id is given, so the other values read back are the defaults.
  exec(db,
       "INSERT INTO exam_campaigns (id, name) VALUES (1, 'HK1');"
       "INSERT INTO exam_rules_config (campaign_id) VALUES (1);");
  EXPECT_EQ(one(db,
                "SELECT forbid_own_subject_group, cross_level_thcs_thpt, max_shifts_per_day, "
                "forbid_heavy_teaching_session_threshold FROM exam_rules_config"),
            "0|prefer|2|3");
  // An explicit NULL is stored as it is, because a default applies only when an insert leaves the
  // column out. The column must accept NULL for a campaign without this limit.
  exec(db, "UPDATE exam_rules_config SET max_shifts_per_day = NULL");
  EXPECT_EQ(one(db, "SELECT max_shifts_per_day FROM exam_rules_config"), "NULL");
}

}  // namespace
}  // namespace kestrova::db
