// Tests of the generic record reader and writer on small toy records.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kestrova/json/read_text.hpp"
#include "kestrova/json/record.hpp"
#include "kestrova/util/quoted_text.hpp"

namespace kestrova {

// Two small records, one nested in the other, carry the tests along the whole path:
// parse_json_text turns text into a JsonValue, read_json turns that into a record by its
// RecordSchema, and to_json_text writes it back. read_json_text covers both reading steps and adds
// positions to the record reader's errors. Most error texts are compared in full, so a change in
// wording, in the order of checks or in a column shows as a failing test. The tests share only the
// toy types and constant texts.
struct ToyCell {
  uint8_t day = 0;
  uint8_t session = 0;
  uint8_t period = 0;
  bool operator==(const ToyCell&) const = default;
};

// The members cover kinds the reader treats differently: signed and narrow unsigned integers,
// text, an optional, a float, a flag, a list of records and a defaulted text. The defaulted
// equality lets a test compare whole records, nested cells included.
struct ToyLesson {
  int64_t id = 0;
  std::string name;
  uint8_t periods = 0;
  std::optional<int64_t> teacher_id;
  uint16_t capacity = 0;
  double weight = 0;
  bool locked = false;
  std::vector<ToyCell> cells;      // defaulted: empty
  std::string colour = "#7c3aed";  // defaulted
  bool operator==(const ToyLesson&) const = default;
};

template <>
struct RecordSchema<ToyCell> {
  static constexpr std::string_view name = "ToyCell";
  static constexpr auto fields = std::make_tuple(
      field("day", &ToyCell::day), field("session", &ToyCell::session), field("period", &ToyCell::period));
};

template <>
struct RecordSchema<ToyLesson> {
  static constexpr std::string_view name = "ToyLesson";
  // The order here is the order in which missing keys are reported, keys are written and array
  // positions are read. The two defaulted members come last, so an array may stop after the seven
  // positions before them.
  static constexpr auto fields = std::make_tuple(
      field("id", &ToyLesson::id), field("name", &ToyLesson::name), field("periods", &ToyLesson::periods),
      field("teacherId", &ToyLesson::teacher_id), field("capacity", &ToyLesson::capacity),
      field("weight", &ToyLesson::weight), field("locked", &ToyLesson::locked),
      defaulted("cells", &ToyLesson::cells), defaulted("colour", &ToyLesson::colour));
};

namespace {

// Serves as input and as the expected output of a write: compact, with all nine keys in declared
// order. Changing its spacing or key order breaks the round-trip test.
const char* kFullLesson =
    R"({"id":7,"name":"Toán","periods":4,"teacherId":null,"capacity":40,"weight":1.5,"locked":true,)"
    R"("cells":[{"day":1,"session":0,"period":2}],"colour":"#000000"})";

struct ReadCase {
  const char* label;
  const char* text;
  const char* error;  // nullptr: the read succeeds
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase; failures then print the label instead of raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class ToyLessonRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ToyLessonRead, GivesTheExactErrorText) {
  // Read from the parsed value, as command arguments are: no position.
  const ReadCase& c = GetParam();
  // A repeated key is caught here, while parsing, which is why its expected text has a position
  // when the other errors in these cases have none. For {"id":1,"id":2} column 12 is the closing
  // quote of the second key.
  Result<JsonValue> parsed = parse_json_text(c.text);
  Result<ToyLesson> lesson =
      parsed.ok() ? read_json<ToyLesson>(*parsed) : Result<ToyLesson>(std::move(parsed).take_error());
  if (c.error == nullptr) {
    EXPECT_TRUE(lesson.ok()) << (lesson.ok() ? "" : lesson.error());
    return;
  }
  ASSERT_FALSE(lesson.ok());
  EXPECT_EQ(lesson.error(), c.error);
}

// Several texts have more than one fault and so fix which is reported first. A wrong value wins
// over a missing key: {"id":"5"} lacks the name too, yet the type error is expected. In the array
// form a bad element wins over a bad length, and an optional must still hold its position, though
// its key may be absent from an object.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToyLessonRead,
    ::testing::Values(
        ReadCase{"full", kFullLesson, nullptr},
        ReadCase{"defaulted tail keys absent",
                 R"({"id":1,"name":"a","periods":1,"capacity":1,"weight":2,"locked":false})", nullptr},
        ReadCase{"missing first required in declared order", R"({"periods":1,"name":"a"})",
                 "missing field `id`"},
        ReadCase{"case differs: unknown key", R"({"ID":1,"name":"a","periods":1})", "missing field `id`"},
        ReadCase{"duplicate key", R"({"id":1,"id":2})", "duplicate field `id` at line 1 column 12"},
        ReadCase{"float for integer", R"({"id":1,"name":"a","periods":2.0})",
                 "invalid type: floating point `2.0`, expected u8"},
        ReadCase{"exponent for integer", R"({"id":1e3})",
                 "invalid type: floating point `1000.0`, expected i64"},
        ReadCase{"text for integer", R"({"id":"5"})", "invalid type: string \"5\", expected i64"},
        ReadCase{"flag for integer", R"({"id":true})", "invalid type: boolean `true`, expected i64"},
        ReadCase{"256 for u8", R"({"id":1,"name":"a","periods":256})",
                 "invalid value: integer `256`, expected u8"},
        ReadCase{"-1 for u16", R"({"id":1,"name":"a","periods":1,"capacity":-1})",
                 "invalid value: integer `-1`, expected u16"},
        ReadCase{"65536 for u16", R"({"id":1,"name":"a","periods":1,"capacity":65536})",
                 "invalid value: integer `65536`, expected u16"},
        ReadCase{"1 for flag", R"({"id":1,"name":"a","periods":1,"capacity":1,"weight":1,"locked":1})",
                 "invalid type: integer `1`, expected a boolean"},
        ReadCase{"null for required text", R"({"id":1,"name":null})",
                 "invalid type: null, expected a string"},
        ReadCase{"object for list", R"({"id":1,"cells":{}})", "invalid type: map, expected a sequence"},
        ReadCase{"text for record", R"("x")", "invalid type: string \"x\", expected struct ToyLesson"},
        ReadCase{"nested element bad", R"({"id":1,"cells":[[1,2,300]]})",
                 "invalid value: integer `300`, expected u8"},
        ReadCase{"nested array too short", R"({"id":1,"cells":[[1,2]]})",
                 "invalid length 2, expected struct ToyCell with 3 elements"},
        ReadCase{
            "unknown key of any value skipped",
            R"({"x":[1,"a",null,{"b":[]}],"id":1,"name":"a","periods":1,"capacity":1,"weight":2,"locked":false})",
            nullptr},
        ReadCase{"array: all positions", R"([7,"a",1,null,40,1.5,true])", nullptr},
        ReadCase{"array: optional still needs its position", R"([7,"a",1])",
                 "invalid length 3, expected struct ToyLesson with 9 elements"},
        ReadCase{"array: empty", R"([])", "invalid length 0, expected struct ToyLesson with 9 elements"},
        ReadCase{"array: one too many", R"([7,"a",1,null,40,1.5,true,[],"",0])",
                 "invalid length 10, expected fewer elements in array"},
        ReadCase{"array: bad element before bad length", R"([7,"a","x"])",
                 "invalid type: string \"x\", expected u8"}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores in these names and needs them to be
      // unique, so two labels must not differ in punctuation alone. "256 for u8" becomes
      // "256_for_u8".
      std::string name;
      for (const char* p = info.param.label; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// The second line has two spaces, the key in columns 3 to 8 and a space, so the 5 found in place
// of the colon is column 10. Only the position is compared, not the wording before it.
TEST(ToyLessonText, SyntaxErrorNamesLineAndColumn) {
  Result<ToyLesson> lesson = read_json_text<ToyLesson>("{\"id\":1,\n  \"name\" 5}");
  ASSERT_FALSE(lesson.ok());
  EXPECT_NE(lesson.error().find(" at line 2 column 10"), std::string::npos) << lesson.error();
}

TEST(ToyLessonText, TrailingGarbageIsRefused) {
  EXPECT_FALSE(parse_json_text("[1] x").ok());
  EXPECT_TRUE(parse_json_text(" [1] \n\t").ok());
}

// Members left unset are written as well: the empty optional as null and the defaulted colour as
// its initial value. A whole number in a double gets a decimal point, so 100 becomes 100.0.
TEST(ToyLessonWrite, CompactAllKeysInDeclaredOrder) {
  ToyLesson lesson;
  lesson.id = -3;
  lesson.name = "Ngữ \"văn\"\n";
  lesson.periods = 2;
  lesson.capacity = 65535;
  lesson.weight = 100;
  lesson.cells = {{1, 0, 4}};
  EXPECT_EQ(to_json_text(lesson),
            R"({"id":-3,"name":"Ngữ \"văn\"\n","periods":2,"teacherId":null,"capacity":65535,"weight":100.0,)"
            R"("locked":false,"cells":[{"day":1,"session":0,"period":4}],"colour":"#7c3aed"})");
}

TEST(ToyLessonWrite, RoundTripsThroughBothForms) {
  Result<ToyLesson> lesson = read_json_text<ToyLesson>(kFullLesson);
  ASSERT_TRUE(lesson.ok()) << lesson.error();
  EXPECT_EQ(to_json_text(*lesson), kFullLesson);
  // The values in key order, as an array, read back to the same record.
  JsonValue object = *parse_json_text(kFullLesson);
  JsonValue array = JsonValue::array();
  // This works only because the parsed object keeps its keys in text order and kFullLesson lists
  // all nine in declared order; each value then lands on the position of its own member.
  for (auto& [key, value] : object.items()) array.push_back(value);
  Result<ToyLesson> again = read_json<ToyLesson>(array);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(*again, *lesson);
}

// Infinity and NaN have no JSON form and are written as null. 1.0 / 3 needs sixteen digits to read
// back as the same double, and 0.1 just one.
TEST(JsonWriter, FloatsAreShortestWithDecimalPoint) {
  struct Case {
    double value;
    const char* text;
  };
  for (Case c :
       {Case{100, "100.0"}, Case{0.1, "0.1"}, Case{-2.5, "-2.5"}, Case{1.0 / 3, "0.3333333333333333"},
        Case{std::numeric_limits<double>::infinity(), "null"}, Case{std::nan(""), "null"}}) {
    std::string out;
    write_json_double(out, c.value);
    EXPECT_EQ(out, c.text);
  }
}

TEST(JsonListText, WholeOrEmpty) {
  using Cells = std::vector<ToyCell>;
  EXPECT_EQ(read_json_text_or_empty<Cells>(std::string_view(R"([{"day":1,"session":0,"period":0},[2,1,3]])"))
                .size(),
            2u);
  // One cell of two elements empties the whole list, although the cell before it is good.
  EXPECT_TRUE(read_json_text_or_empty<Cells>(std::string_view(R"([{"day":1,"session":0,"period":0},[2,1]])"))
                  .empty());
  EXPECT_TRUE(read_json_text_or_empty<Cells>(std::string_view("not json")).empty());
  EXPECT_TRUE(read_json_text_or_empty<Cells>(std::nullopt).empty());
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

TEST(JsonKeyOrder, ArgumentsAreReadInByteOrderOfTheirKeys) {
  // Both keys are wrong; read in text order the error would name `name`.
  JsonValue value = *parse_json_text(R"({"name":5,"id":"x","nested":[{"b":1,"a":2}]})");
  // Sorting reaches objects inside lists too. "id" now comes before "name", so its error is the
  // one reported.
  order_keys_by_bytes(value);
  EXPECT_EQ(value.dump(), R"({"id":"x","name":5,"nested":[{"a":2,"b":1}]})");
  Result<ToyLesson> lesson = read_json<ToyLesson>(value);
  ASSERT_FALSE(lesson.ok());
  EXPECT_EQ(lesson.error(), "invalid type: string \"x\", expected i64");
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

TEST(JsonWriter, StringsEscapeOnlyWhatJsonRequires) {
  struct Case {
    std::string text;
    const char* json;
  };
  for (const Case& c :
       {Case{"", R"("")"}, Case{"Trường THPT", R"("Trường THPT")"}, Case{"a\"b\\c", R"("a\"b\\c")"},
        Case{std::string("\x01x\x1f", 3), R"("\u0001x\u001f")"}, Case{"\ttab\n", R"("\ttab\n")"},
        Case{"end\"", R"("end\"")"}}) {
    std::string out;
    write_json_string(out, c.text);
    EXPECT_EQ(out, c.json);
    EXPECT_EQ(parse_json_text(out)->get<std::string>(), c.text);
  }
}

// The error texts quote a string as JSON writes it wherever the two forms
// agree (a quote, a backslash, \n \r \t and every printable byte), and
// part only on the other control characters.
TEST(JsonWriter, ErrorQuotingAgreesWithJsonButForOtherControls) {
  struct Case {
    std::string text;
    bool same;
  };
  for (const Case& c :
       {Case{"Tổ \"Toán\"", true}, Case{"a\\b\n\r\tc", true}, Case{"</x>", true},
        Case{std::string("\0", 1), false}, Case{"\x01", false}, Case{"\b", false}, Case{"\x7f", false}}) {
    std::string json;
    write_json_string(json, c.text);
    EXPECT_EQ(quote_for_error(c.text) == json, c.same) << json << " / " << quote_for_error(c.text);
  }
  // The length is given because a string built from the literal alone would stop at the leading
  // NUL.
  EXPECT_EQ(quote_for_error(std::string("\0\x01\x7f", 3)), R"("\0\u{1}\u{7f}")");
}

// The script-safe form differs from plain JSON only where a script's
// source could be cut short or read differently; both decode to the text.
TEST(JsonWriter, ScriptSafeStringsAlsoEscapeWhatCouldEndAScript) {
  struct Case {
    std::string text;
    const char* json;
    const char* script;
  };
  for (const Case& c : {
           Case{"Tổ Toán", R"("Tổ Toán")", R"("Tổ Toán")"},
           Case{"</script>", R"("</script>")", R"("\u003c/script>")"},
           Case{"a\x7f", "\"a\x7f\"", R"("a\u007f")"}, Case{"\b\f\n", R"("\b\f\n")", R"("\u0008\u000c\n")"},
           Case{"x\xe2\x80\xa8y\xe2\x80\xa9", "\"x\xe2\x80\xa8y\xe2\x80\xa9\"", R"("x\u2028y\u2029")"},
           Case{"\xe2\x80\xa6", "\"\xe2\x80\xa6\"", "\"\xe2\x80\xa6\""},  // U+2026 is no line end
       }) {
    std::string json, script;
    write_json_string(json, c.text);
    write_json_string(script, c.text, JsonEscaping::script_safe);
    EXPECT_EQ(json, c.json);
    EXPECT_EQ(script, c.script);
    EXPECT_EQ(parse_json_text(script)->get<std::string>(), c.text);
  }
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// The second argument of parse_json_text is the number of object levels, from the outside in,
// where a repeated key replaces the earlier value. When it is left out, as in the last
// expectation, the repeat is an error.
TEST(JsonMapLevels, RepeatedKeysReplaceOnlyInMapLevels) {
  // One map level: the later "10" wins.
  Result<JsonValue> map = parse_json_text(R"({"10":1,"11":2,"10":3})", 1);
  ASSERT_TRUE(map.ok()) << map.error();
  EXPECT_EQ(map->dump(), R"({"10":3,"11":2})");
  // Below the map levels a record's key given twice still fails.
  Result<JsonValue> inner = parse_json_text(R"({"0_1":{"start":"7:00","start":"7:05"}})", 1);
  ASSERT_FALSE(inner.ok());
  EXPECT_EQ(inner.error(), "duplicate field `start` at line 1 column 30");
  // Arrays do not count as levels.
  EXPECT_TRUE(parse_json_text(R"([{"a":1,"a":2}])", 1).ok());
  EXPECT_FALSE(parse_json_text(R"({"a":1,"a":2})").ok());
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

struct TextCase {
  const char* label;
  const char* text;
  const char* error;
};

// Reading from text adds where the reader stood.  Errors inside the value
// name the end of the failing value; syntax errors name the offending byte.
TEST(JsonTextErrors, NameWhatIsWrongAndWhere) {
  using Cells = std::vector<ToyCell>;
  // In [[1,2,300]] the 300 fills columns 7 to 9, so its range error names 9, while in [[1,2]] the
  // missing element shows only at the closing bracket, column 6. A text that ends early names its
  // last byte, as [[1,2,3] does with column 8.
  const TextCase cases[] = {
      {"second element lacks day", "[{\"day\":1,\"session\":0,\"period\":0},\n {\"session\":0,\"period\":1}]",
       "missing field `day` at line 2 column 25"},
      {"value out of range", R"([{"day":300,"session":0,"period":0}])",
       "invalid value: integer `300`, expected u8 at line 1 column 11"},
      {"number at the very end", R"([[1,2,300]])",
       "invalid value: integer `300`, expected u8 at line 1 column 9"},
      {"short array element", R"([[1,2]])",
       "invalid length 2, expected struct ToyCell with 3 elements at line 1 column 6"},
      {"not a list", "null", "invalid type: null, expected a sequence at line 1 column 4"},
      {"object for list", "{}", "invalid type: map, expected a sequence at line 1 column 2"},
      {"trailing comma", "[[1,2,3],]", "trailing comma at line 1 column 10"},
      {"missing comma", "[[1,2,3] [1,2,3]]", "expected `,` or `]` at line 1 column 10"},
      {"ends inside the list", "[[1,2,3]", "EOF while parsing a list at line 1 column 8"},
      {"ends inside an object", "[{\"day\":1", "EOF while parsing an object at line 1 column 9"},
      {"ends inside a string", "[\"ab", "EOF while parsing a string at line 1 column 4"},
      {"trailing characters", "[] x", "trailing characters at line 1 column 4"},
      {"error inside comes before trailing text", "[[1,2]] x",
       "invalid length 2, expected struct ToyCell with 3 elements at line 1 column 6"},
      {"key not a string", "[{1:2}]", "key must be a string at line 1 column 3"},
      {"missing colon", R"([{"day" 1}])", "expected `:` at line 1 column 9"},
      {"trailing comma in object", R"([{"day":1,}])", "trailing comma at line 1 column 11"},
      {"missing comma in object", R"([{"day":1 "session":0}])", "expected `,` or `}` at line 1 column 19"},
      {"bad literal", "[tru]", "expected value at line 1 column 5"},
      {"number too large", "[1e400]", "number out of range at line 1 column 6"},
  };
  for (const TextCase& c : cases) {
    Result<Cells> cells = read_json_text<Cells>(c.text);
    ASSERT_FALSE(cells.ok()) << c.label;
    EXPECT_EQ(cells.error(), c.error) << c.label;
  }
}

// Exactly the limit passes and one more level fails. The expected column is spelled out: the 129th
// bracket is the first one refused, so that text must change if kJsonMaxNesting does.
TEST(JsonTextErrors, NestingIsLimited) {
  std::string deep(kJsonMaxNesting, '[');
  deep += std::string(kJsonMaxNesting, ']');
  EXPECT_TRUE(parse_json_text(deep).ok());
  std::string deeper = "[" + deep + "]";
  Result<JsonValue> too_deep = parse_json_text(deeper);
  ASSERT_FALSE(too_deep.ok());
  EXPECT_EQ(too_deep.error(), "recursion limit exceeded at line 1 column 129");
  // Even a text this deep must come back as an ordinary failure. Its brackets are also never
  // closed, so the wording is not compared.
  EXPECT_FALSE(parse_json_text(std::string(100000, '[')).ok());
}

}  // namespace
}  // namespace kestrova
