// Tests of the organisation, staff, subject, assignment and timetable
// records: presence of each key, integer widths and the positional form.
#include <gtest/gtest.h>

#include "kestrova/records/assignment.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/staff.hpp"
#include "kestrova/records/timetable.hpp"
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

// Holds a sample object and sorts its keys into three lists: required, optional, and defaulted
// with the JSON of the default. The kind is a function-local static, built on the first call and
// kept until the program ends, so the pointers that the case tables take to it stay valid. The
// other kind functions follow the same pattern.
const RecordKind& location_kind() {
  static const RecordKind kind =
      make_kind<Location>(R"({"id":3,"code":"CS2","name":"Cơ sở 2","address":"12 Lê Lợi","note":"gần chợ"})",
                          {"id", "code", "name", "address", "note"}, {}, {});
  return kind;
}

// One text serves the three group records because they share the keys id, name and note. A group
// record that gains a key needs a text of its own.
const char* kGroupText = R"({"id":4,"name":"Phòng máy","note":""})";

const RecordKind& room_group_kind() {
  static const RecordKind kind = make_kind<RoomGroup>(kGroupText, {"id", "name", "note"}, {}, {});
  return kind;
}

const RecordKind& class_group_kind() {
  static const RecordKind kind = make_kind<ClassGroup>(kGroupText, {"id", "name", "note"}, {}, {});
  return kind;
}

const RecordKind& subject_group_kind() {
  static const RecordKind kind = make_kind<SubjectGroup>(kGroupText, {"id", "name", "note"}, {}, {});
  return kind;
}

// The capacity of 300 would not fit in u8, so the sample itself needs the u16 field. The 6
// required keys and 2 optional ones give the 8 fields stated in the presence table.
const RecordKind& room_kind() {
  static const RecordKind kind = make_kind<Room>(
      R"({"id":11,"code":"P101","name":"Phòng 101","groupId":4,"locationId":3,"capacity":300,)"
      R"("isSubjectRoom":true,"note":"tầng 1"})",
      {"id", "code", "name", "capacity", "isSubjectRoom", "note"}, {"groupId", "locationId"}, {});
  return kind;
}

// The three period counts are in the optional list, yet they also have a default in the positional
// form: an array of four elements gets past them and fails only at note. For periodTimes a null is
// refused, while leaving it out gives an empty map.
const RecordKind& grade_kind() {
  static const RecordKind kind = make_kind<GradeInfo>(
      R"({"id":2,"gradeNumber":10,"name":"Khối 10","defaultSessionMode":"both","morningPeriods":5,)"
      R"("afternoonPeriods":0,"eveningPeriods":2,"periodTimes":{"1_0":{"start":"13:30","end":"14:15"}},"note":""})",
      {"id", "gradeNumber", "name", "defaultSessionMode", "note"},
      {"morningPeriods", "afternoonPeriods", "eveningPeriods"}, {{"periodTimes", "{}"}});
  return kind;
}

// Four links to other records are optional. sessionMode is required but taken as plain text: the
// value table expects "ca_ngay" to be read without an error.
const RecordKind& class_kind() {
  static const RecordKind kind = make_kind<SchoolClass>(
      R"({"id":21,"code":"10A1","name":"Lớp 10A1","grade":10,"groupId":5,"sessionMode":"afternoon",)"
      R"("homeroomTeacherId":31,"locationId":3,"defaultRoomId":11,"note":""})",
      {"id", "code", "name", "grade", "sessionMode", "note"},
      {"groupId", "homeroomTeacherId", "locationId", "defaultRoomId"}, {});
  return kind;
}

const RecordKind& teacher_group_kind() {
  static const RecordKind kind =
      make_kind<TeacherGroup>(R"({"id":6,"name":"Tổ Toán","leaderTeacherId":31,"note":""})",
                              {"id", "name", "note"}, {"leaderTeacherId"}, {});
  return kind;
}

