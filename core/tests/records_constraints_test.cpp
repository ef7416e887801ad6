// Tests of the constraint records: presence of each key, widths, and the
// positional form, whose defaults let snapshots written before the later
// fields existed still read.
#include <gtest/gtest.h>

#include "kestrova/records/constraints.hpp"
#include "record_checks.hpp"

namespace kestrova {
namespace {

using testing_support::check_length_case;
using testing_support::check_presence;
using testing_support::check_value_case;
using testing_support::LengthCase;
using testing_support::make_kind;
using testing_support::parse;
using testing_support::RecordKind;
using testing_support::ValueCase;

// The kind is a function-local static because the test tables below store its address while they
// are being set up: it is built on first use and then stays in place. The lists hold 7 required,
// 13 optional and 3 defaulted keys, 23 in all. The required keys must stay in declared order,
// since check_presence expects the first of them to be named when they are all gone. The three
// defaulted keys must hold something other than their defaults in the full text, hence true, true
// and a one-cell list.
const RecordKind& teacher_constraint_kind() {
  static const RecordKind kind = make_kind<TeacherConstraint>(
      R"({"teacherId":31,"maxDaysPerWeek":5,"minDaysPerWeek":3,"maxSessionsPerWeek":8,"minSessionsPerWeek":2,)"
      R"("maxPeriodsPerSession":4,"minPeriodsPerSession":1,"maxConsecutivePeriods":3,"maxPeriodsPerDay":6,)"
      R"("maxPeriodsPerSessionPerClass":2,"maxLessonPlansPerSession":3,"maxGapsPerSession":1,)"
      R"("maxMorningSessions":5,"maxAfternoonSessions":3,"oneSessionPerDay":true,)"
      R"("noMorningLastAndAfternoonFirst":true,"oneLocationPerSession":true,"gapBetweenLocations":false,)"
      R"("noTwoLocationMoves":true,"avoidFirstPeriod":false,"avoidLastPeriod":true,)"
      R"("softAvoidSlots":[{"day":4,"session":1,"period":3}],"weight":7})",
      {"teacherId", "oneLocationPerSession", "gapBetweenLocations", "noTwoLocationMoves", "avoidFirstPeriod",
       "avoidLastPeriod", "weight"},
      {"maxDaysPerWeek", "minDaysPerWeek", "maxSessionsPerWeek", "minSessionsPerWeek", "maxPeriodsPerSession",
       "minPeriodsPerSession", "maxConsecutivePeriods", "maxPeriodsPerDay", "maxPeriodsPerSessionPerClass",
       "maxLessonPlansPerSession", "maxGapsPerSession", "maxMorningSessions", "maxAfternoonSessions"},
      {{"oneSessionPerDay", "false"}, {"noMorningLastAndAfternoonFirst", "false"}, {"softAvoidSlots", "[]"}});
  return kind;
}

// With no optional or defaulted keys, check_presence runs just its required loop and the
// whole-record checks for this kind.
const RecordKind& soft_slot_kind() {
  static const RecordKind kind =
      make_kind<SoftSlotRef>(R"({"day":2,"session":1,"period":4})", {"day", "session", "period"}, {}, {});
  return kind;
}

// There are 7 required, 8 optional and 2 defaulted keys, 17 in all. Both avoidDouble23 and
// avoidDouble34 are true in the full text because their default is false; avoidDoubleAcrossBreak
// may be false there, since it is required and has no default to be confused with.
const RecordKind& subject_constraint_kind() {
  static const RecordKind kind = make_kind<SubjectConstraint>(
      R"({"id":91,"subjectId":41,"classId":21,"classGroupId":5,"doublePeriodSessions":1,)"
      R"("avoidDoubleAcrossBreak":false,"avoidDouble23":true,"avoidDouble34":true,"avoidDoubleDays":[0,4],)"
      R"("maxPeriodsPerSession":2,"minPeriodsPerSession":1,"maxSessionsPerWeek":3,"minSessionsPerWeek":1,)"
      R"("maxMorningPeriodsPerWeek":3,"maxAfternoonPeriodsPerWeek":1,"alternateDays":true,)"
      R"("sessionOnly":"morning"})",
      {"id", "subjectId", "doublePeriodSessions", "avoidDoubleAcrossBreak", "avoidDoubleDays",
       "alternateDays", "sessionOnly"},
      {"classId", "classGroupId", "maxPeriodsPerSession", "minPeriodsPerSession", "maxSessionsPerWeek",
       "minSessionsPerWeek", "maxMorningPeriodsPerWeek", "maxAfternoonPeriodsPerWeek"},
      {{"avoidDouble23", "false"}, {"avoidDouble34", "false"}});
  return kind;
}

// Here sessionOnly is defaulted, so the full text uses "afternoon" rather than "any"; the default
// is written as JSON text, with its quotes, because check_presence parses it. The counts are 2
// required, 9 optional and 1 defaulted, 12 in all.
const RecordKind& subject_group_constraint_kind() {
  static const RecordKind kind = make_kind<SubjectGroupConstraint>(
      R"({"id":95,"subjectGroupId":7,"classId":21,"classGroupId":5,"maxPeriodsPerSession":3,)"
      R"("minPeriodsPerSession":1,"maxPeriodsPerDay":4,"maxSubjectsPerSession":2,"maxSessionsPerWeek":6,)"
      R"("maxMorningPeriodsPerWeek":10,"maxAfternoonPeriodsPerWeek":4,"sessionOnly":"afternoon"})",
      {"id", "subjectGroupId"},
      {"classId", "classGroupId", "maxPeriodsPerSession", "minPeriodsPerSession", "maxPeriodsPerDay",
       "maxSubjectsPerSession", "maxSessionsPerWeek", "maxMorningPeriodsPerWeek",
       "maxAfternoonPeriodsPerWeek"},
      {{"sessionOnly", R"("any")"}});
  return kind;
}

// A maxCount of 300 does not fit in 8 bits, so even the plain round trip fails if that field is
// narrowed. The required note comes last, after the optional keys, which means that no array
// shorter than nine elements can be read.
const RecordKind& concurrent_limit_kind() {
  static const RecordKind kind = make_kind<ConcurrentLimit>(
      R"({"id":97,"scope":"session","targetType":"room_group","targetId":4,"day":2,"session":1,"period":3,)"
      R"("maxCount":300,"note":"phòng máy"})",
      {"id", "scope", "targetType", "maxCount", "note"}, {"targetId", "day", "session", "period"}, {});
  return kind;
}

// All seven keys are required, targetId included, although the same key is optional in
// ConcurrentLimit. The accented reason has to come back byte for byte, so the writer must not turn
// it into escapes.
const RecordKind& blocked_slot_kind() {
  static const RecordKind kind = make_kind<BlockedSlot>(
      R"({"id":99,"targetType":"teacher","targetId":31,"day":5,"session":1,"period":4,"reason":"Cố định nghỉ"})",
      {"id", "targetType", "targetId", "day", "session", "period", "reason"}, {}, {});
  return kind;
}

// The field count is written by hand beside the kind, whose own field_count comes from the
// record's declaration. Adding a field to a record means changing both this number and the key
// lists.
struct KindCase {
  const RecordKind* kind;
  size_t fields;
};

// Without this, gtest would print the raw bytes of the struct, here a pointer and a number, which
// would not tell which record failed.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.kind->name; }

class ConstraintPresence : public ::testing::TestWithParam<KindCase> {};

// The count is compared first, so a record that gained or lost a field is reported as such next to
// the presence failures that follow from it. EXPECT rather than ASSERT lets the presence checks
// run even then.
TEST_P(ConstraintPresence, EveryKeyRequiredOptionalOrDefaulted) {
  EXPECT_EQ(GetParam().kind->field_count, GetParam().fields);
  check_presence(*GetParam().kind);
}

// The record names serve directly as test names because they are C++ identifiers; each kind may be
// listed only once, or two tests would share a name.
INSTANTIATE_TEST_SUITE_P(Records, ConstraintPresence,
                         ::testing::Values(KindCase{&teacher_constraint_kind(), 23},
                                           KindCase{&soft_slot_kind(), 3},
                                           KindCase{&subject_constraint_kind(), 17},
                                           KindCase{&subject_group_constraint_kind(), 12},
                                           KindCase{&concurrent_limit_kind(), 9},
                                           KindCase{&blocked_slot_kind(), 7}),
                         [](const auto& info) { return info.param.kind->name; });

// Each case changes one key of an otherwise complete record, so the result can be put down to that
// value alone.
class ConstraintValues : public ::testing::TestWithParam<ValueCase> {};
TEST_P(ConstraintValues, ReadAsTheFieldKindSays) { check_value_case(GetParam()); }

// Integers are held to their width: 255 fits u8 and 256 does not, 65535 fits u16 and 70000 does
// not. A fraction is refused by type even when whole, as 2.0 is. Meaning is not checked at this
// stage: day 9, repeated days and the session text "both" are all kept. The one case with a
// written form is [[2,1,4]], which is accepted as an array but written back as an object with
// keys. Errors name no line or column, since the value has already been parsed when the record is
// read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConstraintValues,
    ::testing::Values(
        ValueCase{"gaps 256", &teacher_constraint_kind(), "maxGapsPerSession", "256",
                  "invalid value: integer `256`, expected u8"},
        ValueCase{"gaps -1", &teacher_constraint_kind(), "maxGapsPerSession", "-1",
                  "invalid value: integer `-1`, expected u8"},
        ValueCase{"gaps 2.0", &teacher_constraint_kind(), "maxGapsPerSession", "2.0",
                  "invalid type: floating point `2.0`, expected u8"},
        ValueCase{"weight 0", &teacher_constraint_kind(), "weight", "0", "ok"},
        ValueCase{"weight 255", &teacher_constraint_kind(), "weight", "255", "ok"},
        ValueCase{"negative teacher id", &teacher_constraint_kind(), "teacherId", "-3", "ok"},
        ValueCase{"soft slot list null", &teacher_constraint_kind(), "softAvoidSlots", "null",
                  "invalid type: null, expected a sequence"},
        ValueCase{"soft slot as array", &teacher_constraint_kind(), "softAvoidSlots", "[[2,1,4]]", "ok",
                  R"([{"day":2,"session":1,"period":4}])"},
        ValueCase{"soft slot array of two", &teacher_constraint_kind(), "softAvoidSlots", "[[2,1]]",
                  "invalid length 2, expected struct SoftSlotRef with 3 elements"},
        ValueCase{"soft slot without session", &teacher_constraint_kind(), "softAvoidSlots",
                  R"([{"day":2,"period":4}])", "missing field `session`"},
        ValueCase{"soft slot as text", &teacher_constraint_kind(), "softAvoidSlots", R"(["2,1,4"])",
                  R"(invalid type: string "2,1,4", expected struct SoftSlotRef)"},
        ValueCase{"soft slots keep order and repeats", &teacher_constraint_kind(), "softAvoidSlots",
                  R"([{"day":5,"session":0,"period":0},{"day":1,"session":1,"period":2},)"
                  R"({"day":5,"session":0,"period":0}])",
                  "ok"},
        ValueCase{"double period sessions null", &subject_constraint_kind(), "doublePeriodSessions", "null",
                  "invalid type: null, expected u8"},
        ValueCase{"avoid double days null", &subject_constraint_kind(), "avoidDoubleDays", "null",
                  "invalid type: null, expected a sequence"},
        ValueCase{"avoid double days 300", &subject_constraint_kind(), "avoidDoubleDays", "[300]",
                  "invalid value: integer `300`, expected u8"},
        ValueCase{"avoid double days 2.5", &subject_constraint_kind(), "avoidDoubleDays", "[2.5]",
                  "invalid type: floating point `2.5`, expected u8"},
        ValueCase{"avoid double days 9 and repeats kept", &subject_constraint_kind(), "avoidDoubleDays",
                  "[9,1,9]", "ok"},
        ValueCase{"session only both", &subject_constraint_kind(), "sessionOnly", R"("both")", "ok"},
        ValueCase{"session only empty", &subject_constraint_kind(), "sessionOnly", R"("")", "ok"},
        ValueCase{"session only number", &subject_constraint_kind(), "sessionOnly", "1",
                  "invalid type: integer `1`, expected a string"},
        ValueCase{"group limit 256", &subject_group_constraint_kind(), "maxPeriodsPerDay", "256",
                  "invalid value: integer `256`, expected u8"},
        ValueCase{"max count 300", &concurrent_limit_kind(), "maxCount", "300", "ok"},
        ValueCase{"max count 65535", &concurrent_limit_kind(), "maxCount", "65535", "ok"},
        ValueCase{"max count 70000", &concurrent_limit_kind(), "maxCount", "70000",
                  "invalid value: integer `70000`, expected u16"},
        ValueCase{"limit day 256", &concurrent_limit_kind(), "day", "256",
                  "invalid value: integer `256`, expected u8"},
        ValueCase{"blocked target null", &blocked_slot_kind(), "targetId", "null",
                  "invalid type: null, expected i64"},
        ValueCase{"blocked empty reason", &blocked_slot_kind(), "reason", R"("")", "ok"}),
    [](const auto& info) { return testing_support::test_name(info.param.label); });

// These cases cut or pad the full record's values, taken in declared order, to a given length.
class ConstraintPositional : public ::testing::TestWithParam<LengthCase> {};
TEST_P(ConstraintPositional, ShortAndLongArrays) { check_length_case(GetParam()); }

// A short array fails at the first position that is neither given nor defaulted, and the error
// carries that position, counted from 0, not the array's length. The teacher array of 12 lacks 12
// to 15, which have defaults, then 16, oneLocationPerSession, so the message says 16. Being
// optional as a key is not enough: position 10, maxLessonPlansPerSession, may be left out of an
// object but not of an array. The group record reads from 7 elements up, and 6 fails at
// maxPeriodsPerDay. A long array reports its real length, such as 24.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConstraintPositional,
    ::testing::Values(LengthCase{"teacher 23", &teacher_constraint_kind(), 23, "ok"},
                      // Positions 7 to 9 have defaults; 10 has none.
                      LengthCase{"teacher 7", &teacher_constraint_kind(), 7,
                                 "invalid length 10, expected struct TeacherConstraint with 23 elements"},
                      LengthCase{"teacher 12", &teacher_constraint_kind(), 12,
                                 "invalid length 16, expected struct TeacherConstraint with 23 elements"},
                      LengthCase{"teacher 22", &teacher_constraint_kind(), 22,
                                 "invalid length 22, expected struct TeacherConstraint with 23 elements"},
                      LengthCase{"teacher 24", &teacher_constraint_kind(), 24,
                                 "invalid length 24, expected fewer elements in array"},
                      LengthCase{"soft slot 2", &soft_slot_kind(), 2,
                                 "invalid length 2, expected struct SoftSlotRef with 3 elements"},
                      LengthCase{"soft slot 4", &soft_slot_kind(), 4,
                                 "invalid length 4, expected fewer elements in array"},
                      LengthCase{"subject 15", &subject_constraint_kind(), 15,
                                 "invalid length 15, expected struct SubjectConstraint with 17 elements"},
                      LengthCase{"subject 13", &subject_constraint_kind(), 13,
                                 "invalid length 15, expected struct SubjectConstraint with 17 elements"},
                      LengthCase{"subject 6", &subject_constraint_kind(), 6,
                                 "invalid length 8, expected struct SubjectConstraint with 17 elements"},
                      LengthCase{"group 12", &subject_group_constraint_kind(), 12, "ok"},
                      LengthCase{"group 9", &subject_group_constraint_kind(), 9, "ok"},
                      LengthCase{"group 7", &subject_group_constraint_kind(), 7, "ok"},
                      LengthCase{"group 6", &subject_group_constraint_kind(), 6,
                                 "invalid length 6, expected struct SubjectGroupConstraint with 12 elements"},
                      LengthCase{"group 13", &subject_group_constraint_kind(), 13,
                                 "invalid length 13, expected fewer elements in array"},
                      LengthCase{"limit 8", &concurrent_limit_kind(), 8,
                                 "invalid length 8, expected struct ConcurrentLimit with 9 elements"},
                      LengthCase{"blocked 6", &blocked_slot_kind(), 6,
                                 "invalid length 6, expected struct BlockedSlot with 7 elements"}),
    [](const auto& info) { return testing_support::test_name(info.param.label); });

