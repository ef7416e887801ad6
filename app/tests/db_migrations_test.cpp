// Tests of the open-time migrations: an older file brought to the current
// columns, the student-code clean-up and the rebuild of the log table.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "db_test_util.hpp"
#include "kestrova/db/schema.hpp"
#include "kestrova/db/student_code.hpp"

namespace kestrova::db {
namespace {

using testing::exec;
using testing::one;
using testing::open_memory;
using testing::open_project;
using testing::rows;
using testing::unique_temp_path;

// Tables as an early release wrote them: none of the added columns, the
// substitute teacher required and deleted with the teacher.  Tables that
// never changed are left for the schema batch to create.
constexpr const char* kOldReleaseScript = R"(
CREATE TABLE app_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE school_info (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    name TEXT NOT NULL DEFAULT 'Trường học mới',
    level TEXT NOT NULL DEFAULT 'thpt',
    school_year TEXT NOT NULL DEFAULT '2024-2025',
    semester TEXT NOT NULL DEFAULT 'Học kỳ 1',
    effective_date TEXT NOT NULL DEFAULT '2024-09-05',
    principal_name TEXT NOT NULL DEFAULT '',
    days_per_week INTEGER NOT NULL DEFAULT 6,
    has_morning INTEGER NOT NULL DEFAULT 1,
    has_afternoon INTEGER NOT NULL DEFAULT 1,
    morning_periods INTEGER NOT NULL DEFAULT 5,
    afternoon_periods INTEGER NOT NULL DEFAULT 5,
    morning_break_after INTEGER NOT NULL DEFAULT 2,
    afternoon_break_after INTEGER NOT NULL DEFAULT 2
);
CREATE TABLE grades (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    grade_number INTEGER NOT NULL UNIQUE,
    name TEXT NOT NULL,
    default_session_mode TEXT NOT NULL DEFAULT 'morning',
    note TEXT NOT NULL DEFAULT ''
);
CREATE TABLE teachers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL,
    last_name TEXT NOT NULL DEFAULT '',
    first_name TEXT NOT NULL,
    short_name TEXT NOT NULL,
    group_id INTEGER,
    email TEXT NOT NULL DEFAULT '',
    phone TEXT NOT NULL DEFAULT '',
    zalo_id TEXT NOT NULL DEFAULT '',
    quota_periods INTEGER NOT NULL DEFAULT 17,
    note TEXT NOT NULL DEFAULT ''
);
CREATE TABLE classes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL,
    name TEXT NOT NULL,
    grade INTEGER NOT NULL DEFAULT 10,
    group_id INTEGER,
    session_mode TEXT NOT NULL DEFAULT 'morning',
    homeroom_teacher_id INTEGER,
    location_id INTEGER,
    default_room_id INTEGER,
    note TEXT NOT NULL DEFAULT ''
);
CREATE TABLE subjects (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL,
    name TEXT NOT NULL,
    short_name TEXT NOT NULL,
    group_id INTEGER,
    color TEXT NOT NULL DEFAULT '#3b82f6',
    requires_room_id INTEGER,
    requires_room_group_id INTEGER,
    standard_periods_json TEXT NOT NULL DEFAULT '{}',
    note TEXT NOT NULL DEFAULT ''
);
CREATE TABLE combined_assignments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    kind TEXT NOT NULL DEFAULT 'merge_classes',
    periods_per_week INTEGER NOT NULL DEFAULT 2,
    session_pref TEXT NOT NULL DEFAULT 'any',
    room_id INTEGER,
    note TEXT NOT NULL DEFAULT ''
);
CREATE TABLE teacher_constraints (
    teacher_id INTEGER PRIMARY KEY REFERENCES teachers(id) ON DELETE CASCADE,
    max_days_per_week INTEGER,
    min_days_per_week INTEGER,
    max_sessions_per_week INTEGER,
    min_sessions_per_week INTEGER,
    max_periods_per_session INTEGER,
    min_periods_per_session INTEGER,
    max_lesson_plans_per_session INTEGER,
    max_gaps_per_session INTEGER,
    one_location_per_session INTEGER NOT NULL DEFAULT 0,
    gap_between_locations INTEGER NOT NULL DEFAULT 0,
    no_two_location_moves INTEGER NOT NULL DEFAULT 0,
    avoid_first_period INTEGER NOT NULL DEFAULT 0,
    avoid_last_period INTEGER NOT NULL DEFAULT 0,
    weight INTEGER NOT NULL DEFAULT 5
);
CREATE TABLE subject_constraints (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    subject_id INTEGER NOT NULL,
    class_id INTEGER,
    class_group_id INTEGER,
    double_period_sessions INTEGER NOT NULL DEFAULT 0,
    avoid_double_across_break INTEGER NOT NULL DEFAULT 1,
    avoid_double_days_json TEXT NOT NULL DEFAULT '[]',
    max_periods_per_session INTEGER,
    min_periods_per_session INTEGER,
    max_sessions_per_week INTEGER,
    min_sessions_per_week INTEGER,
    alternate_days INTEGER NOT NULL DEFAULT 0,
    session_only TEXT NOT NULL DEFAULT 'any'
);
CREATE TABLE subject_group_constraints (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    subject_group_id INTEGER NOT NULL,
    class_id INTEGER,
    class_group_id INTEGER,
    max_periods_per_session INTEGER,
    min_periods_per_session INTEGER,
    max_periods_per_day INTEGER
);
CREATE TABLE scenarios (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    is_active INTEGER NOT NULL DEFAULT 0,
    placement_rate REAL NOT NULL DEFAULT 0.0,
    quality_score REAL NOT NULL DEFAULT 0.0,
    constraints_snapshot_json TEXT NOT NULL DEFAULT '{}'
);
CREATE TABLE gdpt_students (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL,
    full_name TEXT NOT NULL,
    class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
    elective_subject_ids_json TEXT NOT NULL DEFAULT '[]',
    topic_subject_ids_json TEXT NOT NULL DEFAULT '[]',
    note TEXT NOT NULL DEFAULT ''
);
CREATE TABLE gdpt_running_classes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL,
    name TEXT NOT NULL,
    grade INTEGER NOT NULL DEFAULT 10,
    block_name TEXT NOT NULL DEFAULT 'Khối chạy 1',
    subject_id INTEGER NOT NULL,
    teacher_id INTEGER,
    room_id INTEGER,
    periods_per_week INTEGER NOT NULL DEFAULT 2,
    max_students INTEGER NOT NULL DEFAULT 42,
    session_pref TEXT NOT NULL DEFAULT 'any',
    student_ids_json TEXT NOT NULL DEFAULT '[]',
    note TEXT NOT NULL DEFAULT ''
);
CREATE TABLE substitution_logs (id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT NOT NULL, day INTEGER NOT NULL, session INTEGER NOT NULL, period INTEGER NOT NULL, class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE, subject_id INTEGER NOT NULL, absent_teacher_id INTEGER REFERENCES teachers(id) ON DELETE SET NULL, substitute_teacher_id INTEGER NOT NULL REFERENCES teachers(id) ON DELETE CASCADE, kind TEXT NOT NULL DEFAULT 'substitute', swap_target_info TEXT NOT NULL DEFAULT '', note TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL);

