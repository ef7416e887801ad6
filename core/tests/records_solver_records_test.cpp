// Tests of the solve settings (read) and the solver result records (written).
//
// A read case gives the JSON value and the expected outcome: on success the
// compact text of the record read (which shows every default that was
// filled in), on failure "error: " and the exact error text.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "kestrova/json/read_text.hpp"
#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/solve_result.hpp"
#include "kestrova/records/solver_settings.hpp"

namespace kestrova {
namespace {

// A row travels through expect_outcomes into read_outcome, which parses the JSON, reads the record
// and writes it back, so one string comparison checks accepted values, filled-in defaults, key
// names and key order together. The same column holds refusals, told apart from records by a
// prefix. The list, KeepsEveryValue and ValueReaderIsTheSameReader tests go round this table and
// look at the C++ values or the bare error text. The write tests start from filled structs and
// compare only the text that comes out.
struct ReadCase {
  const char* label;
  const char* json;
  // An owning string, unlike the two literals above it, because several expected texts are joined
  // at run time from a literal and kDefaultWeights.
  std::string outcome;
};

// T cannot be deduced from the argument, so callers name it. Malformed JSON gets a prefix of its
// own: a typing slip in a case then shows up as "parse error: " and cannot pass for the refusal
// the case expects.
template <class T>
std::string read_outcome(const char* json) {
  Result<JsonValue> value = parse_json_text(json);
  if (!value.ok()) return "parse error: " + value.error();
  // The parsed value may be dereferenced only because the check above has already returned on
  // failure; the same holds for the record below.
  Result<T> record = read_json<T>(*value);
  if (!record.ok()) return "error: " + record.error();
  // Writing the record back makes the comparison depend on the writer too, so a changed key name
  // or key order in the output fails the read cases as well.
  return to_json_text(*record);
}

// The cases run in the order given, and T again has to be spelled out because the row type does
// not mention it.
template <class T>
void expect_outcomes(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    // The label is attached to a failure inside this iteration; without it the report would not
    // say which row failed. EXPECT rather than ASSERT below lets the remaining rows run.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(read_outcome<T>(c.json), c.outcome);
  }
}

// Adjacent raw literals join without a line break, giving the compact form the writer produces.
// The other expected texts at namespace scope are built from this string, and such objects are
// initialised in order of definition, so it has to stay above them.
const std::string kDefaultWeights =
    R"({"teacherGaps":80,"singleSession":75,"compactDays":60,"fairnessIndex":70,"teacherPreferences":65,)"
    R"("subjectSpread":70,"heavySubjectBalance":65})";

// A weight that is absent keeps its own default, whichever others are given, while an explicit
// null is refused. Zero counts as a given value: fairnessIndex 0 stays 0 and does not fall back to
// 70. The accepted range is 0 to 255, so 255 passes and 256 is an error.
TEST(SoftWeightsRead, EachWeightDefaultsOnItsOwn) {
  // In the array form elements fill the weights in declared order and the tail keeps its defaults:
  // [10] sets teacherGaps alone. Elements are read before the length is judged, so the
  // eight-element array holding 300 reports 300, and only an array whose first seven elements are
  // good reports length 8.
  expect_outcomes<SoftWeights>({
      {"empty object", "{}", kDefaultWeights},
      {"empty array", "[]", kDefaultWeights},
      {"one key", R"({"teacherGaps":10})",
       R"({"teacherGaps":10,"singleSession":75,"compactDays":60,"fairnessIndex":70,"teacherPreferences":65,)"
       R"("subjectSpread":70,"heavySubjectBalance":65})"},
      {"middle key only", R"({"fairnessIndex":0})",
       R"({"teacherGaps":80,"singleSession":75,"compactDays":60,"fairnessIndex":0,"teacherPreferences":65,)"
       R"("subjectSpread":70,"heavySubjectBalance":65})"},
      {"one element", "[10]",
       R"({"teacherGaps":10,"singleSession":75,"compactDays":60,"fairnessIndex":70,"teacherPreferences":65,)"
       R"("subjectSpread":70,"heavySubjectBalance":65})"},
      {"seven elements", "[1,2,3,4,5,6,255]",
       R"({"teacherGaps":1,"singleSession":2,"compactDays":3,"fairnessIndex":4,"teacherPreferences":5,)"
       R"("subjectSpread":6,"heavySubjectBalance":255})"},
      {"eight elements", "[1,2,3,4,5,6,7,8]", "error: invalid length 8, expected fewer elements in array"},
      {"element above 255", "[1,256]", "error: invalid value: integer `256`, expected u8"},
      {"element above 255 in a too long array", "[1,2,3,4,5,6,300,8]",
       "error: invalid value: integer `300`, expected u8"},
      {"key above 255", R"({"compactDays":300})", "error: invalid value: integer `300`, expected u8"},
      {"negative weight", R"({"compactDays":-1})", "error: invalid value: integer `-1`, expected u8"},
      {"weight as text", R"({"teacherGaps":"5"})", "error: invalid type: string \"5\", expected u8"},
      {"fractional weight", R"({"teacherGaps":2.5})",
       "error: invalid type: floating point `2.5`, expected u8"},
      {"null given for a weight", R"({"teacherGaps":null})", "error: invalid type: null, expected u8"},
      {"number for the record", "5", "error: invalid type: integer `5`, expected struct SoftWeights"},
      {"null for the record", "null", "error: invalid type: null, expected struct SoftWeights"},
  });
}

// Covers the entry point that takes an already parsed value and names no template type; it must
// give the same defaults and the same error text as the generic reader.
TEST(SoftWeightsRead, ValueReaderIsTheSameReader) {
  // The parse result is dereferenced without a check, so the literal has to be valid JSON.
  Result<SoftWeights> weights = read_soft_weights_value(*parse_json_text("[10,20]"));
  ASSERT_TRUE(weights.ok()) << weights.error();
  // Starting from a default object leaves five weights at their member defaults; only the two
  // given by [10,20] are changed before comparing.
  SoftWeights expected;
  expected.teacher_gaps = 10;
  expected.single_session = 20;
  EXPECT_EQ(*weights, expected);
  // This builds a JSON string value directly, with no parsing. The expected error has no "error: "
  // in front, because that prefix is added by read_outcome, which is not used here.
  Result<SoftWeights> refused = read_soft_weights_value(JsonValue("x"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "invalid type: string \"x\", expected struct SoftWeights");
}

// The reader's defaults and the struct's own initialisers are both held to kDefaultWeights, so
// changing one of them without the other fails a test.
TEST(SoftWeightsDefaults, MemberInitialisersAreTheDefaults) {
  SoftWeights weights;
  EXPECT_EQ(to_json_text(weights), kDefaultWeights);
}

// The config expected when only the four required values are given: no seed, written as null,
// minimalPerturbation false and default weights. Appending the std::string makes this a run-time
// initialisation that needs kDefaultWeights to be built first.
const std::string kMinimalConfig =
    R"({"timeLimitSecs":30,"threads":4,"keepLocked":true,"clearUnlocked":false,"seed":null,)"
    R"("minimalPerturbation":false,"softWeights":)" +
    kDefaultWeights + "}";

// Key order is free and unknown keys are skipped whatever they hold. Of the three optional keys
// only seed accepts null, which means the same as leaving it out; seed 0 is a real seed and is
// kept. The largest one, 18446744073709551615, is 2^64 - 1 and must come through without rounding.
TEST(SolveConfigRead, KeyedForm) {
  // Bad values are reported before missing keys: {"seed":-5} complains about -5 although
  // timeLimitSecs is absent too. Among missing keys the first in declared order wins, so a config
  // lacking both threads and keepLocked names threads. A float is refused for an integer field
  // even when it is whole, as with 2.0.
  expect_outcomes<SolveConfig>({
      {"four required keys only",
       R"({"timeLimitSecs":30,"threads":4,"keepLocked":true,"clearUnlocked":false})", kMinimalConfig},
      {"seed null", R"({"timeLimitSecs":30,"threads":4,"keepLocked":true,"clearUnlocked":false,"seed":null})",
       kMinimalConfig},
      {"seed zero is a seed",
       R"({"seed":0,"timeLimitSecs":0,"threads":0,"keepLocked":false,"clearUnlocked":true})",
       R"({"timeLimitSecs":0,"threads":0,"keepLocked":false,"clearUnlocked":true,"seed":0,)"
       R"("minimalPerturbation":false,"softWeights":)" +
           kDefaultWeights + "}"},
      {"largest seed",
       R"({"timeLimitSecs":1,"threads":1,"keepLocked":true,"clearUnlocked":true,)"
       R"("seed":18446744073709551615,"minimalPerturbation":true,"softWeights":[1]})",
       R"({"timeLimitSecs":1,"threads":1,"keepLocked":true,"clearUnlocked":true,"seed":18446744073709551615,)"
       R"("minimalPerturbation":true,"softWeights":{"teacherGaps":1,"singleSession":75,"compactDays":60,)"
       R"("fairnessIndex":70,"teacherPreferences":65,"subjectSpread":70,"heavySubjectBalance":65}})"},
      {"empty weights object",
       R"({"timeLimitSecs":30,"threads":4,"keepLocked":true,"clearUnlocked":false,"softWeights":{}})",
       kMinimalConfig},
      {"unknown keys skipped",
       R"({"label":"x","timeLimitSecs":30,"severity":[1,{}],"threads":4,"keepLocked":true,"clearUnlocked":false})",
       kMinimalConfig},
      {"weights null refused",
       R"({"timeLimitSecs":30,"threads":4,"keepLocked":true,"clearUnlocked":false,"softWeights":null})",
       "error: invalid type: null, expected struct SoftWeights"},
      {"weights as text refused",
       R"({"timeLimitSecs":30,"threads":4,"keepLocked":true,"clearUnlocked":false,"softWeights":"a"})",
       "error: invalid type: string \"a\", expected struct SoftWeights"},
      {"minimalPerturbation null refused",
       R"({"timeLimitSecs":30,"threads":4,"keepLocked":true,"clearUnlocked":false,"minimalPerturbation":null})",
       "error: invalid type: null, expected a boolean"},
      {"first missing in declared order", R"({"timeLimitSecs":30,"clearUnlocked":false})",
       "error: missing field `threads`"},
      {"nothing given", "{}", "error: missing field `timeLimitSecs`"},
      {"negative time limit", R"({"timeLimitSecs":-1})", "error: invalid value: integer `-1`, expected u64"},
      {"fractional time limit", R"({"timeLimitSecs":1.5})",
       "error: invalid type: floating point `1.5`, expected u64"},
      {"negative threads", R"({"timeLimitSecs":1,"threads":-1})",
       "error: invalid value: integer `-1`, expected usize"},
      {"fractional threads", R"({"timeLimitSecs":1,"threads":2.0})",
       "error: invalid type: floating point `2.0`, expected usize"},
      {"threads as text", R"({"timeLimitSecs":1,"threads":"4"})",
       "error: invalid type: string \"4\", expected usize"},
      {"negative seed", R"({"seed":-5})", "error: invalid value: integer `-5`, expected u64"},
      {"flag as number", R"({"timeLimitSecs":1,"threads":1,"keepLocked":1})",
       "error: invalid type: integer `1`, expected a boolean"},
      {"flag as text", R"({"timeLimitSecs":1,"threads":1,"keepLocked":"true"})",
       "error: invalid type: string \"true\", expected a boolean"},
      {"text for the record", R"("x")", "error: invalid type: string \"x\", expected struct SolveConfig"},
  });
}

// Only the last two places may be left off. Seed can be null but not dropped, since later elements
// are found by position, so five elements are the minimum. A short array is told the full count of
// 7, not the minimum of 5, while a long one gets a different text.
TEST(SolveConfigRead, PositionalForm) {
  // Elements are checked as they are reached: [30,"4"] is also too short, yet the error is about
  // the text "4". In [30,true,4,false,null] the value true lands in the place of threads and is
  // refused as a usize.
  expect_outcomes<SolveConfig>({
      {"five elements", "[30,4,true,false,null]", kMinimalConfig},
      {"four elements: seed needs its place", "[30,4,true,false]",
       "error: invalid length 4, expected struct SolveConfig with 7 elements"},
      {"empty", "[]", "error: invalid length 0, expected struct SolveConfig with 7 elements"},
      {"six elements", "[30,4,true,false,7,true]",
       R"({"timeLimitSecs":30,"threads":4,"keepLocked":true,"clearUnlocked":false,"seed":7,)"
       R"("minimalPerturbation":true,"softWeights":)" +
           kDefaultWeights + "}"},
      {"seven with weights as array", "[30,4,true,false,null,false,[1,2]]",
       R"({"timeLimitSecs":30,"threads":4,"keepLocked":true,"clearUnlocked":false,"seed":null,)"
       R"("minimalPerturbation":false,"softWeights":{"teacherGaps":1,"singleSession":2,"compactDays":60,)"
       R"("fairnessIndex":70,"teacherPreferences":65,"subjectSpread":70,"heavySubjectBalance":65}})"},
      {"seven with weights as object", R"([30,4,true,false,null,false,{"teacherGaps":1}])",
       R"({"timeLimitSecs":30,"threads":4,"keepLocked":true,"clearUnlocked":false,"seed":null,)"
       R"("minimalPerturbation":false,"softWeights":{"teacherGaps":1,"singleSession":75,"compactDays":60,)"
       R"("fairnessIndex":70,"teacherPreferences":65,"subjectSpread":70,"heavySubjectBalance":65}})"},
      {"eight elements", "[30,4,true,false,null,false,{},1]",
       "error: invalid length 8, expected fewer elements in array"},
      {"bad element before short length", R"([30,"4"])", "error: invalid type: string \"4\", expected usize"},
      {"misplaced value read by position", "[30,true,4,false,null]",
       "error: invalid type: boolean `true`, expected usize"},
  });
}

// Compares the struct itself instead of its text, so a mix-up of two fields that the writer
// happened to undo could not hide.
TEST(SolveConfigRead, KeepsEveryValue) {
  Result<SolveConfig> config =
      read_json<SolveConfig>(*parse_json_text("[12,3,false,true,99,true,[0,0,0,0,0,0,0]]"));
  ASSERT_TRUE(config.ok()) << config.error();
  // keep_locked is not set below, so the comparison relies on its initial value being the false
  // given as the third element.
  SolveConfig expected;
  expected.time_limit_secs = 12;
  expected.threads = 3;
  expected.clear_unlocked = true;
  expected.seed = 99;
  expected.minimal_perturbation = true;
  // Seven explicit zeros differ from the defaults throughout, which shows that a given zero weight
  // is stored and not replaced.
  expected.soft_weights = SoftWeights{0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(*config, expected);
}

// The phase flags alternate between true and false, so swapping two neighbouring ones would change
// this text.
const std::string kOptimize =
    R"({"phaseBalanceSessions":true,"phaseCompactDays":false,"phaseReduceGaps":true,"phaseClassQuality":false,)"
    R"("timeLimitSecs":10,"softWeights":)" +
    kDefaultWeights + "}";

// Here softWeights is the only optional part, so five elements are enough and four are refused
// with the full count of 6. An empty weights array counts as given and still yields the defaults,
// whereas null is refused. A missing phase is named by declared order, not by the order of the
// keys present.
TEST(OptimizeConfigRead, BothForms) {
  expect_outcomes<ScoringConfig>({
      {"five keys",
       R"({"phaseBalanceSessions":true,"phaseCompactDays":false,"phaseReduceGaps":true,"phaseClassQuality":false,)"
       R"("timeLimitSecs":10})",
       kOptimize},
      {"all phases off",
       R"({"phaseBalanceSessions":false,"phaseCompactDays":false,"phaseReduceGaps":false,)"
       R"("phaseClassQuality":false,"timeLimitSecs":0})",
       R"({"phaseBalanceSessions":false,"phaseCompactDays":false,"phaseReduceGaps":false,)"
       R"("phaseClassQuality":false,"timeLimitSecs":0,"softWeights":)" +
           kDefaultWeights + "}"},
      {"five elements", "[true,false,true,false,10]", kOptimize},
      {"six elements, weights as array", "[true,false,true,false,10,[]]", kOptimize},
      {"four elements", "[true,false,true,false]",
       "error: invalid length 4, expected struct OptimizeConfig with 6 elements"},
      {"seven elements", "[true,false,true,false,10,{},1]",
       "error: invalid length 7, expected fewer elements in array"},
      {"missing phase reported in declared order", R"({"timeLimitSecs":1,"phaseClassQuality":true})",
       "error: missing field `phaseBalanceSessions`"},
      {"missing time limit",
       R"({"phaseBalanceSessions":true,"phaseCompactDays":false,"phaseReduceGaps":true,"phaseClassQuality":false})",
       "error: missing field `timeLimitSecs`"},
      {"weights null", "[true,false,true,false,10,null]",
       "error: invalid type: null, expected struct SoftWeights"},
      {"number for the record", "3", "error: invalid type: integer `3`, expected struct OptimizeConfig"},
  });
}

// Absent and null both leave field empty, and it is written back as null. In the array form it
// still needs its place: ["k",1,null] has no message and is refused for its length. The message is
// required but may be empty. recordId is signed, so -2 is accepted, while 9223372036854775808 is
// 2^63, one past the largest i64.
TEST(BrokenConstraintRead, FieldIsOptional) {
  expect_outcomes<BrokenConstraint>({
      {"field null", R"({"kind":"blocked_slot","recordId":5,"field":null,"message":"m"})",
       R"({"kind":"blocked_slot","recordId":5,"field":null,"message":"m"})"},
      {"field absent, extra keys ignored",
       R"({"label":"x","kind":"teacher_constraint","recordId":-2,"severity":"error","message":"Giáo viên"})",
       R"({"kind":"teacher_constraint","recordId":-2,"field":null,"message":"Giáo viên"})"},
      {"field given", R"({"kind":"k","recordId":1,"field":"max_sessions_per_week","message":""})",
       R"({"kind":"k","recordId":1,"field":"max_sessions_per_week","message":""})"},
      {"array of four", R"(["k",1,null,"m"])", R"({"kind":"k","recordId":1,"field":null,"message":"m"})"},
      {"array of three", R"(["k",1,null])",
       "error: invalid length 3, expected struct BrokenConstraint with 4 elements"},
      {"missing message", R"({"kind":"k","recordId":1})", "error: missing field `message`"},
      {"missing kind first", R"({"message":"m"})", "error: missing field `kind`"},
      {"record id beyond i64", R"({"kind":"k","recordId":9223372036854775808,"message":"m"})",
       "error: invalid value: integer `9223372036854775808`, expected i64"},
      {"field as number", R"({"kind":"k","recordId":1,"field":3,"message":"m"})",
       "error: invalid type: integer `3`, expected a string"},
  });
}

// Elements are read one by one and may mix the keyed and the array form. One bad element refuses
// the whole list, so no partial result is returned.
TEST(BrokenConstraintRead, ListFailsOnFirstBadElement) {
  Result<std::vector<BrokenConstraint>> list = read_json<std::vector<BrokenConstraint>>(
      *parse_json_text(R"([{"kind":"a","recordId":1,"message":"m"},["b",2,"f","n"]])"));
  ASSERT_TRUE(list.ok()) << list.error();
  // Has to be an ASSERT, as the next line indexes the second element.
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[1].field, std::optional<std::string>("f"));
  Result<std::vector<BrokenConstraint>> bad = read_json<std::vector<BrokenConstraint>>(
      *parse_json_text(R"([{"kind":"a","recordId":1,"message":"m"},{"kind":"b"}])"));
  ASSERT_FALSE(bad.ok());
  // The second element lacks both recordId and message; the earlier one in declared order is
  // named. The text is the element's own error, with no index added.
  EXPECT_EQ(bad.error(), "missing field `recordId`");
}

// The phase text comes out as plain UTF-8 with its slash unescaped. The two flags are not set here
// and are expected with their initial false.
TEST(SolveProgressWrite, KeysInOrderAndFloats) {
  SolveProgress progress;
  progress.phase = "Đang xếp lần 2/4";
  progress.placed_lessons = 1795;
  progress.total_lessons = 1800;
  // The double operand keeps the whole expression in floating point; integers would give 99. The
  // expected 99.72222222222223 has enough digits to read back as the same double.
  progress.placement_rate = 1795.0 * 100 / 1800;
  progress.quality_score = 87.5;
  progress.elapsed_ms = 12034;
  EXPECT_EQ(to_json_text(progress),
            R"({"phase":"Đang xếp lần 2/4","placedLessons":1795,"totalLessons":1800,)"
            R"("placementRate":99.72222222222223,"complete":false,"qualityScore":87.5,"elapsedMs":12034,)"
            R"("done":false})");
}

// Empty lists and zero counters are written, not left out, so a reader finds the same keys
// whatever the result holds. Doubles with a whole value keep a ".0", which sets them apart from
// the integer counters: qualityScore is 0.0 but elapsedMs is 0.
TEST(SolveResultWrite, EmptyResultHasEveryKey) {
  SolveResult result;
  // Set by hand although there are no lessons: the writer prints the stored rate and does not work
  // it out from the counts.
  result.placement_rate = 100;
  EXPECT_EQ(
      to_json_text(result),
      R"({"slots":[],"totalLessons":0,"placedLessons":0,"placementRate":100.0,"complete":false,)"
      R"("qualityScore":0.0,)"
      R"("elapsedMs":0,"unplacedItems":[],"qualityBreakdown":{"teacherGaps":0,"singlePeriodSessions":0,)"
      R"("teacherActiveSessions":0,"teacherLocationViolations":0,"subjectDoubleMissing":0,)"
      R"("subjectDoubleBreakSplits":0,"subjectGroupViolations":0,"softConstraintViolations":0,)"
      R"("fairnessScore":0.0,"teacherSatisfactionScore":0.0,"studentScienceScore":0.0,)"
      R"("roomEfficiencyScore":0.0,"perturbedSlots":0}})");
}

// The slot has an assignment but no combined id, the unplaced item the reverse, so both optional
// ids are seen filled and empty. An unset optional is written as null and its key stays.
TEST(SolveResultWrite, NestsSlotsItemsAndBreakdown) {
  SolveResult result;
  ScheduleSlot slot;
  slot.id = 3;
  slot.scenario_id = 1;
  slot.assignment_id = 12;
  slot.day = 5;
  slot.session = 1;
  slot.period = 4;
  slot.is_locked = true;
  // The braces copy the slot into the list, so its fields must be filled in before this point; the
  // same goes for the item further down.
  result.slots = {slot};
  result.total_lessons = 2;
  result.placed_lessons = 1;
  result.placement_rate = 50;
  // JSON has no way to write NaN, so the score is expected as null and the document stays
  // parseable.
  result.quality_score = std::numeric_limits<double>::quiet_NaN();
  result.elapsed_ms = 7;
  UnplacedItem item;
  item.combined_id = 4;
  item.label = "Khối chạy 1";
  item.missing_count = 1;
  item.reason = "Không còn ô trống";
  result.unplaced_items = {item};
  // This is 2^32 - 1, the largest 32-bit unsigned value; passing through a signed 32-bit type on
  // the way out would print -1.
  result.quality_breakdown.teacher_gaps = 4294967295u;
  // 0.1 has no exact binary form; the writer is expected to print the short 0.1 and not a long run
  // of digits.
  result.quality_breakdown.fairness_score = 0.1;
  result.quality_breakdown.perturbed_slots = 9;
  EXPECT_EQ(
      to_json_text(result),
      R"({"slots":[{"id":3,"scenarioId":1,"assignmentId":12,"combinedId":null,"day":5,"session":1,)"
      R"("period":4,"roomId":null,"isLocked":true,"colorTag":null}],"totalLessons":2,"placedLessons":1,)"
      R"("placementRate":50.0,"complete":false,"qualityScore":null,"elapsedMs":7,"unplacedItems":[{"assignmentId":null,)"
      R"("combinedId":4,"label":"Khối chạy 1","missingCount":1,"reason":"Không còn ô trống"}],)"
      R"("qualityBreakdown":{"teacherGaps":4294967295,"singlePeriodSessions":0,"teacherActiveSessions":0,)"
      R"("teacherLocationViolations":0,"subjectDoubleMissing":0,"subjectDoubleBreakSplits":0,)"
      R"("subjectGroupViolations":0,"softConstraintViolations":0,"fairnessScore":0.1,)"
      R"("teacherSatisfactionScore":0.0,"studentScienceScore":0.0,"roomEfficiencyScore":0.0,)"
      R"("perturbedSlots":9}})");
}

}  // namespace
}  // namespace kestrova