// Reading the seven required keys must give the same record as a default-constructed one with four
// members set, which ties the reader's defaults to those of the struct.
TEST(TeacherConstraintRead, OnlyTheRequiredKeys) {
  // Required flags given as false are still present values; leaving one out would be an error, not
  // false.
  const char* text =
      R"({"teacherId":12,"oneLocationPerSession":false,"gapBetweenLocations":true,"noTwoLocationMoves":false,)"
      R"("avoidFirstPeriod":true,"avoidLastPeriod":false,"weight":5})";
  Result<TeacherConstraint> constraint = read_json_text<TeacherConstraint>(text);
  ASSERT_TRUE(constraint.ok()) << constraint.error();
  // Only the members that differ from a fresh record are set; the three false flags and the absent
  // limits rely on the struct's own initial values.
  TeacherConstraint expected;
  expected.teacher_id = 12;
  expected.gap_between_locations = true;
  expected.avoid_first_period = true;
  expected.weight = 5;
  EXPECT_EQ(*constraint, expected);
  // Writing is fuller than reading: absent limits come out as null and defaulted keys with their
  // values, so 7 keys in become 23 out. That output can be read again, because null counts as no
  // value for an optional key.
  EXPECT_EQ(to_json_text(*constraint),
            R"({"teacherId":12,"maxDaysPerWeek":null,"minDaysPerWeek":null,"maxSessionsPerWeek":null,)"
            R"("minSessionsPerWeek":null,"maxPeriodsPerSession":null,"minPeriodsPerSession":null,)"
            R"("maxConsecutivePeriods":null,"maxPeriodsPerDay":null,"maxPeriodsPerSessionPerClass":null,)"
            R"("maxLessonPlansPerSession":null,"maxGapsPerSession":null,"maxMorningSessions":null,)"
            R"("maxAfternoonSessions":null,"oneSessionPerDay":false,"noMorningLastAndAfternoonFirst":false,)"
            R"("oneLocationPerSession":false,"gapBetweenLocations":true,"noTwoLocationMoves":false,)"
            R"("avoidFirstPeriod":true,"avoidLastPeriod":false,"softAvoidSlots":[],"weight":5})");
}

