// Tests of the exam records: which keys are required, optional or defaulted,
// the array form and its length errors, integer widths, the written form,
// the default rules and the two list columns of a staff profile.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "kestrova/json/read_text.hpp"
#include "kestrova/records/exam.hpp"

namespace kestrova {
namespace {

// EXPECT_TRUE marks the test as failed but does not end it, so a malformed text still hands back a
// default JsonValue and the caller runs on. Look at this failure first: later mismatches in the
// same test may merely follow from it.
JsonValue parse(std::string_view text) {
  Result<JsonValue> value = parse_json_text(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? *value : JsonValue();
}

// Reads a value as R and gives its written form, so that one table can
// drive all six read records.
using ReadThenWrite = Result<std::string> (*)(const JsonValue&);

// Reading and writing are chained, so a success yields the written JSON and a failure yields the
// reader's message unchanged. Instantiating it per record gives plain functions of one signature,
// which is what lets a table row hold one as a ReadThenWrite pointer.
template <class R>
Result<std::string> read_then_write(const JsonValue& value) {
  Result<R> record = read_json<R>(value);
  // The record is a local about to go out of scope, so its error text is moved out rather than
  // copied.
  if (!record.ok()) return std::move(record).take_error();
  return to_json_text(*record);
}

// How a key is treated when it is absent from an object.  For an optional
// or defaulted key `absent` is the JSON it then takes; nullptr: required.
struct KeyRule {
  // Spelled exactly as in the JSON, since it is used to look up, erase and replace members and is
  // quoted in the expected error.
  const char* key;
  // Three states share this pointer: nullptr for a required key, the text null for an optional
  // one, and other JSON text, such as [] or false, for a default. Test for nullptr before building
  // a string_view from it, because a string_view of a null pointer is undefined.
  const char* absent;
};

// The tests compare against this by content, through string_view, so a rule is optional whenever
// its text reads null, whichever pointer it holds.
constexpr const char* kOptional = "null";

// One row per record. The order of keys does double duty: it is the order of the members in the
// written object and also the position of each value in the array form, so a new field has to go
// at the same place in both full and keys.
struct RecordCase {
  const char* name;
  ReadThenWrite read;
  // Compared byte for byte with the writer's output, so spacing, key order and unescaped
  // Vietnamese letters all matter here.
  const char* full;  // every key, in declared order, compact
  std::vector<KeyRule> keys;
};

// GoogleTest finds this overload through the argument's namespace and prints the record name in
// failure messages instead of a dump of the struct.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

// Where a later test pins a fresh value, the full objects use a different one: the rules row
// inverts each switch of default_exam_rules() and takes 4 and 5 instead of 2 and 3, and the slot
// row has bufferMinutes 10 instead of 15. A field that the reader dropped would then come back
// with its initial value and break the round trip.
std::vector<RecordCase> read_records() {
  return {
      {"ExamCampaign",
       &read_then_write<ExamCampaign>,
       R"({"id":3,"name":"Thi học kỳ I","schoolYear":"2026-2027","semester":"Học kỳ 1","isLocked":true,)"
       R"("defaultBufferMinutes":20,"note":"ghi chú","createdAt":"2026-12-01 08:00:00"})",
       {{"id", nullptr},
        {"name", nullptr},
        {"schoolYear", nullptr},
        {"semester", nullptr},
        {"isLocked", nullptr},
        {"defaultBufferMinutes", nullptr},
        {"note", nullptr},
        {"createdAt", nullptr}}},
      {"ExamRulesConfig",
       &read_then_write<ExamRulesConfig>,
       R"({"campaignId":3,"primaryEnglishGt1English":false,"primaryGt2Boarding":false,)"
       R"("primaryHomeroomOnlyPrimary":false,"maxOneHallwayStandby":false,"combineHallwayStandbyLimit":false,)"
       R"("forbidOwnSubject":false,"forbidOwnSubjectGroup":true,"forbidHomeroomOwnClass":false,)"
       R"("crossLevelThcsThpt":"require","lockPrimaryGt1Primary":false,"enableListeningEnglishGt1":false,)"
       R"("enableItTechPosition":false,"maxShiftsPerDay":4,"forbidHeavyTeachingSessionThreshold":5})",
       {{"campaignId", nullptr},
        {"primaryEnglishGt1English", nullptr},
        {"primaryGt2Boarding", nullptr},
        {"primaryHomeroomOnlyPrimary", nullptr},
        {"maxOneHallwayStandby", nullptr},
        {"combineHallwayStandbyLimit", nullptr},
        {"forbidOwnSubject", nullptr},
        {"forbidOwnSubjectGroup", nullptr},
        {"forbidHomeroomOwnClass", nullptr},
        {"crossLevelThcsThpt", nullptr},
        {"lockPrimaryGt1Primary", nullptr},
        {"enableListeningEnglishGt1", nullptr},
        {"enableItTechPosition", nullptr},
        // Absent means none, not the 2 and 3 of a new campaign.
        {"maxShiftsPerDay", kOptional},
        {"forbidHeavyTeachingSessionThreshold", kOptional}}},
      {"ExamStaffProfile",
       &read_then_write<ExamStaffProfile>,
       R"({"id":11,"campaignId":3,"teacherId":42,"code":"GV01","fullName":"Nguyễn Thị Hà","role":"foreign_teacher",)"
       R"("level":"thcs","subjectIds":[4,9],"isExempt":true,"maxShifts":6,"allowForeignEnglish":true,)"
       R"("busyWindows":[{"date":"2026-12-10","startTime":"07:00","endTime":"09:00","reason":"Họp"}],"note":"x"})",
       {{"id", nullptr},
        {"campaignId", nullptr},
        {"teacherId", kOptional},
        {"code", nullptr},
        {"fullName", nullptr},
        {"role", nullptr},
        {"level", nullptr},
        {"subjectIds", "[]"},
        {"isExempt", nullptr},
        {"maxShifts", kOptional},
        {"allowForeignEnglish", "false"},
        {"busyWindows", "[]"},
        {"note", nullptr}}},
      {"ExamBusyWindow",
       &read_then_write<ExamBusyWindow>,
       R"({"date":"2026-12-10","startTime":"07:00","endTime":"09:00","reason":"Họp tổ"})",
       {{"date", nullptr}, {"startTime", R"("")"}, {"endTime", R"("")"}, {"reason", R"("")"}}},
      {"ExamSlot",
       &read_then_write<ExamSlot>,
       R"({"id":5,"campaignId":3,"date":"2026-12-15","session":1,"startTime":"13:30","endTime":"15:00",)"
       R"("bufferMinutes":10,"level":"thpt","grade":11,"subjectId":7,"subjectName":"Tiếng Anh",)"
       R"("durationMinutes":90,"proctorsPerRoom":1,"standbyCount":3,"requiresListeningEnglish":true,)"
       R"("requiresItTech":true,"note":"n"})",
       {{"id", nullptr},
        {"campaignId", nullptr},
        {"date", nullptr},
        {"session", nullptr},
        {"startTime", nullptr},
        {"endTime", nullptr},
        {"bufferMinutes", nullptr},
        {"level", nullptr},
        {"grade", nullptr},
        {"subjectId", kOptional},
        {"subjectName", nullptr},
        {"durationMinutes", nullptr},
        {"proctorsPerRoom", nullptr},
        {"standbyCount", nullptr},
        {"requiresListeningEnglish", "false"},
        {"requiresItTech", "false"},
        {"note", nullptr}}},
      {"ExamSlotPosition",
       &read_then_write<ExamSlotPosition>,
       R"({"id":20,"slotId":5,"positionType":"gt1","roomId":8,"classId":12,"label":"Phòng 1","sortOrder":-5})",
       {{"id", nullptr},
        {"slotId", nullptr},
        {"positionType", nullptr},
        {"roomId", kOptional},
        {"classId", kOptional},
        {"label", nullptr},
        {"sortOrder", nullptr}}},
  };
}

// Holds no state of its own. Each TEST_P below runs once per row of read_records(), so adding a
// row there brings a new record under all of these rules.
class ExamRecordForms : public ::testing::TestWithParam<RecordCase> {};

// The table lists the keys in the order the record is written in, and the
// full object reads and writes back unchanged.
TEST_P(ExamRecordForms, FullObjectRoundTripsInDeclaredOrder) {
  const RecordCase& c = GetParam();
  JsonValue full = parse(c.full);
  // Has to stop the test on a mismatch, because the loop below indexes c.keys once per member of
  // the object and would run past its end if the object had more members than the table.
  ASSERT_EQ(full.size(), c.keys.size());
  size_t i = 0;
  // Relies on items() giving the members in the order of the text. The other tests build on this
  // check, since they treat index k of keys as position k of the record.
  for (auto& [key, value] : full.items()) EXPECT_EQ(key, c.keys[i++].key);
  Result<std::string> written = c.read(full);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(*written, c.full);
}

// Removes one key at a time and compares the outcome with the table. For subjectIds the read
// succeeds and the written object holds []; for code it fails with the missing field message.
TEST_P(ExamRecordForms, EachAbsentKeyIsRequiredOptionalOrDefaulted) {
  const RecordCase& c = GetParam();
  for (const KeyRule& rule : c.keys) {
    SCOPED_TRACE(rule.key);
    // Parsed afresh for each rule, so that exactly one key is absent and the error cannot name a
    // key removed in an earlier round.
    JsonValue object = parse(c.full);
    object.erase(rule.key);
    Result<std::string> written = c.read(object);
    if (rule.absent == nullptr) {
      // A failing ASSERT returns from the whole test body, so the remaining keys of this record go
      // unchecked until the first failure is resolved.
      ASSERT_FALSE(written.ok());
      EXPECT_EQ(written.error(), std::string("missing field `") + rule.key + "`");
      continue;
    }
    ASSERT_TRUE(written.ok()) << written.error();
    // Both sides are compared as parsed values. The other members are not looked at here; their
    // round trip is covered by the full object test.
    EXPECT_EQ(parse(*written)[rule.key], parse(rule.absent));
  }
}

// Only optional fields take null; a defaulted field refuses it like a
// required one.
TEST_P(ExamRecordForms, NullIsAcceptedOnlyByOptionalKeys) {
  const RecordCase& c = GetParam();
  for (const KeyRule& rule : c.keys) {
    SCOPED_TRACE(rule.key);
    JsonValue object = parse(c.full);
    // The key stays present with a null value, which is a different case from the erased key
    // above: allowForeignEnglish may be left out, yet null is refused for it.
    object[rule.key] = nullptr;
    Result<std::string> written = c.read(object);
    // The nullptr check comes first and short-circuits, so no string_view is built from a required
    // key's null pointer. Defaulted keys such as subjectIds, whose text is [], count as not
    // optional here.
    bool optional = rule.absent != nullptr && std::string_view(rule.absent) == kOptional;
    if (optional) {
      ASSERT_TRUE(written.ok()) << written.error();
      EXPECT_TRUE(parse(*written)[rule.key].is_null());
      continue;
    }
    ASSERT_FALSE(written.ok());
    // rfind with start position 0 can match only at the beginning, which makes it a starts-with
    // test. The rest of the message names the expected type and differs from field to field, so it
    // is left open.
    EXPECT_EQ(written.error().rfind("invalid type: null, expected ", 0), 0u) << written.error();
  }
}

// An array cut after L values: a missing tail of defaulted fields takes the
// defaults; otherwise the first position without a default is reported
// (optional fields need their position, null for none).
TEST_P(ExamRecordForms, ArrayFormLengthRules) {
  const RecordCase& c = GetParam();
  JsonValue full = parse(c.full);
  const size_t n = c.keys.size();
  // Runs from the empty array through the complete one at n to one value too many at n + 1, so
  // each possible cut is tried.
  for (size_t length = 0; length <= n + 1; ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    JsonValue array = JsonValue::array();
    size_t i = 0;
    // Copies the first length values in declared order, so that array position k holds the value
    // of keys[k]. The counter advances for each member, also after the cut.
    for (auto& [key, value] : full.items())
      if (i++ < length) array.push_back(value);
    // The surplus value is a plain 0. It lies beyond the last field, so the expected error speaks
    // of the length and not of a type.
    if (length == n + 1) array.push_back(0);

    Result<std::string> written = c.read(array);
    if (length > n) {
      ASSERT_FALSE(written.ok());
      EXPECT_EQ(written.error(),
                "invalid length " + std::to_string(length) + ", expected fewer elements in array");
      continue;
    }
    // The value n stands for no needed position left. In a staff profile, n is 13. An array of 7
    // values ends before subjectIds, which has a default, but isExempt at position 8 has none, so
    // the error says length 8 and not 7. With 10 values, positions 10 and 11 are defaulted and
    // note at 12 is reported.
    size_t first_needed = n;
    for (size_t k = length; k < n; ++k) {
      const char* absent = c.keys[k].absent;
      if (absent == nullptr || std::string_view(absent) == kOptional) {
        first_needed = k;
        break;
      }
    }
    // Reached for the complete array, where the search loop had nothing to visit, and for
    // ExamBusyWindow from one value upward, since the three fields after date all have defaults.
    // The other records end in a required or optional field, so any shortening of them fails.
    if (first_needed == n) {
      ASSERT_TRUE(written.ok()) << written.error();
      JsonValue out = parse(*written);
      // The absent pointers read here cannot be null: the search above would have stopped at a
      // required key in this same range.
      for (size_t k = length; k < n; ++k)
        EXPECT_EQ(out[c.keys[k].key], parse(c.keys[k].absent)) << c.keys[k].key;
      continue;
    }
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "invalid length " + std::to_string(first_needed) + ", expected struct " +
                                   c.name + " with " + std::to_string(n) + " elements");
  }
}

// Depends on the first key of each record being required. The capitalised key, such as Date for
// date, is passed over as unknown, and the error is then the one for the absent original.
TEST_P(ExamRecordForms, KeyInAnotherCaseIsSkipped) {
  const RecordCase& c = GetParam();
  JsonValue object = parse(c.full);
  std::string first = c.keys[0].key;
  // Taken out before the erase, because the member it comes from no longer exists afterwards.
  JsonValue value = object[first];
  object.erase(first);
  std::string shouted = first;
  // std::toupper is undefined for negative arguments other than EOF, and plain char may be signed,
  // hence the cast to unsigned char first.
  shouted[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shouted[0])));
  object[shouted] = value;
  Result<std::string> written = c.read(object);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), "missing field `" + first + "`");
}