// The sample gives 3 duty periods and "thinh_giang", not the defaults 0 and "co_huu", so a default
// taken by mistake would show. Keep sample values apart from defaults when adding a defaulted key.
const RecordKind& teacher_kind() {
  static const RecordKind kind = make_kind<Teacher>(
      R"({"id":31,"code":"GV01","lastName":"Nguyễn Thị","firstName":"Hoa","shortName":"Hoa","groupId":6,)"
      R"("email":"hoa@truong.edu.vn","phone":"0901234567","zaloId":"z-1","quotaPeriods":19,)"
      R"("concurrentDutyPeriods":3,"employmentType":"thinh_giang","note":""})",
      {"id", "code", "lastName", "firstName", "shortName", "email", "phone", "zaloId", "quotaPeriods",
       "note"},
      {"groupId"}, {{"concurrentDutyPeriods", "0"}, {"employmentType", R"("co_huu")"}});
  return kind;
}

// The three maps by grade are not alike: standardPeriods is required, the other two fall back to
// {}. Their keys are grade numbers as text, since JSON object keys are strings. The 7 required, 3
// optional and 4 defaulted keys make up the 14 fields.
const RecordKind& subject_kind() {
  static const RecordKind kind = make_kind<Subject>(
      R"({"id":41,"code":"TOAN","name":"Toán","shortName":"Toán","groupId":7,"color":"#ef4444",)"
      R"("requiresRoomId":11,"requiresRoomGroupId":4,"category":"lua_chon","difficulty":3,)"
      R"("standardPeriods":{"10":4},"maxPeriodsPerSessionByGrade":{"10":2},)"
      R"("standardNotesByGrade":{"10":"nâng cao"},"note":""})",
      {"id", "code", "name", "shortName", "color", "standardPeriods", "note"},
      {"groupId", "requiresRoomId", "requiresRoomGroupId"},
      {{"category", R"("bat_buoc")"},
       {"difficulty", "2"},
       {"maxPeriodsPerSessionByGrade", "{}"},
       {"standardNotesByGrade", "{}"}});
  return kind;
}

// teacherId and roomId are optional, yet both stand before other fields of the record, so a
// positional row has to hold their places with null.
const RecordKind& assignment_kind() {
  static const RecordKind kind = make_kind<Assignment>(
      R"({"id":51,"classId":21,"subjectId":41,"teacherId":31,"periodsPerWeek":4,"sessionPref":"morning",)"
      R"("roomId":11,"note":""})",
      {"id", "classId", "subjectId", "periodsPerWeek", "sessionPref", "note"}, {"teacherId", "roomId"}, {});
  return kind;
}

// teacherId and roomId are the last two fields. An object may leave them out, but an array may
// not: four elements give "invalid length 4".
const RecordKind& combined_item_kind() {
  static const RecordKind kind = make_kind<CombinedAssignmentItem>(
      R"({"id":61,"combinedId":60,"classId":21,"subjectId":41,"teacherId":31,"roomId":12})",
      {"id", "combinedId", "classId", "subjectId"}, {"teacherId", "roomId"}, {});
  return kind;
}

// items is required even though an empty list is accepted, while fixedSlots may be left out and
// becomes []. The sample nests its item and its slot as objects; the value table adds the array
// form.
const RecordKind& combined_kind() {
  static const RecordKind kind = make_kind<CombinedAssignment>(
      R"({"id":60,"name":"Thể dục ghép","kind":"split_groups","periodsPerWeek":2,"sessionPref":"afternoon",)"
      R"("roomId":12,"blockCode":"K1","blockColor":"#7c3aed","doubleSessions":1,)"
      R"("fixedSlots":[{"day":1,"session":1,"period":0}],"note":"",)"
      R"("items":[{"id":61,"combinedId":60,"classId":21,"subjectId":41,"teacherId":31,"roomId":null}]})",
      {"id", "name", "kind", "periodsPerWeek", "sessionPref", "note", "items"}, {"roomId"},
      {{"blockCode", R"("")"}, {"blockColor", R"("")"}, {"doubleSessions", "0"}, {"fixedSlots", "[]"}});
  return kind;
}