// A reader that stopped at the first key it found out of place, or that checked in some other
// order, would name a different field.
TEST(TeacherConstraintRead, FirstMissingInDeclaredOrder) {
  // Six required keys are missing here, and teacherId is named because it is declared first.
  // read_argument is used so that the message has no place in the text added to it.
  EXPECT_EQ(testing_support::read_argument<TeacherConstraint>(R"({"oneLocationPerSession":true})").error(),
            "missing field `teacherId`");
  // Both avoidLastPeriod and weight are missing; the absent optional keys declared before them are
  // passed over without an error.
  EXPECT_EQ(testing_support::read_argument<TeacherConstraint>(
                R"({"teacherId":1,"oneLocationPerSession":true,"gapBetweenLocations":true,)"
                R"("noTwoLocationMoves":true,"avoidFirstPeriod":true})")
                .error(),
            "missing field `avoidLastPeriod`");
}

// The elements map to day, session and period in that order, so [2,1,4] is day 2, session 1,
// period 4. Three different numbers make any swap of fields visible.
TEST(SoftSlotRead, ArrayFormGivesTheCell) {
  Result<SoftSlotRef> cell = read_json<SoftSlotRef>(parse("[2,1,4]"));
  ASSERT_TRUE(cell.ok()) << cell.error();
  EXPECT_EQ(*cell, (SoftSlotRef{2, 1, 4}));
  EXPECT_EQ(read_json<SoftSlotRef>(parse("[2,1]")).error(),
            "invalid length 2, expected struct SoftSlotRef with 3 elements");
}