INSERT INTO school_info (id, name) VALUES (1, 'THPT Cũ');
INSERT INTO grades (id, grade_number, name) VALUES (1, 10, 'Khối 10');
INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'GV1', 'An', 'An');
INSERT INTO teachers (id, code, first_name, short_name) VALUES (2, 'GV2', 'Bình', 'Bình');
INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1');
INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TOAN', 'Toán', 'Toán');
INSERT INTO combined_assignments (id, name) VALUES (1, 'Ghép');
INSERT INTO teacher_constraints (teacher_id, max_days_per_week) VALUES (1, 5);
INSERT INTO subject_constraints (id, subject_id) VALUES (1, 1);
INSERT INTO subject_group_constraints (id, subject_group_id) VALUES (1, 1);
INSERT INTO scenarios (id, name, created_at, updated_at, is_active) VALUES (1, 'P1', 'x', 'x', 1);
INSERT INTO gdpt_students (id, code, full_name, class_id) VALUES (1, 'HS1', 'Cúc', 1);
INSERT INTO gdpt_running_classes (id, code, name, subject_id) VALUES (1, 'L1', 'Lý 1', 1);
INSERT INTO substitution_logs (id, date, day, session, period, class_id, subject_id, absent_teacher_id, substitute_teacher_id, created_at) VALUES (5, '2025-01-06', 0, 0, 1, 1, 1, 1, 2, '2025-01-06 07:00:00');
)";