// targetId is the one optional key. Reading does not check day against the length of a week: the
// value table expects 9 to be kept.
const RecordKind& exception_kind() {
  static const RecordKind kind = make_kind<ExceptionItem>(
      R"({"id":71,"name":"Sinh hoạt lớp","targetType":"class","targetId":21,"day":5,"session":0,"period":4,)"
      R"("countsAsPeriod":false,"note":""})",
      {"id", "name", "targetType", "day", "session", "period", "countsAsPeriod", "note"}, {"targetId"}, {});
  return kind;
}

const RecordKind& fixed_slot_kind() {
  static const RecordKind kind =
      make_kind<FixedSlotCoord>(R"({"day":2,"session":1,"period":4})", {"day", "session", "period"}, {}, {});
  return kind;
}

// assignmentId and combinedId are separate optionals, and the sample carries both at once, so
// reading sets no either-or rule between them. colorTag is an optional text and may be null,
// unlike blockColor of a combined assignment.
const RecordKind& schedule_slot_kind() {
  static const RecordKind kind = make_kind<ScheduleSlot>(
      R"({"id":81,"scenarioId":1,"assignmentId":51,"combinedId":60,"day":2,"session":0,"period":3,"roomId":11,)"
      R"("isLocked":true,"colorTag":"#fde68a"})",
      {"id", "scenarioId", "day", "session", "period", "isLocked"},
      {"assignmentId", "combinedId", "roomId", "colorTag"}, {});
  return kind;
}

