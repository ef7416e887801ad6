// Tests of load_project_data: list orders, the log limits, the active
// scenario and its slots, combined items and whole-load failures.

#include <gtest/gtest.h>

#include <string>

#include "db_test_util.hpp"
#include "kestrova/db/entity_store.hpp"
#include "kestrova/db/project_loader.hpp"

namespace kestrova::db {
namespace {

using testing::exec;
using testing::open_project;

// Loads a project for tests that expect success. A failed load is recorded with EXPECT and its
// error text, and an empty project is returned so that the function still has a value to give
// back. An ASSERT on a list's size then ends the test before it indexes into that empty project.
ProjectData load(Database& db, std::string_view path = "") {
  Result<ProjectData> loaded = load_project_data(db, path);
  EXPECT_TRUE(loaded.ok()) << loaded.error();
  return loaded.ok() ? std::move(loaded).value() : ProjectData{};
}

// The fixed ids 1 let the SQL of the tests write class_id 1 and subject_id 1 directly. Tests that
// add further classes or subjects start at id 2.
void add_class_and_subject(Database& db) {
  exec(db,
       "INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1');"
       "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TOAN', 'Toán', 'Toán');");
}

// With no scenario stored, active_scenario_id still comes back as 1 and not 0, so callers have an
// id to work with. The path argument comes back unchanged in file_path, non-ASCII letters and the
// blank included.
TEST(DbLoader, EmptyProjectLoadsWithDefaults) {
  Database db = open_project();
  ProjectData p = load(db, "/tmp/Trường A.qvt");
  EXPECT_EQ(p.file_path, "/tmp/Trường A.qvt");
  EXPECT_FALSE(p.has_password);
  EXPECT_EQ(p.notebook, "");
  EXPECT_EQ(p.active_scenario_id, 1);
  EXPECT_TRUE(p.scenarios.empty());
  EXPECT_TRUE(p.schedule_slots.empty());
  EXPECT_EQ(p.school_info.name, "Trường học mới");
}

// The log is sorted by date, newest first, with the higher id first among equal dates, and then
// cut at 500. Id 501 has the latest date and leads the list. Ids 1 and 2 compete for the last
// place, and 2 wins it.
TEST(DbLoader, SubstitutionLogKeepsTheNewest500) {
  Database db = open_project();
  add_class_and_subject(db);
  // The log rows below name teacher 1 as the substitute, so that row has to exist before they are
  // inserted.
  exec(db, "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'GV', 'An', 'An')");
  // 501 rows: ids 1..501; ids 1 and 2 share the earliest date, so id 1 (the
  // lower id among the earliest) is the one left out.
  exec(db,
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 501) "
       "INSERT INTO substitution_logs (id, date, day, session, period, class_id, subject_id, "
       "substitute_teacher_id, created_at) SELECT i, CASE WHEN i <= 2 THEN '2026-01-01' ELSE "
       "date('2026-01-01', '+' || i || ' days') END, 0, 0, 0, 1, 1, 1, 't' FROM n");
  ProjectData p = load(db);
  ASSERT_EQ(p.substitution_logs.size(), 500u);
  EXPECT_EQ(p.substitution_logs.front().id, 501);
  EXPECT_EQ(p.substitution_logs.back().id, 2);
}

// The 301 rows share one created_at, so the time can't decide anything and the order has to come
// from the id. Id 301 leads, id 2 takes place 300 and id 1 is cut off.
TEST(DbLoader, AuditLogKeepsTheNewest300ByIdHighestFirst) {
  Database db = open_project();
  exec(db,
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 301) "
       "INSERT INTO audit_logs (id, created_at, action, entity_type, summary) "
       "SELECT i, '2026-01-01 00:00:00', 'a', 'e', 's' FROM n");
  ProjectData p = load(db);
  ASSERT_EQ(p.audit_logs.size(), 300u);
  EXPECT_EQ(p.audit_logs.front().id, 301);
  EXPECT_EQ(p.audit_logs.back().id, 2);
}

struct ScenarioCase {
  const char* name;
  // The case without scenarios passes a plain SELECT here, since the text is run as SQL in each
  // case.
  const char* scenarios;  // INSERT statements
  int64_t expected_active;
  // Ids in the order the loader must return them: by sort_order, then by id.
  std::vector<int64_t> expected_order;
  int active_flags;  // scenarios returned with isActive set, as stored
};

