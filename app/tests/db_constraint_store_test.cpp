// Tests of the constraint store: the id rule of the three id-keyed
// upserts, the whole-row replace of teacher constraints, and the blocked
// cells of a target.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db_test_util.hpp"
#include "kestrova/db/constraint_store.hpp"

namespace kestrova::db {
namespace {

using testing::exec;
using testing::one;
using testing::open_project;
using testing::rows;

// Opens a new project holding the rows that the constraints refer to. The teacher has id 7 and
// everything else id 1; the tests use 99 or 5 for rows that are missing.
Database project_with_entities() {
  Database db = open_project();
  exec(db,
       "INSERT INTO teachers (id, code, first_name, short_name) VALUES (7, 'T', 'An', 'An');"
       "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'T', 'Toán', 'T');"
       "INSERT INTO subject_groups (id, name) VALUES (1, 'KHTN');"
       "INSERT INTO classes (id, code, name) VALUES (1, '10A', '10A');"
       "INSERT INTO class_groups (id, name) VALUES (1, 'Khối sáng');");
  return db;
}

// A limit without day, session or period is stored with NULLs, which keeps "not set" apart from
// day 0. The count of 300 does not fit in one byte, so it would come back changed if it were
// narrowed on the way.
TEST(DbConstraintStore, ConcurrentLimitsStoreAbsentCellsAsNull) {
  Database db = project_with_entities();
  ConcurrentLimit limit;
  limit.target_type = "subject";
  limit.target_id = 1;
  limit.max_count = 300;
  Result<int64_t> id = upsert_concurrent_limit(db, limit);
  ASSERT_TRUE(id.ok()) << id.error();
  EXPECT_EQ(one(db,
                "SELECT scope, target_type, target_id, day, session, period, max_count, note FROM "
                "concurrent_limits"),
            "timeslot|subject|1|NULL|NULL|NULL|300|");
  // With the returned id set, the second upsert updates the same row; COUNT(*) staying at 1 shows
  // that nothing was inserted.
  limit.id = *id;
  limit.day = 2;
  limit.note = "ghi chú";
  ASSERT_TRUE(upsert_concurrent_limit(db, limit).ok());
  EXPECT_EQ(one(db, "SELECT day, note, COUNT(*) FROM concurrent_limits"), "2|ghi chú|1");
}

// An upsert with an unset or negative id inserts and returns the new id. A positive id must belong
// to an existing row, otherwise the call is refused and does not insert under that id.
TEST(DbConstraintStore, IdRuleAndReferences) {
  struct Case {
    std::string name;
    std::function<Result<int64_t>(Database&)> save;
    std::string expected;  // the id, or the error text
  };
  // These two are captured by reference and shared by the rows below. A row that needs a change
  // copies the record first, so the rows do not affect one another.
  SubjectConstraint subject;
  subject.subject_id = 1;
  subject.avoid_double_days = {0, 2};
  SubjectGroupConstraint group;
  group.subject_group_id = 1;
  group.class_group_id = 1;
  const std::vector<Case> cases = {
      {"subject constraint inserted", [&](Database& db) { return upsert_subject_constraint(db, subject); },
       "1"},
      {"negative id inserts",
       [&](Database& db) {
         // The -5 is not kept: the database hands out the id, which is 1 in a new project.
         SubjectConstraint s = subject;
         s.id = -5;
         return upsert_subject_constraint(db, s);
       },
       "1"},
      {"missing subject",
       [&](Database& db) {
         SubjectConstraint s = subject;
         s.subject_id = 99;
         return upsert_subject_constraint(db, s);
       },
       "Không có môn học #99 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu."},
      {"missing class",
       [&](Database& db) {
         // The subject is valid here, so the message has to name the class as the missing
         // reference.
         SubjectConstraint s = subject;
         s.class_id = 99;
         return upsert_subject_constraint(db, s);
       },
       "Không có lớp #99 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu."},
      {"update of a missing row",
       [&](Database& db) {
         // The references are all valid, so the missing row is the only thing left to refuse.
         SubjectConstraint s = subject;
         s.id = 42;
         return upsert_subject_constraint(db, s);
       },
       "Không tìm thấy ràng buộc môn học #42 để cập nhật."},
      {"group constraint", [&](Database& db) { return upsert_subject_group_constraint(db, group); }, "1"},
      {"group constraint missing group",
       [&](Database& db) {
         SubjectGroupConstraint g = group;
         g.subject_group_id = 5;
         return upsert_subject_group_constraint(db, g);
       },
       "Không có nhóm môn #5 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu."},
      {"group constraint update of a missing row",
       [&](Database& db) {
         SubjectGroupConstraint g = group;
         g.id = 3;
         return upsert_subject_group_constraint(db, g);
       },
       "Không tìm thấy ràng buộc nhóm môn #3 để cập nhật."},
      {"limit update of a missing row",
       [&](Database& db) {
         ConcurrentLimit l;
         l.id = 9;
         return upsert_concurrent_limit(db, l);
       },
       "Không tìm thấy giới hạn đồng thời #9 để cập nhật."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own database; with a shared one, the inserts that expect id 1 would get
    // later numbers.
    Database db = project_with_entities();
    Result<int64_t> id = c.save(db);
    // Folds both outcomes into one text, so an unexpected error is printed in the failure message
    // instead of being read as an id.
    EXPECT_EQ(id.ok() ? std::to_string(*id) : id.error(), c.expected);
  }
}

// Optional fields left unset become NULL, switches become 1, and the list of days is stored as
// compact JSON without spaces.
TEST(DbConstraintStore, SubjectConstraintColumns) {
  Database db = project_with_entities();
  SubjectConstraint s;
  s.subject_id = 1;
  s.avoid_double_days = {0, 2};
  s.avoid_double_across_break = true;
  s.alternate_days = true;
  s.max_periods_per_session = 2;
  s.session_only = "morning";
  ASSERT_TRUE(upsert_subject_constraint(db, s).ok());
  EXPECT_EQ(one(db,
                "SELECT class_id, class_group_id, avoid_double_across_break, avoid_double_days_json, "
                "max_periods_per_session, min_periods_per_session, alternate_days, session_only FROM "
                "subject_constraints"),
            "NULL|NULL|1|[0,2]|2|NULL|1|morning");
}

// Teacher constraints are keyed by the teacher, not by an id of their own, so a second save for
// the same teacher replaces the first.
TEST(DbConstraintStore, TeacherConstraintIsReplacedWhole) {
  Database db = project_with_entities();
  TeacherConstraint first;
  first.teacher_id = 7;
  first.max_days_per_week = 4;
  first.avoid_first_period = true;
  // The three numbers are day, session and period, as the stored JSON below shows.
  first.soft_avoid_slots = {{0, 1, 4}};
  ASSERT_TRUE(upsert_teacher_constraint(db, first).ok());
  EXPECT_EQ(one(db,
                "SELECT max_days_per_week, avoid_first_period, soft_avoid_slots_json, weight FROM "
                "teacher_constraints"),
            "4|1|[{\"day\":0,\"session\":1,\"period\":4}]|5");
  // Leaves out what the first save had set. A merge would keep 4 days, the first-period switch and
  // the soft slot; the replaced row must show NULL, 0 and [] instead, and be the only row.
  TeacherConstraint second;
  second.teacher_id = 7;
  second.max_gaps_per_session = 1;
  second.weight = 9;
  ASSERT_TRUE(upsert_teacher_constraint(db, second).ok());
  EXPECT_EQ(rows(db,
                 "SELECT teacher_id, max_days_per_week, max_gaps_per_session, avoid_first_period, "
                 "soft_avoid_slots_json, weight FROM teacher_constraints"),
            std::vector<std::string>{"7|NULL|1|0|[]|9"});

  // The teacher must exist, and the refusal arrives as an error text that names the id.
  TeacherConstraint nobody;
  nobody.teacher_id = 99;
  Status refused = upsert_teacher_constraint(db, nobody);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            "Không có giáo viên #99 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");

  ASSERT_TRUE(delete_teacher_constraint(db, 7).ok());
  ASSERT_TRUE(delete_teacher_constraint(db, 7).ok());  // no row: still fine
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM teacher_constraints"), "0");
}

// The seeded rows share either the type or the id with teacher 7. Both must match for a cell to be
// replaced, so teacher 8 and class 7 have to keep theirs.
TEST(DbConstraintStore, BlockedCellsReplaceTheTargetsCellsExactly) {
  Database db = open_project();
  exec(db,
       "INSERT INTO blocked_slots (target_type, target_id, day, session, period, reason) VALUES "
       "('teacher', 7, 0, 0, 0, 'cũ'), ('teacher', 8, 1, 0, 0, ''), ('class', 7, 2, 0, 0, '')");
  BlockedSlot cell;
  cell.id = 1;
  cell.target_type = "room";  // the call's target wins
  cell.target_id = 99;
  cell.day = 3;
  cell.period = 2;
  cell.reason = "họp";
  // The same cell is passed twice and must end up as one row. Its own id, type and target id are
  // ignored in favour of the call's arguments.
  ASSERT_TRUE(set_blocked_slots(db, "teacher", 7, {cell, cell}).ok());
  EXPECT_EQ(rows(db,
                 "SELECT target_type, target_id, day, session, period, reason FROM blocked_slots ORDER BY "
                 "target_type, target_id, id"),
            (std::vector<std::string>{"class|7|2|0|0|", "teacher|7|3|0|2|họp", "teacher|8|1|0|0|"}));
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM blocked_slots WHERE id = 1"), "0");  // new ids

  // An empty list clears this target's cells and leaves those of the others.
  ASSERT_TRUE(set_blocked_slots(db, "teacher", 7, {}).ok());
  EXPECT_EQ(rows(db, "SELECT target_type || target_id FROM blocked_slots ORDER BY 1"),
            (std::vector<std::string>{"class7", "teacher8"}));
}

// Saving a target's cells again (the assistant adding one cell to a
// teacher's list) keeps the rows of the cells that stay, with the reason
// given; only cells that go are deleted and only new ones get new ids.
TEST(DbConstraintStore, CellsThatStayKeepTheirRows) {
  Database db = open_project();
  exec(db,
       "INSERT INTO blocked_slots (target_type, target_id, day, session, period, reason) VALUES "
       "('teacher', 7, 0, 0, 0, 'a'), ('teacher', 7, 0, 0, 1, 'b'), ('teacher', 7, 1, 0, 0, 'c')");
  // Sets no target, because the call supplies it; the session also stays at its default, which
  // matches the seeded morning cells.
  auto at = [](int day, int period, const char* reason) {
    BlockedSlot cell;
    cell.day = day;
    cell.period = period;
    cell.reason = reason;
    return cell;
  };
  // Cell (0, 0) stays as row 1, and (0, 1) is not in the list, so row 2 goes. Cell (1, 0) keeps
  // row 3 but takes the new reason, and (2, 3) is new and becomes row 4. Deleting everything and
  // inserting again would give the kept cells other ids.
  ASSERT_TRUE(set_blocked_slots(db, "teacher", 7, {at(0, 0, "a"), at(1, 0, "họp"), at(2, 3, "mới")}).ok());
  EXPECT_EQ(rows(db, "SELECT id, day, period, reason FROM blocked_slots ORDER BY id"),
            (std::vector<std::string>{"1|0|0|a", "3|1|0|họp", "4|2|3|mới"}));
}

// The trigger makes the database reject the insert of day 9, a failure in the middle of the save.
// The old cell must survive with its id, so the replacement has to apply as a whole or not at all.
TEST(DbConstraintStore, AFailingBlockedCellLeavesTheOldCells) {
  Database db = open_project();
  exec(db,
       "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES ('teacher', 7, 0, 0, "
       "0);"
       "CREATE TRIGGER no_day_9 BEFORE INSERT ON blocked_slots WHEN NEW.day = 9 BEGIN SELECT RAISE(ABORT, "
       "'ngày 9'); END;");
  BlockedSlot fine;
  BlockedSlot bad;
  bad.day = 9;
  Status status = set_blocked_slots(db, "teacher", 7, {fine, bad});
  ASSERT_FALSE(status.ok());
  // The trigger's own message reaches the caller with nothing added.
  EXPECT_EQ(status.error(), "ngày 9");
  EXPECT_EQ(rows(db, "SELECT id, day FROM blocked_slots"), std::vector<std::string>{"1|0"});
}

}  // namespace
}  // namespace kestrova::db
