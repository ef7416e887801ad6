// Tests of the constraint commands: blocked cells replaced per target,
// clearing by scope, a teacher's one row of limits and the id-keyed rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_test_util.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/records/constraints.hpp"

namespace kestrova {
namespace {

using testing::OpenProjectFile;

// Sends JSON arguments to the constraint commands on an open project file, then checks the
// ProjectData that comes back, the rows left in the tables, or both. Small builders make the cells
// and the argument text, and the base fixture seeds blocked cells for several targets so that a
// replaced set can be told from an untouched one. The clearing cases add one row to each rule
// table and compare a string of row counts. Cases that should succeed go through edit, refusals
// through run, whose reply holds the error text.
BlockedSlot cell(uint8_t day, uint8_t session, uint8_t period, std::string reason = "") {
  BlockedSlot slot;
  slot.day = day;
  slot.session = session;
  slot.period = period;
  slot.reason = std::move(reason);
  return slot;
}

// The target stands beside the slots and applies to the whole list, whatever target the cells
// themselves carry. The type goes in without JSON escaping, so it has to be a plain word such as
// "teacher".
std::string blocked_args(std::string_view type, int64_t id, const std::vector<BlockedSlot>& slots) {
  return "{\"targetType\":\"" + std::string(type) + "\",\"targetId\":" + std::to_string(id) +
         ",\"slots\":" + to_json_text(slots) + "}";
}

class Constraints : public OpenProjectFile {
 protected:
  void SetUp() override {
    OpenProjectFile::SetUp();
    // Teacher 1 has two blocked cells, teacher 2 and class 1 one each: four rows in all. Teacher 2
    // shares the type with teacher 1, and class 1 shares the id, so a delete that matched on only
    // one of the two columns would show up.
    exec(
        "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'GV1', 'An', 'An'),"
        " (2, 'GV2', 'Bình', 'Bình');"
        "INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1');"
        "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TO', 'Toán', 'Toán');"
        "INSERT INTO subject_groups (id, name) VALUES (1, 'Tự nhiên');"
        "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES"
        " ('teacher', 1, 0, 0, 0), ('teacher', 1, 0, 0, 1), ('teacher', 2, 1, 0, 0), ('class', 1, 2, 1, 0)");
  }