// A list reads as a whole: one bad element makes the entire result an error, and the good cells
// before it are not handed back.
TEST(SoftSlotRead, ListTextWholeOrNothing) {
  using Cells = std::vector<SoftSlotRef>;
  // The object and array forms may be mixed within one list, since each element is read on its
  // own.
  Result<Cells> cells = read_json_text<Cells>(R"([{"day":0,"session":1,"period":2},[3,0,1]])");
  ASSERT_TRUE(cells.ok()) << cells.error();
  EXPECT_EQ(*cells, (Cells{{0, 1, 2}, {3, 0, 1}}));
  // A list column's text: the failure names its place in the text.
  Result<Cells> bad = read_json_text<Cells>(R"([{"day":0,"session":1,"period":2},{"session":0,"period":1}])");
  // This has to be an ASSERT, because the next line asks for an error that exists only if reading
  // failed.
  ASSERT_FALSE(bad.ok());
  // Column 58 is the closing brace of the second object: the first object fills columns 2 to 33,
  // the comma is 34 and the second runs from 35 to 58. A missing key can only be known once its
  // object ends.
  EXPECT_EQ(bad.error(), "missing field `day` at line 1 column 58");
  // The column is that of the last character of null, and null is not taken as an empty list.
  EXPECT_EQ(read_json_text<Cells>("null").error(), "invalid type: null, expected a sequence at line 1 column 4");
}

