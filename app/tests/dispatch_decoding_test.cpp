// Tests of argument decoding and answer encoding: on probe rows built from
// test handlers (to see what a handler receives) and on rows of the real
// table (to see the exact texts the interface gets).
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestrova/commands/project_file_commands.hpp"
#include "kestrova/dispatch/command_binding.hpp"
#include "kestrova/dispatch/command_table.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova {
namespace {

using dispatch_detail::make_row;

// Snapshot of what probe_cmd was given, one field per handler parameter plus a call counter. The
// optional fields keep "absent or null" apart from a real value such as 0 or false.
struct Received {
  std::optional<uint64_t> limit;
  std::string name;
  uint8_t day = 0;
  std::optional<bool> flag;
  std::vector<int64_t> ids;
  // Tells a refused call from one that reached the handler. A test sets it to 0 first, so it reads
  // 0 after a refusal and 1 after a run.
  int calls = 0;
};
// Shared by the tests of this group. A handler is named as a template argument and has no place to
// carry a test object, so probe_cmd reports through this variable. It keeps its contents between
// calls, so a test that relies on the counter must reset it first.
Received received;

// Its parameters mix two optionals, a string, a narrow integer and a list, so one row exercises
// several readers. The echoed name gives a success value to encode, but the tests look at received
// instead.
Result<std::string> probe_cmd(AppState&, std::optional<uint64_t> limit, const std::string& name, uint8_t day,
                              std::optional<bool> flag, const std::vector<int64_t>& ids) {
  // The new record is complete before it replaces the old one, so received.calls on the right is
  // still the previous count: 0 becomes 1.
  received = Received{limit, name, day, flag, ids, received.calls + 1};
  return name;
}

// Builds the row on the first call and hands out the same object afterwards. It has to be static
// because callers get a reference that outlives this function.
const CommandRow& probe_row() {
  // The keys pair by position with the parameters after AppState&: "limit" with the optional u64,
  // "name" with the string, and so on to "ids". Their order is also the decoding order, which the
  // refusal tests depend on. Moving a key without its parameter would give it another reader.
  static const CommandRow row = make_row<&probe_cmd>(
      "probe_cmd", CommandFamily::exports, CommandForm::synchronous, {"limit", "name", "day", "flag", "ids"});
  return row;
}

// Goes straight to run_command, so the probe row need not be in the command table. A fresh
// AppState per call keeps one case from influencing the next, while received survives it.
CommandReply run_probe(std::string_view args) {
  AppState state;
  return run_command(probe_row(), state, args);
}

// Sends a call through name lookup as the interface does and turns the responder style into a
// return value. The wait lets one helper serve synchronous and asynchronous rows alike.
CommandReply call(AppState& state, std::string_view name, std::string_view args) {
  std::promise<CommandReply> answer;
  std::future<CommandReply> arrived = answer.get_future();
  // The responder borrows the local promise by reference. That holds because get() below keeps
  // this frame alive until the answer has been set. The responder must run once: without an answer
  // get() would wait forever, and a second set_value would throw.
  dispatch_command(state, name, args, [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
  return arrived.get();
}

// Argument text and the complete error text it must produce. Comparing whole texts also pins the
// quoting and the type names the interface sees.
struct RefusedCase {
  std::string_view args;
  std::string_view error;
};

// Decoding follows the order limit, name, day, flag, ids and stops at the first failure. With
// `{"day":256,"name":5}` limit is absent and passes as none, name fails on the integer 5, and day
// is not looked at.
TEST(ArgumentDecoding, RefusedArgumentsNameTheFirstFailingKeyInRowOrder) {
  // In the last case the faulty text wins over the repeated key. The closing brace stands where a
  // value is due, at column 20 counted from one, and the whole text must parse before any key can
  // be judged. That is why limit, the row's first key, is blamed rather than name.
  const std::vector<RefusedCase> cases = {
      {R"({"name":"a","day":3.0,"ids":[]})",
       "invalid args `day` for command `probe_cmd`: invalid type: floating point `3.0`, expected u8"},
      {R"({"name":"a","day":256,"ids":[]})",
       "invalid args `day` for command `probe_cmd`: invalid value: integer `256`, expected u8"},
      {R"({"name":"a","day":-1,"ids":[]})",
       "invalid args `day` for command `probe_cmd`: invalid value: integer `-1`, expected u8"},
      {R"({"name":"a","day":"3","ids":[]})",
       "invalid args `day` for command `probe_cmd`: invalid type: string \"3\", expected u8"},
      {R"({"name":"a","day":null,"ids":[]})",
       "invalid args `day` for command `probe_cmd`: invalid type: null, expected u8"},
      {R"({"name":"a","day":1,"ids":["1"]})",
       "invalid args `ids` for command `probe_cmd`: invalid type: string \"1\", expected i64"},
      {R"({"name":"a","day":1,"ids":[1.5]})",
       "invalid args `ids` for command `probe_cmd`: invalid type: floating point `1.5`, expected i64"},
      {R"({"limit":3.5,"name":"a","day":1,"ids":[]})",
       "invalid args `limit` for command `probe_cmd`: invalid type: floating point `3.5`, expected u64"},
      {R"({"name":"a","day":1,"flag":0,"ids":[]})",
       "invalid args `flag` for command `probe_cmd`: invalid type: integer `0`, expected a boolean"},
      // The text puts day first, the row puts name first: the row decides.
      {R"({"day":256,"name":5})",
       "invalid args `name` for command `probe_cmd`: invalid type: integer `5`, expected a string"},
      {R"({"day":256})",
       "invalid args `name` for command `probe_cmd`: command probe_cmd missing required key name"},
      // Keys are exact: "Name" is not "name".
      {R"({"Name":"a","day":1,"ids":[]})",
       "invalid args `name` for command `probe_cmd`: command probe_cmd missing required key name"},
      // A value that is not an object has no keys.
      {"[1,2]", "invalid args `name` for command `probe_cmd`: command probe_cmd missing required key name"},
      {"", "invalid args `name` for command `probe_cmd`: command probe_cmd missing required key name"},
      // A key given twice is refused where it stands: the argument's own
      // key, or a key inside the argument's value, named without a place.
      {R"({"name":"a","name":"b"})", "invalid args `name` for command `probe_cmd`: duplicate field `name`"},
      {R"({"name":"a","day":1,"ids":[],"limit":1,"limit":2})",
       "invalid args `limit` for command `probe_cmd`: duplicate field `limit`"},
      // A repeated key in a later argument waits until decoding reaches it.
      {R"({"name":5,"ids":[{"a":1,"a":2}]})",
       "invalid args `name` for command `probe_cmd`: invalid type: integer `5`, expected a string"},
      // Text that is not JSON fails at the first argument, optional or not.
      {R"({"name":"a","name":})",
       "invalid args `limit` for command `probe_cmd`: expected value at line 1 column 20"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(std::string(c.args));
    // The counter alone is reset, since the other fields are not checked after a refusal.
    received.calls = 0;
    CommandReply reply = run_probe(c.args);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), c.error);
    EXPECT_EQ(received.calls, 0) << "the handler must not run";
  }
}

// The text ends before the value of name, yet limit is named, because a text that cannot be parsed
// fails before keys are told apart.
TEST(ArgumentDecoding, UnreadableTextNamesTheFirstArgument) {
  CommandReply reply = run_probe("{\"name\":");
  ASSERT_FALSE(reply.ok());
  // rfind with position 0 can match at the start alone, so it is a prefix test. The JSON reader's
  // own reason after the prefix is left open, and the full error is printed on a mismatch.
  EXPECT_EQ(reply.error().rfind("invalid args `limit` for command `probe_cmd`: ", 0), 0u) << reply.error();
}

// Both forms must give the same result: the first text leaves out limit and flag, the second gives
// them as null. For a required argument null is an error instead, as the day case above shows.
TEST(ArgumentDecoding, AbsentAndNullOptionalsReachTheHandlerAsNone) {
  for (std::string_view args : {R"({"name":"a","day":7,"ids":[4,-5]})",
                                R"({"limit":null,"name":"a","day":7,"flag":null,"ids":[4,-5]})"}) {
    SCOPED_TRACE(std::string(args));
    // Fills limit with 99 and flag with true, so an empty optional afterwards must have come from
    // the handler's arguments and cannot be a leftover or a default.
    received = Received{uint64_t{99}, "", 0, true, {}, 0};
    CommandReply reply = run_probe(args);
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(received.calls, 1);
    EXPECT_EQ(received.limit, std::nullopt);
    EXPECT_EQ(received.flag, std::nullopt);
    EXPECT_EQ(received.day, 7);
    // -5 shows that list elements are read as signed numbers, and the comparison also fixes their
    // order.
    EXPECT_EQ(received.ids, (std::vector<int64_t>{4, -5}));
  }
}

// Unknown keys stand before and after the known ones, one of them with nested content. The
// accepted bound 255 for day is the neighbour of the refused 256.
TEST(ArgumentDecoding, ExtraKeysAreIgnoredAndBoundsAccepted) {
  CommandReply reply =
      run_probe(R"({"other":{"deep":[1]},"name":"x","day":255,"limit":0,"flag":false,"ids":[],"z":1})");
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(received.name, "x");
  EXPECT_EQ(received.day, 255);
  // Comparing an optional with a plain value holds only when it has one. So 0 here and false below
  // prove that the values arrived and were not taken for absent.
  EXPECT_EQ(received.limit, uint64_t{0});
  EXPECT_EQ(received.flag, false);
}

// ----- answers ------------------------------------------------------------------

Result<std::string> text_answer_cmd() { return std::string("đường \"dẫn\"\\\n"); }
// A handler without a value to give: success is sent as the JSON text null, so the interface still
// gets a readable answer.
Status nothing_answer_cmd() { return {}; }
// Its success type is a list, but the error path does not depend on that type. The quotes in the
// text show whether errors get JSON escaping.
Result<std::vector<int64_t>> error_answer_cmd() { return fail("PASSWORD_REQUIRED::/tmp/a \"b\".qvt"); }

// Success values are turned into JSON text, errors are passed on as they are. The three handlers
// take no parameters, not even the state, although run_command is still given one.
TEST(AnswerEncoding, ValuesTextsNothingAndErrors) {
  AppState state;
  static const CommandRow text_row =
      make_row<&text_answer_cmd>("text_answer_cmd", CommandFamily::exports, CommandForm::synchronous);
  static const CommandRow nothing_row =
      make_row<&nothing_answer_cmd>("nothing_answer_cmd", CommandFamily::exports, CommandForm::synchronous);
  static const CommandRow error_row =
      make_row<&error_answer_cmd>("error_answer_cmd", CommandFamily::exports, CommandForm::synchronous);
  CommandReply text = run_command(text_row, state, "{}");
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "\"đường \\\"dẫn\\\"\\\\\\n\"");
  // An unknown key does no harm to a row that has no arguments at all.
  CommandReply nothing = run_command(nothing_row, state, "{\"ignored\":1}");
  ASSERT_TRUE(nothing.ok());
  EXPECT_EQ(*nothing, "null");
  CommandReply error = run_command(error_row, state, "{}");
  ASSERT_FALSE(error.ok());
  // The same text the handler returned, with no added quotes and no backslashes. A caller can
  // therefore match the PASSWORD_REQUIRED:: prefix directly.
  EXPECT_EQ(error.error(), "PASSWORD_REQUIRED::/tmp/a \"b\".qvt");
}

// A success value holding text that is not UTF-8 (a file name from the
// file system) cannot be sent as JSON: the call fails, naming the command.
Result<std::string> raw_name_cmd() { return std::string("Sao lưu \xff.qvt"); }
Result<std::vector<BackupEntry>> raw_entry_cmd() {
  BackupEntry entry;
  // 0xC3 opens a two-byte UTF-8 sequence, and here the text ends before the second byte. This puts
  // the bad text in a record inside a list, where the encoder must find it too.
  entry.file_path = "/a/\xc3";
  return std::vector<BackupEntry>{entry};
}

// The handler itself succeeds in both cases. The failure arises while its value is encoded and
// must come back as an ordinary error reply.
TEST(AnswerEncoding, TextThatIsNotUtf8CannotBeEncoded) {
  AppState state;
  static const CommandRow name_row =
      make_row<&raw_name_cmd>("raw_name_cmd", CommandFamily::project_files, CommandForm::synchronous);
  static const CommandRow entry_row =
      make_row<&raw_entry_cmd>("raw_entry_cmd", CommandFamily::project_files, CommandForm::synchronous);
  // The position counts bytes from one, not letters. "Sao l" takes 5 bytes, "ư" takes 2, then "u"
  // and the space bring it to 9, so 0xFF is byte 10.
  CommandReply name = run_command(name_row, state, "{}");
  ASSERT_FALSE(name.ok());
  EXPECT_EQ(
      name.error(),
      "Không thể mã hóa kết quả của lệnh raw_name_cmd thành JSON: văn bản không phải UTF-8 hợp lệ (byte "
      "10).");
  CommandReply entry = run_command(entry_row, state, "{}");
  ASSERT_FALSE(entry.ok());
  // Fixes the part that names the command and leaves the encoder's reason open.
  EXPECT_EQ(entry.error().rfind("Không thể mã hóa kết quả của lệnh raw_entry_cmd thành JSON: ", 0), 0u)
      << entry.error();
}

// The two answers whose form is not one record: the merge's pair as a JSON
// array of exactly two objects, counts first; an optional entry as the
// object or null.
Result<MergeAnswer> merge_answer_cmd() {
  MergeAnswer answer;
  // A value other than zero, so the count can be recognised in the encoded text and is not
  // mistaken for a default.
  answer.counts.rooms_added = 2;
  answer.project.notebook = "ghi chú";
  return answer;
}
// Success without a value, which is neither an error nor an empty record.
Result<std::optional<BackupEntry>> no_entry_cmd() { return std::optional<BackupEntry>(); }
// Sets two fields and leaves the rest at their defaults, enough to recognise the record in the
// answer.
Result<std::optional<BackupEntry>> some_entry_cmd() {
  BackupEntry entry;
  entry.file_name = "a.qvt";
  entry.size_bytes = 7;
  return std::optional<BackupEntry>(entry);
}

TEST(AnswerEncoding, MergePairAndOptionalEntry) {
  AppState state;
  static const CommandRow merge_row =
      make_row<&merge_answer_cmd>("merge_answer_cmd", CommandFamily::project_files, CommandForm::synchronous);
  static const CommandRow none_row =
      make_row<&no_entry_cmd>("no_entry_cmd", CommandFamily::project_files, CommandForm::synchronous);
  static const CommandRow some_row =
      make_row<&some_entry_cmd>("some_entry_cmd", CommandFamily::project_files, CommandForm::synchronous);
  // Calls the handler directly for a second, equal value. Its two halves are encoded one by one
  // below and compared with what the row made of the pair.
  Result<MergeAnswer> expected = merge_answer_cmd();
  CommandReply merged = run_command(merge_row, state, "{}");
  ASSERT_TRUE(merged.ok()) << merged.error();
  // Fixes the frame around the two records: brackets, one comma, no spaces. The contents come from
  // to_json_text, so a field added to either record does not break this line.
  EXPECT_EQ(*merged, "[" + to_json_text(expected->counts) + "," + to_json_text(expected->project) + "]");
  // Spells out the beginning by hand, because the comparison above would also hold if both sides
  // used wrong keys. It shows that the counts stand first and that keys are written in camel case.
  EXPECT_EQ(merged->rfind("[{\"locationsAdded\":0,\"roomsAdded\":2,", 0), 0u) << *merged;
  CommandReply none = run_command(none_row, state, "{}");
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(*none, "null");
  CommandReply some = run_command(some_row, state, "{}");
  ASSERT_TRUE(some.ok());
  // value() gives the optional and the star gives the entry inside it. The record must be encoded
  // bare, with no sign that it was optional.
  EXPECT_EQ(*some, to_json_text(*some_entry_cmd().value()));
  EXPECT_EQ(some->rfind("{\"fileName\":\"a.qvt\",", 0), 0u) << *some;
}

// ----- a handler that throws ----------------------------------------------------

Result<std::string> throws_holding_connection_cmd(AppState& state) {
  // The guard lives in this local variable, so the lock is still held when the exception leaves
  // the function. Releasing it before the throw would leave nothing to poison.
  auto connection = state.connection.lock();
  // Taken once the lock is poisoned. The handler then returns the lock's own error and does not
  // reach the throw below.
  if (!connection.ok()) return std::move(connection).take_error();
  throw std::runtime_error("boom");
}

// Throws without having taken a lock, as the counterpart that must leave the state usable.
Result<std::string> throws_holding_nothing_cmd(AppState&) { throw std::runtime_error("bang"); }

// One AppState serves all three calls because the poison mark stays in it. The call that holds
// nothing must come first, since after the other one the connection is poisoned and could no
// longer show that a plain throw leaves it alone.
TEST(HandlerFailure, IsAnsweredAndPoisonsOnlyTheLocksItHeld) {
  AppState state;
  static const CommandRow holding = make_row<&throws_holding_connection_cmd>(
      "throws_holding_connection_cmd", CommandFamily::exports, CommandForm::synchronous);
  static const CommandRow bare = make_row<&throws_holding_nothing_cmd>(
      "throws_holding_nothing_cmd", CommandFamily::exports, CommandForm::synchronous);
  CommandReply first = run_command(bare, state, "{}");
  ASSERT_FALSE(first.ok());
  // The exception does not escape run_command. Its what() text is put behind the command's name
  // and returned as an error.
  EXPECT_EQ(first.error(), "Lệnh throws_holding_nothing_cmd gặp lỗi nội bộ: bang");
  EXPECT_FALSE(state.connection.is_poisoned());

  CommandReply second = run_command(holding, state, "{}");
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), "Lệnh throws_holding_connection_cmd gặp lỗi nội bộ: boom");
  // Poisoning belongs to a single lock. The current path and the background solve, checked next,
  // were not held and stay usable.
  EXPECT_TRUE(state.connection.is_poisoned());
  EXPECT_FALSE(state.current_path.is_poisoned());
  EXPECT_FALSE(state.background_solve.is_poisoned());

  // From now on the connection answers the fixed text, also to the same row.
  CommandReply third = run_command(holding, state, "{}");
  ASSERT_FALSE(third.ok());
  // No "gặp lỗi nội bộ" frame this time: the handler returned an error instead of throwing, and
  // returned errors are passed on unchanged.
  EXPECT_EQ(third.error(), "poisoned lock: another task failed inside");
}

