// commands_swaps_test.cpp - a timetable changed by hand saved with the
// removal of the constraints its move breaks: every kind and field, the
// evening rule of a class, the refusals, and the roll-back of the whole
// call on one entry it cannot handle.

#include <gtest/gtest.h>

#include "kestrova/diagnostics/rule_lift.hpp"
#include "timetable_fixture.hpp"

namespace kestrova {
namespace {

// Sends a hand-made slot list and a list of rules to drop through one command, then reads the
// tables to see what was stored. The helpers build the JSON text, and the school comes from the
// fixture, which the loops reset before each case.
class SwapCommand : public testing::SmallSchoolFile {
 protected:
  // The planner's slot list after a move: assignment 1 to Tuesday morning,
  // period 1, and the combined lesson in `combined_session`.
  static std::string moved_slots(int combined_session = 0) {
    // Session 0 is the morning and 2 the evening. With the default argument slots_of gives
    // "[2|NULL|0|0|3][1|NULL|1|0|0][NULL|1|2|0|1]": assignment, combined lesson, day, session and
    // period, in order of time and not in the order sent.
    return R"([{"id":0,"scenarioId":0,"isLocked":false,"assignmentId":1,"day":1,"session":0,"period":0},)"
           R"({"id":0,"scenarioId":0,"isLocked":false,"assignmentId":2,"day":0,"session":0,"period":3},)"
           R"({"id":0,"scenarioId":0,"isLocked":false,"combinedId":1,"day":2,"session":)" +
           std::to_string(combined_session) + R"(,"period":1}])";
  }
  // Both arguments are JSON arrays pasted in as they are, so a test can also send an entry that
  // broken() cannot build. No plan number is sent, yet the audit summaries below read "#1".
  CommandReply swap(const std::string& slots, const std::string& broken) {
    return run("apply_swap_with_constraints_cmd",
               "{\"slots\":" + slots + ",\"brokenConstraints\":" + broken + "}");
  }
  // The week gets an evening, so a lesson may stand there.
  void open_evening() {
    // The upsert works whether or not the settings row exists, and on an existing row it changes
    // the evening flag alone.
    exec(
        "INSERT INTO school_info (id, has_evening) VALUES (1, 1) ON CONFLICT(id) DO UPDATE SET has_evening = "
        "1");
  }
  // With no field the key is left out altogether, which the command reports as None. Kind and
  // field are not escaped here, so a field holding quotes or backslashes has to be written out by
  // hand.
  static std::string broken(const std::string& kind, int64_t id, const char* field = nullptr) {
    std::string text = "{\"kind\":\"" + kind + "\",\"recordId\":" + std::to_string(id);
    if (field) text += std::string(",\"field\":\"") + field + "\"";
    return text + ",\"message\":\"\"}";
  }
};

TEST_F(SwapCommand, WithoutBrokenConstraintsOnlyTheSlotsChange) {
  // Read before the call, so the check further down can tell that saving the slots renewed the
  // stamp.
  const std::string stamped = one("SELECT updated_at FROM scenarios WHERE id = 1");
  ProjectData project = testing::project_of(swap(moved_slots(), "[]"));
  EXPECT_EQ(slots_of(1), "[2|NULL|0|0|3][1|NULL|1|0|0][NULL|1|2|0|1]");
  // The figures come from the stored lessons (3 of 9 periods), the quality
  // score stays.
  EXPECT_EQ(
      one("SELECT placement_rate || '|' || quality_score || '|' || is_valid FROM scenarios WHERE id = 1"),
      "33.3333333333333|60.0|0");
  EXPECT_NE(one("SELECT updated_at FROM scenarios WHERE id = 1"), stamped);
  EXPECT_EQ(
      last_audit(),
      "apply_swap_with_constraints|schedule_slots|Áp dụng dịch chuyển tiết và gỡ 0 ràng buộc (phương án "
      "#1)|{}");
  EXPECT_EQ(project.schedule_slots.size(), 3u);
}

// One entry per call, each on a fresh copy of the school; the kinds and
// fields the move planner reports are all among them.
TEST_F(SwapCommand, EveryKindAndFieldRemovesItsRule) {
  // The field is the name sent in the entry and the column is where its value is stored. They
  // differ for the two JSON lists, which are accepted under both spellings.
  struct FieldCase {
    const char* field;
    const char* column;
    // SQLite's quote() keeps a real NULL apart from text: it gives NULL bare and puts text in
    // single quotes, so an empty list reads as '[]' with the quotes.
    const char* value;  // quote() of the column afterwards
  };
  // What "removed" means depends on the column: a limit becomes NULL, a switch 0 and a list empty.
  const FieldCase teacher_fields[] = {
      {"soft_avoid_slots", "soft_avoid_slots_json", "'[]'"},
      {"soft_avoid_slots_json", "soft_avoid_slots_json", "'[]'"},
      {"max_days_per_week", "max_days_per_week", "NULL"},
      {"min_days_per_week", "min_days_per_week", "NULL"},
      {"avoid_first_period", "avoid_first_period", "0"},
      {"avoid_last_period", "avoid_last_period", "0"},
      {"max_periods_per_day", "max_periods_per_day", "NULL"},
      {"one_session_per_day", "one_session_per_day", "0"},
      {"max_gaps_per_session", "max_gaps_per_session", "NULL"},
      {"max_morning_sessions", "max_morning_sessions", "NULL"},
      {"max_afternoon_sessions", "max_afternoon_sessions", "NULL"},
      {"max_sessions_per_week", "max_sessions_per_week", "NULL"},
      {"min_sessions_per_week", "min_sessions_per_week", "NULL"},
      {"gap_between_locations", "gap_between_locations", "0"},
      {"no_two_location_moves", "no_two_location_moves", "0"},
      {"max_periods_per_session", "max_periods_per_session", "NULL"},
      {"min_periods_per_session", "min_periods_per_session", "NULL"},
      {"max_consecutive_periods", "max_consecutive_periods", "NULL"},
      {"one_location_per_session", "one_location_per_session", "0"},
      {"max_lesson_plans_per_session", "max_lesson_plans_per_session", "NULL"},
      {"max_periods_per_session_per_class", "max_periods_per_session_per_class", "NULL"},
      {"no_morning_last_and_afternoon_first", "no_morning_last_and_afternoon_first", "0"},
  };
  // A session restriction goes back to 'any' here and not to NULL.
  const FieldCase subject_fields[] = {
      {"session_only", "session_only", "'any'"},
      {"alternate_days", "alternate_days", "0"},
      {"avoid_double_23", "avoid_double_23", "0"},
      {"avoid_double_34", "avoid_double_34", "0"},
      {"avoid_double_days", "avoid_double_days_json", "'[]'"},
      {"avoid_double_days_json", "avoid_double_days_json", "'[]'"},
      {"avoid_double_across_break", "avoid_double_across_break", "0"},
      {"double_period_sessions", "double_period_sessions", "0"},  // removed whole, not lowered by one
      {"max_periods_per_session", "max_periods_per_session", "NULL"},
      {"min_periods_per_session", "min_periods_per_session", "NULL"},
      {"max_sessions_per_week", "max_sessions_per_week", "NULL"},
      {"min_sessions_per_week", "min_sessions_per_week", "NULL"},
      {"max_morning_periods_per_week", "max_morning_periods_per_week", "NULL"},
      {"max_afternoon_periods_per_week", "max_afternoon_periods_per_week", "NULL"},
  };
  // The last query, when there is one, reads something the call must leave alone; its value is
  // taken before the call and compared afterwards.
  struct Case {
    BrokenConstraint entry;
    std::string query, value, other;
  };
  // The in-memory twin of broken(): the same kind, id and field go to the command as JSON and to
  // lift_rule as this record. A null field stays an empty optional.
  const auto entry = [](std::string kind, int64_t id, const char* field = nullptr) {
    BrokenConstraint e{std::move(kind), id, std::nullopt, ""};
    if (field) e.field = field;
    return e;
  };
  std::vector<Case> cases;
  // For this kind the record id is the teacher's and not that of the constraint row. The table
  // holds a single row, so the query needs no WHERE.
  for (const FieldCase& f : teacher_fields)
    cases.push_back({entry("teacher_constraint", 1, f.field),
                     std::string("SELECT quote(") + f.column + ") FROM teacher_constraints", f.value, ""});
  // Here the record id is that of the rule row itself, and rule 2 is watched to show that only the
  // named one changes.
  for (const FieldCase& f : subject_fields)
    cases.push_back({entry("subject_constraint", 1, f.field),
                     std::string("SELECT quote(") + f.column + ") FROM subject_constraints WHERE id = 1",
                     f.value,
                     // the other subject rule stays as it was
                     std::string("SELECT quote(") + f.column + ") FROM subject_constraints WHERE id = 2"});
  // Five blocked cells with ids 1 to 5 less the one named; the inner ORDER BY puts the ids in a
  // fixed order before they are joined.
  cases.push_back({entry("blocked_slot", 2),
                   "SELECT group_concat(id) FROM (SELECT id FROM blocked_slots ORDER BY id)", "1,3,4,5", ""});
  // The first assignment falls back to "any" and the second keeps its "morning".
  cases.push_back({entry("assignment_session", 1, "session_pref"),
                   "SELECT group_concat(session_pref) FROM assignments", "any,morning", ""});
  // The teacher of the second assignment has no constraint row: no failure.
  cases.push_back({entry("teacher_constraint", 2, "max_days_per_week"),
                   "SELECT COUNT(*) FROM teacher_constraints", "1", ""});
  const int teacher_count = static_cast<int>(std::size(teacher_fields));
  const int subject_count = static_cast<int>(std::size(subject_fields));
  // Pins the size of both tables, so a field added or dropped by accident is noticed; a deliberate
  // change has to update the numbers too.
  ASSERT_EQ(teacher_count, 22);
  ASSERT_EQ(subject_count, 14);
  for (const Case& c : cases) {
    // The pointer looks into the case's own string, which lives as long as the list of cases.
    const char* field = c.entry.field ? c.entry.field->c_str() : nullptr;
    SCOPED_TRACE(c.entry.kind + " " + (field ? field : ""));
    reset_school();
    const std::string other_before = c.other.empty() ? "" : one(c.other);
    // Taken after the reset and before the swap, so it holds the rules as they were; lift_rule
    // then changes this copy the way the command should change the file.
    ProjectData expected = edit("get_project_data_cmd", "{}");
    CommandReply reply = swap(moved_slots(), "[" + broken(c.entry.kind, c.entry.record_id, field) + "]");
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(one(c.query), c.value);
    if (!c.other.empty()) {
      EXPECT_EQ(one(c.other), other_before);
    }
    // The move planner judges a plan against the project lifted in memory:
    // it is the project the command stores.
    const ProjectData stored = testing::project_of(reply);
    // It is given the slots as stored after the move, because lifting a class's session rule
    // depends on where the lessons now stand. The copy's own slots are still the old ones, so only
    // the rule-bearing lists are compared.
    lift_rule(expected, stored.schedule_slots, c.entry);
    EXPECT_EQ(stored.teacher_constraints, expected.teacher_constraints);
    EXPECT_EQ(stored.subject_constraints, expected.subject_constraints);
    EXPECT_EQ(stored.blocked_slots, expected.blocked_slots);
    EXPECT_EQ(stored.assignments, expected.assignments);
    EXPECT_EQ(slots_of(1), "[2|NULL|0|0|3][1|NULL|1|0|0][NULL|1|2|0|1]");
    EXPECT_EQ(
        last_audit(),
        "apply_swap_with_constraints|schedule_slots|Áp dụng dịch chuyển tiết và gỡ 1 ràng buộc (phương án "
        "#1)|{}");
  }
}

// A class keeps the evening open only while one of its lessons stays there:
// through its own assignment or through an item of a combined lesson.
TEST_F(SwapCommand, ClassSessionOpensTheEveningOnlyWhenTheClassKeepsALessonThere) {
  // The mode is the text expected in the class's row after the call.
  struct Case {
    std::string slots;
    int64_t class_id;
    const char* mode;
  };
  // With the combined lesson in the evening class 2 becomes "all", while class 1, whose lessons
  // stay in the morning, becomes "both". The last two cases send a single evening lesson of class
  // 1 and the modes trade places.
  const Case cases[] = {
      {moved_slots(0), 1, "both"},
      {moved_slots(0), 2, "both"},
      {moved_slots(2), 2, "all"},  // the combined lesson of 10A2 in the evening
      {moved_slots(2), 1, "both"},
      {R"([{"id":0,"scenarioId":0,"isLocked":false,"assignmentId":1,"day":1,"session":2,"period":0}])", 1,
       "all"},
      {R"([{"id":0,"scenarioId":0,"isLocked":false,"assignmentId":1,"day":1,"session":2,"period":0}])", 2,
       "both"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slots + " class " + std::to_string(c.class_id));
    reset_school();
    // It has to follow the reset and come before the project is read: without an evening in the
    // week a lesson in session 2 is refused, and the in-memory copy must know the same week.
    open_evening();
    ProjectData expected = edit("get_project_data_cmd", "{}");
    CommandReply reply = swap(c.slots, "[" + broken("class_session", c.class_id, "session_mode") + "]");
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(one("SELECT session_mode FROM classes WHERE id = " + std::to_string(c.class_id)), c.mode);
    // The same mode as the move planner lifts it to in memory.
    const ProjectData stored = testing::project_of(reply);
    // The braces give kind, id, field and message in that order, matching the entry sent above.
    lift_rule(expected, stored.schedule_slots, {"class_session", c.class_id, "session_mode", ""});
    EXPECT_EQ(stored.classes, expected.classes);
    // With classes 1 and 2, 3 minus the id is the other class: 3 - 1 = 2 and 3 - 2 = 1. It must
    // keep the mode it started with.
    EXPECT_EQ(one("SELECT session_mode FROM classes WHERE id = " + std::to_string(3 - c.class_id)),
              "morning");
  }
}

TEST_F(SwapCommand, AnEntryItCannotHandleRollsBackTheWholeCall) {
  struct Case {
    // Raw JSON for the entry that goes last, after two that would succeed.
    std::string third;
    const char* error;
  };
  // Kinds and fields are matched with their case, and a kind that works by field refuses an entry
  // without one. In the last case the name decodes to text with a quote, a backslash and a line
  // break, and the message shows all three escaped again.
  const Case cases[] = {
      {broken("combined_session", 1, "session_pref"), "Loại ràng buộc cần gỡ không hợp lệ: combined_session"},
      {broken("Blocked_slot", 1), "Loại ràng buộc cần gỡ không hợp lệ: Blocked_slot"},
      {broken("teacher_constraint", 1, "weight"),
       "Trường ràng buộc giáo viên không hợp lệ: Some(\"weight\")"},
      {broken("teacher_constraint", 1), "Trường ràng buộc giáo viên không hợp lệ: None"},
      {broken("subject_constraint", 1, "Session_only"),
       "Trường ràng buộc môn học không hợp lệ: Some(\"Session_only\")"},
      {broken("subject_constraint", 1), "Trường ràng buộc môn học không hợp lệ: None"},
      {R"({"kind":"subject_constraint","recordId":1,"field":"a\"b\\c\nd","message":""})",
       "Trường ràng buộc môn học không hợp lệ: Some(\"a\\\"b\\\\c\\nd\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.third);
    reset_school();
    open_evening();
    const std::string slots_before = slots_of(1);
    const std::string stamped = one("SELECT updated_at FROM scenarios WHERE id = 1");
    // The slots are valid, since the evening is open, and the first two entries name rules that
    // exist. The third is thus the sole cause of the failure, and there is real work before it to
    // undo.
    CommandReply reply =
        swap(moved_slots(2), "[" + broken("blocked_slot", 1) + "," +
                                 broken("teacher_constraint", 1, "max_days_per_week") + "," + c.third + "]");
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), c.error);
    // Blocked cell 1 and the limit of 4 days, both named ahead of the refused entry, must still be
    // there.
    EXPECT_EQ(one("SELECT COUNT(*) FROM blocked_slots"), "5");
    EXPECT_EQ(one("SELECT max_days_per_week FROM teacher_constraints"), "4");
    EXPECT_EQ(slots_of(1), slots_before);
    EXPECT_EQ(one("SELECT updated_at FROM scenarios WHERE id = 1"), stamped);
    EXPECT_EQ(audit_count(), "0");
  }
}