// The count is given by hand next to the kind, so that the kind's own field_count has something
// independent to be compared with.
struct KindCase {
  const RecordKind* kind;
  size_t fields;  // the record's field count as the record table gives it
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside
// KindCase. Without it a failing case would be printed as raw bytes instead of the kind's name.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.kind->name; }

class EntityPresence : public ::testing::TestWithParam<KindCase> {};

TEST_P(EntityPresence, EveryKeyRequiredOptionalOrDefaulted) {
  EXPECT_EQ(GetParam().kind->field_count, GetParam().fields);
  check_presence(*GetParam().kind);
}

// Each count is the sum of the kind's three lists, for example 10 + 1 + 2 = 13 for the teacher.
// The kind's name becomes the test's suffix, and GoogleTest wants suffixes unique, so a kind can
// be listed only once.
INSTANTIATE_TEST_SUITE_P(Records, EntityPresence,
                         ::testing::Values(KindCase{&location_kind(), 5}, KindCase{&room_group_kind(), 3},
                                           KindCase{&room_kind(), 8}, KindCase{&grade_kind(), 9},
                                           KindCase{&class_group_kind(), 3}, KindCase{&class_kind(), 10},
                                           KindCase{&teacher_group_kind(), 4}, KindCase{&teacher_kind(), 13},
                                           KindCase{&subject_group_kind(), 3}, KindCase{&subject_kind(), 14},
                                           KindCase{&assignment_kind(), 8}, KindCase{&combined_kind(), 12},
                                           KindCase{&combined_item_kind(), 6}, KindCase{&exception_kind(), 9},
                                           KindCase{&fixed_slot_kind(), 3},
                                           KindCase{&schedule_slot_kind(), 10}),
                         [](const auto& info) { return info.param.kind->name; });

// A case names a kind, one of its keys, the JSON to put there and the result: "ok" or the exact
// error. A sixth text is given where the value comes back in another form, as when the item array
// [62,60,22,41,null,null] turns into an object with named keys.
class EntityValues : public ::testing::TestWithParam<ValueCase> {};
TEST_P(EntityValues, ReadAsTheFieldKindSays) { check_value_case(GetParam()); }

// Integers are bounded by their type and nothing else: capacity takes 65535 and refuses 65536 as
// u16, while difficulty 0, day 9 and unknown session codes pass. A decimal point is enough to
// refuse a number, so 45.0 is not a u16. "invalid value" means an integer out of range, "invalid
// type" the wrong kind of JSON. The labels hold spaces and signs, which test names may not, hence
// test_name.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntityValues,
    ::testing::Values(
        ValueCase{"room capacity 65535", &room_kind(), "capacity", "65535", "ok"},
        ValueCase{"room capacity 65536", &room_kind(), "capacity", "65536",
                  "invalid value: integer `65536`, expected u16"},
        ValueCase{"room capacity -1", &room_kind(), "capacity", "-1",
                  "invalid value: integer `-1`, expected u16"},
        ValueCase{"room capacity 45.0", &room_kind(), "capacity", "45.0",
                  "invalid type: floating point `45.0`, expected u16"},
        ValueCase{"subject room as 1", &room_kind(), "isSubjectRoom", "1",
                  "invalid type: integer `1`, expected a boolean"},
        ValueCase{"subject room as text", &room_kind(), "isSubjectRoom", R"("true")",
                  R"(invalid type: string "true", expected a boolean)"},
        ValueCase{"group note null", &room_group_kind(), "note", "null",
                  "invalid type: null, expected a string"},
        ValueCase{"location note null", &location_kind(), "note", "null",
                  "invalid type: null, expected a string"},
        ValueCase{"empty address", &location_kind(), "address", R"("")", "ok"},
        ValueCase{"grade morning periods 0 kept", &grade_kind(), "morningPeriods", "0", "ok"},
        ValueCase{"grade number 256", &grade_kind(), "gradeNumber", "256",
                  "invalid value: integer `256`, expected u8"},
        ValueCase{"grade period times null", &grade_kind(), "periodTimes", "null",
                  "invalid type: null, expected a map"},
        ValueCase{"class grade 300", &class_kind(), "grade", "300",
                  "invalid value: integer `300`, expected u8"},
        ValueCase{"class session mode outside the codes", &class_kind(), "sessionMode", R"("ca_ngay")", "ok"},
        ValueCase{"id at i64 max", &class_kind(), "id", "9223372036854775807", "ok"},
        ValueCase{"id above i64 max", &class_kind(), "id", "9223372036854775808",
                  "invalid value: integer `9223372036854775808`, expected i64"},
        ValueCase{"teacher quota 255", &teacher_kind(), "quotaPeriods", "255", "ok"},
        ValueCase{"teacher quota 256", &teacher_kind(), "quotaPeriods", "256",
                  "invalid value: integer `256`, expected u8"},
        ValueCase{"teacher employment type outside the codes", &teacher_kind(), "employmentType",
                  R"("hop_dong")", "ok"},
        ValueCase{"teacher empty zalo id", &teacher_kind(), "zaloId", R"("")", "ok"},
        ValueCase{"subject difficulty 0 kept", &subject_kind(), "difficulty", "0", "ok"},
        ValueCase{"subject empty standard periods", &subject_kind(), "standardPeriods", "{}", "ok"},
        ValueCase{"subject standard periods 300", &subject_kind(), "standardPeriods", R"({"10":300})",
                  "invalid value: integer `300`, expected u8"},
        ValueCase{"subject standard periods 3.5", &subject_kind(), "standardPeriods", R"({"10":3.5})",
                  "invalid type: floating point `3.5`, expected u8"},
        ValueCase{"subject notes hold texts", &subject_kind(), "standardNotesByGrade", R"({"11":4})",
                  "invalid type: integer `4`, expected a string"},
        ValueCase{"assignment periods 256", &assignment_kind(), "periodsPerWeek", "256",
                  "invalid value: integer `256`, expected u8"},
        ValueCase{"assignment periods -1", &assignment_kind(), "periodsPerWeek", "-1",
                  "invalid value: integer `-1`, expected u8"},
        ValueCase{"assignment periods 2.0", &assignment_kind(), "periodsPerWeek", "2.0",
                  "invalid type: floating point `2.0`, expected u8"},
        ValueCase{"assignment teacher as text", &assignment_kind(), "teacherId", R"("5")",
                  R"(invalid type: string "5", expected i64)"},
        ValueCase{"combined block code null", &combined_kind(), "blockCode", "null",
                  "invalid type: null, expected a string"},
        ValueCase{"combined fixed slots null", &combined_kind(), "fixedSlots", "null",
                  "invalid type: null, expected a sequence"},
        ValueCase{"combined empty items", &combined_kind(), "items", "[]", "ok"},
        ValueCase{"combined item without combined id", &combined_kind(), "items",
                  R"([{"id":61,"classId":21,"subjectId":41}])", "missing field `combinedId`"},
        ValueCase{"combined items as arrays and objects", &combined_kind(), "items",
                  R"([[62,60,22,41,null,null],{"id":63,"combinedId":60,"classId":23,"subjectId":41,)"
                  R"("teacherId":32,"roomId":null}])",
                  "ok",
                  R"([{"id":62,"combinedId":60,"classId":22,"subjectId":41,"teacherId":null,"roomId":null},)"
                  R"({"id":63,"combinedId":60,"classId":23,"subjectId":41,"teacherId":32,"roomId":null}])"},
        ValueCase{"combined fixed slot array", &combined_kind(), "fixedSlots",
                  R"([[0,1,2],{"day":3,"session":0,"period":1}])", "ok",
                  R"([{"day":0,"session":1,"period":2},{"day":3,"session":0,"period":1}])"},
        ValueCase{"combined fixed slot too short", &combined_kind(), "fixedSlots", "[[0,1]]",
                  "invalid length 2, expected struct FixedSlotCoord with 3 elements"},
        ValueCase{"exception counts as 1", &exception_kind(), "countsAsPeriod", "1",
                  "invalid type: integer `1`, expected a boolean"},
        ValueCase{"exception day 9 kept", &exception_kind(), "day", "9", "ok"},
        ValueCase{"slot day 300", &schedule_slot_kind(), "day", "300",
                  "invalid value: integer `300`, expected u8"},
        ValueCase{"slot day 256", &schedule_slot_kind(), "day", "256",
                  "invalid value: integer `256`, expected u8"},
        ValueCase{"slot color tag number", &schedule_slot_kind(), "colorTag", "3",
                  "invalid type: integer `3`, expected a string"}),
    [](const auto& info) { return testing_support::test_name(info.param.label); });