// A rule that names neither a class nor a class group is valid; both stay without a value rather
// than becoming 0, which would be an ordinary id.
TEST(SubjectConstraintRead, WholeSchoolRecord) {
  Result<SubjectConstraint> rule = read_json_text<SubjectConstraint>(
      R"({"id":0,"subjectId":41,"doublePeriodSessions":0,"avoidDoubleAcrossBreak":true,"avoidDoubleDays":[],)"
      R"("alternateDays":false,"sessionOnly":"any"})");
  ASSERT_TRUE(rule.ok()) << rule.error();
  EXPECT_FALSE(rule->class_id.has_value());
  EXPECT_FALSE(rule->class_group_id.has_value());
  // Both flags are absent from the text, so false here comes from their defaults, while
  // avoidDoubleAcrossBreak was given.
  EXPECT_FALSE(rule->avoid_double_23);
  EXPECT_FALSE(rule->avoid_double_34);
  EXPECT_FALSE(rule->max_periods_per_session.has_value());
  EXPECT_FALSE(rule->max_afternoon_periods_per_week.has_value());
  EXPECT_EQ(
      to_json_text(*rule),
      R"({"id":0,"subjectId":41,"classId":null,"classGroupId":null,"doublePeriodSessions":0,)"
      R"("avoidDoubleAcrossBreak":true,"avoidDouble23":false,"avoidDouble34":false,"avoidDoubleDays":[],)"
      R"("maxPeriodsPerSession":null,"minPeriodsPerSession":null,"maxSessionsPerWeek":null,)"
      R"("minSessionsPerWeek":null,"maxMorningPeriodsPerWeek":null,"maxAfternoonPeriodsPerWeek":null,)"
      R"("alternateDays":false,"sessionOnly":"any"})");
}

