// Tests of the school-year rollover: the grade-number rule, the end state
// on a small school, the rollback of a failure halfway and the refusal when
// the safety backup fails.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_test_util.hpp"
#include "kestrova/db/rollover_store.hpp"

namespace kestrova::db {
namespace {

using testing::exec;
using testing::one;
using testing::open_project;
using testing::rows;

// The number is replaced only where its digits stand alone: a digit right before or after blocks
// the match, so "110A" and "19A" stay as they are, while letters, dots, dashes and the ends of the
// text do not. A single replacement is made, at the first match: "10A10" gives "11A10", and in
// "110A 10B" the search passes 110 and changes the later 10.
TEST(DbRolloverStore, GradeNumberRule) {
  struct Case {
    std::string text;
    uint8_t from;
    uint8_t to;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"10A1", 10, 11, "11A1"},
      {"A10", 10, 11, "A11"},
      {"10A10", 10, 11, "11A10"},
      {"10.5", 10, 11, "11.5"},
      {"110A", 10, 11, "110A"},
      {"A100", 10, 11, "A100"},
      {"9A", 9, 10, "10A"},
      {"K9-2", 9, 10, "K10-2"},
      {"19A", 9, 10, "19A"},
      {"Lớp 6A", 6, 7, "Lớp 7A"},
      {"1", 1, 2, "2"},
      {"", 1, 2, ""},
      {"1", 10, 11, "1"},
      {"110A 10B", 10, 11, "110A 11B"},
      {"Khối 10", 1, 2, "Khối 10"},
  };
  // The cast prints the grade as a number; a uint8_t is streamed as a character, which for 9 or 10
  // would be a tab or a line break.
  for (const Case& c : cases)
    EXPECT_EQ(replace_grade_number(c.text, c.from, c.to), c.expected) << c.text << " " << int(c.from);
}

// Classes 10A1 (1), 11A2 (2), 12A1 (3) and 13X (4); scenario 1 open,
// scenario 2 locked as history, both with lessons of every class; combined
// lessons of class 1 (1), of class 3 only (2) and without items (3);
// running classes of grades 10 and 12; target rows of classes 1 and 3 and
// of no class.
Database small_school() {
  // The slot insert joins scenarios and assignments without a condition, so it stores 2 x 4 = 8
  // lessons, with the assignment id as period. Id 3 is both a class and the target of a teacher
  // row in blocked_slots, so a clean-up that ignores the target type would show up by deleting the
  // teacher row. Class 4 has a grade with no row in grades.
  Database db = open_project();
  exec(
      db,
      "INSERT INTO school_info (id, school_year, semester, timetable_number, name) VALUES (1, '2026-2027', "
      "'Học kỳ 2', '7', 'THPT A');"
      "INSERT INTO grades (grade_number, name) VALUES (10, 'Khối 10'), (11, 'Khối 11'), (12, 'Khối 12');"
      "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'T', 'An', 'An');"
      "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'T', 'Toán', 'T');"
      "INSERT INTO classes (id, code, name, grade) VALUES (1, '10A1', '10A1', 10), (2, '11A2', 'Lớp 11A2', "
      "11), "
      "(3, '12A1', '12A1', 12), (4, '13X', '13X', 13);"
      "INSERT INTO assignments (id, class_id, subject_id, teacher_id) VALUES (1, 1, 1, 1), (2, 2, 1, 1), (3, "
      "3, "
      "1, 1), (4, 4, 1, 1);"
      "INSERT INTO combined_assignments (id, name) VALUES (1, 'G1'), (2, 'G3'), (3, 'Rỗng');"
      "INSERT INTO combined_assignment_items (combined_id, class_id, subject_id) VALUES (1, 1, 1), (2, 3, 1);"
      "INSERT INTO scenarios (id, name, created_at, updated_at, is_active, placement_rate, quality_score, "
      "is_valid, is_locked_history) VALUES (1, 'Mở', 'a', 'a', 1, 100.0, 90.0, 1, 0), (2, 'Khóa', 'a', 'a', "
      "0, "
      "99.0, 80.0, 0, 1);"
      "INSERT INTO schedule_slots (scenario_id, assignment_id, day, session, period) SELECT s.id, a.id, 0, "
      "0, "
      "a.id FROM scenarios s, assignments a;"
      "INSERT INTO gdpt_students (code, full_name, class_id) VALUES ('HS1', 'A', 1), ('HS3', 'C', 3);"
      "INSERT INTO gdpt_running_classes (code, name, grade, block_code, subject_id) VALUES ('LC1', 'LC1', "
      "10, "
      "'K10-LC-A', 1), ('LC3', 'LC3', 12, 'K12-LC-A', 1);"
      "INSERT INTO exceptions (name, target_type, target_id, day, session, period) VALUES ('a', 'class', 1, "
      "0, "
      "0, 0), ('b', 'class', 3, 0, 0, 0), ('c', 'class', NULL, 0, 0, 0), ('d', 'school', NULL, 0, 0, 0);"
      "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES ('class', 1, 0, 0, "
      "0), "
      "('class', 3, 0, 0, 0), ('teacher', 3, 0, 0, 0);"
      "INSERT INTO concurrent_limits (target_type, target_id) VALUES ('class', 1), ('class', 3), ('class', "
      "NULL);");
  return db;
}

// A default Status counts as success, so the rollover goes on. Tests that count calls or need a
// failure pass their own lambda.
const SafetyBackup kBackupOk = [] { return Status(); };

// Promotion cannot keep a locked scenario as it was, so the tests of what
// promotion does run on the school with its history unlocked.
Database small_school_unlocked() {
  Database db = small_school();
  exec(db, "UPDATE scenarios SET is_locked_history = 0");
  return db;
}

// With highest grade 12, the classes of grades 10 and 11 move up and those of grades 12 and 13
// leave, which gives the two counts of 2 in the summary.
TEST(DbRolloverStore, PromotesGraduatesAndClearsTheOpenTimetables) {
  Database db = small_school_unlocked();
  RolloverRequest request{"2027-2028", "Học kỳ 1", true, 12, true};
  Result<std::string> summary = rollover_school_year(db, request, kBackupOk);
  ASSERT_TRUE(summary.ok()) << summary.error();
  EXPECT_EQ(*summary, "Chuyển sang 2027-2028 - Học kỳ 1 (lên lớp 2, ra trường 2, xóa TKB chưa khóa: true).");

  // Each query is paired with its rows, columns joined by "|". Easily missed results: a class
  // target of NULL is removed from exceptions (c) but kept in concurrent_limits; combined lesson
  // 3, which had no items, goes together with lesson 2; running class LC1 moves to grade 11 yet
  // keeps block code K10-LC-A; the timetable number goes from 7 to 1.
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"SELECT school_year, semester, timetable_number, name FROM school_info",
       {"2027-2028|Học kỳ 1|1|THPT A"}},
      {"SELECT id, code, name, grade FROM classes ORDER BY id", {"1|11A1|11A1|11", "2|12A2|Lớp 12A2|12"}},
      {"SELECT grade_number FROM grades ORDER BY 1", {"10", "11", "12"}},
      {"SELECT id FROM assignments ORDER BY id", {"1", "2"}},
      {"SELECT id FROM combined_assignments ORDER BY id", {"1"}},
      {"SELECT code FROM gdpt_students", {"HS1"}},
      {"SELECT code, grade, block_code FROM gdpt_running_classes", {"LC1|11|K10-LC-A"}},
      {"SELECT name FROM exceptions ORDER BY name", {"a", "d"}},
      {"SELECT target_type || target_id FROM blocked_slots ORDER BY 1", {"class1", "teacher3"}},
      {"SELECT COALESCE(target_id, 'NULL') FROM concurrent_limits ORDER BY 1", {"1", "NULL"}},
      {"SELECT scenario_id, COUNT(*) FROM schedule_slots GROUP BY scenario_id", {}},
      {"SELECT id, placement_rate, quality_score, is_valid FROM scenarios ORDER BY id",
       {"1|0.0|0.0|0", "2|0.0|0.0|0"}},
      {"SELECT action, entity_type, summary FROM audit_logs",
       {"rollover|project|Chuyển sang 2027-2028 - Học kỳ 1 (lên lớp 2, ra trường 2, xóa TKB chưa khóa: "
        "true)."}},
  };
  for (const auto& [sql, want] : expected) EXPECT_EQ(rows(db, sql), want) << sql;
}

