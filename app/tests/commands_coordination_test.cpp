// Tests of the coordination and log commands: busy cells, subject
// exceptions, the substitution log with its audit summaries, and emptying
// the audit log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_test_util.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/records/logs.hpp"

namespace kestrova {
namespace {

using testing::OpenProjectFile;

// Runs the coordination and substitution commands against an open project file and checks both the
// returned project and the stored rows. SetUp seeds two teachers, one class and three subjects
// with fixed ids, and the JSON arguments refer to those ids. Tests that expect success go through
// edit and read the ProjectData it hands back; tests that expect a refusal go through run, compare
// the error text and then count rows with one to show that nothing was left behind.
class Coordination : public OpenProjectFile {
 protected:
  void SetUp() override {
    OpenProjectFile::SetUp();
    exec(
        "INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'GV1', 'An', 'An'),"
        " (2, 'GV2', 'Bình', 'Bình');"
        "INSERT INTO classes (id, code, name) VALUES (1, '10A1', '10A1');"
        "INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TO', 'Toán', 'Toán'),"
        " (2, 'LY', 'Vật lý', 'Lý'), (3, 'HOA', 'Hóa học', 'Hóa')");
  }
};

TEST_F(Coordination, TogglingACellTwiceLeavesNoMark) {
  const std::string args = R"({"teacherId":1,"day":2,"session":1,"period":3})";
  // The command has no on or off argument, so the same four values first set the mark and then
  // remove it.
  ProjectData marked = edit("toggle_coord_teacher_busy_cmd", args);
  ASSERT_EQ(marked.coord_teacher_busy.size(), 1u);
  EXPECT_EQ(marked.coord_teacher_busy[0].day, 2);
  EXPECT_EQ(marked.coord_teacher_busy[0].period, 3);
  ProjectData cleared = edit("toggle_coord_teacher_busy_cmd", args);
  EXPECT_TRUE(cleared.coord_teacher_busy.empty());
}

TEST_F(Coordination, CopyingBlockedCellsTwiceAddsEachTeacherCellOnce) {
  // Only the two teacher rows count here; the class row is not carried over, so the result is 2
  // and not 3.
  exec(
      "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES"
      " ('teacher', 1, 0, 0, 0), ('teacher', 2, 1, 0, 2), ('class', 1, 3, 0, 0)");
  edit("copy_blocked_to_coord_busy_cmd", "{}");
  // The second copy finds both cells already marked and adds nothing, otherwise there would be 4.
  // It also passes empty text where the first passed an empty object.
  ProjectData data = edit("copy_blocked_to_coord_busy_cmd", "");
  EXPECT_EQ(data.coord_teacher_busy.size(), 2u);
}

TEST_F(Coordination, SubjectExceptionsBecomeExactlyTheList) {
  // Subject 2 is listed twice but stored once, so three ids give two rows.
  ProjectData first = edit("save_coord_subject_exceptions_cmd", R"({"teacherId":1,"subjectIds":[2,3,2]})");
  EXPECT_EQ(first.coord_subject_exceptions.size(), 2u);
  // A save replaces the teacher's earlier list instead of adding to it: subject 2 goes and subject
  // 3 stays.
  ProjectData second = edit("save_coord_subject_exceptions_cmd", R"({"teacherId":1,"subjectIds":[3]})");
  ASSERT_EQ(second.coord_subject_exceptions.size(), 1u);
  EXPECT_EQ(second.coord_subject_exceptions[0].subject_id, 3);

  // Teacher 2 gets a row first, so that the empty list for teacher 1 can be seen to clear only
  // teacher 1's rows.
  edit("save_coord_subject_exceptions_cmd", R"({"teacherId":2,"subjectIds":[1]})");
  ProjectData emptied = edit("save_coord_subject_exceptions_cmd", R"({"teacherId":1,"subjectIds":[]})");
  ASSERT_EQ(emptied.coord_subject_exceptions.size(), 1u);
  EXPECT_EQ(emptied.coord_subject_exceptions[0].teacher_id, 2);
  ProjectData deleted = edit("delete_coord_subject_exceptions_cmd", R"({"teacherId":2})");
  EXPECT_TRUE(deleted.coord_subject_exceptions.empty());
  // None of the saves or deletes above added an audit row.
  EXPECT_TRUE(deleted.audit_logs.empty());
}

TEST_F(Coordination, AnExceptionForATeacherThatDoesNotExistLeavesNothing) {
  CommandReply reply = run("save_coord_subject_exceptions_cmd", R"({"teacherId":9,"subjectIds":[1,2]})");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(),
            "Không có giáo viên #9 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
  EXPECT_EQ(one("SELECT count(*) FROM coord_subject_exceptions"), "0");
}

// ----- substitution log ------------------------------------------------------------

SubstitutionLog substitution(std::string kind, uint8_t session, uint8_t period) {
  // The ids all match seeded rows, so an insert built from this entry fails only when a test
  // changes one of them.
  SubstitutionLog log;
  log.date = "2026-10-05";
  log.day = 0;
  log.session = session;
  log.period = period;
  log.class_id = 1;
  log.subject_id = 1;
  log.absent_teacher_id = 1;
  log.substitute_teacher_id = 2;
  log.kind = std::move(kind);
  return log;
}

std::string item_args(const SubstitutionLog& log) { return "{\"item\":" + to_json_text(log) + "}"; }

TEST_F(Coordination, RecordingASubstitutionWritesItsAuditRow) {
  struct Case {
    std::string kind;
    uint8_t session;
    uint8_t period;
    std::string action;
    std::string summary;
  };
  // Stored periods count from 0 and the summary from 1, so period 2 reads "tiết 3". Session 0 is
  // Sáng, 1 is Chiều, and both 2 and 7 read Tối. Only the exact kind "swap" gives temp_swap;
  // "Swap" and the empty kind are logged as ordinary substitutions. Period 255 must read 256, so
  // the addition may not wrap in eight bits.
  const std::vector<Case> cases = {
      {"substitute", 0, 2, "assign_substitution", "Ghi nhận dạy thay ngày 2026-10-05 (tiết 3, Sáng)"},
      {"swap", 1, 0, "temp_swap", "Ghi nhận đổi tiết tạm ngày 2026-10-05 (tiết 1, Chiều)"},
      {"Swap", 2, 4, "assign_substitution", "Ghi nhận dạy thay ngày 2026-10-05 (tiết 5, Tối)"},
      {"", 7, 9, "assign_substitution", "Ghi nhận dạy thay ngày 2026-10-05 (tiết 10, Tối)"},
      {"substitute", 0, 255, "assign_substitution", "Ghi nhận dạy thay ngày 2026-10-05 (tiết 256, Sáng)"},
  };
  size_t logged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    ProjectData data =
        edit("insert_substitution_log_cmd", item_args(substitution(c.kind, c.session, c.period)));
    ++logged;
    EXPECT_EQ(data.substitution_logs.size(), logged);
    ASSERT_EQ(data.audit_logs.size(), logged);
    // The returned audit list has the newest row first, so front() is the row of the current case.
    const AuditLog& newest = data.audit_logs.front();
    EXPECT_EQ(newest.action, c.action);
    EXPECT_EQ(newest.entity_type, "substitution_logs");
    EXPECT_EQ(newest.summary, c.summary);
  }
  EXPECT_EQ(one("SELECT DISTINCT detail_json FROM audit_logs"), "{}");
}

TEST_F(Coordination, TheDateIsWrittenAsGiven) {
  SubstitutionLog log = substitution("substitute", 1, 1);
  // A date in another layout reaches the summary unchanged, neither parsed nor reordered.
  log.date = "05/10/2026";
  ProjectData data = edit("insert_substitution_log_cmd", item_args(log));
  ASSERT_EQ(data.audit_logs.size(), 1u);
  EXPECT_EQ(data.audit_logs[0].summary, "Ghi nhận dạy thay ngày 05/10/2026 (tiết 2, Chiều)");
}

TEST_F(Coordination, AFailedSubstitutionWritesNoAuditRow) {
  SubstitutionLog log = substitution("substitute", 0, 0);
  log.class_id = 42;
  CommandReply reply = run("insert_substitution_log_cmd", item_args(log));
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "Không có lớp #42 trong dự án (có thể đã bị xóa), nên thay đổi không được lưu.");
  // Neither table keeps a row, so the refused entry leaves no audit trace of something that was
  // not stored.
  EXPECT_EQ(one("SELECT count(*) FROM audit_logs"), "0");
  EXPECT_EQ(one("SELECT count(*) FROM substitution_logs"), "0");
}

TEST_F(Coordination, DeletingAnEntryAndClearingTheAuditLog) {
  ProjectData data = edit("insert_substitution_log_cmd", item_args(substitution("swap", 0, 0)));
  ASSERT_EQ(data.substitution_logs.size(), 1u);
  const std::string id = std::to_string(data.substitution_logs[0].id);
  ProjectData deleted = edit("delete_substitution_log_cmd", "{\"id\":" + id + "}");
  EXPECT_TRUE(deleted.substitution_logs.empty());
  EXPECT_EQ(deleted.audit_logs.size(), 1u) << "removing an entry keeps the record of it";
  edit("delete_substitution_log_cmd", "{\"id\":" + id + "}");

  ProjectData cleared = edit("clear_audit_logs_cmd", "{}");
  EXPECT_TRUE(cleared.audit_logs.empty());
}

}  // namespace
}  // namespace kestrova