  // Sorting by id shows more than the content: rows that were kept stay in their old place, and
  // newly inserted ones come after them. An empty reason leaves a trailing bar, as in
  // "teacher|2|1|0|0|".
  std::vector<std::string> blocked() {
    return rows("SELECT target_type, target_id, day, session, period, reason FROM blocked_slots ORDER BY id");
  }
};

// ----- blocked cells, one target at a time -----------------------------------------

TEST_F(Constraints, BlockedCellsReplaceOnlyTheirTargetsSet) {
  edit("set_blocked_slots_cmd", blocked_args("teacher", 1, {cell(4, 1, 2, "Học chuyên đề")}));
  EXPECT_EQ(blocked(), (std::vector<std::string>{"teacher|2|1|0|0|", "class|1|2|1|0|",
                                                 "teacher|1|4|1|2|Học chuyên đề"}));
}

TEST_F(Constraints, AnEmptyListUnblocksTheTargetAndNoOther) {
  edit("set_blocked_slots_cmd", blocked_args("teacher", 1, {}));
  EXPECT_EQ(blocked(), (std::vector<std::string>{"teacher|2|1|0|0|", "class|1|2|1|0|"}));
}

TEST_F(Constraints, CellsCarryingAnotherTargetAreStoredUnderTheCommands) {
  // The cell claims id 2 and class 1, while the command names room 7. Four seeded rows plus one
  // make five, so the cell's id replaced no row, and class 1 still has its single cell.
  BlockedSlot foreign = cell(3, 0, 3);
  foreign.id = 2;
  foreign.target_type = "class";
  foreign.target_id = 1;
  ProjectData data = edit("set_blocked_slots_cmd", blocked_args("room", 7, {foreign}));
  ASSERT_EQ(data.blocked_slots.size(), 5u);
  EXPECT_EQ(blocked().back(), "room|7|3|0|3|");
  EXPECT_EQ(one("SELECT count(*) FROM blocked_slots WHERE target_type = 'class'"), "1");
}

TEST_F(Constraints, EachTargetKindIsReplacedTheSameWay) {
  // Teacher 1 and class 1 start with cells of their own, so a command that only added would leave
  // 4 and 3 rows here instead of 2. The other kinds have no seeded cells and show the plain
  // insert.
  for (std::string type : {"teacher", "class", "room", "subject", "subject_group"}) {
    SCOPED_TRACE(type);
    edit("set_blocked_slots_cmd", blocked_args(type, 1, {cell(5, 0, 0), cell(5, 0, 1)}));
    EXPECT_EQ(one("SELECT count(*) FROM blocked_slots WHERE target_type = '" + type + "' AND target_id = 1"),
              "2");
  }
  EXPECT_EQ(one("SELECT count(*) FROM blocked_slots WHERE target_type = 'teacher' AND target_id = 2"), "1");
}

TEST_F(Constraints, ACellGivenTwiceIsStoredOnceWithItsFirstReason) {
  // Day, session and period decide what counts as the same cell; the reason does not. Of the two
  // cells at 4/1/2 the first one, "Họp", is kept, and 4/1/3 follows as a row of its own.
  edit("set_blocked_slots_cmd",
       blocked_args("teacher", 1, {cell(4, 1, 2, "Họp"), cell(4, 1, 2, "Lần hai"), cell(4, 1, 3)}));
  EXPECT_EQ(rows("SELECT day, session, period, reason FROM blocked_slots WHERE target_type = 'teacher' AND "
                 "target_id = 1 ORDER BY id"),
            (std::vector<std::string>{"4|1|2|Họp", "4|1|3|"}));
}

TEST_F(Constraints, AStoredDuplicateIsFoldedIntoOneRowOnTheNextSave) {
  // Written straight to the table, this gives teacher 1 a second row for 0/0/0 and three rows in
  // all. The save then lists two different cells, and exactly two rows may remain.
  exec(
      "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES ('teacher', 1, 0, 0, "
      "0)");
  edit("set_blocked_slots_cmd", blocked_args("teacher", 1, {cell(0, 0, 0, "Mới"), cell(0, 0, 1)}));
  EXPECT_EQ(one("SELECT count(*) FROM blocked_slots WHERE target_type = 'teacher' AND target_id = 1"), "2");
}

// ----- the assistant's batch ----------------------------------------------------------

std::string batch_args(const std::vector<BlockedSlot>& cells, const std::vector<TeacherConstraint>& limits,
                       const std::vector<SubjectConstraint>& rules) {
  return "{\"blockedSlots\":" + to_json_text(cells) + ",\"teacherConstraints\":" + to_json_text(limits) +
         ",\"subjectConstraints\":" + to_json_text(rules) + "}";
}

// The batch has no target beside its list, so each cell must name its own. The fixed reason marks
// the rows that the batch wrote.
BlockedSlot cell_of(std::string type, int64_t id, uint8_t day, uint8_t session, uint8_t period) {
  BlockedSlot slot = cell(day, session, period, "Trợ lý");
  slot.target_type = std::move(type);
  slot.target_id = id;
  return slot;
}

TEST_F(Constraints, TheBatchReplacesEachNamedTargetsCellsAndSavesEveryRule) {
  TeacherConstraint limits;
  limits.teacher_id = 1;
  limits.max_days_per_week = 4;
  SubjectConstraint rule;
  rule.subject_id = 1;
  rule.alternate_days = true;
  ProjectData data = edit("apply_constraint_batch_cmd",
                          batch_args({cell_of("teacher", 1, 0, 0, 0), cell_of("teacher", 1, 3, 1, 0),
                                      cell_of("teacher", 1, 3, 1, 0), cell_of("class", 1, 2, 1, 1)},
                                     {limits}, {rule}));
  // Teacher 1's 0/0/0 was already stored: it keeps its place ahead of teacher 2's row and takes
  // the new reason. The unlisted 0/0/1 is gone, the repeated 3/1/0 is stored once, and class 1
  // moves from 2/1/0 to 2/1/1. Teacher 2 is not named in the batch and keeps its cell.
  EXPECT_EQ(blocked(), (std::vector<std::string>{"teacher|1|0|0|0|Trợ lý", "teacher|2|1|0|0|",
                                                 "teacher|1|3|1|0|Trợ lý", "class|1|2|1|1|Trợ lý"}));
  ASSERT_EQ(data.teacher_constraints.size(), 1u);
  EXPECT_EQ(data.teacher_constraints[0].max_days_per_week, 4);
  ASSERT_EQ(data.subject_constraints.size(), 1u);
  EXPECT_TRUE(data.subject_constraints[0].alternate_days);
}

TEST_F(Constraints, TheBatchIsAllOrNothing) {
  const std::vector<std::string> before = blocked();
  TeacherConstraint first;
  first.teacher_id = 1;
  first.max_days_per_week = 3;
  // Teacher 9 is not among the seeded teachers. The row stands after a valid one, so the failure
  // comes from a list whose first entry could have been saved.
  TeacherConstraint missing;
  missing.teacher_id = 9;
  // The second teacher row fails: the cells and the first row go too.
  CommandReply reply =
      run("apply_constraint_batch_cmd", batch_args({cell_of("teacher", 1, 4, 0, 0)}, {first, missing}, {}));
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(),
            "Không có giáo viên #9 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
  EXPECT_EQ(blocked(), before);
  EXPECT_EQ(one("SELECT count(*) FROM teacher_constraints"), "0");

  // A cell outside the week is refused before anything is written.
  CommandReply outside =
      run("apply_constraint_batch_cmd", batch_args({cell_of("teacher", 1, 0, 2, 0)}, {first}, {}));
  ASSERT_FALSE(outside.ok());
  // Session 2 is the value refused here. The limits sent along are valid this time, so the empty
  // table below shows that one bad cell holds back the rules as well.
  EXPECT_NE(outside.error().find("Buổi tối"), std::string::npos);
  EXPECT_EQ(one("SELECT count(*) FROM teacher_constraints"), "0");
  EXPECT_EQ(blocked(), before);
}

// ----- clearing by scope -----------------------------------------------------------

class ClearByScope : public Constraints {
 protected:
  void SetUp() override {
    Constraints::SetUp();
    // Runs after the base set-up because these rows refer to its teacher, subject and subject
    // group. The exceptions row is a control: no scope may remove it, and counts() leaves it out.
    exec(
        "INSERT INTO teacher_constraints (teacher_id, max_days_per_week) VALUES (1, 5);"
        "INSERT INTO subject_constraints (subject_id) VALUES (1);"
        "INSERT INTO subject_group_constraints (subject_group_id) VALUES (1);"
        "INSERT INTO concurrent_limits (scope, target_type, max_count) VALUES ('timeslot', 'subject', 2);"
        "INSERT INTO exceptions (name, target_type, day, session, period) VALUES ('Chào cờ', 'school', 0, 0, "
        "0)");
  }