// A case gives a kind, a number of array elements and the exact error wanted for an array of that
// length.
class EntityPositional : public ::testing::TestWithParam<LengthCase> {};
TEST_P(EntityPositional, ShortAndLongArrays) { check_length_case(GetParam()); }

// The length in the message is not always the length given. Defaulted fields past the end of a
// short array are filled, and the first field without a default is reported by its index: a
// teacher array of 10 gets defaults at 10 and 11 and fails at note, hence 12. An optional field
// without a default is not filled, so an assignment of 3 stops at teacherId and reports 3. Too
// many elements give the "fewer elements" message.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntityPositional,
    ::testing::Values(
        LengthCase{"location six", &location_kind(), 6, "invalid length 6, expected fewer elements in array"},
        LengthCase{"location empty", &location_kind(), 0,
                   "invalid length 0, expected struct Location with 5 elements"},
        LengthCase{"group two", &class_group_kind(), 2,
                   "invalid length 2, expected struct ClassGroup with 3 elements"},
        LengthCase{"room seven", &room_kind(), 7, "invalid length 7, expected struct Room with 8 elements"},
        // A grade needs all nine: the four defaulted fields stand before `note`.
        LengthCase{"grade eight", &grade_kind(), 8,
                   "invalid length 8, expected struct GradeInfo with 9 elements"},
        LengthCase{"grade four", &grade_kind(), 4,
                   "invalid length 8, expected struct GradeInfo with 9 elements"},
        LengthCase{"grade three", &grade_kind(), 3,
                   "invalid length 3, expected struct GradeInfo with 9 elements"},
        LengthCase{"class nine", &class_kind(), 9,
                   "invalid length 9, expected struct SchoolClass with 10 elements"},
        LengthCase{"teacher ten", &teacher_kind(), 10,
                   "invalid length 12, expected struct Teacher with 13 elements"},
        LengthCase{"subject eight", &subject_kind(), 8,
                   "invalid length 10, expected struct Subject with 14 elements"},
        LengthCase{"subject eleven", &subject_kind(), 11,
                   "invalid length 13, expected struct Subject with 14 elements"},
        LengthCase{"assignment three", &assignment_kind(), 3,
                   "invalid length 3, expected struct Assignment with 8 elements"},
        LengthCase{"assignment nine", &assignment_kind(), 9,
                   "invalid length 9, expected fewer elements in array"},
        LengthCase{"combined six", &combined_kind(), 6,
                   "invalid length 10, expected struct CombinedAssignment with 12 elements"},
        LengthCase{"combined eleven", &combined_kind(), 11,
                   "invalid length 11, expected struct CombinedAssignment with 12 elements"},
        LengthCase{"item four", &combined_item_kind(), 4,
                   "invalid length 4, expected struct CombinedAssignmentItem with 6 elements"},
        LengthCase{"exception three", &exception_kind(), 3,
                   "invalid length 3, expected struct ExceptionItem with 9 elements"},
        LengthCase{"fixed slot two", &fixed_slot_kind(), 2,
                   "invalid length 2, expected struct FixedSlotCoord with 3 elements"},
        LengthCase{"slot nine", &schedule_slot_kind(), 9,
                   "invalid length 9, expected struct ScheduleSlot with 10 elements"}),
    [](const auto& info) { return testing_support::test_name(info.param.label); });

