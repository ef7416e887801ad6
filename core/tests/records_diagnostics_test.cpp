// Tests of the written form of the diagnostics and repair records: key
// order, null for absent optionals, payload texts as JSON strings, floats.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "kestrova/json/read_text.hpp"
#include "kestrova/records/diagnostics.hpp"

namespace kestrova {
namespace {

// One row of the golden table. Both strings are filled while the table is being built, so all the
// writing is done before the loop compares the first pair, and the label tells which record a
// failure came from.
struct WriteCase {
  const char* label;
  std::string written;
  std::string expected;
};

// Leaves fix_action unset, which the writer has to show as "fixAction":null rather than drop the
// key. issue_with_fix copies this record, so a change here alters the expected text of both issue
// rows.
DiagnosticIssue issue_without_fix() {
  DiagnosticIssue issue;
  issue.id = "teacher_overload_17";
  issue.severity = "warning";
  issue.category = "teacher";
  issue.title = "Quá tải";
  issue.detail = "GV dạy 30 tiết";
  issue.entity_type = "teacher";
  issue.entity_id = 17;
  return issue;
}

DiagnosticIssue issue_with_fix() {
  DiagnosticIssue issue = issue_without_fix();
  issue.severity = "error";
  // The braces fill label, action type and payload in that order. The payload is ready-made JSON
  // text held in a string, so its inner quotes must come out escaped. The golden row spells the
  // action type as relax_teacher_field, so a new value for the constant breaks it.
  issue.fix_action = FixAction{"Nới giới hạn", std::string(kActionRelaxTeacherField),
                               R"({"teacherId":17,"field":"max_periods_per_day","newValue":6})"};
  return issue;
}

// Fixes the counts and varies the score alone, so the pressure rows can differ only in
// pressureScore: 12.5 is written as it stands, while NaN and infinity must become null because
// JSON has no number for either.
SlotPressure pressure(double score) {
  SlotPressure p;
  p.day = 6;
  p.session = 2;
  p.period = 0;
  p.blocked_teachers = 3;
  p.blocked_classes = 1;
  p.blocked_rooms = 2;
  p.soft_avoid_teachers = 5;
  p.total_teachers = 120;
  p.pressure_score = score;
  return p;
}

// Leaves teacher_id, teacher_code and room_code at their defaults. An absent id is written as null
// but an unset code as an empty string, so the two kinds of missing value stay distinct in the
// text.
PlannedMove move_without_teacher() {
  PlannedMove m;
  m.slot_id = 901;
  m.label = "Toán 10A1";
  m.class_name = "10A1";
  m.subject_code = "TOAN";
  m.from_day = 0;
  m.from_session = 0;
  m.from_period = 1;
  m.to_day = 4;
  m.to_session = 1;
  m.to_period = 3;
  return m;
}

TEST(DiagnosticsWrite, GoldenForms) {
  // Filled in member order, which is also the key order of the golden row. The impact score must
  // come out as 42, with no decimal part.
  RelaxationSuggestion suggestion{"relax_1",
                                  1,
                                  "Bỏ khóa thứ Hai",
                                  42,
                                  "Mở lại ngày thứ Hai",
                                  std::string(kActionRemoveBlockedDay),
                                  R"({"targetType":"teacher","targetId":3,"day":0})"};
  // Entity type and id are two separate optionals: here both are absent and give two nulls, in
  // class_issue both are set.
  PcgdIssue bare_issue{"error", "assignment", "Lớp chưa có GV", std::nullopt, std::nullopt};
  PcgdIssue class_issue{"warning", "class", "Thiếu tiết", "class", 8};
  // The load figures agree with each other, 15 + 3 + 1 = 19 here and 25 + 3 + 2 = 30 for the
  // class, with the 2 duty periods outside the teacher's total. They are given ready-made, so
  // these rows check the writing and not the adding up.
  TeacherLoadStat teacher{5, "GV05", "Nguyễn Văn A", "", 17, 2, 15, 3, 1, 19, 4};
  ClassLoadStat klass{8, "10A1", 10, "morning", 25, 3, 2, 30, 30};
  BrokenConstraint broken_row{"blocked_slot", 12, std::nullopt, "Ô bị khóa"};
  BrokenConstraint broken_field{"teacher_constraint", 3, "max_sessions_per_week", "Vượt số buổi"};

  // Only the summary is set: the row relies on feasible starting as false and expects the three
  // empty lists as [], not null.
  MovePreview empty_preview;
  empty_preview.summary = "Không cần di chuyển";
  MovePreview preview;
  preview.feasible = true;
  preview.moves = {move_without_teacher()};
  // The second move is added as a plain copy and then changed through moves[1], so moves[0] keeps
  // its null teacher and one list shows both forms.
  preview.moves.push_back(move_without_teacher());
  preview.moves[1].teacher_id = 44;
  preview.moves[1].teacher_code = "GV44";
  preview.moves[1].room_code = "P101";
  preview.warnings = {"Chú ý \"phòng\""};
  preview.broken_constraints = {broken_row};
  preview.summary = "2 bước";
  preview.affected_class_count = 1;  // ranks the options; never written

  PcgdReport report;
  report.issues = {bare_issue};
  report.teacher_stats = {teacher};
  report.class_stats = {klass};
  report.total_assignments = 3;
  report.total_periods = 30;

  // Rows for nested records build part of the expected text with to_json_text, so they check the
  // nesting, while the inner form is pinned by that record's own row. The infinite pressure row
  // leans in the same way on the not-finite row, where null is spelled out.
  const WriteCase cases[] = {
      {"pressure", to_json_text(pressure(12.5)),
       R"({"day":6,"session":2,"period":0,"blockedTeachers":3,"blockedClasses":1,"blockedRooms":2,)"
       R"("softAvoidTeachers":5,"totalTeachers":120,"pressureScore":12.5})"},
      {"pressure whole number", to_json_text(pressure(100)), to_json_text(pressure(100.0))},
      {"pressure not finite", to_json_text(pressure(std::numeric_limits<double>::quiet_NaN())),
       R"({"day":6,"session":2,"period":0,"blockedTeachers":3,"blockedClasses":1,"blockedRooms":2,)"
       R"("softAvoidTeachers":5,"totalTeachers":120,"pressureScore":null})"},
      {"pressure infinite", to_json_text(pressure(std::numeric_limits<double>::infinity())),
       to_json_text(pressure(std::numeric_limits<double>::quiet_NaN()))},
      {"relaxation payload is a string", to_json_text(suggestion),
       R"({"id":"relax_1","rank":1,"title":"Bỏ khóa thứ Hai","impactScore":42,"description":"Mở lại ngày thứ Hai",)"
       R"("actionType":"remove_blocked_day","payloadJson":"{\"targetType\":\"teacher\",\"targetId\":3,\"day\":0}"})"},
      {"issue without fix", to_json_text(issue_without_fix()),
       R"({"id":"teacher_overload_17","severity":"warning","category":"teacher","title":"Quá tải",)"
       R"("detail":"GV dạy 30 tiết","entityType":"teacher","entityId":17,"fixAction":null})"},
      {"issue with fix", to_json_text(issue_with_fix()),
       R"({"id":"teacher_overload_17","severity":"error","category":"teacher","title":"Quá tải",)"
       R"("detail":"GV dạy 30 tiết","entityType":"teacher","entityId":17,"fixAction":{"label":"Nới giới hạn",)"
       R"("actionType":"relax_teacher_field",)"
       R"("payloadJson":"{\"teacherId\":17,\"field\":\"max_periods_per_day\",\"newValue\":6}"}})"},
      {"broken constraint without field", to_json_text(broken_row),
       R"({"kind":"blocked_slot","recordId":12,"field":null,"message":"Ô bị khóa"})"},
      {"broken constraint with field", to_json_text(broken_field),
       R"({"kind":"teacher_constraint","recordId":3,"field":"max_sessions_per_week","message":"Vượt số buổi"})"},
      {"move without teacher", to_json_text(move_without_teacher()),
       R"({"slotId":901,"label":"Toán 10A1","teacherId":null,"teacherCode":"","className":"10A1",)"
       R"("subjectCode":"TOAN","roomCode":"","fromDay":0,"fromSession":0,"fromPeriod":1,"toDay":4,)"
       R"("toSession":1,"toPeriod":3})"},
      {"empty preview", to_json_text(empty_preview),
       R"({"feasible":false,"moves":[],"warnings":[],"brokenConstraints":[],"summary":"Không cần di chuyển"})"},
      {"preview", to_json_text(preview),
       R"({"feasible":true,"moves":[)" + to_json_text(preview.moves[0]) +
           R"(,{"slotId":901,"label":"Toán 10A1","teacherId":44,"teacherCode":"GV44","className":"10A1",)"
           R"("subjectCode":"TOAN","roomCode":"P101","fromDay":0,"fromSession":0,"fromPeriod":1,"toDay":4,)"
           R"("toSession":1,"toPeriod":3}],"warnings":["Chú ý \"phòng\""],"brokenConstraints":[)" +
           to_json_text(broken_row) + R"(],"summary":"2 bước"})"},
      {"assignment issue without entity", to_json_text(bare_issue),
       R"({"severity":"error","category":"assignment","message":"Lớp chưa có GV","entityType":null,"entityId":null})"},
      {"assignment issue with entity", to_json_text(class_issue),
       R"({"severity":"warning","category":"class","message":"Thiếu tiết","entityType":"class","entityId":8})"},
      {"teacher load", to_json_text(teacher),
       R"({"teacherId":5,"teacherCode":"GV05","teacherName":"Nguyễn Văn A","groupName":"","quotaPeriods":17,)"
       R"("concurrentDutyPeriods":2,"assignedPeriods":15,"combinedPeriods":3,"exceptionPeriods":1,)"
       R"("totalPeriods":19,"classCount":4})"},
      {"class load", to_json_text(klass),
       R"({"classId":8,"className":"10A1","grade":10,"sessionMode":"morning","assignedPeriods":25,)"
       R"("combinedPeriods":3,"exceptionPeriods":2,"totalPeriods":30,"maxAvailablePeriods":30})"},
      {"report", to_json_text(report),
       R"({"issues":[)" + to_json_text(bare_issue) + R"(],"teacherStats":[)" + to_json_text(teacher) +
           R"(],"classStats":[)" + to_json_text(klass) + R"(],"totalAssignments":3,"totalPeriods":30})"},
      {"empty report", to_json_text(PcgdReport{}),
       R"({"issues":[],"teacherStats":[],"classStats":[],"totalAssignments":0,"totalPeriods":0})"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong row, and the
  // trace adds the row's label.
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.written, c.expected);
  }
}