// A string is neither of the two accepted forms, object and array, so the message has to name the
// record as a whole and not one of its fields.
TEST_P(ExamRecordForms, OtherJsonValuesAreRefusedNamingTheRecord) {
  const RecordCase& c = GetParam();
  Result<std::string> written = c.read(parse(R"("x")"));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), std::string("invalid type: string \"x\", expected struct ") + c.name);
}

// GoogleTest accepts letters, digits and underscores in these suffixes and needs them unique
// within the suite. The record names meet both conditions, so they are used as they are.
INSTANTIATE_TEST_SUITE_P(Records, ExamRecordForms, ::testing::ValuesIn(read_records()),
                         [](const auto& info) { return std::string(info.param.name); });

// ----- exact texts of single cases ------------------------------------------------

struct ReadCase {
  // Also the source of the test's name, in which characters other than letters and digits become
  // underscores. Two labels that differ just in punctuation would collide.
  const char* label;
  ReadThenWrite read;
  // Not owned. It has to point to a string literal or to one of the namespace-scope strings below,
  // because the text is parsed when the test runs, long after the row was built.
  const char* text;
  const char* error;  // nullptr: reads
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class ExamReadCases : public ::testing::TestWithParam<ReadCase> {};

// Unlike the prefix checks elsewhere, the error here is compared in full. A row that should read
// is checked for success alone; the values it gives are looked at in the separate tests further
// down.
TEST_P(ExamReadCases, GivesTheExactText) {
  const ReadCase& c = GetParam();
  Result<std::string> written = c.read(parse(c.text));
  if (c.error == nullptr) {
    EXPECT_TRUE(written.ok()) << written.error();
    return;
  }
  // Streaming the written record shows what was accepted if a text that should be refused reads
  // after all. The stream is evaluated just on failure, when the result does hold a value.
  ASSERT_FALSE(written.ok()) << *written;
  EXPECT_EQ(written.error(), c.error);
}

// An object left open, without its closing brace. It has all required keys of a staff profile and
// none of the optional or defaulted ones, so it can be read once closed, and each tail adds the
// one key under test.
constexpr const char* kStaffHead =
    R"({"id":1,"campaignId":2,"code":"","fullName":"A","role":"staff","level":"all",)"
    R"("isExempt":false,"note":"")";
// Also left open, but it lacks the required session, bufferMinutes and note, so a tail has to
// supply these unless the case is about their absence.
constexpr const char* kSlotHead = R"({"id":1,"campaignId":2,"date":"2026-12-15","startTime":"07:30",)"
                                  R"("endTime":"09:00","level":"thcs","grade":0,"subjectName":"",)"
                                  R"("durationMinutes":45,"proctorsPerRoom":2,"standbyCount":0)";

// The tail is pasted in directly after the last member, so it must be empty or begin with a comma.
// The same holds for slot_with.
std::string staff_with(const char* tail) { return std::string(kStaffHead) + tail + "}"; }
std::string slot_with(const char* tail) { return std::string(kSlotHead) + tail + "}"; }

// Texts built at start-up; the cases keep pointers into them.
const std::string kStaffMax65535 = staff_with(R"(,"maxShifts":65535)");
// One above the largest u16, next to 65535 above, which must still read. These texts are named
// objects because c_str() of a temporary would dangle by the time a case runs.
const std::string kStaffMax65536 = staff_with(R"(,"maxShifts":65536)");
const std::string kStaffMaxMinus1 = staff_with(R"(,"maxShifts":-1)");
const std::string kStaffMax2_5 = staff_with(R"(,"maxShifts":2.5)");
const std::string kStaffIdsNull = staff_with(R"(,"subjectIds":null)");
const std::string kStaffIdsText = staff_with(R"(,"subjectIds":["4"])");
// One list with both forms of a window. The second element is an array of two values, so its last
// two fields have to come from the defaults.
const std::string kStaffWindowsMixed =
    staff_with(R"(,"busyWindows":[{"date":"2026-12-10"},["2026-12-11","07:00"]])");
const std::string kStaffWindowNoDate = staff_with(R"(,"busyWindows":[{"reason":"ốm"}])");
// The list has one element, itself an empty array. The expected error therefore concerns the
// window, whose date has no default, and not the list, which may be empty.
const std::string kStaffWindowEmptyArray = staff_with(R"(,"busyWindows":[[]])");
const std::string kStaffAllowForeign1 = staff_with(R"(,"allowForeignEnglish":1)");
const std::string kSlotSession255 = slot_with(R"(,"session":255,"bufferMinutes":15,"note":"")");
const std::string kSlotSession256 = slot_with(R"(,"session":256,"bufferMinutes":15,"note":"")");
// A number written with a fraction is refused for an integer field even when its value is whole.
const std::string kSlotBufferFloat = slot_with(R"(,"session":0,"bufferMinutes":15.0,"note":"")");
// The exponent makes this a floating point number as well, and the message shows it as 100.0 and
// not as written.
const std::string kSlotBufferExp = slot_with(R"(,"session":0,"bufferMinutes":1e2,"note":"")");
const std::string kSlotBufferText = slot_with(R"(,"session":0,"bufferMinutes":"15","note":"")");
// Two required keys are missing. The error names bufferMinutes because it is declared before note.
const std::string kSlotNoBufferNoNote = slot_with(R"(,"session":0)");

// Width limits are tested from both sides where the type is narrow: 255 reads as u8 and 256 does
// not. A whole number out of range gives an invalid value, whereas a fraction or a text gives an
// invalid type. The array texts depend on position, as with 65536 at index 11, which is
// durationMinutes. The campaign object with just an oversized id shows that a bad value is
// reported ahead of the keys still missing. The cross-level code is read as free text, so no list
// of known codes applies.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExamReadCases,
    ::testing::Values(
        ReadCase{"maxShifts 65535 reads", &read_then_write<ExamStaffProfile>, kStaffMax65535.c_str(),
                 nullptr},
        ReadCase{"maxShifts 65536 refused", &read_then_write<ExamStaffProfile>, kStaffMax65536.c_str(),
                 "invalid value: integer `65536`, expected u16"},
        ReadCase{"maxShifts -1 refused", &read_then_write<ExamStaffProfile>, kStaffMaxMinus1.c_str(),
                 "invalid value: integer `-1`, expected u16"},
        ReadCase{"maxShifts 2.5 refused", &read_then_write<ExamStaffProfile>, kStaffMax2_5.c_str(),
                 "invalid type: floating point `2.5`, expected u16"},
        ReadCase{"subjectIds null refused", &read_then_write<ExamStaffProfile>, kStaffIdsNull.c_str(),
                 "invalid type: null, expected a sequence"},
        ReadCase{"subject id as text refused", &read_then_write<ExamStaffProfile>, kStaffIdsText.c_str(),
                 "invalid type: string \"4\", expected i64"},
        ReadCase{"busy windows as object and array", &read_then_write<ExamStaffProfile>,
                 kStaffWindowsMixed.c_str(), nullptr},
        ReadCase{"busy window without date", &read_then_write<ExamStaffProfile>, kStaffWindowNoDate.c_str(),
                 "missing field `date`"},
        ReadCase{"busy window empty array", &read_then_write<ExamStaffProfile>,
                 kStaffWindowEmptyArray.c_str(),
                 "invalid length 0, expected struct ExamBusyWindow with 4 elements"},
        ReadCase{"flag given as 1", &read_then_write<ExamStaffProfile>, kStaffAllowForeign1.c_str(),
                 "invalid type: integer `1`, expected a boolean"},
        ReadCase{"session 255 reads", &read_then_write<ExamSlot>, kSlotSession255.c_str(), nullptr},
        ReadCase{"session 256 refused", &read_then_write<ExamSlot>, kSlotSession256.c_str(),
                 "invalid value: integer `256`, expected u8"},
        ReadCase{"bufferMinutes 15.0 refused", &read_then_write<ExamSlot>, kSlotBufferFloat.c_str(),
                 "invalid type: floating point `15.0`, expected u8"},
        ReadCase{"bufferMinutes 1e2 refused", &read_then_write<ExamSlot>, kSlotBufferExp.c_str(),
                 "invalid type: floating point `100.0`, expected u8"},
        ReadCase{"bufferMinutes as text refused", &read_then_write<ExamSlot>, kSlotBufferText.c_str(),
                 "invalid type: string \"15\", expected u8"},
        // The column default 15 does not apply to reading.
        ReadCase{"slot without bufferMinutes and note", &read_then_write<ExamSlot>,
                 kSlotNoBufferNoNote.c_str(), "missing field `bufferMinutes`"},
        ReadCase{"durationMinutes 65536 refused", &read_then_write<ExamSlot>,
                 R"([1,2,"2026-12-15",0,"07:30","09:00",15,"thcs",0,null,"",65536,2,0,false,false,""])",
                 "invalid value: integer `65536`, expected u16"},
        ReadCase{"campaign without createdAt", &read_then_write<ExamCampaign>,
                 R"({"id":1,"name":"a","schoolYear":"","semester":"","isLocked":false,)"
                 R"("defaultBufferMinutes":15,"note":""})",
                 "missing field `createdAt`"},
        ReadCase{"campaign buffer 256 refused", &read_then_write<ExamCampaign>,
                 R"({"id":1,"name":"a","schoolYear":"","semester":"","isLocked":false,)"
                 R"("defaultBufferMinutes":256,"note":"","createdAt":""})",
                 "invalid value: integer `256`, expected u8"},
        ReadCase{"campaign id beyond i64 refused", &read_then_write<ExamCampaign>,
                 R"({"id":9223372036854775808})",
                 "invalid value: integer `9223372036854775808`, expected i64"},
        // Keys in reverse order: the missing ones are still named in declared order.
        ReadCase{"first missing in declared order", &read_then_write<ExamCampaign>,
                 R"({"createdAt":"","note":"","isLocked":false,"semester":"","name":"a"})",
                 "missing field `id`"},
        ReadCase{
            "CampaignId is not campaignId", &read_then_write<ExamRulesConfig>,
            R"({"CampaignId":1,"primaryEnglishGt1English":true,"primaryGt2Boarding":true,)"
            R"("primaryHomeroomOnlyPrimary":true,"maxOneHallwayStandby":true,)"
            R"("combineHallwayStandbyLimit":true,"forbidOwnSubject":true,"forbidOwnSubjectGroup":false,)"
            R"("forbidHomeroomOwnClass":true,"crossLevelThcsThpt":"prefer","lockPrimaryGt1Primary":true,)"
            R"("enableListeningEnglishGt1":true,"enableItTechPosition":true})",
            "missing field `campaignId`"},
        ReadCase{"unknown cross-level code reads", &read_then_write<ExamRulesConfig>,
                 R"([1,true,true,true,true,true,true,false,true,"",true,true,true,null,null])", nullptr},
        ReadCase{"sortOrder -5 reads", &read_then_write<ExamSlotPosition>,
                 R"([1,2,"standby",null,null,"",-5])", nullptr},
        ReadCase{"sortOrder beyond i32 refused", &read_then_write<ExamSlotPosition>,
                 R"([1,2,"standby",null,null,"",2147483648])",
                 "invalid value: integer `2147483648`, expected i32"},
        ReadCase{"unknown key with any value skipped", &read_then_write<ExamBusyWindow>,
                 R"({"extra":[1,{"a":null},"x"],"date":"2026-12-10"})", nullptr},
        // An element error is reported before the length is judged.
        ReadCase{"bad element in a short array", &read_then_write<ExamSlotPosition>, R"([1,"2"])",
                 "invalid type: string \"2\", expected i64"}),
    [](const auto& info) {
      // Maps a label to a permitted test name, for example maxShifts 2.5 refused to
      // maxShifts_2_5_refused. The cast to unsigned char keeps std::isalnum defined for bytes
      // above 127.
      std::string name;
      for (const char* p = info.param.label; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// ----- specific values after reading ------------------------------------------------

TEST(ExamBusyWindow, DateAloneReadsWithEmptyRest) {
  // The object and the array form must give equal records, so both run through the same
  // expectations.
  for (const char* text : {R"({"date":"2026-12-10"})", R"(["2026-12-10"])"}) {
    SCOPED_TRACE(text);
    Result<ExamBusyWindow> window = read_json_text<ExamBusyWindow>(text);
    ASSERT_TRUE(window.ok()) << window.error();
    EXPECT_EQ(*window, (ExamBusyWindow{"2026-12-10", "", "", ""}));
  }
}

// Three of four values are given, so reason alone is filled in and the given times must stay as
// they are.
TEST(ExamBusyWindow, ShortArrayFillsTheFieldsAfterItsEnd) {
  Result<ExamBusyWindow> window = read_json_text<ExamBusyWindow>(R"(["2026-12-10","07:00","08:00"])");
  ASSERT_TRUE(window.ok()) << window.error();
  EXPECT_EQ(*window, (ExamBusyWindow{"2026-12-10", "07:00", "08:00", ""}));
}

TEST(ExamStaffProfile, AbsentListsAndFlagTakeTheirDefaults) {
  // With an empty tail the closed head lacks five keys at once: two lists, one flag and two
  // optional numbers. The lists and the flag get defaults, while the numbers hold no value at all,
  // which differs from holding 0.
  Result<ExamStaffProfile> profile = read_json<ExamStaffProfile>(parse(staff_with("")));
  ASSERT_TRUE(profile.ok()) << profile.error();
  EXPECT_TRUE(profile->subject_ids.empty());
  EXPECT_TRUE(profile->busy_windows.empty());
  EXPECT_FALSE(profile->allow_foreign_english);
  EXPECT_FALSE(profile->teacher_id.has_value());
  EXPECT_FALSE(profile->max_shifts.has_value());
}

// Checks the values behind the mixed text, which the table of cases above merely shows to be
// readable. Each element picks its form on its own.
TEST(ExamStaffProfile, MixedBusyWindowFormsReadElementByElement) {
  Result<ExamStaffProfile> profile = read_json<ExamStaffProfile>(parse(kStaffWindowsMixed));
  ASSERT_TRUE(profile.ok()) << profile.error();
  ASSERT_EQ(profile->busy_windows.size(), 2u);
  EXPECT_EQ(profile->busy_windows[0], (ExamBusyWindow{"2026-12-10", "", "", ""}));
  EXPECT_EQ(profile->busy_windows[1], (ExamBusyWindow{"2026-12-11", "07:00", "", ""}));
}

TEST(ExamSlot, AbsentRequirementFlagsAreClear) {
  // The tail supplies the three required keys that the slot head lacks, leaving the two
  // requirement flags and subjectId absent.
  Result<ExamSlot> slot =
      read_json<ExamSlot>(parse(slot_with(R"(,"session":1,"bufferMinutes":0,"note":"")")));
  ASSERT_TRUE(slot.ok()) << slot.error();
  EXPECT_FALSE(slot->requires_listening_english);
  EXPECT_FALSE(slot->requires_it_tech);
  EXPECT_EQ(slot->buffer_minutes, 0);  // given, not the column's 15
  EXPECT_FALSE(slot->subject_id.has_value());
}

// A fresh record holds what a fresh row of its table would.
TEST(ExamSlot, FreshRecordHoldsTheColumnDefaults) {
  // These values apply to a record made in code. Reading does not fall back on them: a slot text
  // without bufferMinutes is an error, although a fresh slot holds 15.
  EXPECT_EQ(to_json_text(ExamSlot{}),
            R"({"id":0,"campaignId":0,"date":"","session":0,"startTime":"","endTime":"","bufferMinutes":15,)"
            R"("level":"thcs","grade":0,"subjectId":null,"subjectName":"","durationMinutes":45,)"
            R"("proctorsPerRoom":2,"standbyCount":0,"requiresListeningEnglish":false,"requiresItTech":false,)"
            R"("note":""})");
  ExamStaffProfile profile;
  EXPECT_EQ(profile.role, "subject_teacher");
  EXPECT_EQ(profile.level, "all");
  EXPECT_EQ(ExamCampaign{}.default_buffer_minutes, 15);
  // Starts out true, so code that builds an assignment by any other route has to clear it
  // explicitly, as the bundle test does.
  EXPECT_TRUE(ExamAssignment{}.assigned_by_auto);
}

TEST(ExamRulesConfig, AbsentDailyLimitIsNoneNotTwo) {
  // Starting from the written default rules ensures that the limit was 2 before the key is erased,
  // so an empty value afterwards shows that the reader does not restore it.
  JsonValue object = parse(to_json_text(default_exam_rules()));
  object.erase("maxShiftsPerDay");
  Result<ExamRulesConfig> rules = read_json<ExamRulesConfig>(object);
  ASSERT_TRUE(rules.ok()) << rules.error();
  EXPECT_FALSE(rules->max_shifts_per_day.has_value());
  // The neighbouring optional field was left in the text and keeps its 3, so erasing one limit
  // does not clear the other.
  EXPECT_EQ(rules->forbid_heavy_teaching_session_threshold, std::optional<uint8_t>(3));
}

TEST(ExamRulesConfig, DefaultRulesSetEverySwitchButTheSubjectGroupBan) {
  ExamRulesConfig rules = default_exam_rules();
  // The default rules belong to no campaign yet; the caller has to fill in the id, as the bundle
  // test below does.
  EXPECT_EQ(rules.campaign_id, 0);
  EXPECT_EQ(rules.cross_level_thcs_thpt, "prefer");
  EXPECT_EQ(rules.max_shifts_per_day, std::optional<uint8_t>(2));
  EXPECT_EQ(rules.forbid_heavy_teaching_session_threshold, std::optional<uint8_t>(3));
  // The full text pins all the switches at once, including forbidOwnSubjectGroup, the one that
  // starts false. A new rule field has to be added here and in the rules row of read_records().
  EXPECT_EQ(
      to_json_text(rules),
      R"({"campaignId":0,"primaryEnglishGt1English":true,"primaryGt2Boarding":true,)"
      R"("primaryHomeroomOnlyPrimary":true,"maxOneHallwayStandby":true,"combineHallwayStandbyLimit":true,)"
      R"("forbidOwnSubject":true,"forbidOwnSubjectGroup":false,"forbidHomeroomOwnClass":true,)"
      R"("crossLevelThcsThpt":"prefer","lockPrimaryGt1Primary":true,"enableListeningEnglishGt1":true,)"
      R"("enableItTechPosition":true,"maxShiftsPerDay":2,"forbidHeavyTeachingSessionThreshold":3})");
}

// ----- written form ---------------------------------------------------------------

TEST(ExamWrite, NoneIsWrittenAsNullNeverLeftOut) {
  ExamStaffProfile profile;
  profile.id = 7;
  profile.campaign_id = 2;
  // The quotes must come out escaped with a backslash while the Vietnamese letters stay as they
  // are. The expected text is a raw string, so the backslashes in it are real characters.
  profile.full_name = "Trần \"Bé\"";
  EXPECT_EQ(to_json_text(profile),
            R"({"id":7,"campaignId":2,"teacherId":null,"code":"","fullName":"Trần \"Bé\"",)"
            R"("role":"subject_teacher","level":"all","subjectIds":[],"isExempt":false,"maxShifts":null,)"
            R"("allowForeignEnglish":false,"busyWindows":[],"note":""})");

  ExamRulesConfig rules;
  // Cleared explicitly so that the check does not depend on which limit a fresh rules record
  // starts with.
  rules.max_shifts_per_day.reset();
  EXPECT_NE(to_json_text(rules).find(R"("maxShiftsPerDay":null,)"), std::string::npos);

  ExamPrecheckIssue issue{"error", std::nullopt, "Thiếu giám thị", "Thiếu 2 giám thị."};
  EXPECT_EQ(
      to_json_text(issue),
      R"({"severity":"error","slotId":null,"category":"Thiếu giám thị","message":"Thiếu 2 giám thị."})");
}

TEST(ExamWrite, CandidateAndAutoAssignResultKeepTableOrder) {
  // Filled by position, so the order of the members in the struct matters: the two flags are
  // isStandbyInSlot and then eligible. The largest uint64_t checks that the count is written as an
  // exact unsigned integer; a signed type would turn it negative and a double would round it.
  ExamCandidate candidate{9,       "GV09", "Lê Văn B",
                          "staff", "all",  std::numeric_limits<uint64_t>::max(),
                          true,    false,  "Đang trực dự phòng"};
  EXPECT_EQ(to_json_text(candidate),
            R"({"staffId":9,"code":"GV09","fullName":"Lê Văn B","role":"staff","level":"all",)"
            R"("currentShifts":18446744073709551615,"isStandbyInSlot":true,"eligible":false,)"
            R"("reason":"Đang trực dự phòng"})");

  ExamAutoAssignResult result;
  result.total_positions = 4;
  result.assigned_positions = 3;
  result.unassigned_positions = 1;
  result.locked_kept = 1;
  result.relaxed_count = 2;
  result.warnings = {"a", "b"};
  std::string text = to_json_text(result);
  // A starts-with check that ends inside the nested campaign. It fixes the order of the counts,
  // the warnings and the bundle, and leaves the bundle's own contents to the next test.
  EXPECT_EQ(text.rfind(R"({"totalPositions":4,"assignedPositions":3,"unassignedPositions":1,"lockedKept":1,)"
                       R"("relaxedCount":2,"warnings":["a","b"],"bundle":{"campaign":{"id":0,)",
                       0),
            0u)
      << text;
}

TEST(ExamWrite, BundleNestsEveryListInOrder) {
  // staff_profiles is deliberately given no entry, so that the test also sees an empty list
  // written as [] and not left out.
  ExamCampaignBundle bundle;
  bundle.campaign.id = 3;
  bundle.campaign.name = "HK1";
  bundle.rules = default_exam_rules();
  // Set separately because default_exam_rules() gives campaign id 0, and the check further down
  // expects the 3 of this campaign.
  bundle.rules.campaign_id = 3;
  bundle.slots.push_back(ExamSlot{});
  bundle.positions.push_back(ExamSlotPosition{20, 5, "gt1", 8, std::nullopt, "P1", 0});
  bundle.assignments.push_back(ExamAssignment{1, 3, 20, 11, true, false});
  // The neighbouring staff ids 11 and 12 and the two names differ, so a swap of the original and
  // the substitute would show in the expected text.
  bundle.substitutions.push_back(ExamSubstitution{4, 3, 1, 20, 11, 12, "Lan", "Huệ", "ốm", "2026-12-15 06:30:00"});
  std::string text = to_json_text(bundle);
  JsonValue parsed = parse(text);
  std::vector<std::string> keys;
  // Gathered in the order of the text, so the comparison checks the sequence of the seven members
  // as well as their names.
  for (auto& [key, value] : parsed.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"campaign", "rules", "staffProfiles", "slots", "positions",
                                            "assignments", "substitutions"}));
  EXPECT_EQ(parsed["rules"]["campaignId"], 3);
  EXPECT_EQ(parsed["staffProfiles"], JsonValue::array());
  // The brackets on both sides are part of the searched text, so it matches just a list holding
  // this single position. The substitutions text further down also includes the final brace and so
  // shows that this list closes the bundle.
  EXPECT_NE(text.find(R"("positions":[{"id":20,"slotId":5,"positionType":"gt1","roomId":8,"classId":null,)"
                      R"("label":"P1","sortOrder":0}])"),
            std::string::npos);
  EXPECT_NE(text.find(R"("assignments":[{"id":1,"campaignId":3,"positionId":20,"staffId":11,"isLocked":true,)"
                      R"("assignedByAuto":false}])"),
            std::string::npos);
  EXPECT_NE(text.find(R"("substitutions":[{"id":4,"campaignId":3,"assignmentId":1,"positionId":20,)"
                      R"("originalStaffId":11,"substituteStaffId":12,"originalStaffName":"Lan",)"
                      R"("substituteStaffName":"Huệ","reason":"ốm",)"
                      R"("timestamp":"2026-12-15 06:30:00"}]})"),
            std::string::npos);
}