// ----- the real table -----------------------------------------------------------

TEST(TableDecoding, ExactTextsOfTheInterface) {
  // The integer cases lie just outside their types or well beyond: 256 and -1 for u8, 2147483648
  // for i32, whose largest value is 2147483647, and 70000 for u16, which ends at 65535.
  const std::vector<std::pair<std::string_view, RefusedCase>> cases = {
      {"delete_entity_cmd",
       {R"({"table":"rooms","id":3.0})",
        "invalid args `id` for command `delete_entity_cmd`: invalid type: floating point `3.0`, expected "
        "i64"}},
      {"delete_entities_cmd",
       {R"({"table":"rooms"})",
        "invalid args `ids` for command `delete_entities_cmd`: command delete_entities_cmd missing required "
        "key ids"}},
      {"delete_entities_cmd",
       {R"({})",
        "invalid args `table` for command `delete_entities_cmd`: command delete_entities_cmd missing "
        "required key "
        "table"}},
      {"create_exam_campaign_cmd",
       {R"({"name":"a","schoolYear":"b","semester":"c","defaultBufferMinutes":256,"note":""})",
        "invalid args `defaultBufferMinutes` for command `create_exam_campaign_cmd`: invalid value: integer "
        "`256`, "
        "expected u8"}},
      {"create_exam_campaign_cmd",
       {R"({"name":"a","schoolYear":"b","semester":"c","defaultBufferMinutes":-1,"note":""})",
        "invalid args `defaultBufferMinutes` for command `create_exam_campaign_cmd`: invalid value: integer "
        "`-1`, "
        "expected u8"}},
      {"rollover_school_year_cmd",
       {R"({"newSchoolYear":"a","newSemester":"b","promoteClasses":true,"maxGrade":256,"clearSchedule":false})",
        "invalid args `maxGrade` for command `rollover_school_year_cmd`: invalid value: integer `256`, "
        "expected u8"}},
      {"rollover_school_year_cmd",
       {R"({"newSchoolYear":"a","newSemester":"b","promoteClasses":null,"maxGrade":12,"clearSchedule":false})",
        "invalid args `promoteClasses` for command `rollover_school_year_cmd`: invalid type: null, expected "
        "a "
        "boolean"}},
      {"apply_relaxation_cmd",
       {R"({"actionType":"remove_blocked_day","payloadJson":{"day":1}})",
        "invalid args `payloadJson` for command `apply_relaxation_cmd`: invalid type: map, expected a "
        "string"}},
      {"delete_teacher_constraint_cmd",
       {R"({"teacherId":"5"})",
        "invalid args `teacherId` for command `delete_teacher_constraint_cmd`: invalid type: string \"5\", "
        "expected "
        "i64"}},
      {"update_scenario_meta_cmd",
       {R"({"id":1,"name":"a","description":"b","sortOrder":2147483648})",
        "invalid args `sortOrder` for command `update_scenario_meta_cmd`: invalid value: integer "
        "`2147483648`, "
        "expected i32"}},
      {"delete_substitution_log_cmd",
       {R"({"id":3.0})",
        "invalid args `id` for command `delete_substitution_log_cmd`: invalid type: floating point `3.0`, "
        "expected "
        "i64"}},
      {"write_export_file_cmd",
       {R"({"path":"a.xlsx","bytes":[1,256]})",
        "invalid args `bytes` for command `write_export_file_cmd`: invalid value: integer `256`, expected "
        "u8"}},
      // Two wrong keys: the record is read in byte order of its keys, so `code`
      // is named although `name` comes first in the text.
      {"upsert_location_cmd",
       {R"({"item":{"name":5,"id":1,"code":true,"address":"","note":""}})",
        "invalid args `item` for command `upsert_location_cmd`: invalid type: boolean `true`, expected a "
        "string"}},
      {"send_email_batch_cmd",
       {R"({"payload":{"items":[],"smtpHost":"h","smtpPort":70000,"username":"u","password":"p","fromName":"f"}})",
        "invalid args `payload` for command `send_email_batch_cmd`: invalid value: integer `70000`, expected "
        "u16"}},
      // A key given twice inside a record names the argument that holds it,
      // with the reader's reason and no place in the text.
      {"send_zalo_batch_cmd",
       {R"({"payload":{"accessToken":"a","accessToken":"a","items":[]}})",
        "invalid args `payload` for command `send_zalo_batch_cmd`: duplicate field `accessToken`"}},
      {"set_blocked_slots_cmd",
       {R"({"targetType":"teacher","targetId":1,"slots":[{"id":0,"targetType":"teacher","targetId":1,"day":0,"day":1,"session":0,"period":0,"reason":""}]})",
        "invalid args `slots` for command `set_blocked_slots_cmd`: duplicate field `day`"}},
      {"upsert_location_cmd",
       {R"({"item":{"id":1,"code":"a","name":"b","address":"","note":"","id":2}})",
        "invalid args `item` for command `upsert_location_cmd`: duplicate field `id`"}},
  };
  // One state is enough for all cases, because each is refused while its arguments are decoded and
  // no handler gets to change anything.
  AppState state;
  for (const auto& [name, c] : cases) {
    // Several commands occur more than once, so the trace needs the arguments as well as the name.
    SCOPED_TRACE(std::string(name) + " " + std::string(c.args));
    CommandReply reply = call(state, name, c.args);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), c.error);
  }
}

