// Tests of the column lists: each list agrees with its table's CREATE TABLE
// text and with the added-column texts of the migrations, column for
// column, and the statements made from a list read as the store writes
// them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/table_lists.hpp"
#include "db_test_util.hpp"
#include "kestrova/db/migrations.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/db/schema.hpp"

namespace kestrova::db {
namespace {

using testing::open_project;

// A column list reduced to plain text. TableColumns has a different type for each row type, so
// this common form is what lets all the lists stand in one vector.
struct Described {
  std::string table;
  std::vector<std::string> columns;  // "name definition"
};

// Joins name and definition with a single space, the same form stored_columns reads from the file,
// so the two can be compared as strings.
template <class R>
Described describe(const TableColumns<R>& table) {
  Described out{std::string(table.table()), {}};
  for (const ColumnDef<R>& column : table.columns())
    out.columns.push_back(std::string(column.name) + " " + std::string(column.definition));
  return out;
}

// Kept by hand: a new column list is tested only once it is added here.
// EveryStoredTableButTheExamAndMetaTablesHasAList notices a missing entry, except for the exam
// tables, which it skips. The order of the entries does not matter.
std::vector<Described> every_list() {
  return {
      describe(school_info_columns()),
      describe(grades_columns()),
      describe(locations_columns()),
      describe(room_groups_columns()),
      describe(rooms_columns()),
      describe(class_groups_columns()),
      describe(teacher_groups_columns()),
      describe(teachers_columns()),
      describe(classes_columns()),
      describe(subject_groups_columns()),
      describe(subjects_columns()),
      describe(assignments_columns()),
      describe(combined_assignments_columns()),
      describe(combined_assignment_items_columns()),
      describe(exceptions_columns()),
      describe(blocked_slots_columns()),
      describe(teacher_constraints_columns()),
      describe(subject_constraints_columns()),
      describe(subject_group_constraints_columns()),
      describe(concurrent_limits_columns()),
      describe(scenarios_columns()),
      describe(schedule_slots_columns()),
      describe(gdpt_students_columns()),
      describe(gdpt_running_classes_columns()),
      describe(substitution_logs_columns()),
      describe(audit_logs_columns()),
      describe(coord_teacher_busy_columns()),
      describe(coord_subject_exceptions_columns()),
      describe(exam_campaigns_columns()),
      describe(exam_staff_profiles_columns()),
      describe(exam_slots_columns()),
      describe(exam_slot_positions_columns()),
      describe(exam_assignments_columns()),
      describe(exam_substitutions_columns()),
      describe(exam_rules_config_columns()),
  };
}

// Strips spaces, commas and carriage returns from the end but only spaces from the start. For
// example, "    code TEXT NOT NULL," becomes "code TEXT NOT NULL".
std::string trim(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == ',' || text.back() == '\r')) text.pop_back();
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return text.substr(start);
}

// The column lines of a stored CREATE TABLE text (one column a line, as the
// schema writes them); table constraints such as UNIQUE(...) are left out.
std::vector<std::string> stored_columns(Database& db, const std::string& table) {
  const std::string sql =
      testing::one(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
  std::vector<std::string> out;
  // The first opening and the last closing parenthesis enclose the column list. Inner pairs, as in
  // "REFERENCES rooms(id)", lie between them and stay in the body.
  const size_t open = sql.find('(');
  const size_t close = sql.rfind(')');
  // A table that does not exist reads as "<no row>", which has no parentheses. The empty result
  // then fails the comparison with the list.
  if (open == std::string::npos || close == std::string::npos) return out;
  const std::string body = sql.substr(open + 1, close - open - 1);
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find('\n', start);
    // The last line may end without a line break, so it runs to the end of the body.
    if (end == std::string::npos) end = body.size();
    std::string line = trim(body.substr(start, end - start));
    start = end + 1;
    // The line break after the opening parenthesis leaves an empty first line. Only a line that
    // starts with UNIQUE( is dropped as a table constraint; a UNIQUE inside a column's definition
    // is kept as part of it. A table constraint of another form would be taken for a column and
    // fail the comparison.
    if (line.empty() || line.rfind("UNIQUE(", 0) == 0) continue;
    out.push_back(line);
  }
  return out;
}

TEST(DbTableColumns, EveryListMatchesItsCreateTableColumnForColumn) {
  Database db = open_project();
  for (const Described& list : every_list()) {
    SCOPED_TRACE(list.table);
    // Comparing vectors checks the order and the number of columns as well as each text, so even a
    // different spacing inside a definition fails.
    EXPECT_EQ(list.columns, stored_columns(db, list.table));
  }
}