// Graduation removes lessons even with clearing off: at highest grade 0 all four classes leave and
// both scenarios fall to 0 slots. At highest grade 11 class 1 moves up, while classes 2, 3 and 4
// are at or above the limit and leave, so one lesson per scenario remains. Clearing without
// promotion empties scenario 1 and passes over the locked scenario 2.
TEST(DbRolloverStore, SwitchesChooseWhatChanges) {
  struct Case {
    std::string name;
    RolloverRequest request;
    std::string classes;  // id:grade
    std::string slots;    // slot count of scenario 1 and 2
    std::string summary_tail;
  };
  const std::vector<Case> cases = {
      {"nothing but the year",
       {"2027-2028", "HK1", false, 12, false},
       "1:10 2:11 3:12 4:13",
       "4 4",
       "(lên lớp 0, ra trường 0, xóa TKB chưa khóa: false)."},
      {"clear only",
       {"2027-2028", "HK1", false, 12, true},
       "1:10 2:11 3:12 4:13",
       "0 4",
       "(lên lớp 0, ra trường 0, xóa TKB chưa khóa: true)."},
      {"highest grade 0 graduates all",
       {"2027-2028", "HK1", true, 0, false},
       "",
       "0 0",
       "(lên lớp 0, ra trường 4, xóa TKB chưa khóa: false)."},
      {"primary school",
       {"2027-2028", "HK1", true, 11, false},
       "1:11",
       "1 1",
       "(lên lớp 1, ra trường 3, xóa TKB chưa khóa: false)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A promoting request is refused while a scenario is locked, so those cases need the unlocked
    // school. The others keep the lock, which the expected "0 4" depends on.
    Database db = c.request.promote_classes ? small_school_unlocked() : small_school();
    Result<std::string> summary = rollover_school_year(db, c.request, kBackupOk);
    ASSERT_TRUE(summary.ok()) << summary.error();
    // The tail starts at the first opening bracket, so the year and semester of a case must not
    // contain one.
    EXPECT_EQ(summary->substr(summary->find('(')), c.summary_tail);
    // group_concat over no rows gives NULL; COALESCE turns it into the empty text expected when
    // all classes graduate. The inner ORDER BY feeds the rows in id order.
    EXPECT_EQ(one(db,
                  "SELECT COALESCE(group_concat(id || ':' || grade, ' '), '') FROM (SELECT * FROM classes "
                  "ORDER BY id)"),
              c.classes);
    EXPECT_EQ(one(db,
                  "SELECT (SELECT COUNT(*) FROM schedule_slots WHERE scenario_id = 1) || ' ' || (SELECT "
                  "COUNT(*) FROM schedule_slots WHERE scenario_id = 2)"),
              c.slots);
  }
}

// Everything the rollover may touch, as text.
std::vector<std::string> whole_state(Database& db) {
  // Sorting by the first column makes two readings of unchanged data equal. A table the rollover
  // newly writes to must be added to this list, or a leftover change there goes unseen. Because
  // audit_logs is included, a failed run may not leave a log entry either.
  std::vector<std::string> out;
  for (const char* table :
       {"school_info", "classes", "assignments", "combined_assignments", "combined_assignment_items",
        "scenarios", "schedule_slots", "gdpt_students", "gdpt_running_classes", "exceptions", "blocked_slots",
        "concurrent_limits", "substitution_logs", "audit_logs"}) {
    out.push_back(std::string("== ") + table);
    for (const std::string& row : rows(db, std::string("SELECT * FROM ") + table + " ORDER BY 1"))
      out.push_back(row);
  }
  return out;
}

// RAISE(ABORT) undoes the statement that fired the trigger but keeps earlier statements and leaves
// the transaction open. The state comparison therefore holds only if the rollover itself rolls
// back the work done before the failure.
TEST(DbRolloverStore, AFailureHalfwayLeavesTheProjectAsItWas) {
  struct Case {
    std::string name;
    std::string trigger;  // makes one statement of the rollover fail
  };
  const std::vector<Case> cases = {
      {"while promoting the second class",
       "CREATE TRIGGER fail_here BEFORE UPDATE ON classes WHEN OLD.id = 2 BEGIN SELECT RAISE(ABORT, 'hỏng "
       "giữa "
       "chừng'); END;"},
      {"while moving the running classes",
       "CREATE TRIGGER fail_here BEFORE UPDATE ON gdpt_running_classes BEGIN SELECT RAISE(ABORT, 'hỏng giữa "
       "chừng'); END;"},
      {"while clearing the timetables",
       "CREATE TRIGGER fail_here BEFORE UPDATE ON scenarios BEGIN SELECT RAISE(ABORT, 'hỏng giữa chừng'); "
       "END;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = small_school_unlocked();
    exec(db, c.trigger);
    const std::vector<std::string> before = whole_state(db);
    Result<std::string> summary =
        rollover_school_year(db, {"2027-2028", "Học kỳ 1", true, 12, true}, kBackupOk);
    ASSERT_FALSE(summary.ok());
    EXPECT_EQ(summary.error(), "hỏng giữa chừng");
    EXPECT_EQ(whole_state(db), before);
    // The connection sees its own uncommitted rows, so the comparison above cannot reveal a
    // transaction left open; SQLite would refuse the next BEGIN inside it.
    EXPECT_FALSE(db.in_transaction());
  }
}

// The backup comes before the first change, so its failure leaves the data as it was. The counter
// shows a single attempt without a retry.
TEST(DbRolloverStore, NoRolloverWithoutASafetyBackup) {
  Database db = small_school_unlocked();
  const std::vector<std::string> before = whole_state(db);
  int calls = 0;
  Result<std::string> refused = rollover_school_year(db, {"2027-2028", "Học kỳ 1", true, 12, true}, [&] {
    ++calls;
    return Status(fail("đĩa đầy"));
  });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Không thể tạo bản sao lưu an toàn trước khi chuyển năm học: đĩa đầy");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(whole_state(db), before);

  // A missing backup function is a refusal, not leave to go on without a copy. The database can be
  // reused because the first refusal changed nothing.
  Result<std::string> without = rollover_school_year(db, {"2027-2028", "Học kỳ 1", true, 12, true}, nullptr);
  ASSERT_FALSE(without.ok());
  EXPECT_EQ(whole_state(db), before);
}

// A school in no year: a blank new year is refused before the backup is
// asked for, and nothing changes.
TEST(DbRolloverStore, ABlankSchoolYearIsRefusedBeforeTheBackup) {
  Database db = small_school_unlocked();
  const std::vector<std::string> before = whole_state(db);
  // The third year is a non-breaking space and a tab. The former lies outside ASCII, so trimming
  // ASCII blanks alone would take this year as filled in.
  for (const char* year : {"", "   ", "\u00a0\t"}) {
    SCOPED_TRACE(year);
    int calls = 0;
    Result<std::string> refused = rollover_school_year(db, {year, "Học kỳ 1", true, 12, true}, [&] {
      ++calls;
      return Status();
    });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Không thể chuyển năm học: năm học mới không được để trống.");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(whole_state(db), before);
  }
}

// What a scenario shows: its lessons with their classes' names and grades,
// its figures, and the substitution log of the school.
std::vector<std::string> scenario_reading(Database& db, int scenario) {
  // The inner joins run from slot to assignment to class, so a deleted class makes its lessons
  // vanish from the reading and a renamed or promoted one alters them, even when the scenario's
  // own row is untouched.
  const std::string id = std::to_string(scenario);
  std::vector<std::string> out = rows(
      db,
      "SELECT s.day, s.session, s.period, c.name, c.code, c.grade FROM schedule_slots s JOIN assignments a "
      "ON a.id = s.assignment_id JOIN classes c ON c.id = a.class_id WHERE s.scenario_id = " +
          id + " ORDER BY s.id");
  for (const std::string& row :
       rows(db,
            "SELECT placement_rate, quality_score, is_valid, is_locked_history FROM scenarios WHERE id = " +
                id))
    out.push_back(row);
  // No scenario filter here: the log rows are the same in the reading of any scenario.
  for (const std::string& row : rows(db, "SELECT * FROM substitution_logs ORDER BY id")) out.push_back(row);
  return out;
}

// With a locked scenario the promotion switch alone decides: clearing and the highest grade make
// no difference to the refusal. Clearing is accepted because it leaves locked scenarios alone.
TEST(DbRolloverStore, ALockedScenarioReadsAsBeforeOrTheRolloverIsRefused) {
  struct Case {
    std::string name;
    RolloverRequest request;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"promotion and clearing", {"2027-2028", "Học kỳ 1", true, 12, true}, true},
      {"promotion only", {"2027-2028", "Học kỳ 1", true, 12, false}, true},
      {"every class graduates", {"2027-2028", "Học kỳ 1", true, 0, false}, true},
      {"clearing only", {"2027-2028", "Học kỳ 1", false, 12, true}, false},
      {"the year only", {"2027-2028", "Học kỳ 1", false, 12, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = small_school();
    // At highest grade 12 one entry belongs to a class that would leave (3) and one to a class
    // that would move up (2).
    exec(
        db,
        "INSERT INTO substitution_logs (date, day, session, period, class_id, subject_id, absent_teacher_id, "
        "created_at) VALUES ('2027-05-01', 0, 0, 1, 3, 1, 1, 'a'), ('2027-05-02', 1, 0, 2, 2, 1, 1, 'a');");
    const std::vector<std::string> history = scenario_reading(db, 2);
    const std::vector<std::string> before = whole_state(db);
    int backups = 0;
    Result<std::string> summary = rollover_school_year(db, c.request, [&] {
      ++backups;
      return Status();
    });
    EXPECT_EQ(scenario_reading(db, 2), history);
    if (!c.refused) {
      ASSERT_TRUE(summary.ok()) << summary.error();
      // An accepted run does change other tables, so the whole-state comparison below is for
      // refusals.
      continue;
    }
    ASSERT_FALSE(summary.ok());
    EXPECT_EQ(summary.error(),
              "Không thể chuyển năm học có lên lớp: phương án “Khóa” đã khóa làm lịch sử. Lên lớp đổi tên "
              "các lớp, xóa tiết và nhật ký dạy thay của lớp ra trường, nên lịch sử đó không còn giữ nguyên "
              "được. Hãy chuyển năm học không lên lớp, hoặc sao lưu rồi mở khóa phương án trước.");
    EXPECT_EQ(whole_state(db), before);
    EXPECT_EQ(backups, 0);
  }
}

// Scenario 3 has the higher id but sort order -1 and is expected first, so the names do not follow
// the ids. Two locked scenarios also turn the message into its plural form.
TEST(DbRolloverStore, EveryLockedScenarioIsNamed) {
  Database db = small_school();
  exec(db,
       "INSERT INTO scenarios (id, name, created_at, updated_at, sort_order, is_locked_history) VALUES (3, "
       "'Năm 2025', 'a', 'a', -1, 1)");
  Result<std::string> refused =
      rollover_school_year(db, {"2027-2028", "Học kỳ 1", true, 12, true}, kBackupOk);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().starts_with(
      "Không thể chuyển năm học có lên lớp: các phương án “Năm 2025”, “Khóa” đã khóa làm lịch sử."))
      << refused.error();
}

}  // namespace
}  // namespace kestrova::db