// doublePeriodSessions, avoidDoubleDays and sessionOnly are all missing from the first text, and
// the earliest declared is reported. An absent avoidDoubleDays is an error, not an empty list,
// which is why the second text supplies one.
TEST(SubjectConstraintRead, MissingKeysInDeclaredOrder) {
  EXPECT_EQ(testing_support::read_argument<SubjectConstraint>(
                R"({"id":0,"subjectId":4,"avoidDoubleAcrossBreak":true,)"
                R"("alternateDays":false})")
                .error(),
            "missing field `doublePeriodSessions`");
  // sessionOnly is required here, unlike the subject-group rule's.
  EXPECT_EQ(testing_support::read_argument<SubjectConstraint>(
                R"({"id":0,"subjectId":4,"doublePeriodSessions":0,)"
                R"("avoidDoubleAcrossBreak":true,"avoidDoubleDays":[],)"
                R"("alternateDays":false})")
                .error(),
            "missing field `sessionOnly`");
}

// Two keys are enough for this record, and the written text still holds all twelve, with "any"
// filled in for sessionOnly.
TEST(SubjectGroupConstraintRead, MinimalRecordWrittenInFull) {
  Result<SubjectGroupConstraint> rule =
      read_json_text<SubjectGroupConstraint>(R"({"id":0,"subjectGroupId":4})");
  ASSERT_TRUE(rule.ok()) << rule.error();
  EXPECT_EQ(to_json_text(*rule),
            R"({"id":0,"subjectGroupId":4,"classId":null,"classGroupId":null,"maxPeriodsPerSession":null,)"
            R"("minPeriodsPerSession":null,"maxPeriodsPerDay":null,"maxSubjectsPerSession":null,)"
            R"("maxSessionsPerWeek":null,"maxMorningPeriodsPerWeek":null,"maxAfternoonPeriodsPerWeek":null,)"
            R"("sessionOnly":"any"})");
  // Both id and subjectGroupId are missing; id is declared first.
  EXPECT_EQ(testing_support::read_argument<SubjectGroupConstraint>(R"({"classId":3})").error(),
            "missing field `id`");
}