// The active scenario is the first flagged one in list order. Without a flag it is the first of
// the list, and without any scenario it is id 1. In the second case the list is 6, 4, 5: scenario
// 6 leads but has no flag, so 4 is chosen, ahead of 5, which is flagged too and has the same sort
// order.
TEST(DbLoader, ActiveScenarioAndItsSlotsOnly) {
  const ScenarioCase cases[] = {
      {"none active: the first by sort order",
       "INSERT INTO scenarios (id, name, sort_order, created_at, updated_at) VALUES (1, 'A', 2, 't', 't'), "
       "(2, 'B', 0, 't', 't'), (3, 'C', 1, 't', 't')",
       2,
       {2, 3, 1},
       0},
      {"equal sort orders come by id; two active: the first wins",
       "INSERT INTO scenarios (id, name, sort_order, created_at, updated_at, is_active) VALUES (5, 'A', 1, "
       "'t', "
       "'t', 1), (4, 'B', 1, 't', 't', 1), (6, 'C', 0, 't', 't', 0)",
       4,
       {6, 4, 5},
       2},
      {"no scenario: id 1", "SELECT 1", 1, {}, 0},
  };
  for (const ScenarioCase& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = open_project();
    exec(db, c.scenarios);
    // Slots under every id 1..6 (scenario rows may be missing: foreign keys
    // off for the fixture), three cells each, stored out of cell order.
    exec(db, "PRAGMA foreign_keys = OFF");
    // The three cells of a scenario go in as day 2, then day 0 session 1, then day 0 session 0, so
    // returning them in the order of insertion would fail the checks below.
    exec(db,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6) "
         "INSERT INTO schedule_slots (scenario_id, day, session, period) SELECT i, 2, 0, 1 FROM n "
         "UNION ALL SELECT i, 0, 1, 0 FROM n UNION ALL SELECT i, 0, 0, 4 FROM n");
    ProjectData p = load(db);
    EXPECT_EQ(p.active_scenario_id, c.expected_active);
    std::vector<int64_t> order;
    for (const Scenario& s : p.scenarios) order.push_back(s.id);
    EXPECT_EQ(order, c.expected_order);
    // Eighteen slots are stored, three for each of the ids 1 to 6. Getting three back shows that
    // the loader filters by the scenario it chose, also when that is the fallback id 1 without a
    // scenario row.
    ASSERT_EQ(p.schedule_slots.size(), 3u);
    for (const ScheduleSlot& slot : p.schedule_slots) EXPECT_EQ(slot.scenario_id, c.expected_active);
    // The cell is packed into one number as day, session, period. The first slot must be day 0,
    // session 0, period 4, which gives 4. It sorts before day 0, session 1, period 0, which gives
    // 10, because the session counts before the period.
    EXPECT_EQ(p.schedule_slots[0].day * 100 + p.schedule_slots[0].session * 10 + p.schedule_slots[0].period,
              4);
    EXPECT_EQ(p.schedule_slots[2].day, 2);
    // The stored flags are returned as they are.
    int active_count = 0;
    // In the second case both flags come back set although only scenario 4 is active. Code that
    // needs the active scenario has to read active_scenario_id and not look for a flag.
    for (const Scenario& s : p.scenarios) active_count += s.is_active;
    EXPECT_EQ(active_count, c.active_flags);
  }
}

// Names compare by their UTF-8 bytes, not by Vietnamese alphabet. "Á" starts with byte 0xC3, above
// every ASCII letter, so "Bình" comes before "Ánh". For classes the grade counts first: c4 of
// grade 6 leads, and c3 of grade 11 comes last despite its name "An". Teachers sort by first name,
// then last name: Cao, Lê and Nguyễn among those called Bình, and then Ánh.
TEST(DbLoader, ClassesAndTeachersSortByteWise) {
  Database db = open_project();
  exec(db,
       "INSERT INTO classes (code, name, grade) VALUES ('c1', 'Ánh', 10), ('c2', 'Bình', 10), ('c3', 'An', "
       "11), "
       "('c4', 'Zeta', 6);"
       "INSERT INTO teachers (code, last_name, first_name, short_name) VALUES ('t1', 'Trần', 'Ánh', 'x'), "
       "('t2', 'Lê', 'Bình', 'x'), ('t3', 'Nguyễn', 'Bình', 'x'), ('t4', 'Cao', 'Bình', 'x');");
  ProjectData p = load(db);
  std::vector<std::string> classes, teachers;
  for (const SchoolClass& c : p.classes) classes.push_back(c.code);
  for (const Teacher& t : p.teachers) teachers.push_back(t.code);
  EXPECT_EQ(classes, (std::vector<std::string>{"c4", "c2", "c1", "c3"}));
  EXPECT_EQ(teachers, (std::vector<std::string>{"t4", "t2", "t3", "t1"}));
}