// Returns a set, so comparing two tables ignores the order of their columns. That is needed
// because an upgraded table has its added columns at the end. A table that doesn't exist gives an
// empty set.
std::set<std::string> columns_of(Database& db, std::string_view table) {
  std::set<std::string> names;
  for (const std::string& name : rows(db, "SELECT name FROM pragma_table_info('" + std::string(table) + "')"))
    names.insert(name);
  return names;
}

// The value an existing row gets for an added column: its DEFAULT literal,
// or NULL for a nullable column without one.
std::string expected_default(std::string_view definition) {
  // Takes everything after "DEFAULT ", which is 8 characters long, so the default must be the last
  // part of a definition. From TEXT NOT NULL DEFAULT '1' this leaves '1' in quotes, and the next
  // step strips the quotes to give 1. A number has no quotes and is returned as it stands.
  const size_t at = definition.find("DEFAULT ");
  // The word NULL matches how the query helpers print an SQL NULL.
  if (at == std::string_view::npos) return "NULL";
  std::string literal(definition.substr(at + 8));
  if (literal.size() >= 2 && literal.front() == '\'') return literal.substr(1, literal.size() - 2);
  return literal;
}

// Upgrades the old tables and compares each project table with a newly created project. The
// defaults can only be checked on rows that were there before the column was added, which is why
// the old script also inserts data.
TEST(DbMigrations, OlderReleaseGetsCurrentColumnsWithDefaults) {
  Database fresh = open_project();
  Database db = open_memory();
  exec(db, kOldReleaseScript);
  Status status = init_project_schema(db);
  ASSERT_TRUE(status.ok()) << status.error();

  // Runs over the complete list of tables, so those the old script leaves out must have been
  // created as well.
  for (std::string_view table : kProjectTableNames)
    EXPECT_EQ(columns_of(db, table), columns_of(fresh, table)) << table;
  // Driven by the same list that describes the added columns. A new entry there is checked without
  // a change here, as long as the old script stores a row in its table.
  for (const AddedColumn& added : kAddedColumns) {
    const std::string value =
        one(db, "SELECT " + std::string(added.column) + " FROM " + std::string(added.table));
    EXPECT_EQ(value, expected_default(added.definition)) << added.table << "." << added.column;
  }
  // Values the old rows held are kept.
  EXPECT_EQ(one(db, "SELECT name, school_year FROM school_info"), "THPT Cũ|2024-2025");
  EXPECT_EQ(one(db, "SELECT max_days_per_week FROM teacher_constraints"), "5");
}

// The batch creates missing tables but doesn't touch one that exists, so it can't bring an old
// file up to date by itself. Adding the columns is a separate step of init_project_schema.
TEST(DbMigrations, SchemaBatchAloneLeavesOldTablesAsTheyAre) {
  Database db = open_memory();
  exec(db, kOldReleaseScript);
  const std::set<std::string> before = columns_of(db, "grades");
  ASSERT_TRUE(run_schema_batch(db).ok());
  EXPECT_EQ(columns_of(db, "grades"), before);
  EXPECT_EQ(columns_of(db, "grades").count("period_times_json"), 0u);
}

// SQLite's ADD COLUMN appends, so the four new columns follow note in the order in which they were
// added. Code that reads an upgraded table by column position depends on this order.
TEST(DbMigrations, AddedColumnsStandAfterTheOldOnes) {
  Database db = open_memory();
  exec(db, kOldReleaseScript);
  ASSERT_TRUE(init_project_schema(db).ok());
  EXPECT_EQ(rows(db, "SELECT name FROM pragma_table_info('grades')"),
            (std::vector<std::string>{"id", "grade_number", "name", "default_session_mode", "note",
                                      "morning_periods", "afternoon_periods", "evening_periods",
                                      "period_times_json"}));
}