// The plan's timetable is stored as a save stores one: what a save refuses
// is refused whole, and the figures are those of the lessons sent.
TEST_F(SwapCommand, WhatASaveRefusesIsRefusedWhole) {
  struct Case {
    std::string slots;
    const char* error;
  };
  // The first lesson names neither an assignment nor a combined lesson, and the message counts it
  // from 1. The second stands in session 2, and open_evening is not called in this test.
  const Case cases[] = {
      {R"([{"id":0,"scenarioId":0,"isLocked":false,"day":1,"session":0,"period":0}])",
       "Tiết thứ 1 của thời khóa biểu không thuộc phân công hay tiết ghép nào, nên thời khóa biểu không được "
       "lưu."},
      {R"([{"id":0,"scenarioId":0,"isLocked":false,"assignmentId":1,"day":1,"session":2,"period":0}])",
       "Buổi tối không có trong lịch học của trường."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slots);
    reset_school();
    const std::string slots_before = slots_of(1);
    // The entry is one the command can carry out, so the five cells counted below show that a
    // refused timetable also keeps the rule in place.
    CommandReply reply = swap(c.slots, "[" + broken("blocked_slot", 1) + "]");
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), c.error);
    EXPECT_EQ(slots_of(1), slots_before);
    EXPECT_EQ(one("SELECT COUNT(*) FROM blocked_slots"), "5");
    EXPECT_EQ(audit_count(), "0");
  }
  // One lesson of nine periods sent: its rate, never a complete timetable.
  reset_school();
  // The scenario is first marked complete and valid, so the figures below can come only from the
  // call: one period of nine is 11.1 percent and not valid. Otherwise a flag that was 0 already
  // could pass unnoticed.
  exec("UPDATE scenarios SET placement_rate = 100.0, is_valid = 1 WHERE id = 1");
  CommandReply one_lesson = swap(
      R"([{"id":0,"scenarioId":0,"isLocked":false,"assignmentId":1,"day":1,"session":0,"period":0}])", "[]");
  ASSERT_TRUE(one_lesson.ok()) << one_lesson.error();
  EXPECT_EQ(one("SELECT placement_rate || '|' || is_valid FROM scenarios WHERE id = 1"),
            "11.1111111111111|0");
}

TEST_F(SwapCommand, SeveralEntriesAreCountedInTheSummary) {
  // The same cell is named twice on purpose. The second entry finds nothing left to delete and is
  // no error.
  CommandReply reply = swap(moved_slots(), "[" + broken("blocked_slot", 1) + "," + broken("blocked_slot", 1) +
                                               "," + broken("assignment_session", 2, "session_pref") + "]");
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(one("SELECT group_concat(id) FROM (SELECT id FROM blocked_slots ORDER BY id)"), "2,3,4,5");
  // The summary counts the entries sent, so it says 3 although just one cell and one session
  // preference were there to remove.
  EXPECT_EQ(
      last_audit(),
      "apply_swap_with_constraints|schedule_slots|Áp dụng dịch chuyển tiết và gỡ 3 ràng buộc (phương án "
      "#1)|{}");
}

}  // namespace
}  // namespace kestrova