// The nulls hold the places of teacherId and roomId; leaving them out would shift the values after
// them. With both in place, the fifth element, 3, lands in periods_per_week.
TEST(AssignmentArray, NullTeacherAndRoomAreAccepted) {
  Result<Assignment> assignment = read_json<Assignment>(parse(R"([0,21,41,null,3,"any",null,""])"));
  ASSERT_TRUE(assignment.ok()) << assignment.error();
  EXPECT_EQ(assignment->class_id, 21);
  EXPECT_EQ(assignment->periods_per_week, 3);
  EXPECT_FALSE(assignment->teacher_id.has_value());
  EXPECT_FALSE(assignment->room_id.has_value());
}

// The array is wrong in two ways: "21" is text at index 1, and six elements are missing. Elements
// are read in order, so the type error at index 1 comes up before the reader reaches the gap at
// index 2.
TEST(AssignmentArray, BadElementIsReportedBeforeTheLength) {
  EXPECT_EQ(read_json<Assignment>(parse(R"([0,"21"])")).error(),
            R"(invalid type: string "21", expected i64)");
}

// An outer array may hold nested records in either form, and the forms may be mixed within one
// list. All twelve elements are present, with null at index 5 for roomId.
TEST(CombinedAssignmentArray, ItemsAndFixedSlotsInEitherForm) {
  Result<CombinedAssignment> combined = read_json<CombinedAssignment>(parse(
      R"([60,"Tin ghép","merge_classes",2,"any",null,"B1","#0ea5e9",1,[[0,1,2],{"day":4,"session":0,"period":0}],)"
      R"("",[[61,60,21,41,31,null],{"id":62,"combinedId":60,"classId":22,"subjectId":41,"teacherId":null,"roomId":12}]])"));
  ASSERT_TRUE(combined.ok()) << combined.error();
  // The braces hold day, session and period, the same order as the array form; {4, 0, 0} comes
  // from the object.
  EXPECT_EQ(combined->fixed_slots, (std::vector<FixedSlotCoord>{{0, 1, 2}, {4, 0, 0}}));
  ASSERT_EQ(combined->items.size(), 2u);
  EXPECT_EQ(combined->items[0], (CombinedAssignmentItem{61, 60, 21, 41, 31, std::nullopt}));
  EXPECT_EQ(combined->items[1], (CombinedAssignmentItem{62, 60, 22, 41, std::nullopt, 12}));
  EXPECT_EQ(combined->block_code, "B1");
  EXPECT_EQ(combined->double_sessions, 1);
}