TEST(DbLoader, CombinedItemsByIdAndOrphansDropped) {
  Database db = open_project();
  add_class_and_subject(db);
  // Lesson 1 gets item 7 before item 3, so the order by id differs from the order of insertion.
  // Item 9 points to lesson 42, which doesn't exist, and can only be stored with foreign keys
  // switched off.
  exec(db,
       "INSERT INTO combined_assignments (id, name) VALUES (1, 'Ghép 1'), (2, 'Ghép 2');"
       "INSERT INTO combined_assignment_items (id, combined_id, class_id, subject_id) VALUES (7, 1, 1, 1), "
       "(3, 1, 1, 1), (5, 2, 1, 1);"
       "PRAGMA foreign_keys = OFF;"
       "INSERT INTO combined_assignment_items (id, combined_id, class_id, subject_id) VALUES (9, 42, 1, 1);"
       "INSERT INTO combined_assignments (id, name) VALUES (3, 'Không mục');");
  ProjectData p = load(db);
  // The orphaned item 9 must not bring a lesson 42 into being: only the three stored lessons come
  // back.
  ASSERT_EQ(p.combined_assignments.size(), 3u);
  ASSERT_EQ(p.combined_assignments[0].items.size(), 2u);
  EXPECT_EQ(p.combined_assignments[0].items[0].id, 3);
  EXPECT_EQ(p.combined_assignments[0].items[1].id, 7);
  EXPECT_EQ(p.combined_assignments[0].items[1].combined_id, 1);
  ASSERT_EQ(p.combined_assignments[1].items.size(), 1u);
  // A lesson without items stays in the list with an empty item list.
  EXPECT_TRUE(p.combined_assignments[2].items.empty());
}

// The rows are inserted in an order that differs from the expected one, so a query without sorting
// would fail here.
TEST(DbLoader, OtherListOrders) {
  Database db = open_project();
  add_class_and_subject(db);
  exec(db,
       "INSERT INTO subjects (id, code, name, short_name) VALUES (2, 'VAN', 'Văn', 'Văn');"
       "INSERT INTO classes (id, code, name) VALUES (2, '10A2', '10A2');"
       "INSERT INTO assignments (id, class_id, subject_id) VALUES (1, 2, 1), (2, 1, 2), (3, 1, 1);"
       "INSERT INTO grades (grade_number, name) VALUES (12, 'K12'), (6, 'K6');"
       "INSERT INTO exceptions (name, day, session, period) VALUES ('b', 1, 0, 0), ('a', 0, 1, 0);"
       "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES ('teacher', 1, 0, 0, "
       "0), ('class', 2, 1, 0, 0), ('class', 2, 0, 0, 3);");
  ProjectData p = load(db);
  ASSERT_EQ(p.assignments.size(), 3u);
  // Assignments come by class, then by subject. Id 3 is class 1 with subject 1, id 2 is class 1
  // with subject 2 and id 1 is class 2, which is exactly the reverse of their ids.
  EXPECT_EQ(p.assignments[0].id, 3);
  EXPECT_EQ(p.assignments[1].id, 2);
  EXPECT_EQ(p.assignments[2].id, 1);
  EXPECT_EQ(p.grades.front().grade_number, 6);
  EXPECT_EQ(p.exceptions.front().name, "a");
  ASSERT_EQ(p.blocked_slots.size(), 3u);
  // Blocked slots sort by target type first, so "class" stands before "teacher". Within class 2,
  // day 0 with period 3 comes before day 1 with period 0.
  EXPECT_EQ(p.blocked_slots[0].period, 3);
  EXPECT_EQ(p.blocked_slots[2].target_type, "teacher");
}