// Uses check_command_call, which decodes without running the handler. Running these would need an
// open project, and create_project_cmd would create one at the given path.
TEST(TableDecoding, OptionalNullAndAbsentAreAlike) {
  // In each pair the first text omits the optional keys and the second gives them as null. The
  // required keys are the same in both.
  const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> cases = {
      {"solve_for_class_cmd", {R"({"classId":4})", R"({"classId":4,"timeLimitSecs":null})"}},
      {"suggest_swap_chain_options_cmd",
       {R"({"slotIds":[1],"targetDay":0,"targetSession":1,"targetPeriod":2})",
        R"({"slotIds":[1],"targetDay":0,"targetSession":1,"targetPeriod":2,"maxOptions":null})"}},
      {"set_exam_assignment_cmd",
       {R"({"campaignId":1,"positionId":2,"isLocked":false})",
        R"({"campaignId":1,"positionId":2,"staffId":null,"isLocked":false})"}},
      {"create_project_cmd",
       {R"({"path":"p.qvt"})", R"({"path":"p.qvt","schoolInfo":null,"password":null})"}},
  };
  for (const auto& [name, variants] : cases) {
    for (std::string_view args : variants) {
      SCOPED_TRACE(std::string(name) + " " + std::string(args));
      Status checked = check_command_call(name, args);
      EXPECT_TRUE(checked.ok()) << checked.error();
    }
  }
}