// A project is migrated each time it is opened, so a second run has to find nothing to do.
TEST(DbMigrations, SecondOpenOfAMigratedFileChangesNothing) {
  Database db = open_memory();
  exec(db, kOldReleaseScript);
  ASSERT_TRUE(init_project_schema(db).ok());
  // The stored SQL text of tables and indexes is compared, not just their names, so a needless
  // rebuild that changed the text would show up.
  const std::string master = "SELECT type, name, sql FROM sqlite_master ORDER BY type, name";
  std::vector<std::string> before = rows(db, master);
  std::vector<std::string> logs_before = rows(db, "SELECT * FROM substitution_logs");
  ASSERT_TRUE(init_project_schema(db).ok());
  EXPECT_EQ(rows(db, master), before);
  EXPECT_EQ(rows(db, "SELECT * FROM substitution_logs"), logs_before);
}

// The old log required a substitute and lost its rows when that teacher was deleted. SQLite can't
// drop such a rule from a column with ALTER TABLE, so the table is built anew and its rows are
// copied over.
TEST(DbMigrations, OldLogTableIsRebuiltKeepingRowsAndIds) {
  Database db = open_memory();
  exec(db, kOldReleaseScript);
  ASSERT_TRUE(init_project_schema(db).ok());
  const std::string sql = one(db, "SELECT sql FROM sqlite_master WHERE name = 'substitution_logs'");
  EXPECT_EQ(sql.find("substitute_teacher_id INTEGER NOT NULL"), std::string::npos) << sql;
  // The line break and the four blanks are part of the search text: the new statement must have
  // this column on a line of its own. A later open decides by the stored text whether to rebuild
  // again.
  EXPECT_NE(sql.find("\n    substitute_teacher_id INTEGER REFERENCES teachers(id) ON DELETE SET NULL,"),
            std::string::npos);
  // The row keeps id 5. It isn't numbered anew by the copy.
  EXPECT_EQ(one(db, "SELECT id, substitute_teacher_id FROM substitution_logs"), "5|2");
  // SQLite drops a table's indexes along with the table, so the rebuild has to end with the index
  // in place again.
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_sub_logs_date'"), "1");
  // Foreign keys must be on once the migration is done. Otherwise the delete below would leave a
  // dangling teacher id in the log.
  EXPECT_EQ(one(db, "PRAGMA foreign_keys"), "1");
  // The teacher goes, the log row stays.
  exec(db, "DELETE FROM teachers WHERE id = 2");
  // Under the old ON DELETE CASCADE this row would be gone. Now only the reference is cleared.
  EXPECT_EQ(one(db, "SELECT id, substitute_teacher_id FROM substitution_logs"), "5|NULL");
}