// Runs of digits in a name compare as numbers, so 6A2 stands before 6A10, where a byte order would
// swap them. 6A02 and 6A2 have the same number, and the padded form goes first although its id is
// higher. The grade counts before the name, which puts 10A1 last.
TEST(DbLoader, ClassesComeInNaturalOrderWithinTheirGrade) {
  Database db = open_project();
  exec(db,
       "INSERT INTO classes (id, code, name, grade) VALUES (1, 'a', '6A10', 6), (2, 'b', '6A2', 6), "
       "(3, 'c', '6A1', 6), (4, 'd', '6A11', 6), (5, 'e', '10A1', 10), (6, 'f', '7A1', 7), (7, 'g', '6A02', "
       "6), "
       "(8, 'h', '6B1', 6), (9, 'i', '6A', 6)");
  ProjectData p = load(db);
  std::vector<std::string> names;
  for (const SchoolClass& c : p.classes) names.push_back(c.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"6A", "6A1", "6A02", "6A2", "6A10", "6A11", "6B1", "7A1", "10A1"}));
}

// When several queries would fail, the first in loading order is the one
// reported: grades before the school settings, the combined lessons' items
// before the lessons, the rest in field order.
TEST(DbLoader, MissingTableFailsTheWholeLoad) {
  struct MissingCase {
    const char* dropped;
    // The table that SQLite's message must name, which is the first failing query when several
    // tables are gone.
    const char* reported;
  };
  // The first case drops the table behind the last key of the JSON text, so even a failure that
  // late must not return a partly filled project. In the fourth case three tables are missing and
  // app_meta is reported, because it is read before the slots and the audit log.
  const MissingCase cases[] = {
      {"DROP TABLE coord_subject_exceptions", "coord_subject_exceptions"},
      {"DROP TABLE school_info; DROP TABLE grades", "grades"},
      {"DROP TABLE combined_assignments; DROP TABLE combined_assignment_items", "combined_assignment_items"},
      {"DROP TABLE audit_logs; DROP TABLE schedule_slots; DROP TABLE app_meta", "app_meta"},
      {"DROP TABLE audit_logs; DROP TABLE schedule_slots", "schedule_slots"},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.dropped);
    Database db = open_project();
    // With foreign keys on, SQLite deletes a table's rows as part of DROP TABLE and checks the
    // references to them. Switching them off lets the tables go in whatever order a case lists
    // them.
    exec(db, std::string("PRAGMA foreign_keys = OFF; ") + c.dropped);
    // Called directly, because load() would count the expected error as a test failure.
    Result<ProjectData> loaded = load_project_data(db, "x.qvt");
    ASSERT_FALSE(loaded.ok());
    // SQLite's own message is passed on without a prefix.
    EXPECT_EQ(loaded.error(), std::string("no such table: ") + c.reported);
  }
}

TEST(DbLoader, JsonTextHasTheThirtyOneKeysInOrder) {
  Database db = open_project();
  ProjectData p = load(db);
  const std::string text = project_data_json_text(p);
  const char* keys[] = {"filePath",
                        "hasPassword",
                        "notebook",
                        "schoolInfo",
                        "grades",
                        "locations",
                        "roomGroups",
                        "rooms",
                        "classGroups",
                        "classes",
                        "teacherGroups",
                        "teachers",
                        "subjectGroups",
                        "subjects",
                        "assignments",
                        "combinedAssignments",
                        "exceptions",
                        "blockedSlots",
                        "teacherConstraints",
                        "subjectConstraints",
                        "subjectGroupConstraints",
                        "concurrentLimits",
                        "scenarios",
                        "activeScenarioId",
                        "scheduleSlots",
                        "gdptStudents",
                        "gdptRunningClasses",
                        "substitutionLogs",
                        "auditLogs",
                        "coordTeacherBusy",
                        "coordSubjectExceptions"};
  size_t at = 0;
  for (const char* key : keys) {
    // Each search starts where the previous key was found, so a key that moved ahead of its
    // predecessor isn't found. The quotes and the colon are part of the search text, so "rooms"
    // can't match inside another key or a plain value.
    const size_t found = text.find(std::string("\"") + key + "\":", at);
    ASSERT_NE(found, std::string::npos) << key;
    at = found;
  }
}

}  // namespace
}  // namespace kestrova::db