// A file brought up to date by a migration must get the same definition as a new one. The position
// is not compared here, only that the table's list holds the exact text. If no list has the table,
// found stays false and the trace names the column.
TEST(DbTableColumns, EveryAddedColumnMatchesItsListEntry) {
  const std::vector<Described> lists = every_list();
  for (const AddedColumn& added : kAddedColumns) {
    SCOPED_TRACE(std::string(added.table) + "." + std::string(added.column));
    const std::string expected = std::string(added.column) + " " + std::string(added.definition);
    bool found = false;
    for (const Described& list : lists) {
      if (list.table != added.table) continue;
      for (const std::string& column : list.columns) found = found || column == expected;
    }
    EXPECT_TRUE(found);
  }
}

TEST(DbTableColumns, EveryStoredTableButTheExamAndMetaTablesHasAList) {
  std::vector<std::string> listed;
  for (const Described& list : every_list()) listed.push_back(list.table);
  // The check goes one way, from the stored tables to the lists. app_meta and the tables starting
  // with exam_ are passed over, so they may lack a list without failing.
  for (std::string_view table : kProjectTableNames) {
    const std::string name(table);
    if (name == "app_meta" || name.rfind("exam_", 0) == 0) continue;
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
  }
}

TEST(DbTableColumns, DerivedStatementsReadAsTheStoreWritesThem) {
  struct Case {
    std::string got;
    std::string expected;
  };
  // An insert leaves out the generated id and numbers the written columns from ?1. An update uses
  // the same numbers and binds the id last: rooms writes seven columns, so its id is ?8. Values
  // must be bound in this order. A select does include the id.
  const std::vector<Case> cases = {
      {rooms_columns().insert(),
       "INSERT INTO rooms (code, name, group_id, location_id, capacity, is_subject_room, note) VALUES (?1, "
       "?2, "
       "?3, ?4, ?5, ?6, ?7)"},
      {rooms_columns().update(),
       "UPDATE rooms SET code=?1, name=?2, group_id=?3, location_id=?4, capacity=?5, is_subject_room=?6, "
       "note=?7 WHERE id=?8"},
      {grades_columns().insert("INSERT OR REPLACE INTO"),
       "INSERT OR REPLACE INTO grades (grade_number, name, default_session_mode, morning_periods, "
       "afternoon_periods, evening_periods, period_times_json, note) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
       "?8)"},
      {schedule_slots_columns().select() + " WHERE scenario_id = ?1 ORDER BY day, session, period",
       std::string(kScenarioSlotsSql)},
      {schedule_slots_columns().insert(),
       "INSERT INTO schedule_slots (scenario_id, assignment_id, combined_id, day, session, period, room_id, "
       "is_locked, color_tag) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"},
      {scenarios_columns().select(),
       "SELECT id, name, description, sort_order, created_at, updated_at, is_active, placement_rate, "
       "quality_score, effective_from, effective_to, is_locked_history, is_valid FROM scenarios"},
      {school_info_columns().written_list().substr(0, 20), "name, level, school_"},
      {std::to_string(teacher_constraints_columns().written_count()), "23"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// The parser gives each default as text and as a number. A quoted default loses its quotes, a
// doubled quote inside it becomes one, and its number is 0. A bare 17 gives "17" and 17. A
// definition without DEFAULT gives an empty text and 0, even if it contains SET NULL.
TEST(DbTableColumns, DefaultsAreReadFromTheDefinition) {
  struct Case {
    std::string_view definition;
    std::string text;
    int64_t number;
  };
  const std::vector<Case> cases = {
      {"TEXT NOT NULL DEFAULT 'co_huu'", "co_huu", 0},
      {"INTEGER NOT NULL DEFAULT 17", "17", 17},
      {"TEXT NOT NULL DEFAULT ''", "", 0},
      {"TEXT NOT NULL DEFAULT 'it''s'", "it's", 0},
      {"INTEGER REFERENCES rooms(id) ON DELETE SET NULL", "", 0},
      {"REAL NOT NULL DEFAULT 0.0", "0.0", 0},
  };
  for (const Case& c : cases) {
    std::string text;
    // Starts at -1, a value no case expects, so an expected 0 passes only if the parser really
    // wrote it.
    int64_t number = -1;
    parse_column_default(c.definition, text, number);
    EXPECT_EQ(text, c.text) << c.definition;
    EXPECT_EQ(number, c.number) << c.definition;
  }
}

}  // namespace
}  // namespace kestrova::db
