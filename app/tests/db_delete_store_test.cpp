// Tests of deletes, clears and cascades: the name list, the cascade of
// every table (per row and table-wide), scenario invariants and the
// constraint scopes.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "db_test_util.hpp"
#include "kestrova/db/delete_store.hpp"

namespace kestrova::db {
namespace {

using testing::exec;
using testing::one;
using testing::open_project;
using testing::rows;

// The values stored in target_type. Eight codes with two ids each give 16 rows per target table,
// the number the counts further down rest on.
const std::vector<std::string> kTargetCodes = {"room",    "room_group",    "class",   "class_group",
                                               "teacher", "teacher_group", "subject", "subject_group"};
// Rows in these tables name their target by code and id together. Nothing requires the target to
// exist, which is why the tests can fill them without adding any rooms or classes.
const std::vector<std::string> kTargetTables = {"blocked_slots", "exceptions", "concurrent_limits"};

// A row of every target code with ids 7 and 8 in each of the three target
// tables, and two teacher groups led by teachers 7 and 8.
void add_target_rows(Database& db) {
  for (const std::string& code : kTargetCodes) {
    // Id 8 is the bystander: when 7 is deleted, a cascade that matched by code alone would take
    // the rows of 8 as well.
    for (int id : {7, 8}) {
      const std::string target = "'" + code + "', " + std::to_string(id);
      exec(db, "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES (" + target +
                   ", 0, 0, 0)");
      exec(db, "INSERT INTO exceptions (name, target_type, target_id, day, session, period) VALUES ('x', " +
                   target + ", 0, 0, 0)");
      exec(db, "INSERT INTO concurrent_limits (target_type, target_id) VALUES (" + target + ")");
    }
  }
  // The groups get their own ids from 1 on, so deleting teacher group 7 or 8 does not remove these
  // two rows.
  exec(db, "INSERT INTO teacher_groups (name, leader_teacher_id) VALUES ('A', 7), ('B', 8)");
}

// "blocked_slots:room:7" for every target row that is gone.
std::set<std::string> removed_targets(Database& db) {
  // Starts from all 48 keys (3 tables, 8 codes, 2 ids) and erases those still found, so what
  // remains is what was deleted. Comparing the whole set also catches rows removed from the wrong
  // table or under the wrong code.
  std::set<std::string> all;
  for (const std::string& table : kTargetTables)
    for (const std::string& code : kTargetCodes)
      for (int id : {7, 8}) all.insert(table + ":" + code + ":" + std::to_string(id));
  for (const std::string& table : kTargetTables)
    for (const std::string& row : rows(db, "SELECT target_type || ':' || target_id FROM " + table))
      all.erase(table + ":" + row);
  return all;
}

// Builds the expected set in the key form of removed_targets. Tables {blocked_slots,
// concurrent_limits} with code room and id 7 give "blocked_slots:room:7" and
// "concurrent_limits:room:7"; an empty table list gives an empty set.
std::set<std::string> of_target(const std::vector<std::string>& tables, const std::string& code,
                                const std::vector<int>& ids) {
  std::set<std::string> out;
  for (const std::string& table : tables)
    for (int id : ids) out.insert(table + ":" + code + ":" + std::to_string(id));
  return out;
}

// What deleting from one table must take along. A table that is never a target has an empty list
// and an empty code, which means that no target row may disappear.
struct CascadeCase {
  std::string table;
  std::vector<std::string> target_tables;  // where its target code goes
  std::string code;
  // True when the deleted row's id must also be set to NULL wherever it leads a teacher group.
  bool clears_leader = false;
};

const std::vector<CascadeCase>& cascade_cases() {
  // Not every code reaches all three tables: rooms and subjects leave exceptions alone, and room
  // groups touch concurrent_limits only. The last nine entries check that deleting id 7 there does
  // not hit target rows that merely share the number.
  static const std::vector<CascadeCase> cases = {
      {"rooms", {"blocked_slots", "concurrent_limits"}, "room"},
      {"room_groups", {"concurrent_limits"}, "room_group"},
      {"classes", kTargetTables, "class"},
      {"class_groups", kTargetTables, "class_group"},
      {"teachers", kTargetTables, "teacher", true},
      {"teacher_groups", kTargetTables, "teacher_group"},
      {"subjects", {"blocked_slots", "concurrent_limits"}, "subject"},
      {"subject_groups", {"blocked_slots", "concurrent_limits"}, "subject_group"},
      {"grades", {}, ""},
      {"locations", {}, ""},
      {"assignments", {}, ""},
      {"gdpt_students", {}, ""},
      {"combined_assignments", {}, ""},
      {"gdpt_running_classes", {}, ""},
      {"teacher_constraints", {}, ""},
      {"subject_constraints", {}, ""},
      {"subject_group_constraints", {}, ""},
  };
  return cases;
}

TEST(DbDeleteStore, EachTableCascadesIntoItsTargetRowsOfThatIdOnly) {
  for (const CascadeCase& c : cascade_cases()) {
    SCOPED_TRACE(c.table);
    Database db = open_project();
    add_target_rows(db);
    // Except for the target tables and the teacher groups, nothing was inserted, so the cascade
    // must work from the id it is given and not depend on the entity row being there.
    ASSERT_TRUE(delete_entity(db, c.table, 7).ok());
    EXPECT_EQ(removed_targets(db), of_target(c.target_tables, c.code, {7}));
    // group_concat skips NULL, so COALESCE makes a cleared leader visible. Only the group led by 7
    // may lose its leader, and the group itself stays.
    EXPECT_EQ(one(db, "SELECT group_concat(COALESCE(leader_teacher_id, 'NULL')) FROM teacher_groups"),
              c.clears_leader ? "NULL,8" : "7,8");
  }
}

TEST(DbDeleteStore, ListsCascadeForEveryListedId) {
  for (const CascadeCase& c : cascade_cases()) {
    SCOPED_TRACE(c.table);
    Database db = open_project();
    add_target_rows(db);
    // Id 9 has no rows anywhere; it must neither fail the call nor stop the work for 7 and 8.
    Result<int64_t> removed = delete_entities(db, c.table, {7, 8, 9});
    ASSERT_TRUE(removed.ok()) << removed.error();
    EXPECT_EQ(removed_targets(db), of_target(c.target_tables, c.code, {7, 8}));
  }
}

TEST(DbDeleteStore, ClearingATableRemovesEveryTargetRowOfItsCode) {
  for (const CascadeCase& c : cascade_cases()) {
    SCOPED_TRACE(c.table);
    Database db = open_project();
    add_target_rows(db);
    ASSERT_TRUE(clear_entities(db, c.table).ok());
    // Ids 7 and 8 go although the cleared table holds no such rows: a clear removes target rows by
    // code, not by looking up ids.
    EXPECT_EQ(removed_targets(db), of_target(c.target_tables, c.code, {7, 8}));
    // Clearing teachers empties both leader fields. Clearing teacher_groups removes the two rows
    // themselves, so there too no NULL leader is left to count.
    EXPECT_EQ(one(db, "SELECT COUNT(*) FROM teacher_groups WHERE leader_teacher_id IS NULL"),
              c.table == "teachers" ? "2" : (c.table == "teacher_groups" ? "0" : "0"));
  }
}

TEST(DbDeleteStore, TheTargetTablesThemselvesDeleteByTheirOwnId) {
  for (const std::string& table : kTargetTables) {
    Database db = open_project();
    add_target_rows(db);
    // Id 1 is the first row's own id; every target_id here is 7 or 8. Going from 16 rows to 15
    // shows that the match is on the row's id.
    ASSERT_TRUE(delete_entity(db, table, 1).ok());
    EXPECT_EQ(one(db, "SELECT COUNT(*) FROM " + table), "15") << table;
    // The result is the number of rows removed, here the 15 left by the single delete.
    Result<int64_t> cleared = clear_entities(db, table);
    ASSERT_TRUE(cleared.ok());
    EXPECT_EQ(*cleared, 15) << table;
  }
}

TEST(DbDeleteStore, OnlyTheListedNamesAreAccepted) {
  Database db = open_project();
  exec(db, "INSERT INTO rooms (code, name) VALUES ('P1', 'P1')");
  // Near misses in case, blanks and number, a name carrying extra SQL, and tables outside the
  // list. The match must be exact because a table name cannot be bound as a parameter.
  const std::vector<std::string> refused = {
      "Rooms",          "rooms ",     " rooms",       "", "room", "rooms; DROP TABLE rooms", "app_meta",
      "exam_campaigns", "audit_logs", "sqlite_master"};
  for (const std::string& name : refused) {
    const std::string text = "Bảng không hợp lệ: " + name;
    Status single = delete_entity(db, name, 1);
    ASSERT_FALSE(single.ok()) << name;
    EXPECT_EQ(single.error(), text);
    // Even an empty list is refused here, so the name has to be checked before the shortcut for
    // empty lists.
    Result<int64_t> list = delete_entities(db, name, {});
    ASSERT_FALSE(list.ok()) << name;
    EXPECT_EQ(list.error(), text);
    Result<int64_t> cleared = clear_entities(db, name);
    ASSERT_FALSE(cleared.ok()) << name;
    EXPECT_EQ(cleared.error(), text);
  }
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM rooms"), "1");
  // The 17 tables of cascade_cases, the three target tables and scenarios make 21. A new table
  // changes this count and needs a cascade case of its own.
  EXPECT_EQ(kDeletableTables.size(), 21u);
  for (const DeletableTable& table : kDeletableTables) {
    // Comparing addresses shows that the lookup returns the list's own entry, not a copy.
    EXPECT_EQ(find_deletable_table(table.name), &table);
    // Every listed table exists and its key column is real.
    Result<int64_t> none = delete_entities(db, table.name, {123456});
    ASSERT_TRUE(none.ok()) << table.name << ": " << none.error();
    EXPECT_EQ(*none, 0);
  }
}

TEST(DbDeleteStore, AnEmptyListChangesNothingAndNeedsNoTransaction) {
  Database db = open_project();
  exec(db, "BEGIN");  // a second BEGIN would fail: none is attempted
  Result<int64_t> removed = delete_entities(db, "scenarios", {});
  ASSERT_TRUE(removed.ok()) << removed.error();
  EXPECT_EQ(*removed, 0);
  exec(db, "ROLLBACK");
}

TEST(DbDeleteStore, TeacherConstraintsDeleteByTeacher) {
  Database db = open_project();
  exec(db,
       "INSERT INTO teachers (id, code, first_name, short_name) VALUES (7, 'T', 'An', 'An'), (8, 'U', 'Ba', "
       "'Ba')");
  exec(db, "INSERT INTO teacher_constraints (teacher_id) VALUES (7), (8)");
  // The 7 is a teacher's id: this table is keyed by teacher_id, so the same call form reaches a
  // different column.
  ASSERT_TRUE(delete_entity(db, "teacher_constraints", 7).ok());
  EXPECT_EQ(one(db, "SELECT group_concat(teacher_id) FROM teacher_constraints"), "8");
}

TEST(DbDeleteStore, ADeletedTeacherTakesItsConstraintsAndLeavesItsLessonsUnassigned) {
  Database db = open_project();
  exec(db,
       "INSERT INTO teachers (id, code, first_name, short_name) VALUES (7, 'T', 'An', 'An');"
       "INSERT INTO classes (id, code, name) VALUES (1, '10A', '10A');"
       "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'T', 'Toán', 'T');"
       "INSERT INTO assignments (class_id, subject_id, teacher_id) VALUES (1, 1, 7);"
       "INSERT INTO teacher_constraints (teacher_id) VALUES (7);");
  Result<int64_t> removed = delete_entities(db, "teachers", {7});
  ASSERT_TRUE(removed.ok()) << removed.error();
  // The count covers the listed rows only. The constraint row that goes along and the changed
  // assignment are not added to it.
  EXPECT_EQ(*removed, 1);
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM teacher_constraints"), "0");
  // The lesson stays with its class and subject; only its teacher is emptied, which one() prints
  // as NULL.
  EXPECT_EQ(one(db, "SELECT teacher_id FROM assignments"), "NULL");
}

// ----- scenarios ------------------------------------------------------------------

void add_scenario(Database& db, int id, int sort_order, bool active, bool locked) {
  // The name is built from the id, so scenario 2 is 'S2', the name the refusal messages quote.
  exec(db,
       "INSERT INTO scenarios (id, name, sort_order, created_at, updated_at, is_active, is_locked_history) "
       "VALUES (" +
           std::to_string(id) + ", 'S" + std::to_string(id) + "', " + std::to_string(sort_order) +
           ", 't', 't', " + (active ? "1" : "0") + ", " + (locked ? "1" : "0") + ")");
}

// Puts the whole state in one text: ids in order, with a star on the active one. "2 3*" means that
// 1 is gone and 3 is active, and two stars would reveal a second active scenario.
std::string scenario_state(Database& db) {
  return one(db,
             "SELECT group_concat(id || (CASE is_active WHEN 1 THEN '*' ELSE '' END), ' ') FROM (SELECT * "
             "FROM scenarios ORDER BY id)");
}

TEST(DbDeleteStore, ScenarioInvariants) {
  // One starting set, one operation and one outcome. The rules behind the cases: locked scenarios
  // are never deleted, a clear also spares the active one, and a project that still has scenarios
  // ends up with an active one.
  struct Case {
    std::string name;
    std::vector<std::tuple<int, int, bool, bool>> scenarios;  // id, sort order, active, locked
    std::string operation;                                    // "one:<id>", "list:<ids>", "clear"
    std::string expected;                                     // ids, '*' on the active one; or the error
  };
  // In the first case 1 goes, leaving 2 with sort order 1 and 3 with sort order 0, so 3 becomes
  // active. In the second both remaining have 5 and the lower id wins. A lock prevents deletion
  // but not activation: where only a locked 3 is left, it gets the star.
  const std::vector<Case> cases = {
      {"deleting the active one activates the first by sort order even if locked",
       {{1, 2, true, false}, {2, 1, false, true}, {3, 0, false, false}},
       "one:1",
       "2 3*"},
      {"ties in sort order go to the lowest id",
       {{1, 0, true, false}, {2, 5, false, false}, {3, 5, false, false}},
       "one:1",
       "2* 3"},
      {"a locked scenario is refused",
       {{1, 0, true, false}, {2, 1, false, true}},
       "one:2",
       "Phương án 'S2' đang được khóa lịch sử áp dụng, không thể xóa."},
      {"a list with a locked third id deletes nothing",
       {{1, 0, true, false}, {2, 1, false, false}, {3, 2, false, false}, {4, 3, false, true}},
       "list:2,3,4",
       "Phương án 'S4' đang được khóa lịch sử áp dụng, không thể xóa."},
      {"a list deleting all but a locked one",
       {{1, 0, true, false}, {2, 1, false, false}, {3, 2, false, true}},
       "list:1,2",
       "3*"},
      {"clearing keeps the active and the locked ones",
       {{1, 0, false, false}, {2, 1, true, false}, {3, 2, false, true}, {4, 3, false, false}},
       "clear",
       "2* 3"},
      {"clearing with none active activates the first left",
       {{1, 0, false, false}, {2, 1, false, true}, {3, 2, false, true}},
       "clear",
       "2* 3"},
      {"a missing id deletes nothing and is no failure", {{1, 0, true, false}}, "one:99", "1*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = open_project();
    for (const auto& [id, sort, active, locked] : c.scenarios) add_scenario(db, id, sort, active, locked);
    // Kept for the refusals, where the state afterwards must be the same as this.
    const std::string before = scenario_state(db);
    std::string outcome;
    if (c.operation.rfind("one:", 0) == 0) {
      // Skips the four characters of "one:" and reads the rest as the id.
      Status status = delete_entity(db, "scenarios", std::stoll(c.operation.substr(4)));
      outcome = status.ok() ? scenario_state(db) : status.error();
    } else if (c.operation.rfind("list:", 0) == 0) {
      std::vector<int64_t> ids;
      std::string list = c.operation.substr(5);
      // Splits at commas: "2,3,4" gives 2, 3 and 4. For the last number no comma is found, so the
      // end of the text takes its place and the next start lies beyond the size, which ends the
      // loop.
      for (size_t at = 0; at < list.size();) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        ids.push_back(std::stoll(list.substr(at, comma - at)));
        at = comma + 1;
      }
      Result<int64_t> removed = delete_entities(db, "scenarios", ids);
      outcome = removed.ok() ? scenario_state(db) : removed.error();
    } else {
      Result<int64_t> removed = clear_entities(db, "scenarios");
      outcome = removed.ok() ? scenario_state(db) : removed.error();
    }
    EXPECT_EQ(outcome, c.expected);
    // An outcome that differs from the current state can only be an error text. This is how
    // refusals are recognised without a flag in the case table, and it holds the locked-list case
    // to deleting none of 2, 3 and 4.
    if (outcome != scenario_state(db)) {
      EXPECT_EQ(scenario_state(db), before);  // refused: unchanged
    }
  }
}

TEST(DbDeleteStore, DeletingTheOnlyScenarioLeavesTheDefaultOne) {
  Database db = open_project();
  // Sort order 3 sets this row apart from the default one, which is expected to have 0.
  add_scenario(db, 1, 3, true, false);
  exec(db, "INSERT INTO schedule_slots (scenario_id, day, session, period) VALUES (1, 0, 0, 0)");
  ASSERT_TRUE(delete_entity(db, "scenarios", 1).ok());
  // Comparing the two stamps gives 1 when they are equal, so the test needs no fixed time.
  EXPECT_EQ(one(db,
                "SELECT name, description, sort_order, is_active, placement_rate, quality_score, "
                "constraints_snapshot_json, created_at = updated_at FROM scenarios"),
            "Phương án 1 (Chính)|Phương án mặc định|0|1|0.0|0.0|{}|1");
  // The slot belonged to the deleted scenario and must not carry over to its replacement.
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM schedule_slots"), "0");
}

TEST(DbDeleteStore, EnsureDefaultScenarioLeavesAnActiveProjectAlone) {
  Database db = open_project();
  add_scenario(db, 4, 1, false, false);
  add_scenario(db, 5, 0, true, false);
  // Scenario 5 is already active, so the call may neither add a default row nor move the star.
  ASSERT_TRUE(ensure_default_scenario(db).ok());
  EXPECT_EQ(scenario_state(db), "4 5*");
}

// ----- constraint scopes --------------------------------------------------------------

TEST(DbDeleteStore, ClearConstraintsByScope) {
  struct Case {
    std::string scope;
    std::string remaining;  // counts of blocked, teacher, subject, subject-group, concurrent
  };
  // Each table starts with one row, so a scope shows up as a 0 in its own place. The blocked row
  // targets teacher 1, yet "teacher" leaves it: that scope covers teacher_constraints only. The
  // last three scopes are refused because case and blanks count and an empty scope does not mean
  // all.
  const std::vector<Case> cases = {
      {"all", "0|0|0|0|0"},
      {"blocked", "0|1|1|1|1"},
      {"teacher", "1|0|1|1|1"},
      {"subject", "1|1|0|1|1"},
      {"subject_group", "1|1|1|0|1"},
      {"concurrent", "1|1|1|1|0"},
      {"Blocked", "error"},
      {"", "error"},
      {"all ", "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scope);
    Database db = open_project();
    exec(db,
         "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'T', 'An', 'An');"
         "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'T', 'Toán', 'T');"
         "INSERT INTO subject_groups (id, name) VALUES (1, 'KHTN');"
         "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES ('teacher', 1, 0, "
         "0, 0);"
         "INSERT INTO teacher_constraints (teacher_id) VALUES (1);"
         "INSERT INTO subject_constraints (subject_id) VALUES (1);"
         "INSERT INTO subject_group_constraints (subject_group_id) VALUES (1);"
         "INSERT INTO concurrent_limits (target_type) VALUES ('subject');");
    Status status = clear_constraints(db, c.scope);
    // Five counts in a single row, which one() joins with bars in the order of `remaining`.
    const std::string counts =
        one(db,
            "SELECT (SELECT COUNT(*) FROM blocked_slots), (SELECT COUNT(*) FROM "
            "teacher_constraints), (SELECT COUNT(*) FROM subject_constraints), (SELECT "
            "COUNT(*) FROM subject_group_constraints), (SELECT COUNT(*) FROM concurrent_limits)");
    if (c.remaining == "error") {
      ASSERT_FALSE(status.ok());
      EXPECT_EQ(status.error(), "Phạm vi xóa ràng buộc không hợp lệ.");
      // A refused scope must not have deleted anything before the refusal.
      EXPECT_EQ(counts, "1|1|1|1|1");
    } else {
      ASSERT_TRUE(status.ok()) << status.error();
      EXPECT_EQ(counts, c.remaining);
    }
  }
}

TEST(DbDeleteStore, AFailingCascadeRollsTheDeleteBack) {
  Database db = open_project();
  // The trigger makes the delete on concurrent_limits fail in the middle of the cascade. It fires
  // per row, so the limit for room 7 is needed to set it off.
  exec(db,
       "INSERT INTO rooms (id, code, name) VALUES (7, 'P', 'P');"
       "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES ('room', 7, 0, 0, 0);"
       "CREATE TRIGGER no_limit_delete BEFORE DELETE ON concurrent_limits BEGIN SELECT RAISE(ABORT, 'chặn'); "
       "END;"
       "INSERT INTO concurrent_limits (target_type, target_id) VALUES ('room', 7);");
  Status status = delete_entity(db, "rooms", 7);
  ASSERT_FALSE(status.ok());
  // The trigger's own text comes back unchanged as the error.
  EXPECT_EQ(status.error(), "chặn");
  // RAISE(ABORT) undoes only the statement that failed. The room and its blocked cell are both
  // still there only if the delete and its cascade share one transaction that is rolled back as a
  // whole.
  EXPECT_EQ(one(db, "SELECT (SELECT COUNT(*) FROM rooms), (SELECT COUNT(*) FROM blocked_slots)"), "1|1");
}

}  // namespace
}  // namespace kestrova::db