// The older exam log required both staff profiles and went with either;
// the rebuild keeps its rows and ids and takes the names from the profiles.
TEST(DbMigrations, OldExamSubstitutionLogIsRebuiltWithTheNames) {
  // Starts from a current project and puts only the older exam log in place of the new one, so the
  // tables it refers to have their current form.
  Database db = open_project();
  // The old table has no name columns. The campaign, the two profiles, the slot and the position
  // are inserted first because the log row 7 refers to them.
  exec(
      db,
      "DROP TABLE exam_substitutions;"
      "CREATE TABLE exam_substitutions (id INTEGER PRIMARY KEY AUTOINCREMENT, campaign_id INTEGER NOT NULL "
      "REFERENCES exam_campaigns(id) ON DELETE CASCADE, assignment_id INTEGER NOT NULL, position_id INTEGER "
      "NOT NULL REFERENCES exam_slot_positions(id) ON DELETE CASCADE, original_staff_id INTEGER NOT NULL "
      "REFERENCES exam_staff_profiles(id) ON DELETE CASCADE, substitute_staff_id INTEGER NOT NULL REFERENCES "
      "exam_staff_profiles(id) ON DELETE CASCADE, reason TEXT NOT NULL DEFAULT '', timestamp TEXT NOT NULL "
      "DEFAULT '');"
      "INSERT INTO exam_campaigns (id, name, created_at) VALUES (1, 'HK1', 'x');"
      "INSERT INTO exam_staff_profiles (id, campaign_id, full_name) VALUES (1, 1, 'An'), (2, 1, 'Bình');"
      "INSERT INTO exam_slots (id, campaign_id, date, start_time, end_time) VALUES (1, 1, '2027-05-10', "
      "'07:30', "
      "'09:00');"
      "INSERT INTO exam_slot_positions (id, slot_id, position_type) VALUES (1, 1, 'gt1');"
      "INSERT INTO exam_substitutions (id, campaign_id, assignment_id, position_id, original_staff_id, "
      "substitute_staff_id, reason) VALUES (7, 1, 3, 1, 1, 2, 'ốm');");
  Status status = init_project_schema(db);
  ASSERT_TRUE(status.ok()) << status.error();
  // The names "An" and "Bình" weren't in the old row. They are looked up through the staff ids 1
  // and 2, so this has to happen while the profiles still exist.
  EXPECT_EQ(
      one(db,
          "SELECT id, original_staff_id, substitute_staff_id, original_staff_name, substitute_staff_name, "
          "reason FROM exam_substitutions"),
      "7|1|2|An|Bình|ốm");
  // The index disappears with the old table and must be there again after the rebuild.
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_exam_substitutions_campaign'"),
            "1");
  EXPECT_EQ(one(db, "PRAGMA foreign_keys"), "1");
  // Removing all profiles clears the staff ids but keeps the log row. The copied name is then all
  // that tells who was replaced.
  exec(db, "DELETE FROM exam_staff_profiles");
  EXPECT_EQ(one(db, "SELECT id, original_staff_id, original_staff_name FROM exam_substitutions"),
            "7|NULL|An");
  // A second open finds the current layout and changes nothing.
  const std::string master = "SELECT type, name, sql FROM sqlite_master ORDER BY type, name";
  // The second run must recognise the rebuilt exam log as current. Otherwise the table would be
  // copied again on each open.
  const std::vector<std::string> before = rows(db, master);
  ASSERT_TRUE(init_project_schema(db).ok());
  EXPECT_EQ(rows(db, master), before);
}

struct RebuildCase {
  const char* name;
  // The table as an existing file might have it. Line breaks and letter case matter here, since
  // the decision is made on this text.
  const char* create;
  // Whether opening the project must replace the table.
  bool rebuilt;
};

// In the first case the substitute may be NULL and has no cascade, but it shares its line with the
// cascade of the class, and a rebuild is expected. The second requires the substitute and is
// written in lower case, so letter case must not matter. The third also has a cascade for the
// class, but on a different line from the substitute, and is left alone despite its CRLF line
// ends.
TEST(DbMigrations, LogRebuildDecidesByTheStoredStatement) {
  const RebuildCase cases[] = {
      {"one line, cascade on class only, substitute on the same line",
       "CREATE TABLE substitution_logs (id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT NOT NULL, day "
       "INTEGER "
       "NOT NULL, session INTEGER NOT NULL, period INTEGER NOT NULL, class_id INTEGER NOT NULL REFERENCES "
       "classes(id) ON DELETE CASCADE, subject_id INTEGER NOT NULL, absent_teacher_id INTEGER, "
       "substitute_teacher_id INTEGER, kind TEXT NOT NULL DEFAULT 'substitute', swap_target_info TEXT NOT "
       "NULL "
       "DEFAULT '', note TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL)",
       true},
      {"required substitute, lower case",
       "create table substitution_logs (\n id integer primary key autoincrement,\n date text not null,\n day "
       "integer not null,\n session integer not null,\n period integer not null,\n class_id integer not "
       "null,\n "
       "subject_id integer not null,\n absent_teacher_id integer,\n substitute_teacher_id integer not "
       "null,\n "
       "kind text not null default 'substitute',\n swap_target_info text not null default '',\n note text "
       "not "
       "null default '',\n created_at text not null\n)",
       true},
      {"cascade on its own line with CRLF",
       "CREATE TABLE substitution_logs (\r\n id INTEGER PRIMARY KEY AUTOINCREMENT,\r\n date TEXT NOT "
       "NULL,\r\n "
       "day INTEGER NOT NULL,\r\n session INTEGER NOT NULL,\r\n period INTEGER NOT NULL,\r\n class_id "
       "INTEGER "
       "NOT NULL REFERENCES classes(id) ON DELETE CASCADE,\r\n subject_id INTEGER NOT NULL,\r\n "
       "absent_teacher_id INTEGER,\r\n substitute_teacher_id INTEGER REFERENCES teachers(id) ON DELETE "
       "SET NULL,\r\n kind TEXT NOT NULL DEFAULT 'substitute',\r\n swap_target_info TEXT NOT NULL DEFAULT "
       "'',\r\n note TEXT NOT NULL DEFAULT '',\r\n created_at TEXT NOT NULL\r\n)",
       false},
  };
  for (const RebuildCase& c : cases) {
    Database db = open_memory();
    exec(db, std::string(c.create) + ";");
    // Row 9 names a class, a subject and a teacher 1 that aren't stored. A rebuild must carry it
    // over all the same and not lose it over a missing reference.
    exec(db,
         "INSERT INTO substitution_logs (id, date, day, session, period, class_id, subject_id, "
         "substitute_teacher_id, created_at) VALUES (9, 'd', 0, 0, 0, 1, 1, 1, 't')");
    ASSERT_TRUE(init_project_schema(db).ok()) << c.name;
    const std::string sql = one(db, "SELECT sql FROM sqlite_master WHERE name = 'substitution_logs'");
    // Tells a rebuilt table from an untouched one. When SQLite renames a table, it writes the new
    // name in quotes into the stored statement, while the statements above have it without quotes.
    // Searching backwards from position 0 with rfind tests only the start of the text.
    EXPECT_EQ(sql.rfind("CREATE TABLE \"substitution_logs\"", 0) == 0, c.rebuilt) << c.name << "\n" << sql;
    // The row must survive in each case, rebuilt or not.
    EXPECT_EQ(one(db, "SELECT id FROM substitution_logs"), "9") << c.name;
  }
}