// Counterpart of call for a payload of raw bytes. No argument text is passed, since such a payload
// has no keys to decode.
CommandReply call_with_bytes(AppState& state, std::string_view name) {
  std::promise<CommandReply> answer;
  std::future<CommandReply> arrived = answer.get_future();
  dispatch_bytes_command(state, name, [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
  return arrived.get();
}

// Every row with arguments refuses a bytes payload at its first argument,
// optional or not; the handler never runs.
TEST(TableDecoding, BytesPayloadFailsAtTheFirstArgument) {
  AppState state;
  for (const CommandRow& row : command_table()) {
    // A row without arguments has nothing to decode, so the payload does not matter to it. That
    // side is checked after the loop.
    if (row.arguments.empty()) continue;
    SCOPED_TRACE(std::string(row.name));
    const std::string name(row.name);
    // The first key of the row, not the first required one. For write_free_template_export_cmd
    // that is the optional exportDir: with a bytes payload it is an error and does not count as
    // absent.
    const std::string key(row.arguments[0].key);
    CommandReply reply = call_with_bytes(state, row.name);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "invalid args `" + key + "` for command `" + name + "`: command " + name +
                                 " expected a value for key " + key +
                                 " but the IPC call used a bytes payload");
  }
  // The handler does run here. It needs neither an argument nor an open project, which makes it
  // fit for this check.
  CommandReply without_arguments = call_with_bytes(state, "cancel_background_solve_cmd");
  ASSERT_TRUE(without_arguments.ok()) << without_arguments.error();
  EXPECT_EQ(*without_arguments, "null");
  // The capital letter alone makes the name unknown, so names are matched exactly on this path as
  // well.
  CommandReply unknown = call_with_bytes(state, "Cancel_background_solve_cmd");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "Command Cancel_background_solve_cmd not found");
}

