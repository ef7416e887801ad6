// Tests of stored timetables and scenarios: slot replacement with its
// figures and the validity threshold, the history lock, snapshots and
// their limit, activation with and without restoring constraints.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "db_test_util.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/db/scenario_store.hpp"

namespace kestrova::db {
namespace {

using testing::exec;
using testing::one;
using testing::open_project;
using testing::rows;

// One class, subject and teacher with one assignment (id 1), and scenario
// 1 (active) and 2, both holding a slot.
Database timetable_project() {
  // Parents go in before the rows that refer to them, so the foreign keys hold. The stored figures
  // (50.0, 40.0, 0) and the timestamp 'a' are recognisable values: a test sees that a scenario row
  // was rewritten when they change and that it was left alone when they stay. Teacher 2 has no
  // assignment, so a test can delete that teacher without touching the timetable.
  Database db = open_project();
  exec(
      db,
      "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'T', 'An', 'An'), (2, 'U', 'Ba', "
      "'Ba');"
      "INSERT INTO classes (id, code, name) VALUES (1, '10A', '10A');"
      "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'T', 'Toán', 'T');"
      "INSERT INTO rooms (id, code, name) VALUES (1, 'P1', 'P1');"
      "INSERT INTO assignments (id, class_id, subject_id, teacher_id, periods_per_week) VALUES (1, 1, 1, 1, "
      "4);"
      "INSERT INTO scenarios (id, name, created_at, updated_at, is_active, placement_rate, quality_score, "
      "is_valid) VALUES (1, 'Chính', 'a', 'a', 1, 50.0, 40.0, 0), (2, 'Phụ', 'a', 'a', 0, 100.0, 90.0, 1);"
      "INSERT INTO schedule_slots (scenario_id, assignment_id, day, session, period) VALUES (1, 1, 0, 0, 0), "
      "(2, 1, 4, 0, 0);");
  return db;
}

// Builds a lesson of assignment 1 in room 1 with the optional fields filled, so a round trip
// through the store has something to show in each of them. The session keeps the struct's default.
ScheduleSlot slot(uint8_t day, uint8_t period, int64_t foreign_scenario = 0) {
  ScheduleSlot s;
  // The id and the scenario id are ones the store must not keep: it writes rows under the scenario
  // it was asked to replace and with ids of their own.
  s.id = 99;
  s.scenario_id = foreign_scenario;
  s.assignment_id = 1;
  s.day = day;
  s.period = period;
  s.room_id = 1;
  s.is_locked = true;
  s.color_tag = "#ff0";
  return s;
}

// The store works out the rate and validity from the lessons it stores
// (assignment 1 asks 4 periods); the quality score is the caller's.
TEST(DbScenarioStore, ReplaceSlotsWorksOutItsFigures) {
  struct Case {
    std::string name;
    std::vector<ScheduleSlot> slots;
    std::optional<double> score;
    std::string figures;  // placement_rate | quality_score | is_valid
  };
  // The rate is placed periods over the 4 asked: 2 lessons give 50.0, 4 give 100.0. With 5 the
  // rate stops at 100.0, but the timetable is no longer valid, because the count has to match
  // exactly. Without a score the fixture's 40.0 remains. The first case also carries a slot that
  // names scenario 2.
  const std::vector<Case> cases = {
      {"half placed", {slot(1, 2, 2), slot(3, 4)}, 80.0, "50.0|80.0|0"},
      {"complete", {slot(0, 0), slot(1, 0), slot(2, 0), slot(3, 0)}, 95.5, "100.0|95.5|1"},
      {"no score keeps the stored one",
       {slot(0, 0), slot(1, 0), slot(2, 0), slot(3, 0)},
       std::nullopt,
       "100.0|40.0|1"},
      {"a period too many",
       {slot(0, 0), slot(1, 0), slot(2, 0), slot(3, 0), slot(4, 0)},
       95.5,
       "100.0|95.5|0"},
      {"nothing", {}, std::nullopt, "0.0|40.0|0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh database; otherwise the score kept by the case without one
    // would be that of the case before it.
    Database db = timetable_project();
    ASSERT_TRUE(save_schedule_slots(db, 1, c.slots, c.score).ok());
    EXPECT_EQ(one(db, "SELECT placement_rate, quality_score, is_valid FROM scenarios WHERE id = 1"),
              c.figures);
    EXPECT_NE(one(db, "SELECT updated_at FROM scenarios WHERE id = 1"), "a");
  }
  // The same replacement again, now looking at the rows. The slot that claims scenario 2 ends up
  // under scenario 1, scenario 1's old lesson on day 0 is gone, and scenario 2 still has its
  // single lesson on day 4.
  Database db = timetable_project();
  ASSERT_TRUE(save_schedule_slots(db, 1, {slot(1, 2, 2), slot(3, 4)}, 80.0).ok());
  EXPECT_EQ(rows(db,
                 "SELECT scenario_id, assignment_id, day, period, room_id, is_locked, color_tag FROM "
                 "schedule_slots ORDER BY scenario_id, day"),
            (std::vector<std::string>{"1|1|1|2|1|1|#ff0", "1|1|3|4|1|1|#ff0", "2|1|4|0|NULL|0|NULL"}));
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM schedule_slots WHERE id = 99"), "0");
}

// A complete timetable is valid only when no stored lesson breaks a hard
// rule: a clash or a lesson the solver's hard test refuses keeps it from
// being called valid.
TEST(DbScenarioStore, ACompleteTimetableThatBreaksAHardRuleIsNotValid) {
  struct Case {
    std::string name;
    // SQL run after the fixture and before the save, so that the rule it sets up is already stored
    // when validity is worked out.
    std::string setup;
    std::vector<ScheduleSlot> slots;
    std::string valid;
  };
  // Every case places exactly the 4 periods asked, so the count alone would make it valid and only
  // the hard rule decides. The blocked cell is day 2, period 0, which slot(2, 0) hits; the spread
  // case uses periods 0 and 2 of day 0; the clash puts two lessons in the same cell.
  const std::vector<Case> cases = {
      {"sound", "", {slot(0, 0), slot(1, 0), slot(2, 0), slot(3, 0)}, "1"},
      {"a blocked cell",
       "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES "
       "('teacher', 1, 2, 0, 0);",
       {slot(0, 0), slot(1, 0), slot(2, 0), slot(3, 0)},
       "0"},
      {"a session the class does not attend",
       "UPDATE classes SET session_mode = 'afternoon';",
       {slot(0, 0), slot(1, 0), slot(2, 0), slot(3, 0)},
       "0"},
      {"two periods in a session over the one-per-session spread",
       "",
       {slot(0, 0), slot(0, 2), slot(2, 0), slot(3, 0)},
       "0"},
      {"a clash", "", {slot(0, 0), slot(0, 0), slot(2, 0), slot(3, 0)}, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = timetable_project();
    if (!c.setup.empty()) exec(db, c.setup.c_str());
    ASSERT_TRUE(save_schedule_slots(db, 1, c.slots, 90.0).ok());
    EXPECT_EQ(one(db, "SELECT is_valid FROM scenarios WHERE id = 1"), c.valid);
  }
}

TEST(DbScenarioStore, AnEmptyListEmptiesTheScenario) {
  Database db = timetable_project();
  // An empty list is a real replacement, not a request to do nothing: the old lesson goes and the
  // timestamp changes.
  ASSERT_TRUE(save_schedule_slots(db, 1, {}, std::nullopt).ok());
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM schedule_slots WHERE scenario_id = 1"), "0");
  EXPECT_NE(one(db, "SELECT updated_at FROM scenarios WHERE id = 1"), "a");
}

TEST(DbScenarioStore, AFailingSlotKeepsThePreviousTimetable) {
  Database db = timetable_project();
  // Assignment 42 does not exist. The good slot stands before the broken one in the list, so a
  // save that kept the rows written up to the failure would show up as day 1.
  ScheduleSlot broken = slot(2, 2);
  broken.assignment_id = 42;
  Status status = save_schedule_slots(db, 1, {slot(1, 1), broken}, 100.0);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(),
            "Không có phân công giảng dạy #42 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
  // Day 0 is the fixture's lesson, and 50.0 with 'a' shows that the scenario's figures and
  // timestamp were not touched either: slots and figures change together or not at all.
  EXPECT_EQ(rows(db, "SELECT day FROM schedule_slots WHERE scenario_id = 1"), std::vector<std::string>{"0"});
  EXPECT_EQ(one(db, "SELECT placement_rate, updated_at FROM scenarios WHERE id = 1"), "50.0|a");
}

// A lesson of neither an assignment nor a combined lesson is refused before
// anything is replaced.
TEST(DbScenarioStore, WhatIsNotATimetableIsRefusedWhole) {
  // Without its assignment the slot has no owner left, as the helper sets no combined lesson. The
  // error gives the position in the list counted from 1, so this second element is reported as
  // lesson 2.
  ScheduleSlot nobody = slot(2, 2);
  nobody.assignment_id.reset();
  Database db = timetable_project();
  Status status = save_schedule_slots(db, 1, {slot(1, 1), nobody}, 90.0);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(),
            "Tiết thứ 2 của thời khóa biểu không thuộc phân công hay tiết ghép nào, nên thời khóa biểu không "
            "được lưu.");
  EXPECT_EQ(rows(db, "SELECT day FROM schedule_slots WHERE scenario_id = 1"), std::vector<std::string>{"0"});
  EXPECT_EQ(one(db, "SELECT placement_rate, updated_at FROM scenarios WHERE id = 1"), "50.0|a");
}

TEST(DbScenarioStore, AHistoryLockedTimetableIsNeverReplaced) {
  Database db = timetable_project();
  // Scenario 2 is the inactive one, so the refusal comes from the history lock and not from being
  // active. The empty list would otherwise remove its lesson and bring its rate down from 100.0,
  // which the last check would notice.
  exec(db, "UPDATE scenarios SET is_locked_history = 1 WHERE id = 2");
  Status status = save_schedule_slots(db, 2, {}, 0.0);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(),
            "Phương án 'Phụ' đang được khóa lịch sử áp dụng, không thể thay đổi thời khóa biểu.");
  EXPECT_EQ(one(db,
                "SELECT COUNT(*), (SELECT placement_rate FROM scenarios WHERE id = 2) FROM schedule_slots "
                "WHERE scenario_id = 2"),
            "1|100.0");
}

TEST(DbScenarioStore, LoadScenarioSlotsReadsOneScenarioInCellOrder) {
  Database db = timetable_project();
  // Period 3 is inserted before period 1, so insertion order differs from cell order and the
  // result must really be sorted. Scenario 2's lesson must not be counted among the three.
  exec(
      db,
      "INSERT INTO schedule_slots (scenario_id, assignment_id, day, session, period) VALUES (1, 1, 0, 0, 3), "
      "(1, 1, 0, 0, 1)");
  Result<std::vector<ScheduleSlot>> slots = load_scenario_slots(db, 1);
  ASSERT_TRUE(slots.ok()) << slots.error();
  ASSERT_EQ(slots->size(), 3u);
  EXPECT_EQ((*slots)[0].period, 0);
  EXPECT_EQ((*slots)[1].period, 1);
  EXPECT_EQ((*slots)[2].period, 3);
  // An unknown scenario id gives an empty list and no error, so a caller cannot tell it from a
  // scenario without lessons.
  Result<std::vector<ScheduleSlot>> none = load_scenario_slots(db, 77);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
}

// Uses EXPECT and not ASSERT because gtest's ASSERT macros return without a value and so need a
// void function. If loading fails, the test is marked failed and goes on with an empty project.
ProjectData loaded(Database& db) {
  Result<ProjectData> project = load_project_data(db, "");
  EXPECT_TRUE(project.ok()) << project.error();
  return project.ok() ? std::move(project).value() : ProjectData{};
}

TEST(DbScenarioStore, SnapshotCopiesTheActiveTimetableFiguresAndConstraints) {
  Database db = timetable_project();
  exec(db,
       "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES ('teacher', 1, 2, 0, "
       "1);"
       "INSERT INTO teacher_constraints (teacher_id, max_days_per_week) VALUES (1, 4);");
  Result<int64_t> id = save_scenario_snapshot(db, loaded(db), "Bản sao", "mô tả");
  ASSERT_TRUE(id.ok()) << id.error();
  EXPECT_EQ(*id, 3);
  // The quality score 40.0 is taken over from the active scenario, while the rate is worked out
  // anew and differs from the stored 50.0. The copy is not active, and its sort order 2 is the
  // number of scenarios that existed before it. The final 1 is the result of comparing the two
  // timestamps.
  EXPECT_EQ(one(db,
                "SELECT name, description, sort_order, is_active, placement_rate, quality_score, is_valid, "
                "created_at = updated_at FROM scenarios WHERE id = 3"),
            "Bản sao|mô tả|2|0|25.0|40.0|0|1");  // its rate: 1 of 4 periods
  // Day 0 is the active scenario's lesson; a copy of scenario 2 would show day 4.
  EXPECT_EQ(rows(db, "SELECT day FROM schedule_slots WHERE scenario_id = 3"), std::vector<std::string>{"0"});
  const std::string snapshot = one(db, "SELECT constraints_snapshot_json FROM scenarios WHERE id = 3");
  // rfind with position 0 can match only at the start, so this is a prefix test. It pins the first
  // key and the first fields of the record, leaving the rest of the text free.
  EXPECT_EQ(snapshot.rfind("{\"blockedSlots\":[{\"id\":1,\"targetType\":\"teacher\"", 0), 0u) << snapshot;
  EXPECT_NE(snapshot.find("\"teacherConstraints\":[{\"teacherId\":1,\"maxDaysPerWeek\":4"),
            std::string::npos);
}

TEST(DbScenarioStore, SnapshotLimitAndFigures) {
  struct Case {
    // Total number of scenarios before the snapshot, including the fixture's two.
    int existing;
    int64_t active_id;  // activeScenarioId of the record
    std::string expected;
  };
  // With 19 scenarios the snapshot becomes the 20th and is allowed; with 20 it is refused. Id 555
  // names no stored scenario, yet the copy still gets its lesson and the rate 25.0.
  const std::vector<Case> cases = {
      // The copy's rate is its timetable's: 1 of 4 periods.
      {19, 1, "sort 19|25.0"},
      {20, 1, "Đã đạt giới hạn tối đa 20 phương án TKB. Vui lòng xóa bớt phương án cũ."},
      {2, 555, "sort 2|25.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing);
    Database db = timetable_project();
    // Starts at 3 because the fixture already holds two scenarios; for 2 the loop adds none.
    for (int i = 3; i <= c.existing; ++i)
      exec(db, "INSERT INTO scenarios (name, created_at, updated_at) VALUES ('x', 'a', 'a')");
    ProjectData project = loaded(db);
    project.active_scenario_id = c.active_id;
    Result<int64_t> id = save_scenario_snapshot(db, project, "Mới", "");
    if (!id.ok()) {
      EXPECT_EQ(id.error(), c.expected);
      EXPECT_EQ(one(db, "SELECT COUNT(*) FROM scenarios"), std::to_string(c.existing));
      continue;
    }
    EXPECT_EQ(one(db, "SELECT 'sort ' || sort_order || '|' || placement_rate FROM scenarios WHERE id = " +
                          std::to_string(*id)),
              c.expected);
  }
}

TEST(DbScenarioStore, ActivationRestoresTheSnapshotSkippingDeletedEntities) {
  Database db = timetable_project();
  // The constraints get high ids (40, 30, 20, 10), so that rows written again by the restore,
  // which take new ids, can be told from the originals.
  exec(db,
       "INSERT INTO subject_groups (id, name) VALUES (1, 'KHTN');"
       "INSERT INTO blocked_slots (id, target_type, target_id, day, session, period) VALUES (40, 'teacher', "
       "1, 2, 0, "
       "1);"
       "INSERT INTO teacher_constraints (teacher_id, max_days_per_week) VALUES (1, 4), (2, 3);"
       "INSERT INTO subject_constraints (id, subject_id) VALUES (30, 1);"
       "INSERT INTO subject_group_constraints (id, subject_group_id) VALUES (20, 1);"
       "INSERT INTO concurrent_limits (id, target_type) VALUES (10, 'subject');");
  // Taken while teacher 2 still exists, so the snapshot includes that teacher's constraint. The
  // restore later meets a reference it cannot satisfy.
  Result<int64_t> id = save_scenario_snapshot(db, loaded(db), "Bản sao", "");
  ASSERT_TRUE(id.ok()) << id.error();
  // Change the constraints and delete teacher 2 (and with it its row).
  exec(db,
       "DELETE FROM teachers WHERE id = 2;"
       "DELETE FROM blocked_slots; DELETE FROM subject_constraints;"
       "INSERT INTO concurrent_limits (target_type) VALUES ('room');");
  exec(db, "INSERT INTO teachers (id, code, first_name, short_name) VALUES (2, 'U', 'Ba', 'Ba')");
  // Teacher 2 must be absent again at activation; if it were present, its constraint would be
  // restored and nothing would be skipped.
  exec(db, "DELETE FROM teachers WHERE id = 2");

  // Restoring replaces the constraint tables and does not merge into them: the 'room' limit added
  // after the snapshot disappears, and the subject group row, which nobody deleted, comes back
  // under a new id.
  ASSERT_TRUE(activate_scenario(db, *id, true).ok());
  EXPECT_EQ(one(db, "SELECT group_concat(id || ':' || is_active) FROM scenarios"), "1:0,2:0,3:1");
  EXPECT_EQ(rows(db, "SELECT target_type, target_id, day, id != 40 FROM blocked_slots"),
            std::vector<std::string>{"teacher|1|2|1"});
  EXPECT_EQ(rows(db, "SELECT teacher_id, max_days_per_week FROM teacher_constraints"),
            std::vector<std::string>{"1|4"});
  EXPECT_EQ(rows(db, "SELECT subject_id, id != 30 FROM subject_constraints"),
            std::vector<std::string>{"1|1"});
  EXPECT_EQ(rows(db, "SELECT subject_group_id, id != 20 FROM subject_group_constraints"),
            std::vector<std::string>{"1|1"});
  EXPECT_EQ(rows(db, "SELECT target_type FROM concurrent_limits"), std::vector<std::string>{"subject"});
  // One skipped constraint, teacher 2's, leaves exactly one audit entry with the count 1. Skipping
  // does not make the activation fail.
  EXPECT_EQ(
      rows(db, "SELECT action, entity_type, summary FROM audit_logs"),
      std::vector<std::string>{"activate_scenario|scenarios|Kích hoạt phương án #3: bỏ qua 1 ràng buộc tham "
                               "chiếu thực thể đã bị xóa"});
}

// Joins the counts of blocked slots, teacher constraints and concurrent limits with the active
// flag of each scenario, so one string shows both halves of an activation. "1|1|1|1:1,2:0" is the
// state before it.
std::string constraint_counts(Database& db) {
  return one(
      db,
      "SELECT (SELECT COUNT(*) FROM blocked_slots), (SELECT COUNT(*) FROM teacher_constraints), (SELECT "
      "COUNT(*) FROM concurrent_limits), (SELECT group_concat(id || ':' || is_active) FROM scenarios)");
}

TEST(DbScenarioStore, ActivationCases) {
  struct Case {
    std::string name;
    std::string snapshot;
    bool restore;
    std::string expected;  // constraint counts after, or the error
  };
  // Only the exact text {} or blank text counts as no snapshot. "{ }" is parsed and fails at
  // column 3, its closing brace, for want of the first field. The expected value "error" means
  // that only the common start of the message is checked, not the parser's own wording.
  const std::vector<Case> cases = {
      {"restore off leaves the constraints", "{\"blockedSlots\":[]}", false, "1|1|1|1:0,2:1"},
      {"no snapshot leaves the constraints", "{}", true, "1|1|1|1:0,2:1"},
      {"an empty text is no snapshot", " \n", true, "1|1|1|1:0,2:1"},
      {"an empty snapshot clears everything",
       "{\"blockedSlots\":[],\"teacherConstraints\":[],\"subjectConstraints\":[],\"subjectGroupConstraints\":"
       "[],"
       "\"concurrentLimits\":[]}",
       true, "0|0|0|1:0,2:1"},
      {"a blank between the braces is damaged", "{ }", true,
       "Dữ liệu snapshot ràng buộc của phương án bị lỗi: missing field `blockedSlots` at line 1 column 3"},
      {"text that is not JSON", "[1,", true, "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = timetable_project();
    exec(db,
         "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES ('teacher', 1, 2, "
         "0, 1);"
         "INSERT INTO teacher_constraints (teacher_id) VALUES (1);"
         "INSERT INTO concurrent_limits (target_type) VALUES ('subject');");
    // The text is bound as a parameter, so its quotes and line break need no escaping in the SQL.
    Result<Statement> set = db.prepare("UPDATE scenarios SET constraints_snapshot_json = ?1 WHERE id = 2");
    ASSERT_TRUE(set.ok());
    ASSERT_TRUE(set->bind_all(c.snapshot).ok());
    ASSERT_TRUE(set->run().ok());
    Status status = activate_scenario(db, 2, c.restore);
    // Also entered when a case that should succeed fails; the comparison below then reports the
    // unexpected message.
    if (c.expected == "error" || !status.ok()) {
      ASSERT_FALSE(status.ok());
      if (c.expected != "error") {
        EXPECT_EQ(status.error(), c.expected);
      }
      EXPECT_EQ(status.error().rfind("Dữ liệu snapshot ràng buộc của phương án bị lỗi: ", 0), 0u);
      EXPECT_EQ(constraint_counts(db), "1|1|1|1:1,2:0");  // not even the active flag changed
      continue;
    }
    EXPECT_EQ(constraint_counts(db), c.expected);
  }
}

TEST(DbScenarioStore, ActivatingAMissingScenarioChangesNothing) {
  Database db = timetable_project();
  Status status = activate_scenario(db, 9, true);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "Không tìm thấy phương án TKB #9 để kích hoạt.");
  // Scenario 1 must stay active: clearing the flags before finding that the target is missing
  // would leave the project with no active scenario.
  EXPECT_EQ(one(db, "SELECT group_concat(id || ':' || is_active) FROM scenarios"), "1:1,2:0");
}

TEST(DbScenarioStore, UpdateMetaKeepsWhatIsAbsent) {
  Database db = timetable_project();
  exec(db,
       "UPDATE scenarios SET effective_from = 'a', effective_to = 'b', is_locked_history = 1 WHERE id = 2");
  // Name, description and sort order are always written, even a negative one, while an absent
  // optional leaves its column as it is. The history lock guards the timetable, not these fields,
  // so the update goes through on a locked scenario.
  ASSERT_TRUE(update_scenario_meta(db, 2, "Tên", "Mô tả", -3, std::nullopt, std::nullopt, std::nullopt).ok());
  EXPECT_EQ(one(db,
                "SELECT name, description, sort_order, effective_from, effective_to, is_locked_history FROM "
                "scenarios WHERE id = 2"),
            "Tên|Mô tả|-3|a|b|1");
  // An empty string is a value and not an absent one: it overwrites the 'a' in effective_from.
  // Passing false lifts the history lock.
  ASSERT_TRUE(
      update_scenario_meta(db, 2, "Tên", "", 0, std::string(""), std::string("2027-05-31"), false).ok());
  EXPECT_EQ(one(db, "SELECT effective_from, effective_to, is_locked_history FROM scenarios WHERE id = 2"),
            "|2027-05-31|0");
  // Unlike activation, updating a scenario that does not exist counts as success.
  ASSERT_TRUE(update_scenario_meta(db, 77, "x", "", 0, std::nullopt, std::nullopt, true).ok());
}

// Both SQLite's own text and the store's translated message must be recognised, so that callers
// can still detect the cause after translation. The last case shows that sharing the opening words
// of the translated message is not enough.
TEST(DbScenarioStore, ForeignKeyTextsAreRecognisedInAnyCase) {
  EXPECT_TRUE(is_foreign_key_error("FOREIGN KEY constraint failed"));
  EXPECT_TRUE(is_foreign_key_error("foreign key constraint failed"));
  EXPECT_FALSE(is_foreign_key_error("UNIQUE constraint failed: grades.grade_number"));
  EXPECT_TRUE(is_foreign_key_error(
      "Không có giáo viên #9 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu."));
  EXPECT_FALSE(is_foreign_key_error("Không có giáo viên nào."));
}

}  // namespace
}  // namespace kestrova::db
