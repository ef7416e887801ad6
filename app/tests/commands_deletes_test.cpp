// Tests of deleting rows and clearing tables through the commands: the
// cascades seen from the returned project, the scenario rules and the
// audit rows of the list and table deletes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_test_util.hpp"

namespace kestrova {
namespace {

using testing::OpenProjectFile;

// Deletes and clears rows through the commands and compares the returned project with a small
// seeded school in which teacher 1 is referred to from many tables. The single delete, the list
// delete and the table clear share one data set, and their results differ in cascades, scenario
// rules and audit rows. Scenario 1 is active and scenario 3 is locked as history, which decides
// what may be removed. Refusals are checked through run and row counts, successes through edit.
class Deletes : public OpenProjectFile {
 protected:
  void SetUp() override {
    OpenProjectFile::SetUp();
    // The tests depend on these counts and ids. The blocked_slots rows are given no id, so they
    // are numbered 1 to 3 in the order written, and the list deletes name them that way. Teachers
    // 1 and 2 have parallel rows in several tables, so that a cascade reaching too far shows up.
    exec(
        "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'GV1', 'An', 'An'),"
        " (2, 'GV2', 'Bình', 'Bình');"
        "INSERT INTO teacher_groups (id, name, leader_teacher_id) VALUES (1, 'Tổ Toán', 1), (2, 'Tổ Văn', 2);"
        "INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1');"
        "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TO', 'Toán', 'Toán');"
        "INSERT INTO assignments (id, class_id, subject_id, teacher_id, periods_per_week) VALUES (1, 1, 1, "
        "1, 4);"
        "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES"
        " ('teacher', 1, 0, 0, 0), ('teacher', 2, 0, 0, 0), ('class', 1, 1, 0, 0);"
        "INSERT INTO exceptions (name, target_type, target_id, day, session, period) VALUES"
        " ('Họp', 'teacher', 1, 2, 0, 4), ('Chào cờ', 'school', NULL, 0, 0, 0);"
        "INSERT INTO concurrent_limits (scope, target_type, target_id, max_count) VALUES"
        " ('timeslot', 'teacher', 1, 1), ('timeslot', 'subject', 1, 2);"
        "INSERT INTO teacher_constraints (teacher_id, max_days_per_week) VALUES (1, 5), (2, 4);"
        "INSERT INTO scenarios (id, name, sort_order, created_at, updated_at, is_active, is_locked_history)"
        " VALUES (1, 'Chính', 0, 'x', 'x', 1, 0), (2, 'Thử', 1, 'x', 'x', 0, 0),"
        " (3, 'Học kỳ I', 2, 'x', 'x', 0, 1), (4, 'Nháp', 3, 'x', 'x', 0, 0)");
  }
};

TEST_F(Deletes, DeletingATeacherTakesWhatTargetsHimAndLeavesHisLessonsWithoutATeacher) {
  ProjectData data = edit("delete_entity_cmd", R"({"table":"teachers","id":1})");
  ASSERT_EQ(data.teachers.size(), 1u);
  EXPECT_EQ(data.teachers[0].id, 2);
  // Of three blocked cells only teacher 1's goes. The class cell also has target_id 1, so matching
  // on the id without the type would remove it too.
  ASSERT_EQ(data.blocked_slots.size(), 2u);
  for (const BlockedSlot& cell : data.blocked_slots)
    EXPECT_FALSE(cell.target_type == "teacher" && cell.target_id == 1);
  ASSERT_EQ(data.exceptions.size(), 1u);
  EXPECT_EQ(data.exceptions[0].name, "Chào cờ");
  ASSERT_EQ(data.concurrent_limits.size(), 1u);
  EXPECT_EQ(data.concurrent_limits[0].target_type, "subject");
  // Both groups stay; the first merely loses its leader, while the second keeps teacher 2.
  ASSERT_EQ(data.teacher_groups.size(), 2u);
  EXPECT_FALSE(data.teacher_groups[0].leader_teacher_id.has_value());
  EXPECT_EQ(data.teacher_groups[1].leader_teacher_id, 2);
  // The assignment is kept with an empty teacher, since the class still has to be taught the
  // subject.
  ASSERT_EQ(data.assignments.size(), 1u);
  EXPECT_FALSE(data.assignments[0].teacher_id.has_value());
  ASSERT_EQ(data.teacher_constraints.size(), 1u);
  EXPECT_TRUE(data.audit_logs.empty()) << "deleting one row writes no audit row";
}

TEST_F(Deletes, ATeacherConstraintIsNamedByItsTeacher) {
  // The id sent for this table is the teacher_id. The row of teacher 2 goes, and the teacher
  // himself stays.
  ProjectData data = edit("delete_entity_cmd", R"({"table":"teacher_constraints","id":2})");
  ASSERT_EQ(data.teacher_constraints.size(), 1u);
  EXPECT_EQ(data.teacher_constraints[0].teacher_id, 1);
  EXPECT_EQ(data.teachers.size(), 2u);
}

TEST_F(Deletes, AListIsDeletedWholeWithOneAuditRow) {
  // Id 99 matches no row. Rows 1 and 3 are deleted and one is left, yet the summary says 3,
  // because it counts the ids asked for and not the rows removed.
  ProjectData data = edit("delete_entities_cmd", R"({"table":"blocked_slots","ids":[1,3,99]})");
  ASSERT_EQ(data.blocked_slots.size(), 1u);
  ASSERT_EQ(data.audit_logs.size(), 1u);
  EXPECT_EQ(data.audit_logs[0].action, "delete_batch");
  EXPECT_EQ(data.audit_logs[0].entity_type, "blocked_slots");
  EXPECT_EQ(data.audit_logs[0].summary, "Xóa 3 bản ghi trong bảng blocked_slots");
  EXPECT_EQ(one("SELECT detail_json FROM audit_logs"), "{}");
}

TEST_F(Deletes, AnEmptyListDeletesNothingAndStillWritesItsRow) {
  ProjectData data = edit("delete_entities_cmd", R"({"table":"rooms","ids":[]})");
  ASSERT_EQ(data.audit_logs.size(), 1u);
  // An empty list is accepted and reported with the count 0, so a log row does not prove that
  // anything was deleted.
  EXPECT_EQ(data.audit_logs[0].summary, "Xóa 0 bản ghi trong bảng rooms");
}

TEST_F(Deletes, AHistoryLockedScenarioStopsTheWholeList) {
  // Scenario 2 could be deleted alone and stands before the locked one in the list. All 4
  // scenarios must remain, so the refusal has to cover the whole list and not just stop at id 3.
  CommandReply reply = run("delete_entities_cmd", R"({"table":"scenarios","ids":[2,3]})");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "Phương án 'Học kỳ I' đang được khóa lịch sử áp dụng, không thể xóa.");
  EXPECT_EQ(one("SELECT count(*) FROM scenarios"), "4");
  EXPECT_EQ(one("SELECT count(*) FROM audit_logs"), "0");
}

TEST_F(Deletes, ClearingScenariosKeepsTheActiveAndTheLockedOnes) {
  ProjectData data = edit("clear_entities_cmd", R"({"table":"scenarios"})");
  // Scenarios 2 and 4 go; 1 stays because it is active and 3 because it is locked.
  ASSERT_EQ(data.scenarios.size(), 2u);
  EXPECT_EQ(data.scenarios[0].id, 1);
  EXPECT_EQ(data.scenarios[1].id, 3);
  ASSERT_EQ(data.audit_logs.size(), 1u);
  EXPECT_EQ(data.audit_logs[0].action, "clear_all");
  EXPECT_EQ(data.audit_logs[0].entity_type, "scenarios");
  EXPECT_EQ(data.audit_logs[0].summary, "Xóa toàn bộ dữ liệu bảng scenarios");

  // Nothing left to clear: still one more row.
  ProjectData again = edit("clear_entities_cmd", R"({"table":"scenarios"})");
  EXPECT_EQ(again.scenarios.size(), 2u);
  EXPECT_EQ(again.audit_logs.size(), 2u);
}

TEST_F(Deletes, DeletingTheLastScenarioLeavesOneNewActiveScenario) {
  // Scenario 2 is made the only one and the active one, the state in which its delete would leave
  // the project with no scenario.
  exec("DELETE FROM scenarios WHERE id != 2; UPDATE scenarios SET is_active = 1");
  ProjectData data = edit("delete_entity_cmd", R"({"table":"scenarios","id":2})");
  ASSERT_EQ(data.scenarios.size(), 1u);
  // The remaining scenario is a new row, not the old one kept back, and active_scenario_id has to
  // point to it.
  EXPECT_NE(data.scenarios[0].id, 2);
  EXPECT_TRUE(data.scenarios[0].is_active);
  EXPECT_EQ(data.active_scenario_id, data.scenarios[0].id);
}

TEST_F(Deletes, ClearingTeachersCascadesToEveryTeacherTarget) {
  ProjectData data = edit("clear_entities_cmd", R"({"table":"teachers"})");
  EXPECT_TRUE(data.teachers.empty());
  // The class cell, the school exception and the subject limit survive, one row in each table, as
  // none of them targets a teacher.
  ASSERT_EQ(data.blocked_slots.size(), 1u);
  EXPECT_EQ(data.blocked_slots[0].target_type, "class");
  ASSERT_EQ(data.exceptions.size(), 1u);
  ASSERT_EQ(data.concurrent_limits.size(), 1u);
  for (const TeacherGroup& group : data.teacher_groups) EXPECT_FALSE(group.leader_teacher_id.has_value());
  EXPECT_TRUE(data.teacher_constraints.empty());
}

// A scenario locked as history keeps its lessons: a delete that would
// remove or change one of them, through any cascade of the file, is refused
// naming the scenario and changes nothing.  Deletes that leave its lessons
// as they were still go through.
TEST_F(Deletes, AHistoryLockedScenarioKeepsItsLessonsThroughEveryDelete) {
  // The combined lesson is stored without member rows. An upsert with an empty item list therefore
  // leaves its members as they are and is allowed below, while one that brings a member is
  // refused.
  exec(
      "INSERT INTO rooms (id, code, name) VALUES (1, 'P1', 'Phòng 1'), (2, 'P2', 'Phòng 2');"
      "INSERT INTO classes (id, code, name) VALUES (2, '10A2', '10A2');"
      "INSERT INTO assignments (id, class_id, subject_id, teacher_id, periods_per_week) VALUES (2, 2, 1, 2, "
      "2);"
      "INSERT INTO combined_assignments (id, name) VALUES (1, 'Ghép');"
      // The locked scenario 3 holds lessons of assignment 1, of the combined
      // lesson and one in room 1; assignment 2 and room 2 are only in the
      // active scenario.
      "INSERT INTO schedule_slots (scenario_id, assignment_id, combined_id, day, session, period, room_id) "
      "VALUES (3, 1, NULL, 0, 0, 0, 1), (3, 1, NULL, 1, 0, 0, NULL), (3, NULL, 1, 2, 0, 0, NULL),"
      " (1, 1, NULL, 0, 0, 0, NULL), (1, 2, NULL, 0, 0, 1, 2)");
  const std::string refused =
      "Không thể xóa: phương án “Học kỳ I” đã khóa làm lịch sử, và thao tác này sẽ xóa hoặc đổi tiết học của "
      "lịch sử đó. Hãy sao lưu rồi mở khóa phương án trước.";
  const std::string refused_edit =
      "Không thể lưu: phương án “Học kỳ I” đã khóa làm lịch sử, và thao tác này sẽ đổi tiết học của lịch sử "
      "đó. Hãy sao lưu rồi mở khóa phương án trước.";
  // The edit flag picks which of the two refusal texts is expected and is not read when allowed is
  // true.
  struct Case {
    const char* command;
    const char* args;
    bool allowed;
    bool edit = false;  // refused as an edit rather than a delete
  };
  // Assignment 1 as stored, and as edits would change it.
#define KESTROVA_ASSIGNMENT_1(class_id, teacher_id, periods, note)                     \
  R"({"item":{"id":1,"classId":)" class_id R"(,"subjectId":1,"teacherId":)" teacher_id \
  R"(,"periodsPerWeek":)" periods R"(,"sessionPref":"any","roomId":null,"note":")" note R"("}})"
// Adjacent string literals are joined at compile time, so the argument must itself be a literal.
// It lands between the brackets of "items", and an empty one gives an empty list.
#define KESTROVA_COMBINED_1(items)                                                                \
  R"({"id":1,"name":"Ghép","kind":"merge_classes","periodsPerWeek":2,"sessionPref":"any",)"      \
  R"("roomId":null,"blockCode":"","blockColor":"","doubleSessions":0,"fixedSlots":[],"note":"",)" \
  R"("items":[)" items "]}"
  // Order matters, since the cases share one file. The refused ones come first and must change
  // nothing; the allowed ones then change it step by step, so assignment 2 is already gone when
  // class 2 and teacher 2 are deleted. Lists such as [2,1] put the harmless id first, to show that
  // the locked lesson is found further along.
  const Case cases[] = {
      // What the lessons show: their teacher, class, periods, members.
      {"delete_entity_cmd", R"({"table":"teachers","id":1})", false},
      {"delete_entities_cmd", R"({"table":"teachers","ids":[2,1]})", false},
      {"clear_entities_cmd", R"({"table":"teachers"})", false},
      {"upsert_assignment_cmd", KESTROVA_ASSIGNMENT_1("2", "1", "4", ""), false, true},
      {"upsert_assignment_cmd", KESTROVA_ASSIGNMENT_1("1", "2", "4", ""), false, true},
      {"upsert_assignment_cmd", KESTROVA_ASSIGNMENT_1("1", "null", "4", ""), false, true},
      {"upsert_assignment_cmd", KESTROVA_ASSIGNMENT_1("1", "1", "3", ""), false, true},
      {"bulk_import_assignments_cmd",
       R"({"items":[{"id":2,"classId":2,"subjectId":1,"teacherId":1,"periodsPerWeek":2,)"
       R"("sessionPref":"any","roomId":null,"note":""},{"id":1,"classId":1,"subjectId":1,"teacherId":2,)"
       R"("periodsPerWeek":4,"sessionPref":"any","roomId":null,"note":""}]})",
       false, true},
      {"upsert_combined_assignment_cmd",
       "{\"item\":" KESTROVA_COMBINED_1(R"({"id":0,"combinedId":1,"classId":1,"subjectId":1,)"
                                        R"("teacherId":1,"roomId":null})") "}",
       false, true},
      {"bulk_import_combined_cmd",
       "{\"items\":[" KESTROVA_COMBINED_1(R"({"id":0,"combinedId":1,"classId":2,"subjectId":1,)"
                                          R"("teacherId":null,"roomId":null})") "]}",
       false, true},
      {"delete_entity_cmd", R"({"table":"classes","id":1})", false},
      {"delete_entity_cmd", R"({"table":"assignments","id":1})", false},
      {"delete_entities_cmd", R"({"table":"assignments","ids":[2,1]})", false},
      {"clear_entities_cmd", R"({"table":"assignments"})", false},
      {"clear_entities_cmd", R"({"table":"classes"})", false},
      {"delete_entity_cmd", R"({"table":"subjects","id":1})", false},
      {"delete_entity_cmd", R"({"table":"combined_assignments","id":1})", false},
      {"delete_entity_cmd", R"({"table":"rooms","id":1})", false},
      {"clear_entities_cmd", R"({"table":"rooms"})", false},
      // Nothing of the history changes: these go through.
      {"delete_entity_cmd", R"({"table":"rooms","id":2})", true},
      {"delete_entity_cmd", R"({"table":"assignments","id":2})", true},
      {"delete_entity_cmd", R"({"table":"classes","id":2})", true},
      {"delete_entity_cmd", R"({"table":"scenarios","id":2})", true},
      {"upsert_assignment_cmd", KESTROVA_ASSIGNMENT_1("1", "1", "4", "ghi chú"), true},
      {"upsert_combined_assignment_cmd", "{\"item\":" KESTROVA_COMBINED_1("") "}", true},
      {"delete_entity_cmd", R"({"table":"teachers","id":2})", true},
  };
#undef KESTROVA_ASSIGNMENT_1
#undef KESTROVA_COMBINED_1
  const std::string slots_sql =
      "SELECT scenario_id, assignment_id, combined_id, day, room_id FROM schedule_slots";
  // What the lessons show besides their cell: a refused write leaves it all.
  const std::string shown_sql =
      "SELECT 'a', id, class_id, subject_id, teacher_id, periods_per_week FROM assignments UNION ALL SELECT "
      "'i', combined_id, class_id, subject_id, teacher_id, room_id FROM combined_assignment_items UNION ALL "
      "SELECT 't', id, code, '', '', '' FROM teachers ORDER BY 1, 2, 3";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    // The snapshots are taken anew for each case, because an allowed case changes tables that the
    // next one is compared with.
    const std::vector<std::string> history = rows(slots_sql + " WHERE scenario_id = 3 ORDER BY id");
    const std::string audits = one("SELECT COUNT(*) FROM audit_logs");
    const std::vector<std::string> shown = rows(shown_sql);
    CommandReply reply = run(c.command, c.args);
    if (c.allowed) {
      EXPECT_TRUE(reply.ok()) << reply.error();
    } else {
      ASSERT_FALSE(reply.ok());
      EXPECT_EQ(reply.error(), c.edit ? refused_edit : refused);
      // A refused write may not add an audit row either, so the count must equal the one read just
      // before.
      EXPECT_EQ(one("SELECT COUNT(*) FROM audit_logs"), audits);
      EXPECT_EQ(rows(shown_sql), shown);
    }
    // The locked lessons are compared after allowed cases too: success is only right when the
    // history reads the same as before.
    EXPECT_EQ(rows(slots_sql + " WHERE scenario_id = 3 ORDER BY id"), history);
  }
  // The end state sums up the allowed cases: the three locked lessons, assignment 1 with only its
  // note changed, and room 1 are still there, while assignment 2 and room 2 are gone.
  EXPECT_EQ(one("SELECT COUNT(*) FROM schedule_slots WHERE scenario_id = 3"), "3");
  EXPECT_EQ(one("SELECT COUNT(*) FROM assignments"), "1");
  EXPECT_EQ(one("SELECT teacher_id || '|' || note FROM assignments"), "1|ghi chú");
  EXPECT_EQ(one("SELECT COUNT(*) FROM rooms"), "1");
  // Unlocked, the same delete goes through.
  exec("UPDATE scenarios SET is_locked_history = 0 WHERE id = 3");
  // Class 1 takes assignment 1 with it and so the two lessons that point to it. Only the combined
  // lesson of scenario 3 is left, hence 3 - 2 = 1.
  edit("delete_entity_cmd", R"({"table":"classes","id":1})");
  EXPECT_EQ(one("SELECT COUNT(*) FROM schedule_slots WHERE scenario_id = 3"), "1");
}

TEST_F(Deletes, AFailedAuditInsertNeverFailsTheDelete) {
  // The trigger aborts any insert into audit_logs, which makes the logging step fail while the
  // delete itself is still possible.
  exec("CREATE TRIGGER refuse_audit BEFORE INSERT ON audit_logs BEGIN SELECT RAISE(ABORT, 'no'); END");
  ProjectData data = edit("delete_entities_cmd", R"({"table":"blocked_slots","ids":[1,2]})");
  // Rows 1 and 2 are gone and the class cell remains, so the failed log insert did not undo the
  // delete.
  EXPECT_EQ(data.blocked_slots.size(), 1u);
  EXPECT_TRUE(data.audit_logs.empty());
}

}  // namespace
}  // namespace kestrova
