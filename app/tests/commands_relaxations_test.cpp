// commands_relaxations_test.cpp - one relaxation applied per call: every
// action type and field against the rows it names, the lenient reading of
// the payload, the refusals, and the payloads the diagnostics themselves
// write.

#include <gtest/gtest.h>

#include "kestrova/db/project_loader.hpp"
#include "kestrova/diagnostics/diagnose_timetable.hpp"
#include "kestrova/diagnostics/fix_actions.hpp"
#include "kestrova/diagnostics/minimal_relaxations.hpp"
#include "kestrova/json/json_writer.hpp"
#include "kestrova/solver/full_solve.hpp"
#include "timetable_fixture.hpp"

namespace kestrova {
namespace {

// Runs on the small school of the shared fixture and sends its relaxations through the command's
// JSON arguments, so argument reading is tested along with the change itself.
class RelaxationCommand : public testing::SmallSchoolFile {
 protected:
  // The payload travels as a JSON string that itself holds JSON text. Escaping it with
  // write_json_string keeps the outer arguments readable even when the payload is broken, so the
  // command's own reading of the payload is what accepts or refuses it.
  CommandReply apply(const std::string& action_type, const std::string& payload_json) {
    std::string args = "{\"actionType\":";
    write_json_string(args, action_type);
    args += ",\"payloadJson\":";
    write_json_string(args, payload_json);
    return run("apply_relaxation_cmd", args + "}");
  }
};

// One call, the query that shows its effect and the answer expected. The query is run for refused
// calls too, where the answer is the value from before the call.
struct RelaxationCase {
  const char* action;
  // Members that are missing or of the wrong type fall back instead of failing: an id or day to 0,
  // the target type to teacher, the field to empty text. So
  // {"targetType":5,"targetId":1,"day":0.0} clears teacher 1 on day 0, and "[1,2]" asks for
  // teacher 0 on day 0, which has nothing blocked.
  std::string payload;
  // The teacher_constraints queries need no WHERE, because the fixture has a single row there,
  // that of teacher 1. For blocked cells the remaining ids are listed in order, which shows that
  // the right cells went and not just how many.
  const char* query;     // read after the call
  // Values are compared as text, with an SQL null read as "NULL".
  const char* expected;  // its answer
  // Empty means the call must succeed; otherwise the whole error text must match.
  const char* error = "";
};

// A new value counts only when it is written as an integer that fits. 5.5, 5.0, 1e1, "5", null and
// 18446744073709551615 all clear the limit as if no value were given. An integer that is read but
// lies outside 0 to 255 is refused, so 300 leaves the old 4 in place. The on/off fields ignore the
// new value: one_session_per_day becomes 0 with 3 as well as with 300.
TEST_F(RelaxationCommand, ActionFieldAndPayloadTable) {
  // The cases start from these rows. Subject constraint 1 has 3 double periods and alternate days
  // on; constraint 2 has 0 and off. Teacher 1 has at most 4 days a week and 3 periods in a row. Of
  // the five blocked cells, 1 and 2 are teacher 1 on day 0, 3 is teacher 1 on day 1, and 4 is
  // class 1 on day 0. So relaxing double periods gives 2 for the first constraint and stays at 0
  // for the second.
  const RelaxationCase cases[] = {
      // Subject constraints: double periods go down by one and never below 0.
      {"relax_subject_constraint", R"({"id":1,"field":"double_period_sessions"})",
       "SELECT double_period_sessions FROM subject_constraints WHERE id = 1", "2"},
      {"relax_subject_constraint", R"({"id":2,"field":"double_period_sessions"})",
       "SELECT double_period_sessions FROM subject_constraints WHERE id = 2", "0"},
      {"relax_subject_constraint", R"({"field":"alternate_days","id":1})",
       "SELECT alternate_days FROM subject_constraints WHERE id = 1", "0"},
      // A rule the project does not hold is refused, nothing changed.
      {"relax_subject_constraint", R"({"field":"double_period_sessions"})",  // no id: row 0, none
       "SELECT group_concat(double_period_sessions) FROM subject_constraints", "3,0",
       "Không tìm thấy ràng buộc môn học có mã 0."},
      {"relax_subject_constraint", R"({"id":99,"field":"alternate_days"})",
       "SELECT group_concat(alternate_days) FROM subject_constraints", "1,0",
       "Không tìm thấy ràng buộc môn học có mã 99."},
      {"relax_subject_constraint", R"({"id":1,"field":"session_only"})",
       "SELECT session_only FROM subject_constraints WHERE id = 1", "morning",
       "Trường nới lỏng ràng buộc môn học không hợp lệ: 'session_only'"},
      {"relax_subject_constraint", R"({"id":1,"field":7})",
       "SELECT alternate_days FROM subject_constraints WHERE id = 1", "1",
       "Trường nới lỏng ràng buộc môn học không hợp lệ: ''"},
      {"relax_subject_constraint", R"({"id":1,"field":"Alternate_days"})",
       "SELECT alternate_days FROM subject_constraints WHERE id = 1", "1",
       "Trường nới lỏng ràng buộc môn học không hợp lệ: 'Alternate_days'"},
      // Teacher limits take the new value, or go when there is no integer one.
      {"relax_teacher_field", R"({"teacherId":1,"field":"max_days_per_week","newValue":5})",
       "SELECT max_days_per_week FROM teacher_constraints", "5"},
      {"relax_teacher_field", R"({"teacherId":1,"field":"max_days_per_week"})",
       "SELECT max_days_per_week FROM teacher_constraints", "NULL"},
      {"relax_teacher_field", R"({"teacherId":1,"field":"max_days_per_week","newValue":5.5})",
       "SELECT max_days_per_week FROM teacher_constraints", "NULL"},
      {"relax_teacher_field", R"({"teacherId":1,"field":"max_days_per_week","newValue":5.0})",
       "SELECT max_days_per_week FROM teacher_constraints", "NULL"},
      {"relax_teacher_field", R"({"teacherId":1,"field":"max_days_per_week","newValue":1e1})",
       "SELECT max_days_per_week FROM teacher_constraints", "NULL"},
      {"relax_teacher_field", R"({"teacherId":1,"field":"max_days_per_week","newValue":"5"})",
       "SELECT max_days_per_week FROM teacher_constraints", "NULL"},
      {"relax_teacher_field", R"({"teacherId":1,"field":"max_days_per_week","newValue":null})",
       "SELECT max_days_per_week FROM teacher_constraints", "NULL"},
      {"relax_teacher_field",
       R"({"teacherId":1,"field":"max_days_per_week","newValue":18446744073709551615})",
       "SELECT max_days_per_week FROM teacher_constraints", "NULL"},
      // A limit is one byte: a value beyond it is refused, not stored wrapped.
      {"relax_teacher_field", R"({"teacherId":1,"field":"max_days_per_week","newValue":300})",
       "SELECT max_days_per_week FROM teacher_constraints", "4",
       "Giá trị mới của giới hạn 'max_days_per_week' không hợp lệ: 300 (chỉ nhận từ 0 đến 255)."},
      {"relax_teacher_field", R"({"teacherId":1,"field":"max_consecutive_periods","newValue":-1})",
       "SELECT max_consecutive_periods FROM teacher_constraints", "3",
       "Giá trị mới của giới hạn 'max_consecutive_periods' không hợp lệ: -1 (chỉ nhận từ 0 đến 255)."},
      {"relax_teacher_field", R"({"teacherId":1,"field":"max_periods_per_session","newValue":255})",
       "SELECT max_periods_per_session FROM teacher_constraints", "255"},
      {"relax_teacher_field", R"({"teacherId":1,"field":"one_session_per_day","newValue":300})",
       "SELECT one_session_per_day FROM teacher_constraints", "0"},
      {"relax_teacher_field", R"({"teacherId":1,"field":"max_periods_per_session","newValue":6})",
       "SELECT max_periods_per_session FROM teacher_constraints", "6"},
      {"relax_teacher_field", R"({"teacherId":1,"field":"max_consecutive_periods","newValue":4})",
       "SELECT max_consecutive_periods FROM teacher_constraints", "4"},
      {"relax_teacher_field", R"({"teacherId":1,"field":"max_consecutive_periods"})",
       "SELECT max_consecutive_periods FROM teacher_constraints", "NULL"},
      {"relax_teacher_field", R"({"teacherId":1,"field":"one_session_per_day","newValue":3})",
       "SELECT one_session_per_day FROM teacher_constraints", "0"},
      {"relax_teacher_field", R"({"teacherId":1,"field":"one_location_per_session"})",
       "SELECT one_location_per_session FROM teacher_constraints", "0"},
      // A teacher without a constraint row: nothing to change, no failure.
      {"relax_teacher_field", R"({"teacherId":2,"field":"one_session_per_day"})",
       "SELECT COUNT(*) FROM teacher_constraints", "1"},
      {"relax_teacher_field", R"({"teacherId":99,"field":"max_days_per_week","newValue":5})",
       "SELECT max_days_per_week FROM teacher_constraints", "4", "Không tìm thấy giáo viên có mã 99."},
      {"relax_teacher_field", R"({"teacherId":1,"field":"max_periods_per_day","newValue":9})",
       "SELECT max_periods_per_day FROM teacher_constraints", "5",
       "Trường nới lỏng ràng buộc giáo viên không hợp lệ: 'max_periods_per_day'"},
      {"relax_teacher_field", R"({"teacherId":1})", "SELECT one_session_per_day FROM teacher_constraints",
       "1", "Trường nới lỏng ràng buộc giáo viên không hợp lệ: ''"},
      // Blocked days: every cell of the target on that day; a teacher when
      // the payload names no target type.
      {"remove_blocked_day", R"({"targetId":1,"day":0})",
       "SELECT group_concat(id) FROM (SELECT id FROM blocked_slots ORDER BY id)", "3,4,5"},
      {"remove_blocked_day", R"({"targetType":"teacher","targetId":1,"day":1})",
       "SELECT group_concat(id) FROM (SELECT id FROM blocked_slots ORDER BY id)", "1,2,4,5"},
      {"remove_blocked_day", R"({"targetType":"class","targetId":1,"day":0})",
       "SELECT group_concat(id) FROM (SELECT id FROM blocked_slots ORDER BY id)", "1,2,3,5"},
      {"remove_blocked_day", R"({"targetType":5,"targetId":1,"day":0.0})",  // teacher, day 0
       "SELECT group_concat(id) FROM (SELECT id FROM blocked_slots ORDER BY id)", "3,4,5"},
      // A day outside the week, or a target with nothing blocked that day,
      // is refused: nothing would change.
      {"remove_blocked_day", R"({"targetId":2,"day":6})", "SELECT COUNT(*) FROM blocked_slots", "5",
       "Ngày 6 không có trong tuần học của trường (6 ngày)."},
      {"remove_blocked_day", R"({"targetId":1,"day":9})", "SELECT COUNT(*) FROM blocked_slots", "5",
       "Ngày 9 không có trong tuần học của trường (6 ngày)."},
      {"remove_blocked_day", R"({"targetType":"class","targetId":1,"day":2})",
       "SELECT COUNT(*) FROM blocked_slots", "5", "Không có tiết nghỉ cố định nào để gỡ vào ngày đã chọn."},
      {"remove_blocked_day", R"({"targetId":2,"day":3})", "SELECT COUNT(*) FROM blocked_slots", "5",
       "Không có tiết nghỉ cố định nào để gỡ vào ngày đã chọn."},
      {"remove_blocked_day", "[1,2]", "SELECT COUNT(*) FROM blocked_slots", "5",
       "Không có tiết nghỉ cố định nào để gỡ vào ngày đã chọn."},  // no keys: teacher 0, day 0
      // Action types match exactly.
      {"Relax_teacher_field", R"({"teacherId":1,"field":"one_session_per_day"})",
       "SELECT one_session_per_day FROM teacher_constraints", "1",
       "Loại hành động nới lỏng ràng buộc không hợp lệ: 'Relax_teacher_field'"},
      {"", "{}", "SELECT COUNT(*) FROM blocked_slots", "5",
       "Loại hành động nới lỏng ràng buộc không hợp lệ: ''"},
  };
  for (const RelaxationCase& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.payload);
    // The reset also empties the audit log, which the count of 0 below relies on.
    reset_school();  // each case on a fresh copy of the school
    CommandReply reply = apply(c.action, c.payload);
    // Read before the outcome is looked at, so a refused call is also shown to have left the row
    // alone.
    EXPECT_EQ(one(c.query), c.expected);
    // Tests the first character: an empty error text ends at once and means success.
    if (*c.error) {
      ASSERT_FALSE(reply.ok());
      EXPECT_EQ(reply.error(), c.error);
      // A refused relaxation leaves no audit entry, so the log lists only calls that were
      // accepted.
      EXPECT_EQ(audit_count(), "0");
    } else {
      ASSERT_TRUE(reply.ok()) << reply.error();
      // The entry keeps the payload text as it was sent, not rewritten from the parsed values. An
      // accepted call is logged even when it changed no row, as for teacher 2, who has no
      // constraint row.
      EXPECT_EQ(last_audit(), "apply_relaxation|constraints|Áp dụng gợi ý nới lỏng tối thiểu (" +
                                  std::string(c.action) + ")|" + c.payload);
    }
  }
}

// Lenient reading covers the members of a payload, not its syntax. A trailing comma, an object cut
// short and an empty text are all refused before anything is written.
TEST_F(RelaxationCommand, AnUnreadablePayloadChangesNothing) {
  // Without its trailing comma the first payload would be valid and would set one_session_per_day
  // to 0, so a parser that tolerated the comma would show up in the value read below. No reset is
  // needed between the payloads, since none of them may write.
  for (const char* payload :
       {R"({"teacherId":1,"field":"one_session_per_day",})", R"({"teacherId":1,)", ""}) {
    SCOPED_TRACE(payload);
    CommandReply reply = apply("relax_teacher_field", payload);
    ASSERT_FALSE(reply.ok());
    // Only the start of the message is fixed here; the parser's own reason follows it and differs
    // from payload to payload.
    EXPECT_TRUE(reply.error().starts_with(
        "Dữ liệu của thao tác nới lỏng ràng buộc không đọc được (JSON không hợp lệ): "))
        << reply.error();
    EXPECT_EQ(one("SELECT one_session_per_day FROM teacher_constraints"), "1");
    EXPECT_EQ(audit_count(), "0");
  }
  // Sends the first payload once more to check the reason itself: the parser's words must reach
  // the user after the general text.
  CommandReply comma = apply("relax_teacher_field", R"({"teacherId":1,"field":"one_session_per_day",})");
  EXPECT_NE(comma.error().find("trailing comma"), std::string::npos) << comma.error();
}

// The reply must carry the project as it stands after the change, so a caller can show the new
// limit without loading the file again.
TEST_F(RelaxationCommand, AnswersTheReloadedProject) {
  // Raises the limit of teacher 1 from 4 to 5 days. The payload comes from the same function the
  // diagnostics use.
  ProjectData project = testing::project_of(
      apply("relax_teacher_field", relax_teacher_field_payload("max_days_per_week", 5u, 1)));
  // Guards the index on the next line, and shows that the existing row was updated and no second
  // one added.
  ASSERT_EQ(project.teacher_constraints.size(), 1u);
  EXPECT_EQ(project.teacher_constraints[0].max_days_per_week, 5);
  // front() on an empty vector is undefined, so the test must stop here if the log is empty.
  ASSERT_FALSE(project.audit_logs.empty());
  // The entry for this very call is in the answer, so the project has to be loaded after the audit
  // entry is written, not before.
  EXPECT_EQ(project.audit_logs.front().action, "apply_relaxation");
}

// The payloads exactly as the issue list and the ranked suggestions write
// them, the "loc-" fix (one location per session, no new value) among them.
TEST_F(RelaxationCommand, AcceptsEveryPayloadTheDiagnosticsWrite) {
  // Has no error text, unlike the larger table: a payload the diagnostics write must be accepted.
  struct Written {
    const char* action;
    std::string payload;
    const char* query;
    const char* expected;
  };
  // The rows share one file without a reset, which works because no two of them touch the same
  // field or the same cells. The on/off fields pass nullopt as they have no new value.
  // remove_blocked_day_payload takes the day first and the target second, so (0, 1) is day 0 of
  // teacher 1 and removes cells 1 and 2. Swapped, it would ask for target 0 and be refused.
  const Written written[] = {
      {"relax_subject_constraint", relax_subject_constraint_payload("double_period_sessions", 1),
       "SELECT double_period_sessions FROM subject_constraints WHERE id = 1", "2"},
      {"relax_subject_constraint", relax_subject_constraint_payload("alternate_days", 1),
       "SELECT alternate_days FROM subject_constraints WHERE id = 1", "0"},
      {"relax_teacher_field", relax_teacher_field_payload("one_location_per_session", std::nullopt, 1),
       "SELECT one_location_per_session FROM teacher_constraints", "0"},
      {"relax_teacher_field", relax_teacher_field_payload("one_session_per_day", std::nullopt, 1),
       "SELECT one_session_per_day FROM teacher_constraints", "0"},
      {"relax_teacher_field", relax_teacher_field_payload("max_periods_per_session", 5u, 1),
       "SELECT max_periods_per_session FROM teacher_constraints", "5"},
      {"relax_teacher_field", relax_teacher_field_payload("max_days_per_week", 5u, 1),
       "SELECT max_days_per_week FROM teacher_constraints", "5"},
      {"relax_teacher_field", relax_teacher_field_payload("max_consecutive_periods", 4u, 1),
       "SELECT max_consecutive_periods FROM teacher_constraints", "4"},
      {"remove_blocked_day", remove_blocked_day_payload(0, 1),
       "SELECT group_concat(id) FROM (SELECT id FROM blocked_slots ORDER BY id)", "3,4,5"},
  };
  for (const Written& w : written) {
    SCOPED_TRACE(w.payload);
    CommandReply reply = apply(w.action, w.payload);
    // Ends the test at the first refusal, before its row is read.
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(one(w.query), w.expected);
  }
}

// The ranked suggestions and the issue-list fixes of the open project: each
// is accepted on the project it was made for (two of them may name the same
// blocked day, which the first one removes).
TEST_F(RelaxationCommand, AppliesTheSuggestionsAndFixesOfTheProject) {
  // Teacher 1 can teach on one day only and teaches 4 + 2 periods, so the
  // diagnostics have something to suggest.
  exec("UPDATE teacher_constraints SET max_days_per_week = 1, max_periods_per_session = 1");
  // Loaded after the limits were tightened, so the diagnostics see the school in its tight state.
  Result<ProjectData> project = db::load_project_data(db(), path_);
  ASSERT_TRUE(project.ok()) << project.error();
  // Pairs of action type and payload from both sources. They are all collected from one loaded
  // project before any is applied, so no suggestion is affected by another.
  std::vector<std::pair<std::string, std::string>> actions;
  for (const RelaxationSuggestion& suggestion : suggest_minimal_relaxations(*project))
    actions.emplace_back(suggestion.action_type, suggestion.payload_json);
  // An issue without a fix has nothing to apply and is passed over.
  for (const DiagnosticIssue& issue : diagnose_timetable(*project))
    if (issue.fix_action) actions.emplace_back(issue.fix_action->action_type, issue.fix_action->payload_json);
  // Without this check an empty list would skip the loop below and the test would pass having
  // applied nothing.
  ASSERT_FALSE(actions.empty());
  for (const auto& [action, payload] : actions) {
    SCOPED_TRACE(action + " " + payload);
    // The reset brings back the fixture's own limits, so the tightening has to be repeated after
    // it. Otherwise the action would run on a different project from the one it was made for.
    reset_school();
    exec("UPDATE teacher_constraints SET max_days_per_week = 1, max_periods_per_session = 1");
    CommandReply reply = apply(action, payload);
    // Does not stop at a refusal, so one run reports all the actions that are not accepted.
    EXPECT_TRUE(reply.ok()) << reply.error();
  }
}

// Class 10A1 learns Toán (2 periods) from An, who teaches on Monday
// morning only: with the inferred one period a session it has one place.
// The spread suggestion, applied, writes the class's own limit of two a
// session, and the solve then places both periods.
TEST_F(RelaxationCommand, TheSpreadSuggestionAppliedLetsTheSolveComplete) {
  // Which constraint rows of the subject exist beforehand, and which must exist after the
  // suggestion is applied.
  struct Case {
    const char* name;
    std::string rows;      // subject rows before
    const char* expected;  // subject rows after, by id: class, group, max a session, session
  };
  // The limit has to end up on a row of the class itself. With no row a new one is made, open to
  // any session. The class's own row keeps its 'morning' and gains the 2. A general row stays
  // without a limit, because a change there would reach other classes, and its copy for class 1
  // carries over 'morning' along with the 2.
  const Case cases[] = {
      {"no row of the subject", "", "1|NULL|2|any"},
      {"the class's own row takes the limit",
       "INSERT INTO subject_constraints (id, subject_id, class_id, session_only) VALUES (5, 1, 1, "
       "'morning');",
       "1|NULL|2|morning"},
      {"the general row is copied as the class's own",
       "INSERT INTO subject_constraints (id, subject_id, session_only) VALUES (5, 1, 'morning');",
       "NULL|NULL|NULL|morning,1|NULL|2|morning"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows are cleared and rebuilt for each case, so the fixed ids 1 and 5 can be inserted
    // again and no reset is needed. The deletes go from dependent rows to the rows they refer to,
    // items before combined assignments and assignments before classes, so that no step leaves a
    // reference to a deleted row.
    std::string sql =
        "DELETE FROM schedule_slots; DELETE FROM blocked_slots; DELETE FROM subject_constraints;"
        "DELETE FROM teacher_constraints; DELETE FROM combined_assignment_items; DELETE FROM "
        "combined_assignments; DELETE FROM assignments; DELETE FROM classes WHERE id <> 1;"
        "UPDATE classes SET session_mode = 'both' WHERE id = 1;"
        "INSERT INTO assignments (id, class_id, subject_id, teacher_id, periods_per_week) VALUES (1, 1, 1, "
        "1, 2);";
    // Blocks teacher 1 cell by cell. Six days of two sessions of five periods are 60 cells; the
    // five of day 0, session 0 are skipped, so 55 are blocked and only Monday morning is left.
    for (int day = 0; day < 6; ++day)
      for (int session = 0; session < 2; ++session)
        for (int period = 0; period < 5; ++period)
          if (day > 0 || session > 0)
            sql +=
                "INSERT INTO blocked_slots (target_type, target_id, day, session, period) VALUES ('teacher', "
                "1, " +
                std::to_string(day) + ", " + std::to_string(session) + ", " + std::to_string(period) + ");";
    // The case's rows come last, since the script before them empties subject_constraints.
    exec(sql + c.rows);

    Result<ProjectData> before = db::load_project_data(db(), path_);
    ASSERT_TRUE(before.ok()) << before.error();
    // A fixed seed and a single thread keep the two solves repeatable, and the time limit bounds
    // each of them to about a second.
    SolveConfig config;
    config.time_limit_secs = 1;
    config.threads = 1;
    config.seed = 1;
    // Five cells are free, but they all lie in one session. With one period a session only one of
    // the two lessons fits, which proves that the limit, not a lack of room, holds the second one
    // back.
    EXPECT_EQ(auto_solve(*before, config).placed_lessons, 1u);
    const std::vector<RelaxationSuggestion> suggestions = suggest_minimal_relaxations(*before);
    // The next line reads the first element, which an empty list does not have.
    ASSERT_FALSE(suggestions.empty());
    // The spread suggestion has to rank first. The new value is 2 because both weekly periods must
    // fit into the one free session. The text is compared whole, so the order of its keys matters
    // too.
    EXPECT_EQ(suggestions[0].payload_json,
              R"({"classId":1,"field":"max_periods_per_session","newValue":2,"subjectId":1})");
    // Sends the suggestion on exactly as it was written, as a caller would, without rebuilding the
    // payload.
    CommandReply reply = apply(suggestions[0].action_type, suggestions[0].payload_json);
    ASSERT_TRUE(reply.ok()) << reply.error();
    // Joins each row as class, group, limit and session, in id order. IFNULL is needed because ||
    // with a null gives null, and group_concat skips nulls, so a general row would silently vanish
    // from the answer.
    EXPECT_EQ(
        one("SELECT group_concat(r, ',') FROM (SELECT IFNULL(class_id, 'NULL') || '|' || "
            "IFNULL(class_group_id, 'NULL') || '|' || IFNULL(max_periods_per_session, 'NULL') || '|' || "
            "session_only AS r FROM subject_constraints ORDER BY id)"),
        c.expected);

    // The project loaded earlier is a copy in memory and does not know the new row, so the second
    // solve needs a fresh load.
    Result<ProjectData> after = db::load_project_data(db(), path_);
    ASSERT_TRUE(after.ok()) << after.error();
    // Uses the same settings as the first solve, so the applied limit is the only difference
    // between the two results.
    const SolveResult solved = auto_solve(*after, config);
    EXPECT_EQ(solved.placed_lessons, 2u);
    // The count alone could hide a leftover, so the list of unplaced lessons must be empty as
    // well.
    EXPECT_TRUE(solved.unplaced_items.empty());
  }
}

}  // namespace
}  // namespace kestrova