  // Rows left in blocked_slots, teacher_constraints, subject_constraints,
  // subject_group_constraints and concurrent_limits.
  std::string counts() {
    // The five counts are joined as text, one digit per table, so the full set reads "41111". The
    // result can be read by position only while no table has more than nine rows.
    return one(
        "SELECT (SELECT count(*) FROM blocked_slots) || (SELECT count(*) FROM teacher_constraints) ||"
        " (SELECT count(*) FROM subject_constraints) || (SELECT count(*) FROM subject_group_constraints) ||"
        " (SELECT count(*) FROM concurrent_limits)");
  }
};

TEST_F(ClearByScope, EachScopeEmptiesItsTables) {
  struct Case {
    std::string scope;
    std::string left;
  };
  // Each expected text is "41111" with the digit of the cleared table set to 0; "teacher", for
  // example, empties the second table and gives "40111". Only "all" clears more than one.
  const std::vector<Case> cases = {
      {"blocked", "01111"},       {"teacher", "40111"},    {"subject", "41011"},
      {"subject_group", "41101"}, {"concurrent", "41110"}, {"all", "00000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scope);
    ASSERT_EQ(counts(), "41111");
    ProjectData data = edit("clear_constraints_cmd", "{\"scope\":\"" + c.scope + "\"}");
    EXPECT_EQ(counts(), c.left);
    EXPECT_EQ(data.teachers.size(), 2u);
    EXPECT_EQ(data.exceptions.size(), 1u) << "exceptions are not constraints";
    EXPECT_TRUE(data.audit_logs.empty());
    // Every scope has to start from the full set, so the fixture is rebuilt between rounds, and
    // the check at the top of the loop confirms it. Ending on SetUp also leaves a live fixture for
    // the TearDown that the test framework runs itself.
    TearDown();
    SetUp();
  }
}

TEST_F(ClearByScope, AnyOtherScopeIsRefusedAndDeletesNothing) {
  // Scopes are compared exactly: a different case or a blank at either end is refused, not
  // corrected. No rebuild is needed between rounds, since a refusal must leave the counts as they
  // were.
  for (std::string scope : {"Blocked", "Teacher", " all", "all ", "", "exceptions"}) {
    SCOPED_TRACE(scope);
    CommandReply reply = run("clear_constraints_cmd", "{\"scope\":\"" + scope + "\"}");
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "Phạm vi xóa ràng buộc không hợp lệ.");
    EXPECT_EQ(counts(), "41111");
  }
}

// Clearing every kind is all or nothing: a kind that cannot be emptied
// leaves the others as they were.
TEST_F(ClearByScope, AllIsOneTransaction) {
  // RAISE(ABORT) undoes only the statement that hit the trigger. Deletes already made in the other
  // tables come back only if the whole command is rolled back, which the unchanged "41111" checks.
  // The trigger's own text is expected as the command's error.
  exec(
      "CREATE TRIGGER keep_limits BEFORE DELETE ON concurrent_limits BEGIN SELECT RAISE(ABORT, 'giữ lại'); "
      "END");
  CommandReply reply = run("clear_constraints_cmd", R"({"scope":"all"})");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "giữ lại");
  EXPECT_EQ(counts(), "41111");
}

// ----- a teacher's limits and the id-keyed rules -------------------------------------

TEST_F(Constraints, ATeachersLimitsAreOneRowReplacedWhole) {
  TeacherConstraint first;
  first.teacher_id = 1;
  first.max_days_per_week = 5;
  first.max_periods_per_day = 4;
  edit("upsert_teacher_constraint_cmd", "{\"item\":" + to_json_text(first) + "}");
  // The second item leaves max_periods_per_day unset. The 4 stored by the first must disappear,
  // which tells a replaced row from one where only the given fields are merged in.
  TeacherConstraint second;
  second.teacher_id = 1;
  second.max_days_per_week = 3;
  ProjectData data = edit("upsert_teacher_constraint_cmd", "{\"item\":" + to_json_text(second) + "}");
  ASSERT_EQ(data.teacher_constraints.size(), 1u);
  EXPECT_EQ(data.teacher_constraints[0].max_days_per_week, 3);
  EXPECT_FALSE(data.teacher_constraints[0].max_periods_per_day.has_value());

  ProjectData removed = edit("delete_teacher_constraint_cmd", R"({"teacherId":1})");
  EXPECT_TRUE(removed.teacher_constraints.empty());
  // Teacher 2 never had limits, so deleting a row that is not there counts as success.
  ProjectData again = edit("delete_teacher_constraint_cmd", R"({"teacherId":2})");
  EXPECT_TRUE(again.teacher_constraints.empty());
}

TEST_F(Constraints, TheBulkUpsertKeepsTheLaterRowOfATeacherAndIsAllOrNothing) {
  TeacherConstraint a;
  a.teacher_id = 1;
  a.max_days_per_week = 5;
  // Both items are for teacher 1, and the later one wins: 2 days, not 5. Blocked cells go the
  // other way and keep the first of two equal entries.
  TeacherConstraint b = a;
  b.max_days_per_week = 2;
  ProjectData data =
      edit("bulk_upsert_teacher_constraints_cmd", "{\"items\":" + to_json_text(std::vector{a, b}) + "}");
  ASSERT_EQ(data.teacher_constraints.size(), 1u);
  EXPECT_EQ(data.teacher_constraints[0].max_days_per_week, 2);

  TeacherConstraint other;
  other.teacher_id = 2;
  TeacherConstraint missing;
  missing.teacher_id = 9;
  CommandReply reply = run("bulk_upsert_teacher_constraints_cmd",
                           "{\"items\":" + to_json_text(std::vector{other, missing}) + "}");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(),
            "Không có giáo viên #9 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
  // The one row left is teacher 1's from the first call. Teacher 2's valid row came before the
  // failing one in the list and must not have been kept.
  EXPECT_EQ(one("SELECT count(*) FROM teacher_constraints"), "1");
}

TEST_F(Constraints, RulesWithIdZeroAreInsertedAndWithAnIdReplaced) {
  SubjectConstraint rule;
  rule.subject_id = 1;
  rule.class_id = 1;
  rule.max_periods_per_session = 2;
  ProjectData data = edit("upsert_subject_constraint_cmd", "{\"item\":" + to_json_text(rule) + "}");
  ASSERT_EQ(data.subject_constraints.size(), 1u);
  // The id given by the database is copied back into the rule, so the second call addresses the
  // stored row. Still one row, now with 1 period instead of 2, means it was replaced and not
  // added.
  rule.id = data.subject_constraints[0].id;
  rule.max_periods_per_session = 1;
  ProjectData replaced = edit("upsert_subject_constraint_cmd", "{\"item\":" + to_json_text(rule) + "}");
  ASSERT_EQ(replaced.subject_constraints.size(), 1u);
  EXPECT_EQ(replaced.subject_constraints[0].max_periods_per_session, 1);

  SubjectGroupConstraint group_rule;
  group_rule.subject_group_id = 1;
  EXPECT_EQ(edit("upsert_subject_group_constraint_cmd", "{\"item\":" + to_json_text(group_rule) + "}")
                .subject_group_constraints.size(),
            1u);
  ConcurrentLimit limit;
  limit.target_type = "subject";
  limit.max_count = 3;
  EXPECT_EQ(
      edit("upsert_concurrent_limit_cmd", "{\"item\":" + to_json_text(limit) + "}").concurrent_limits.size(),
      1u);
}

TEST_F(Constraints, ARuleForASubjectThatDoesNotExistIsRefused) {
  SubjectConstraint rule;
  // The fixture seeds only subject 1. The refusal names the missing id in the same wording as for
  // a missing teacher, and nothing is stored.
  rule.subject_id = 42;
  CommandReply reply = run("upsert_subject_constraint_cmd", "{\"item\":" + to_json_text(rule) + "}");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(),
            "Không có môn học #42 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
  EXPECT_EQ(one("SELECT count(*) FROM subject_constraints"), "0");
}

}  // namespace
}  // namespace kestrova