// The payload text must survive the trip through the interface unchanged:
// it is a string holding an object's text, and reading the written issue
// back gives the same text.
TEST(DiagnosticsWrite, PayloadTextRoundTripsAsAString) {
  DiagnosticIssue issue = issue_with_fix();
  std::string text = to_json_text(issue);
  Result<JsonValue> parsed = parse_json_text(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  // A string here, and not an object, shows that the payload was quoted as text instead of being
  // merged into the issue. The get<std::string>() below needs this to hold.
  ASSERT_TRUE((*parsed)["fixAction"]["payloadJson"].is_string());
  EXPECT_EQ((*parsed)["fixAction"]["payloadJson"].get<std::string>(), issue.fix_action->payload_json);
  Result<DiagnosticIssue> again = read_json<DiagnosticIssue>(*parsed);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(*again, issue);
}

// What the move planner writes, the swap command reads back to equal
// records, in both forms.
TEST(BrokenConstraintRoundTrip, WrittenListReadsBack) {
  // One entry has no field and a positive id; the other has a field, a negative id and a newline
  // in the message, which must be escaped to survive as JSON text.
  std::vector<BrokenConstraint> list = {{"blocked_slot", 12, std::nullopt, "Ô bị khóa"},
                                        {"teacher_constraint", -1, "weight", "x\ny"}};
  Result<std::vector<BrokenConstraint>> again =
      read_json_text<std::vector<BrokenConstraint>>(to_json_text(list));
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(*again, list);
  // Rebuilds each written object as an array of its values, for example ["blocked_slot",12,null,"Ô
  // bị khóa"]. This reads as the positional form only if the written key order is the reader's
  // field order and JsonValue keeps it. The null must stay, or the message would slide into the
  // field's position.
  JsonValue as_arrays = JsonValue::array();
  Result<JsonValue> written = parse_json_text(to_json_text(list));
  ASSERT_TRUE(written.ok()) << written.error();
  for (const JsonValue& object : *written) {
    JsonValue values = JsonValue::array();
    for (const auto& item : object.items()) values.push_back(item.value());
    as_arrays.push_back(values);
  }
  Result<std::vector<BrokenConstraint>> positional = read_json<std::vector<BrokenConstraint>>(as_arrays);
  ASSERT_TRUE(positional.ok()) << positional.error();
  EXPECT_EQ(*positional, list);
}

}  // namespace
}  // namespace kestrova