// ----- the two list columns -----------------------------------------------------------

TEST(ExamListColumns, WrittenCompactAndEmptyAsBrackets) {
  EXPECT_EQ(busy_windows_json_text({}), "[]");
  EXPECT_EQ(subject_ids_json_text({}), "[]");
  EXPECT_EQ(subject_ids_json_text({4, 9}), "[4,9]");
  // A window without an end time still has its endTime key written, so the stored objects keep the
  // same four keys.
  EXPECT_EQ(busy_windows_json_text({{"2026-12-10", "07:00", "", "Họp"}}),
            R"([{"date":"2026-12-10","startTime":"07:00","endTime":"","reason":"Họp"}])");
}

TEST(ExamListColumns, WrittenTextReadsBack) {
  std::vector<ExamBusyWindow> windows = {{"2026-12-10", "07:00", "09:00", "a"}, {"2026-12-11", "", "", ""}};
  Result<std::vector<ExamBusyWindow>> back = parse_busy_windows_json(busy_windows_json_text(windows));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, windows);
  // Blanks and a line break around the list are accepted, and a negative id reads, since the
  // reader checks the integer type and not whether such an id makes sense.
  Result<std::vector<int64_t>> ids = parse_subject_ids_json(" [4, -9]\n");
  ASSERT_TRUE(ids.ok()) << ids.error();
  EXPECT_EQ(*ids, (std::vector<int64_t>{4, -9}));
}