TEST(CommandMatching, FindsExactNamesOnly) {
  EXPECT_NE(find_command("open_path_cmd"), nullptr);                        // 13 bytes
  EXPECT_NE(find_command("bulk_upsert_teacher_constraints_cmd"), nullptr);  // 35 bytes
  AppState state;
  // Near misses in case, length and surrounding spaces, followed by names of lengths no row has:
  // 12 is below the shortest name of 13 bytes, 36 above the longest of 35, and 32 is a gap between
  // them. The last entry gives its length, 14, so that the zero byte after the 13 letters stays
  // part of the name.
  const std::vector<std::string> unknown = {
      "Open_path_cmd",
      "open_path_cm",
      " open_path_cmd",
      "open_path_cmd ",
      "OPEN_PATH_CMD",
      "",
      "open_path",
      std::string(12, 'a'),
      std::string(32, 'a'),
      std::string(36, 'a'),
      "bulk_upsert_teacher_constraints_cmdx",
      std::string("open_path_cmd\0", 14),
  };
  for (const std::string& name : unknown) {
    SCOPED_TRACE(name);
    EXPECT_EQ(find_command(name), nullptr);
    CommandReply reply = call(state, name, "{}");
    ASSERT_FALSE(reply.ok());
    // The name is echoed in full, the zero byte included, because both sides are compared by
    // length and not as C strings. An unknown name must be answered too, or call would not return.
    EXPECT_EQ(reply.error(), "Command " + name + " not found");
  }
}

// The index is built from the table itself: every row is found under its
// own name whatever its length, and a name longer than every row's is
// simply not found.
TEST(CommandMatching, FindsEveryRowByItsOwnName) {
  size_t longest = 0;
  for (const CommandRow& row : command_table()) {
    // Compares addresses: the result must be the row in the table itself, not an equal copy. Two
    // rows sharing a name would fail here as well, since one lookup cannot return both.
    EXPECT_EQ(find_command(row.name), &row) << row.name;
    longest = std::max(longest, row.name.size());
  }
  // One byte past the longest name is the nearest length outside the table, and 4096 below is far
  // outside it. Both must give a null pointer. Taking the length from the table keeps the test
  // right when a longer command is added.
  EXPECT_EQ(find_command(std::string(longest + 1, 'a')), nullptr);
  EXPECT_EQ(find_command(std::string(4096, '_')), nullptr);
}

}  // namespace
}  // namespace kestrova
