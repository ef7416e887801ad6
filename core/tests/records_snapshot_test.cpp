// Tests of the constraint snapshot kept with a scenario: reading the stored
// text in both forms, its failures, and the written text reading back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrova/json/read_text.hpp"
#include "kestrova/records/snapshot.hpp"

namespace kestrova {
namespace {

const std::string kEmpty =
    R"({"blockedSlots":[],"teacherConstraints":[],"subjectConstraints":[],"subjectGroupConstraints":[],)"
    R"("concurrentLimits":[]})";

const std::string kBlocked = R"({"id":4,"targetType":"teacher","targetId":9,"day":1,"session":0,"period":2,)"
                             R"("reason":"Họp tổ"})";

// A subject-group rule written before `sessionOnly` and the four later
// limits existed.
const std::string kOldGroupRule =
    R"({"id":2,"subjectGroupId":3,"classId":null,"classGroupId":7,"maxPeriodsPerSession":2,)"
    R"("minPeriodsPerSession":null,"maxPeriodsPerDay":3})";
const std::string kOldGroupRuleRead =
    R"({"id":2,"subjectGroupId":3,"classId":null,"classGroupId":7,"maxPeriodsPerSession":2,)"
    R"("minPeriodsPerSession":null,"maxPeriodsPerDay":3,"maxSubjectsPerSession":null,"maxSessionsPerWeek":null,)"
    R"("maxMorningPeriodsPerWeek":null,"maxAfternoonPeriodsPerWeek":null,"sessionOnly":"any"})";

std::string nested_arrays(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct SnapshotCase {
  const char* label;
  std::string text;
  std::string outcome;  // the written snapshot, or "error: " and the text
};

std::string read_outcome(const std::string& text) {
  Result<ConstraintsSnapshot> snapshot = read_constraints_snapshot(text);
  if (!snapshot.ok()) return "error: " + snapshot.error();
  return constraints_snapshot_json_text(*snapshot);
}

std::string column_text(size_t column) { return " at line 1 column " + std::to_string(column); }

TEST(ConstraintsSnapshotRead, Cases) {
  const SnapshotCase cases[] = {
      {"five empty lists", kEmpty, kEmpty},
      {"white space around", " \t\r\n" + kEmpty + " \n", kEmpty},
      {"trailing character", kEmpty + "x", "error: trailing characters" + column_text(kEmpty.size() + 1)},
      {"trailing after white space on a later line", kEmpty + "\n  ]",
       "error: trailing characters at line 2 column 3"},
      {"second value", kEmpty + kEmpty, "error: trailing characters" + column_text(kEmpty.size() + 1)},
      {"keys in any order, unknown keys skipped",
       R"({"concurrentLimits":[],"extra":{"a":[1,"]}"]},"subjectGroupConstraints":[],"blockedSlots":[],)"
       R"("subjectConstraints":[],"teacherConstraints":[]})",
       kEmpty},
      {"empty object", "{}", "error: missing field `blockedSlots`" + column_text(2)},
      {"missing lists named in declared order",
       R"({"concurrentLimits":[],"blockedSlots":[],"teacherConstraints":[]})",
       "error: missing field `subjectConstraints`" + column_text(65)},
      {"missing last list",
       R"({"blockedSlots":[],"teacherConstraints":[],"subjectConstraints":[],"subjectGroupConstraints":[]})",
       "error: missing field `concurrentLimits`" + column_text(96)},
      {"duplicate key", R"({"blockedSlots":[],"blockedSlots":[]})",
       "error: duplicate field `blockedSlots`" + column_text(33)},
      {"array form", "[[],[],[],[],[]]", kEmpty},
      {"array form with white space and elements", " [ [" + kBlocked + "] , [], [], [], [] ] ",
       R"({"blockedSlots":[)" + kBlocked +
           R"(],"teacherConstraints":[],"subjectConstraints":[],"subjectGroupConstraints":[],"concurrentLimits":[]})"},
      {"array of four", "[[],[],[],[]]",
       "error: invalid length 4, expected struct ConstraintsSnapshot with 5 elements" + column_text(13)},
      {"array of six", "[[],[],[],[],[],[]]",
       "error: invalid length 6, expected fewer elements in array" + column_text(19)},
      {"array then garbage", "[[],[],[],[],[]]]", "error: trailing characters" + column_text(17)},
      {"number", "5",
       "error: invalid type: integer `5`, expected struct ConstraintsSnapshot" + column_text(1)},
      {"text", R"("{}")",
       "error: invalid type: string \"{}\", expected struct ConstraintsSnapshot" + column_text(4)},
      {"null", "null", "error: invalid type: null, expected struct ConstraintsSnapshot" + column_text(4)},
      {"list given as object",
       R"({"blockedSlots":{},"teacherConstraints":[],"subjectConstraints":[],"subjectGroupConstraints":[],)"
       R"("concurrentLimits":[]})",
       "error: invalid type: map, expected a sequence" + column_text(18)},
      {"blocked cell without reason",
       R"({"blockedSlots":[{"id":1,"targetType":"class","targetId":2,"day":0,"session":0,"period":0}],)"
       R"("teacherConstraints":[],"subjectConstraints":[],"subjectGroupConstraints":[],"concurrentLimits":[]})",
       "error: missing field `reason`" + column_text(90)},
      {"bad element value",
       R"({"blockedSlots":[],"teacherConstraints":[],"subjectConstraints":[],"subjectGroupConstraints":[],)"
       R"("concurrentLimits":[[1,"timeslot","subject",null,null,null,null,70000,""]]})",
       "error: invalid value: integer `70000`, expected u16" + column_text(165)},
      {"old subject-group rule reads with defaults",
       R"({"blockedSlots":[],"teacherConstraints":[],"subjectConstraints":[],"subjectGroupConstraints":[)" +
           kOldGroupRule + R"(],"concurrentLimits":[]})",
       R"({"blockedSlots":[],"teacherConstraints":[],"subjectConstraints":[],"subjectGroupConstraints":[)" +
           kOldGroupRuleRead + R"(],"concurrentLimits":[]})"},
      {"nesting of 128 levels is read",
       R"({"deep":)" + nested_arrays(127) +
           R"(,"blockedSlots":[],"teacherConstraints":[],"subjectConstraints":[],"subjectGroupConstraints":[],)"
           R"("concurrentLimits":[]})",
       kEmpty},
      {"nesting of 129 levels is refused", R"({"deep":)" + nested_arrays(128) + "}",
       "error: recursion limit exceeded" + column_text(8 + 128)},
      {"brackets inside texts do not count",
       R"({"x":"[[[{{{\"]]]","blockedSlots":[],"teacherConstraints":[],"subjectConstraints":[],)"
       R"("subjectGroupConstraints":[],"concurrentLimits":[]} )",
       kEmpty},
  };
  for (const SnapshotCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(read_outcome(c.text), c.outcome);
  }
}

TEST(ConstraintsSnapshotRead, SyntaxErrorsNameTheirPlace) {
  for (const char* text : {"", "{\"blockedSlots\":[", "{\"blockedSlots\":[1,]}", "{\n\"blockedSlots\" []}"}) {
    SCOPED_TRACE(text);
    Result<ConstraintsSnapshot> snapshot = read_constraints_snapshot(text);
    ASSERT_FALSE(snapshot.ok());
    EXPECT_NE(snapshot.error().find(" at line "), std::string::npos) << snapshot.error();
  }
}

ConstraintsSnapshot sample_snapshot() {
  ConstraintsSnapshot snapshot;
  snapshot.blocked_slots.push_back(BlockedSlot{4, "teacher", 9, 1, 0, 2, "Họp tổ"});
  snapshot.blocked_slots.push_back(BlockedSlot{5, "room", 3, 5, 1, 4, ""});
  TeacherConstraint teacher;
  teacher.teacher_id = 9;
  teacher.max_days_per_week = 5;
  teacher.max_gaps_per_session = 0;
  teacher.one_session_per_day = true;
  teacher.avoid_last_period = true;
  teacher.soft_avoid_slots = {{0, 0, 0}, {4, 1, 3}};
  teacher.weight = 8;
  snapshot.teacher_constraints.push_back(teacher);
  SubjectConstraint subject;
  subject.id = 11;
  subject.subject_id = 2;
  subject.class_id = 30;
  subject.double_period_sessions = 1;
  subject.avoid_double_days = {0, 5};
  subject.max_morning_periods_per_week = 4;
  subject.session_only = "morning";
  snapshot.subject_constraints.push_back(subject);
  SubjectGroupConstraint group;
  group.id = 2;
  group.subject_group_id = 3;
  group.class_group_id = 7;
  group.max_subjects_per_session = 2;
  snapshot.subject_group_constraints.push_back(group);
  ConcurrentLimit limit;
  limit.id = 1;
  limit.scope = "session";
  limit.target_type = "subject_group";
  limit.target_id = 3;
  limit.day = 2;
  limit.max_count = 300;
  limit.note = "Phòng máy";
  snapshot.concurrent_limits.push_back(limit);
  return snapshot;
}

TEST(ConstraintsSnapshotWrite, ReadsBackToEqualLists) {
  ConstraintsSnapshot snapshot = sample_snapshot();
  std::string text = constraints_snapshot_json_text(snapshot);
  EXPECT_EQ(text.rfind(R"({"blockedSlots":[{"id":4,)", 0), 0u);
  Result<ConstraintsSnapshot> again = read_constraints_snapshot(text);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(*again, snapshot);
}

// The values of the written object taken in key order form the array form
// of the same snapshot, element records included.
TEST(ConstraintsSnapshotWrite, ValuesInKeyOrderReadAsArrayForm) {
  ConstraintsSnapshot snapshot = sample_snapshot();
  Result<JsonValue> object = parse_json_text(constraints_snapshot_json_text(snapshot));
  ASSERT_TRUE(object.ok()) << object.error();
  JsonValue lists = JsonValue::array();
  for (const auto& item : object->items()) {
    JsonValue list = JsonValue::array();
    for (const JsonValue& element : item.value()) {
      JsonValue values = JsonValue::array();
      for (const auto& field : element.items()) values.push_back(field.value());
      list.push_back(values);
    }
    lists.push_back(list);
  }
  Result<ConstraintsSnapshot> again = read_constraints_snapshot(lists.dump());
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(*again, snapshot);
}

}  // namespace
}  // namespace kestrova