struct ColumnCase {
  const char* label;
  const char* text;
  // Compared with the start of the error alone, since a message from the text parser can end in a
  // position. For the repeated key the check stops before the column number.
  const char* error_prefix;  // nullptr: reads
};

TEST(ExamListColumns, BusyWindowTexts) {
  // A list reads as a whole or not at all: the case with a valid first window and a second one
  // lacking its date fails entirely. A key repeated within one element is an error too; neither of
  // the two dates wins.
  for (ColumnCase c : {
           ColumnCase{"spaces around", " \n[{\"date\":\"2026-12-10\"},[\"2026-12-11\"]] \t", nullptr},
           ColumnCase{"empty list", "[]", nullptr},
           ColumnCase{"element without date", R"([{"date":"2026-12-10"},{"reason":"x"}])",
                      "missing field `date`"},
           ColumnCase{"key repeated in one element", R"([{"date":"2026-12-10","date":"2026-12-11"}])",
                      "duplicate field `date` at line 1 column "},
           ColumnCase{"trailing character", R"([] x)", ""},
           ColumnCase{"not an array", R"({"date":"2026-12-10"})", "invalid type: map, expected a sequence"},
           ColumnCase{"empty text", "", ""},
       }) {
    SCOPED_TRACE(c.label);
    Result<std::vector<ExamBusyWindow>> windows = parse_busy_windows_json(c.text);
    // Cases that read end here with continue. The checks below use windows.error() and the empty
    // fallback, which hold for refused texts.
    if (c.error_prefix == nullptr) {
      EXPECT_TRUE(windows.ok()) << windows.error();
      continue;
    }
    ASSERT_FALSE(windows.ok());
    EXPECT_EQ(windows.error().rfind(c.error_prefix, 0), 0u) << windows.error();
    // The bundle loader's fallback: the empty list for that column.
    EXPECT_TRUE(read_json_text_or_empty<std::vector<ExamBusyWindow>>(std::string_view(c.text)).empty());
  }
}

TEST(ExamListColumns, SubjectIdTexts) {
  // Four different ways to fail: a wrong element type, a list cut off before its bracket, a number
  // with a fraction although its value is whole, and null in place of a list.
  for (const char* bad : {R"([4,"9"])", "[4,9", "[4.0]", "null"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_subject_ids_json(bad).ok());
    // One bad element costs the whole column: for the list of 4 and the text 9 the fallback is
    // empty and does not keep the valid 4. A caller that has to tell a bad text from an empty list
    // needs parse_subject_ids_json, which reports the error.
    EXPECT_TRUE(read_json_text_or_empty<std::vector<int64_t>>(std::string_view(bad)).empty());
  }
}

}  // namespace
}  // namespace kestrova