struct StudentRow {
  int64_t id;
  const char* code;
  // The JSON text as stored. A student with electives can win over a duplicate without them.
  const char* electives;
};

struct RunningRow {
  int64_t id;
  // A JSON array of student ids as text, which may be unreadable or contain repeats.
  const char* student_ids;
};

struct DedupCase {
  const char* name;
  std::vector<StudentRow> students;
  std::vector<RunningRow> running;
  std::vector<std::string> expected_students;  // "id|code", by id
  std::vector<std::string> expected_lists;     // "id|student_ids_json", by id
};

// Codes are trimmed and then grouped by their folded form. Within a group the student with more
// references stays, and the lower id decides a tie. In the second case student 3 is named in two
// lists and 7 in three, so 7 stays. Each 3 in the lists becomes 7, and [3,7] shrinks to [7]
// because an id may appear only once. The survivor keeps its own letter case, as "hs01" and "x1"
// show.
TEST(DbMigrations, StudentCodesAreTrimmedAndMadeUnique) {
  const DedupCase cases[] = {
      {"blank-padded codes differing in case: lower id stays",
       {{1, " hs01", "[]"}, {2, "HS01 ", "[]"}},
       {},
       {"1|hs01"},
       {}},
      {"more references win over a lower id",
       {{3, "X1", "[]"}, {7, "x1", "[]"}},
       {{1, "[3]"}, {2, "[7]"}, {3, "[7]"}, {4, "[3,7]"}},
       {"7|x1"},
       {"1|[7]", "2|[7]", "3|[7]", "4|[7]"}},
      {"Vietnamese capital and small D with stroke are one code",
       {{1, "đ01", "[]"}, {2, "Đ01", "[5,6]"}},
       {},
       {"2|Đ01"},
       {}},
      {"a code of tabs becomes empty and joins no group",
       {{1, "\t\t", "[]"}, {2, "", "[]"}, {3, "A", "[]"}},
       {},
       {"1|", "2|", "3|A"},
       {}},
      {"an unreadable list counts nothing and is never rewritten; repeats are cleaned once duplicates exist",
       {{1, "Q", "[]"}, {2, "q", "[]"}},
       {{1, "not json"}, {2, "[1,1,4]"}, {3, "[4,4]"}},
       {"1|Q"},
       {"1|not json", "2|[1,4]", "3|[4]"}},
      {"no duplicates: lists are left alone even when they repeat ids",
       {{1, "A", "[]"}, {2, "B", "[]"}},
       {{1, "[1,1]"}},
       {"1|A", "2|B"},
       {"1|[1,1]"}},
  };
  // The third case needs folding beyond ASCII to see đ and Đ as one letter, and there the
  // electives outweigh the lower id. In the fourth, tabs are trimmed to an empty code, and two
  // empty codes don't count as duplicates. In the fifth, id 4 stays in the lists although no such
  // student is stored: the clean-up removes repeats, not unknown ids.
  for (const DedupCase& c : cases) {
    Database db = open_memory();
    // Only the plain schema is set up here. After a full init_project_schema the unique index
    // would refuse the duplicates that the cases insert.
    exec(db, schema_batch());
    exec(db,
         "INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1');"
         "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'LY', 'Lý', 'Lý');");
    for (const StudentRow& s : c.students) {
      // The values are bound and not pasted into the SQL, so tabs and padding reach the table
      // exactly as the case gives them.
      Result<Statement> insert = db.prepare(
          "INSERT INTO gdpt_students (id, code, full_name, class_id, elective_subject_ids_json) VALUES (?1, "
          "?2, "
          "'HS', 1, ?3)");
      ASSERT_TRUE(insert->bind_all(s.id, s.code, s.electives).ok());
      ASSERT_TRUE(insert->run().ok());
    }
    for (const RunningRow& r : c.running) {
      Result<Statement> insert = db.prepare(
          "INSERT INTO gdpt_running_classes (id, code, name, subject_id, student_ids_json) VALUES (?1, 'L', "
          "'L', "
          "1, ?2)");
      ASSERT_TRUE(insert->bind_all(r.id, r.student_ids).ok());
      ASSERT_TRUE(insert->run().ok());
    }
    // The duplicates must be merged before the unique index is created, since SQLite refuses to
    // build such an index over equal keys.
    Status status = init_project_schema(db);
    ASSERT_TRUE(status.ok()) << c.name << ": " << status.error();
    EXPECT_EQ(rows(db, "SELECT id, code FROM gdpt_students ORDER BY id"), c.expected_students) << c.name;
    EXPECT_EQ(rows(db, "SELECT id, student_ids_json FROM gdpt_running_classes ORDER BY id"), c.expected_lists)
        << c.name;
    // The index has to exist in the case with two empty codes as well, so empty codes must not
    // collide in it.
    EXPECT_EQ(one(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_gdpt_students_code_unique'"),
              "1");
  }
}

// Folding strips Unicode spaces at both ends, here the no-break space U+00A0 and the wide space
// U+3000, and then turns the rest into capitals. A code of nothing but white space gives an empty
// string.
TEST(DbMigrations, StudentFoldIsUnicodeAware) {
  EXPECT_EQ(fold_student_code(" \u00a0hs01\u3000"), "HS01");
  EXPECT_EQ(fold_student_code("đặng"), "ĐẶNG");
  EXPECT_EQ(fold_student_code("\t\n"), "");
  // Only the ends are trimmed. The blank between the letters stays.
  EXPECT_EQ(trim_unicode_space("  a b  "), "a b");
  // Plain ASCII codes and codes with one Vietnamese letter fold alike.
  EXPECT_EQ(fold_student_code("hs-01_az{}~"), "HS-01_AZ{}~");
  // The brace that follows "z" in ASCII, its partner and the tilde must come through unchanged.
  // They would show a range of letters that reaches too far.
  EXPECT_EQ(fold_student_code("hs-01_az{}~đ"), "HS-01_AZ{}~Đ");
  // The result can be longer than the input, because "ß" becomes two letters. A buffer of the
  // input's size wouldn't be enough.
  EXPECT_EQ(unicode_upper("straße"), "STRASSE");
  Database db = open_project();
  // The same folding is available inside SQL on this connection. SQLite's built-in upper() changes
  // ASCII letters only by default and would leave "đ" as it is.
  EXPECT_EQ(one(db, "SELECT fold_student_code(' đ01 ') = fold_student_code('Đ01')"), "1");
}

// Once a project is open, the index keeps new duplicates out. " AB1 " differs from "ab1" in both
// padding and case and is still refused, so a writer must be ready for this error.
TEST(DbMigrations, UniqueIndexRefusesAsciiCaseTwinsAfterOpen) {
  Database db = open_project();
  exec(db,
       "INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1');"
       "INSERT INTO gdpt_students (code, full_name, class_id) VALUES ('ab1', 'A', 1);");
  Status twin =
      db.execute_batch("INSERT INTO gdpt_students (code, full_name, class_id) VALUES (' AB1 ', 'B', 1)");
  ASSERT_FALSE(twin.ok());
  // Only the start of the message is compared, because SQLite goes on to name the index or the
  // column.
  EXPECT_EQ(twin.error().rfind("UNIQUE constraint failed", 0), 0u) << twin.error();
}

// Uses a real file, since the database has to be written first and then opened again as read-only.
TEST(DbMigrations, FailingAlterNamesTheStatement) {
  const std::string path = unique_temp_path("kestrova_db_readonly_alter.qvt");
  // Removes what an earlier, interrupted run may have left, so the schema is created in an empty
  // file.
  std::filesystem::remove(path);
  {
    Result<Database> db = Database::open(path);
    ASSERT_TRUE(db.ok());
    // The whole current schema is written first, so school_info is the one table with columns
    // missing. The first write in the read-only run is then its ALTER TABLE, and not the creation
    // of some table.
    ASSERT_TRUE(init_project_schema(*db).ok());
    // Give school_info its first-release shape: no timetable_number.
    exec(*db,
         "DROP TABLE school_info;"
         "CREATE TABLE school_info (id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT NOT NULL DEFAULT '');");
  }
  Result<Database> readonly = Database::open(path, OpenMode::read_only);
  ASSERT_TRUE(readonly.ok());
  Status status = init_project_schema(*readonly);
  ASSERT_FALSE(status.ok());
  // The message contains the full statement followed by SQLite's reason, so a report from a user
  // shows which column failed.
  EXPECT_EQ(status.error(),
            "Lỗi migration cơ sở dữ liệu (ALTER TABLE school_info ADD COLUMN timetable_number TEXT NOT NULL "
            "DEFAULT '1'): attempt to write a readonly database");
  std::filesystem::remove(path);
}

TEST(DbMigrations, NotADatabaseFailsInTheSchemaStep) {
  const std::string path = unique_temp_path("kestrova_db_not_a_db.qvt");
  {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // 4096 bytes are well beyond SQLite's 100-byte file header, so the file is rejected for its
    // content and not taken for an empty database.
    const std::string junk(4096, 'x');
    fwrite(junk.data(), 1, junk.size(), f);
    fclose(f);
  }
  // With or without a password gate: the gate is never asked about a file
  // that cannot be read at all.
  for (bool gated : {false, true}) {
    SCOPED_TRACE(gated);
    Result<Database> db = Database::open(path);
    // Opening succeeds even for this file, because SQLite reads it only when the first statement
    // needs it. The error therefore has to be caught in the schema step.
    ASSERT_TRUE(db.ok());
    bool asked = false;
    // The gate would refuse with a message about the password. If it ran too early, the user would
    // be told of a wrong password where the file itself is unreadable.
    BeforeWriteGate gate = [&](Database&) -> Status {
      asked = true;
      return fail("Mật khẩu không đúng.");
    };
    // A default-built BeforeWriteGate means that there is no check. Both runs must end with the
    // same error.
    Status status = init_project_schema(*db, gated ? gate : BeforeWriteGate());
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), "Lỗi khởi tạo cơ sở dữ liệu: file is not a database");
    EXPECT_FALSE(asked);
  }
  std::filesystem::remove(path);
}

// The gate is asked after the connection is set up and before the first table is created. When it
// refuses, its message is returned without the prefix that database errors get.
TEST(DbMigrations, GateRunsBeforeAnyWrite) {
  Database db = open_memory();
  bool asked = false;
  Status status = init_project_schema(db, [&](Database& gate_db) -> Status {
    asked = true;
    // Foreign keys are already on when the gate runs. That is a setting of the connection and
    // writes nothing to the file.
    EXPECT_EQ(one(gate_db, "PRAGMA foreign_keys"), "1");
    return fail("Mật khẩu không đúng.");
  });
  ASSERT_FALSE(status.ok());
  EXPECT_TRUE(asked);
  EXPECT_EQ(status.error(), "Mật khẩu không đúng.");
  // An empty sqlite_master shows that no table or index was created, so a refused project stays as
  // it was.
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM sqlite_master"), "0");
}

}  // namespace
}  // namespace kestrova::db