// Seven elements are the shortest array this record accepts. They fill id 5, subject group 7,
// class 21, no class group, limits 3 and 1 per session and 4 per day; the five fields after that
// take their defaults.
TEST(SubjectGroupConstraintRead, SevenElementsTakeTheLaterDefaults) {
  Result<SubjectGroupConstraint> rule = read_json<SubjectGroupConstraint>(parse("[5,7,21,null,3,1,4]"));
  ASSERT_TRUE(rule.ok()) << rule.error();
  EXPECT_EQ(rule->class_id, 21);
  EXPECT_EQ(rule->max_periods_per_day, 4);
  EXPECT_FALSE(rule->max_subjects_per_session.has_value());
  EXPECT_FALSE(rule->max_sessions_per_week.has_value());
  EXPECT_FALSE(rule->max_morning_periods_per_week.has_value());
  EXPECT_FALSE(rule->max_afternoon_periods_per_week.has_value());
  // The text default applies to the array form as well as to a missing key.
  EXPECT_EQ(rule->session_only, "any");
}

// Lists of whole records must survive writing and reading unchanged, with the values most easily
// lost in between: zeros, empty texts, absent values and repeats.
TEST(ConstraintLists, SnapshotListsRoundTrip) {
  TeacherConstraint teacher;
  teacher.teacher_id = 31;
  // If the writer or reader treated 0 as absent, a limit of no gaps would turn into no limit at
  // all.
  teacher.max_gaps_per_session = 0;  // a value, distinct from none
  teacher.soft_avoid_slots = {{4, 1, 3}, {0, 0, 0}};
  teacher.one_location_per_session = true;
  teacher.weight = 9;
  SubjectConstraint subject;
  subject.id = 4;
  subject.subject_id = 41;
  subject.class_group_id = 5;
  subject.avoid_double_days = {2, 4};
  // The session text is kept as it is, even when it is a word that other cases here do not use.
  subject.session_only = "evening";
  // The braces follow declared order: there is no target id, day is 0, session is absent and
  // period is 2. Having day 0 beside an absent session checks that the two are kept apart, and the
  // count of 1000 needs more than 8 bits.
  ConcurrentLimit limit{7, "timeslot", "subject", std::nullopt, 0, std::nullopt, 2, 1000, ""};
  BlockedSlot blocked{8, "class", 21, 5, 1, 4, "Cố định nghỉ"};

  // One generic lambda serves all four record types; the list type to read back is taken from the
  // argument once its const and reference are stripped.
  auto round_trip = [](const auto& list) {
    using List = std::remove_cvref_t<decltype(list)>;
    Result<List> again = read_json_text<List>(to_json_text(list));
    EXPECT_TRUE(again.ok()) << (again.ok() ? "" : again.error());
    // EXPECT_TRUE does not leave the lambda, so this check is needed before the result is
    // dereferenced.
    if (again.ok()) {
      EXPECT_EQ(*again, list);
    }
  };
  // The second element is a default-constructed record, so a fresh TeacherConstraint must also be
  // writable and read back equal.
  round_trip(std::vector<TeacherConstraint>{teacher, TeacherConstraint{}});
  round_trip(std::vector<SubjectConstraint>{subject});
  round_trip(std::vector<ConcurrentLimit>{limit});
  // The same block is listed twice to show that repeats are neither merged nor refused.
  round_trip(std::vector<BlockedSlot>{blocked, blocked});
}

}  // namespace
}  // namespace kestrova
