// A small school on a project file, for the tests of the commands that
// write timetables, scenarios and constraints: two classes, two teachers,
// two subjects, two assignments and one combined lesson of class 2, the
// constraint rows the relaxations and swaps change, and two scenarios of
// which the first is active and holds two placed periods.
#pragma once

#include <string>

#include "commands_test_util.hpp"

namespace kestrova::testing {

// GoogleTest makes a new fixture object for each test, so SetUp runs per test; a test that loops
// over cases calls reset_school itself between them.
class SmallSchoolFile : public OpenProjectFile {
 protected:
  void SetUp() override {
    // The base goes first because reset_school already runs its SQL on the project file.
    OpenProjectFile::SetUp();
    reset_school();
  }

  // Puts every row back as SetUp left it, in one transaction: a table of
  // cases starts each case here instead of on a new file.
  void reset_school() {
    // Rows that refer to others are deleted before the rows they name and inserted after them, so
    // no statement leaves a dangling reference; a new table has to take its place in both orders.
    // Ids are written out because tests and other rows name them, except in schedule_slots, whose
    // ids come from the database. Both placed periods lie on day 0, session 0: assignment 1 at
    // period 2 and assignment 2 at period 3, clear of the blocked periods of their teachers and
    // classes. They cover 1 of 4 and 1 of 3 weekly periods, and the combined lesson has none
    // placed.
    exec(R"sql(
      BEGIN;
      DELETE FROM schedule_slots; DELETE FROM audit_logs; DELETE FROM scenarios; DELETE FROM blocked_slots;
      DELETE FROM subject_constraints; DELETE FROM teacher_constraints; DELETE FROM combined_assignment_items;
      DELETE FROM combined_assignments; DELETE FROM assignments; DELETE FROM subjects; DELETE FROM classes;
      DELETE FROM teachers;
      INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'GV1', 'An', 'An'), (2, 'GV2', 'Bình', 'Bình');
      INSERT INTO classes (id, code, name, grade, session_mode) VALUES (1, '10A1', '10A1', 10, 'morning'),
                                                                       (2, '10A2', '10A2', 10, 'morning');
      INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TOAN', 'Toán', 'Toán'), (2, 'VAN', 'Văn', 'Văn');
      INSERT INTO assignments (id, class_id, subject_id, teacher_id, periods_per_week, session_pref)
        VALUES (1, 1, 1, 1, 4, 'morning'), (2, 2, 2, 2, 3, 'morning');
      INSERT INTO combined_assignments (id, name, periods_per_week) VALUES (1, 'Ghép 10A2', 2);
      INSERT INTO combined_assignment_items (combined_id, class_id, subject_id, teacher_id) VALUES (1, 2, 1, 1);
      INSERT INTO teacher_constraints (teacher_id, max_days_per_week, min_days_per_week, max_sessions_per_week,
          min_sessions_per_week, max_periods_per_session, min_periods_per_session, max_consecutive_periods,
          max_periods_per_day, max_periods_per_session_per_class, max_lesson_plans_per_session,
          max_gaps_per_session, max_morning_sessions, max_afternoon_sessions, one_session_per_day,
          no_morning_last_and_afternoon_first, one_location_per_session, gap_between_locations,
          no_two_location_moves, avoid_first_period, avoid_last_period, soft_avoid_slots_json)
        VALUES (1, 4, 2, 8, 2, 4, 1, 3, 5, 2, 2, 1, 5, 5, 1, 1, 1, 1, 1, 1, 1, '[{"day":0,"session":0,"period":0}]');
      INSERT INTO subject_constraints (id, subject_id, class_id, double_period_sessions, avoid_double_across_break,
          avoid_double_23, avoid_double_34, avoid_double_days_json, max_periods_per_session,
          min_periods_per_session, max_sessions_per_week, min_sessions_per_week, max_morning_periods_per_week,
          max_afternoon_periods_per_week, alternate_days, session_only)
        VALUES (1, 1, 1, 3, 1, 1, 1, '[0,2]', 2, 1, 4, 1, 4, 4, 1, 'morning'),
               (2, 2, 2, 0, 1, 0, 0, '[]', NULL, NULL, NULL, NULL, NULL, NULL, 0, 'any');
      INSERT INTO blocked_slots (id, target_type, target_id, day, session, period) VALUES
        (1, 'teacher', 1, 0, 0, 0), (2, 'teacher', 1, 0, 1, 2), (3, 'teacher', 1, 1, 0, 0),
        (4, 'class', 1, 0, 0, 1), (5, 'teacher', 2, 0, 0, 0);
      INSERT INTO scenarios (id, name, sort_order, created_at, updated_at, is_active, placement_rate, quality_score, is_valid)
        VALUES (1, 'Phương án 1 (Chính)', 0, '2026-01-01 07:00:00', '2026-01-01 07:00:00', 1, 50.0, 60.0, 0),
               (2, 'Phương án 2', 1, '2026-01-01 07:00:00', '2026-01-01 07:00:00', 0, 0.0, 0.0, 0);
      INSERT INTO schedule_slots (scenario_id, assignment_id, day, session, period) VALUES (1, 1, 0, 0, 2), (1, 2, 0, 0, 3);
      COMMIT;
    )sql");
  }

  // Sets the flag on the stored row only. An id that matches no scenario changes nothing and
  // raises no SQL error. The next reset_school replaces the row.
  void lock_history(int64_t scenario_id) {
    exec("UPDATE scenarios SET is_locked_history = 1 WHERE id = " + std::to_string(scenario_id));
  }
  // The ids of the blocked periods left, in id order.
  std::string blocked_ids() {
    // The inner query sorts first because group_concat joins rows in the order it receives them.
    // After a reset the text is "1,2,3,4,5"; with row 2 deleted it is "1,3,4,5".
    return one("SELECT group_concat(id) FROM (SELECT id FROM blocked_slots ORDER BY id)");
  }
  // The count comes back as text, so compare it with "0" or "1". reset_school empties the log, so
  // each case counts from zero.
  std::string audit_count() { return one("SELECT COUNT(*) FROM audit_logs"); }
  // The highest id is taken as the newest entry. In SQLite, || gives NULL as soon as one operand
  // is NULL, so a single NULL column would blank out the whole line, not just its own part.
  std::string last_audit() {
    return one(
        "SELECT action || '|' || entity_type || '|' || summary || '|' || detail_json FROM audit_logs "
        "ORDER BY id DESC LIMIT 1");
  }
  // Sorting by cell makes the text independent of the order in which a command wrote the rows; id
  // only separates rows that share a cell. The id itself is left out of the text, so deleting and
  // reinserting the same placement compares equal. A scenario without slots, such as scenario 2
  // after a reset, gives an empty string.
  std::string slots_of(int64_t scenario_id) {
    std::string text;
    for (const std::string& row : rows("SELECT assignment_id, combined_id, day, session, period FROM "
                                       "schedule_slots WHERE scenario_id = " +
                                       std::to_string(scenario_id) + " ORDER BY day, session, period, id"))
      text += "[" + row + "]";
    return text;
  }
};

// Quotes the name of scenario 1 exactly as reset_school inserts it, so renaming that row means
// changing this text too. The adjacent literals join into one string without a line break.
inline constexpr const char* kLockedFirstScenarioText =
    "Phương án 'Phương án 1 (Chính)' đang được khóa lịch sử áp dụng (chỉ đọc). Hãy tạo hoặc chuyển sang "
    "phương "
    "án mới trước khi chỉnh sửa TKB.";

}  // namespace kestrova::testing
