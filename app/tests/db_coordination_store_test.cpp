// Tests of the coordination tables: busy cells and subject exceptions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_test_util.hpp"
#include "kestrova/db/coordination_store.hpp"

namespace kestrova::db {
namespace {

using testing::exec;
using testing::one;
using testing::open_project;
using testing::rows;

// Seeds the parent rows the coordination tables refer to: teachers 1 and 2, subjects 3, 5 and 7.
// Any other id, such as teacher 9 or subject 99, stands for a missing reference in the tests
// below.
Database project_for_coordination() {
  Database db = open_project();
  exec(db,
       "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'T', 'An', 'An'), (2, 'U', 'Ba', "
       "'Ba');"
       "INSERT INTO subjects (id, code, name, short_name) VALUES (3, 'A', 'A', 'A'), (5, 'B', 'B', 'B'), (7, "
       "'C', 'C', 'C');");
  return db;
}

TEST(DbCoordinationStore, ToggleFlipsOneCell) {
  Database db = project_for_coordination();
  Result<bool> on = toggle_coord_teacher_busy(db, 1, 2, 0, 3);
  ASSERT_TRUE(on.ok());
  EXPECT_TRUE(*on);
  EXPECT_EQ(one(db, "SELECT teacher_id, day, session, period FROM coord_teacher_busy"), "1|2|0|3");
  // The same cell again: a stored row means busy, so the second call must delete it and answer
  // false, the state after the call.
  Result<bool> off = toggle_coord_teacher_busy(db, 1, 2, 0, 3);
  ASSERT_TRUE(off.ok());
  EXPECT_FALSE(*off);
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM coord_teacher_busy"), "0");
  Result<bool> nobody = toggle_coord_teacher_busy(db, 9, 0, 0, 0);
  ASSERT_FALSE(nobody.ok());
  EXPECT_EQ(nobody.error(),
            "Không có giáo viên #9 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
}

TEST(DbCoordinationStore, CopyingBlockedCellsAddsTeacherCellsOnce) {
  Database db = project_for_coordination();
  // The class and room rows reuse ids 1 and 2, so a copy that ignored target_type would add cells
  // on day 4. Teacher 1's blocked cell is already busy, which leaves teacher 2's cell as the only
  // one to add: a count of 1, then 0 on the repeat.
  exec(
      db,
      "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES ('teacher', 1, 0, 0, "
      "1), "
      "('teacher', 2, 1, 1, 1), ('class', 1, 4, 0, 0), ('room', 2, 4, 0, 0);"
      "INSERT INTO coord_teacher_busy (teacher_id, day, session, period) VALUES (1, 0, 0, 1), (2, 5, 0, 0);");
  Result<int64_t> added = copy_blocked_to_coord_busy(db);
  ASSERT_TRUE(added.ok()) << added.error();
  EXPECT_EQ(*added, 1);
  Result<int64_t> again = copy_blocked_to_coord_busy(db);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, 0);
  // A row reads teacher, colon, day, session, period, so "2:111" is the copied cell. "2:500" was
  // busy without being blocked, and the copy must leave it in place.
  EXPECT_EQ(
      rows(db, "SELECT teacher_id || ':' || day || session || period FROM coord_teacher_busy ORDER BY 1"),
      (std::vector<std::string>{"1:001", "2:111", "2:500"}));
}

TEST(DbCoordinationStore, ABlockedCellOfAMissingTeacherFailsTheWholeCopy) {
  Database db = project_for_coordination();
  // The first row could be copied by itself; the second names a teacher who was not seeded. The
  // count of 0 at the end shows that the first did not stay behind.
  exec(db,
       "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES ('teacher', 1, 0, 0, "
       "1), "
       "('teacher', 40, 1, 1, 1)");
  Result<int64_t> added = copy_blocked_to_coord_busy(db);
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.error(),
            "Không có giáo viên #40 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM coord_teacher_busy"), "0");
}

TEST(DbCoordinationStore, SavingSubjectExceptionsSetsTheListExactly) {
  struct Case {
    std::string name;
    std::vector<int64_t> list;
    std::string expected;  // teacher 1's subjects with 'old' or 'new' stamps; teacher 2 always keeps 5
  };
  // Teacher 1 starts with 5 and 7, both stamped 'old'. Saving {3, 5} drops 7, inserts 3 with a new
  // stamp and must not rewrite 5, or its first stamp would be lost.
  const std::vector<Case> cases = {
      {"keep 5, add 3, drop 7", {3, 5}, "3:new 5:old"},
      {"empty list", {}, ""},
      {"a subject twice", {5, 5, 3}, "3:new 5:old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = project_for_coordination();
    exec(db,
         "INSERT INTO coord_subject_exceptions (teacher_id, subject_id, created_at) VALUES (1, 5, 'old'), "
         "(1, 7, "
         "'old'), (2, 5, 'old')");
    ASSERT_TRUE(save_coord_subject_exceptions(db, 1, c.list).ok());
    // group_concat over no rows gives NULL, which COALESCE turns into the empty text that the
    // empty list expects.
    EXPECT_EQ(
        one(db,
            "SELECT COALESCE(group_concat(subject_id || ':' || (CASE created_at WHEN 'old' THEN 'old' "
            "ELSE 'new' END), ' '), '') FROM (SELECT * FROM coord_subject_exceptions WHERE teacher_id = "
            "1 ORDER BY subject_id)"),
        c.expected);
    EXPECT_EQ(one(db, "SELECT group_concat(subject_id) FROM coord_subject_exceptions WHERE teacher_id = 2"),
              "5");
  }
}

TEST(DbCoordinationStore, NewExceptionsAreStampedToTheMinute) {
  Database db = project_for_coordination();
  ASSERT_TRUE(save_coord_subject_exceptions(db, 1, {3}).ok());
  const std::string stamp = one(db, "SELECT created_at FROM coord_subject_exceptions");
  ASSERT_EQ(stamp.size(), 16u) << stamp;  // "2026-09-05 07:30"
  // Ten characters of date, a blank and five of time make 16, so there is no room for seconds.
  EXPECT_EQ(stamp[10], ' ');
  EXPECT_EQ(stamp[13], ':');
}

TEST(DbCoordinationStore, AMissingSubjectRollsTheWholeSaveBack) {
  Database db = project_for_coordination();
  exec(db, "INSERT INTO coord_subject_exceptions (teacher_id, subject_id, created_at) VALUES (1, 7, 'old')");
  // Subject 3 exists and 7 is not in the list, so a save that stopped halfway would show as 3
  // added or 7 gone.
  Status status = save_coord_subject_exceptions(db, 1, {3, 99});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(),
            "Không có môn học #99 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
  EXPECT_EQ(rows(db, "SELECT subject_id FROM coord_subject_exceptions"), std::vector<std::string>{"7"});
  ASSERT_TRUE(delete_coord_subject_exceptions(db, 1).ok());
  // The second delete finds no rows and must still succeed.
  ASSERT_TRUE(delete_coord_subject_exceptions(db, 1).ok());
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM coord_subject_exceptions"), "0");
}

}  // namespace
}  // namespace kestrova::db