TEST(FixedSlotText, ObjectAndArrayFormsGiveTheSameCell) {
  using Cells = std::vector<FixedSlotCoord>;
  Result<Cells> from_array = read_json_text<Cells>("[[0,1,2]]");
  // The object lists period first: keys are matched by name, so their order does not matter, while
  // in the array the position decides.
  Result<Cells> from_object = read_json_text<Cells>(R"([{"period":2,"day":0,"session":1}])");
  ASSERT_TRUE(from_array.ok()) << from_array.error();
  ASSERT_TRUE(from_object.ok()) << from_object.error();
  EXPECT_EQ(*from_array, (Cells{{0, 1, 2}}));
  EXPECT_EQ(*from_object, *from_array);
  // A cell array needs exactly three elements; one too few or one too many fails the whole list.
  EXPECT_FALSE(read_json_text<Cells>("[[0,1]]").ok());
  EXPECT_FALSE(read_json_text<Cells>("[[0,1,2,3]]").ok());
  // An empty list is a valid result with no cells, not an error.
  EXPECT_EQ(read_json_text<Cells>("[]")->size(), 0u);
}

// The three group types share their key names, so one text must read into each. An id of 0 and an
// empty note are accepted as they are.
TEST(GroupRecords, OneObjectReadsAsEachGroup) {
  const char* text = R"({"id":0,"name":"Nhóm A","note":""})";
  EXPECT_EQ(*read_json_text<RoomGroup>(text), (RoomGroup{0, "Nhóm A", ""}));
  EXPECT_EQ(*read_json_text<ClassGroup>(text), (ClassGroup{0, "Nhóm A", ""}));
  EXPECT_EQ(*read_json_text<SubjectGroup>(text), (SubjectGroup{0, "Nhóm A", ""}));
}

// effective_to and is_locked_history are not set here, so the text shows their defaults, an empty
// string and false, written rather than left out. The expected text also fixes the key order.
TEST(ScenarioWrite, ThirteenKeysAndNoSnapshot) {
  Scenario scenario;
  scenario.id = 2;
  scenario.name = "Phương án 2";
  scenario.description = "Thử nghiệm";
  scenario.sort_order = -1;
  scenario.created_at = "2026-08-20 07:30:00";
  scenario.updated_at = "2026-08-21 16:05:09";
  scenario.is_active = true;
  // A whole number in a floating field is written with a decimal part: 100 becomes 100.0, while
  // 87.25 is unchanged.
  scenario.placement_rate = 100;
  scenario.quality_score = 87.25;
  scenario.effective_from = "2026-09-05";
  scenario.is_valid = true;
  const std::string text = to_json_text(scenario);
  EXPECT_EQ(text,
            R"({"id":2,"name":"Phương án 2","description":"Thử nghiệm","sortOrder":-1,)"
            R"("createdAt":"2026-08-20 07:30:00","updatedAt":"2026-08-21 16:05:09","isActive":true,)"
            R"("placementRate":100.0,"qualityScore":87.25,"effectiveFrom":"2026-09-05","effectiveTo":"",)"
            R"("isLockedHistory":false,"isValid":true})");
  // Parsing the text again shows that it is valid JSON with 13 distinct keys.
  EXPECT_EQ(parse(text).size(), 13u);
}

// A record made in code takes its defaults from the member initialisers, and these must agree with
// what the reader fills in for an absent key. The values repeat those in teacher_kind,
// subject_kind and combined_kind, so a changed default has to be changed there too.
TEST(EntityDefaults, MemberInitialisersMatchTheDefaultFunctions) {
  EXPECT_EQ(Teacher{}.employment_type, "co_huu");
  EXPECT_EQ(Teacher{}.concurrent_duty_periods, 0);
  EXPECT_EQ(Subject{}.category, "bat_buoc");
  EXPECT_EQ(Subject{}.difficulty, 2);
  EXPECT_EQ(CombinedAssignment{}.block_color, "");
}

}  // namespace
}  // namespace kestrova
