// Byte slices posted ahead of their call: decoded into the call's buffer as
// they come, taken whole by the call's message, and refused with a text
// when they are not what the page must send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrova/shell/bridge_bytes.hpp"
#include "kestrova/shell/bridge_script.hpp"

namespace kestrova::shell {
namespace {

// Feeds an inbox with Base64 slices of byte arguments and then lets a call collect them.
// `receive_slice` appends to the buffer for the slice's call and key, `take_call_bytes` hands the
// named buffers over and closes the call, and `clear_inbox` forgets everything for a new page. The
// slices of a key must arrive in order, with `at` equal to the bytes decoded so far, until `total`
// is reached. The last tests need no inbox: they cover reading the slice message and the call
// message themselves.
BytesSlice slice(int64_t id, std::string key, uint64_t total, uint64_t at, std::string text) {
  return BytesSlice{id, std::move(key), total, at, std::move(text)};
}

TEST(ShellBridgeBytes, SlicesMakeTheBytesTheCallTakes) {
  BytesInbox inbox;
  ASSERT_TRUE(receive_slice(inbox, slice(4, "bytes", 7, 0, "UEsD")).ok());
  // Offsets count decoded bytes, not characters. "UEsD" gave 3 bytes, so this slice starts at 3;
  // its 8 characters end in two padding signs and give 4 more, which makes the announced 7.
  ASSERT_TRUE(receive_slice(inbox, slice(4, "bytes", 7, 3, "BADogA==")).ok());
  // An argument of zero bytes still needs one empty slice, because a key for which nothing arrived
  // counts as missing.
  ASSERT_TRUE(receive_slice(inbox, slice(4, "empty", 0, 0, "")).ok());
  auto taken = take_call_bytes(inbox, 4, "write_export_file_cmd", {"bytes", "empty"});
  ASSERT_TRUE(taken.ok()) << taken.error();
  ASSERT_EQ(taken->size(), 2u);
  EXPECT_EQ((*taken)[0].key, "bytes");
  EXPECT_EQ((*taken)[0].bytes, (std::vector<uint8_t>{0x50, 0x4B, 0x03, 0x04, 0x00, 0xe8, 0x80}));
  EXPECT_EQ((*taken)[1].key, "empty");
  EXPECT_TRUE((*taken)[1].bytes.empty());
  EXPECT_TRUE(inbox.calls.empty());
  // The call is over: a late slice of it is refused.
  EXPECT_FALSE(receive_slice(inbox, slice(4, "bytes", 7, 0, "UEsD")).ok());
  EXPECT_TRUE(inbox.calls.empty());
}

TEST(ShellBridgeBytes, ACallWithoutBytesTakesNothing) {
  BytesInbox inbox;
  // Call 9 has never sent a slice. That is no error as long as the call names no byte arguments.
  auto taken = take_call_bytes(inbox, 9, "get_recent_files_meta_cmd", {});
  ASSERT_TRUE(taken.ok());
  EXPECT_TRUE(taken->empty());
}

// Each case: the slices before the fault, then the faulty one, whose text
// names the fault; the call's buffers are gone afterwards.
TEST(ShellBridgeBytes, FaultySlicesAreRefusedAndFreeTheCall) {
  // Four characters, one Base64 group, over what a single slice may carry.
  const std::string too_long(kBytesSliceTextLimit + 4, 'A');
  struct Case {
    std::vector<BytesSlice> before;
    BytesSlice faulty;
    std::string error;
  };
  // The first slice of a key must start at 0, so one that starts at 3 is refused as if its call
  // were over. Once 3 bytes are in, a second slice at 0 or a changed total is out of order.
  // "AAAAAAAA" decodes to 6 bytes and overruns a total of 3 or 4. In "AA A" the blank is character
  // 2, counted from 0.
  const Case cases[] = {
      {{},
       slice(5, "bytes", 6, 3, "AAAA"),
       "Lời gọi số 5 không còn nhận dữ liệu byte (lời gọi đã xong hoặc không có)."},
      {{slice(5, "bytes", 6, 0, "AAAA")},
       slice(5, "bytes", 6, 0, "AAAA"),
       "Lời gọi số 5 gửi dữ liệu byte sai thứ tự cho tham số \"bytes\"."},
      {{slice(5, "bytes", 6, 0, "AAAA")},
       slice(5, "bytes", 9, 3, "AAAA"),
       "Lời gọi số 5 gửi dữ liệu byte sai thứ tự cho tham số \"bytes\"."},
      {{},
       slice(5, "bytes", 3, 0, "AAAAAAAA"),
       "Lời gọi số 5 gửi tham số \"bytes\" dài hơn kích thước đã báo."},
      {{},
       slice(5, "bytes", 4, 0, "AAAAAAAA"),
       "Lời gọi số 5 gửi tham số \"bytes\" dài hơn kích thước đã báo."},
      {{},
       slice(5, "bytes", 1u << 21, 0, too_long),
       "Lời gọi số 5 gửi một phần dữ liệu byte quá lớn cho tham số \"bytes\"."},
      {{},
       slice(5, "bytes", kPostedBytesLimit + 1, 0, "AAAA"),
       "Lời gọi số 5 gửi tham số \"bytes\" quá lớn."},
      {{}, slice(5, "", 3, 0, "AAAA"), "Lời gọi số 5 gửi dữ liệu byte không có tên tham số."},
      {{},
       slice(5, "bytes", 3, 0, "AA A"),
       "Lời gọi số 5 gửi dữ liệu byte không đọc được cho tham số \"bytes\": invalid Base64 text at character "
       "2, "
       "expected a sequence or a Base64 text"},
  };
  for (const Case& c : cases) {
    // A new inbox for each case, since all the cases use call 5 and a refusal ends that call.
    BytesInbox inbox;
    for (const BytesSlice& before : c.before) ASSERT_TRUE(receive_slice(inbox, before).ok()) << c.error;
    Status refused = receive_slice(inbox, c.faulty);
    ASSERT_FALSE(refused.ok()) << c.error;
    EXPECT_EQ(refused.error(), c.error);
    EXPECT_TRUE(inbox.calls.empty()) << c.error;
  }
}

TEST(ShellBridgeBytes, ACallTakesOnlyCompleteBytesItReceived) {
  struct Case {
    std::vector<BytesSlice> received;
    std::vector<std::string> keys;
    std::string error;
  };
  // In turn: nothing received, 3 of 6 bytes received, bytes under another key, bytes of another
  // call, and one key listed twice. The last is refused although its bytes are complete, as one
  // buffer would have to serve two arguments.
  const Case cases[] = {
      {{}, {"bytes"}, "Lời gọi \"write_export_file_cmd\" thiếu dữ liệu byte của tham số \"bytes\"."},
      {{slice(6, "bytes", 6, 0, "AAAA")},
       {"bytes"},
       "Lời gọi \"write_export_file_cmd\" thiếu dữ liệu byte của tham số \"bytes\"."},
      {{slice(6, "other", 3, 0, "AAAA")},
       {"bytes"},
       "Lời gọi \"write_export_file_cmd\" thiếu dữ liệu byte của tham số \"bytes\"."},
      {{slice(5, "bytes", 3, 0, "AAAA")},
       {"bytes"},
       "Lời gọi \"write_export_file_cmd\" thiếu dữ liệu byte của tham số \"bytes\"."},
      {{slice(6, "bytes", 3, 0, "AAAA")},
       {"bytes", "bytes"},
       "Lời gọi \"write_export_file_cmd\" kể tham số byte \"bytes\" hai lần."},
  };
  for (const Case& c : cases) {
    BytesInbox inbox;
    for (const BytesSlice& received : c.received) ASSERT_TRUE(receive_slice(inbox, received).ok()) << c.error;
    auto taken = take_call_bytes(inbox, 6, "write_export_file_cmd", c.keys);
    ASSERT_FALSE(taken.ok()) << c.error;
    EXPECT_EQ(taken.error(), c.error);
    // A failed take frees the buffers of call 6 too. The check goes by id instead of expecting an
    // empty list, because one case received its bytes for call 5.
    for (const ReceivingCall& call : inbox.calls) EXPECT_NE(call.id, 6) << c.error;
  }
}

// A call left receiving (its page went away mid-call) is dropped when the
// next one starts, and a new page starts from an empty inbox.
TEST(ShellBridgeBytes, LeftOverBuffersAreFreed) {
  BytesInbox inbox;
  ASSERT_TRUE(receive_slice(inbox, slice(1, "bytes", 6, 0, "AAAA")).ok());
  // The first slice of call 2 pushes out call 1, which had 3 of its 6 bytes, so an abandoned call
  // does not hold memory beyond the start of the next.
  ASSERT_TRUE(receive_slice(inbox, slice(2, "bytes", 3, 0, "AAAA")).ok());
  ASSERT_EQ(inbox.calls.size(), 1u);
  EXPECT_EQ(inbox.calls.front().id, 2);
  EXPECT_FALSE(take_call_bytes(inbox, 1, "write_export_file_cmd", {"bytes"}).ok());
  clear_inbox(inbox);
  EXPECT_TRUE(inbox.calls.empty());
  EXPECT_TRUE(inbox.closed.empty());
  // After a reload ids start again; the old page's closed calls are forgotten.
  ASSERT_TRUE(receive_slice(inbox, slice(1, "bytes", 3, 0, "AAAA")).ok());
  // Id 1 works again only because the inbox was cleared; otherwise a call that is over refuses
  // further slices.
  EXPECT_TRUE(take_call_bytes(inbox, 1, "write_export_file_cmd", {"bytes"}).ok());
}

// There are two levels of failure. With a readable id, faulty fields still give an ok result that
// has no slice but a refusal text, so the page's call can be answered. Without an integer id there
// is no call to answer, and the read itself fails.
TEST(ShellBridgeBytes, ReadsSliceMessages) {
  auto read = read_slice_message(R"({"id":3})", R"({"key":"bytes","total":6,"at":3})", "AAAA");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->id, 3);
  ASSERT_TRUE(read->slice.has_value());
  EXPECT_EQ(read->slice->key, "bytes");
  EXPECT_EQ(read->slice->total, 6u);
  EXPECT_EQ(read->slice->at, 3u);
  EXPECT_EQ(read->slice->text, "AAAA");

  const std::string refusal =
      "Lời gọi số 3 gửi một phần dữ liệu byte không đúng dạng {key, total, at, text}.";
  struct Case {
    std::string_view fields;
    std::optional<std::string> text;
  };
  // No fields, no text, a key that is not a string, a negative total, a fractional offset and a
  // missing total all get the same refusal. An absent text differs from an empty one, which is
  // what an argument of zero bytes sends.
  const Case faulty[] = {
      {"", "AAAA"},
      {R"({"key":"bytes","total":6,"at":3})", std::nullopt},
      {R"({"key":5,"total":6,"at":3})", "AAAA"},
      {R"({"key":"bytes","total":-6,"at":3})", "AAAA"},
      {R"({"key":"bytes","total":6,"at":1.5})", "AAAA"},
      {R"({"key":"bytes","at":3})", "AAAA"},
  };
  for (const Case& c : faulty) {
    auto message = read_slice_message(R"({"id":3})", c.fields, c.text);
    ASSERT_TRUE(message.ok()) << c.fields;
    EXPECT_FALSE(message->slice.has_value()) << c.fields;
    EXPECT_EQ(message->refusal, refusal) << c.fields;
  }
  for (std::string_view head : {"", "{}", R"({"id":"3"})", R"({"id":1.5})"}) {
    auto message = read_slice_message(head, R"({"key":"bytes","total":6,"at":3})", "AAAA");
    ASSERT_FALSE(message.ok()) << head;
    // Empty text is not JSON at all, whereas "{}" is an object that merely lacks the id, hence the
    // two messages.
    EXPECT_EQ(message.error(),
              head.empty() ? "bridge message is not a JSON object" : "bridge message without an integer `id`")
        << head;
  }
}

TEST(ShellBridgeBytes, ACallMessageListsItsByteArguments) {
  auto message = read_bridge_message(R"({"id":8,"cmd":"write_export_file_cmd","bytes":["bytes"]})",
                                     PostedArgs::text, R"({"path":"a.xlsx"})");
  ASSERT_TRUE(message.ok()) << message.error();
  EXPECT_EQ(message->byte_keys, std::vector<std::string>{"bytes"});
  EXPECT_FALSE(message->refusal.has_value());

  struct Case {
    std::string_view head;
    std::string_view refusal;
  };
  // `bytes` must be a list of non-empty strings. The last row is well formed, but the operation it
  // names takes no byte arguments.
  const Case refused[] = {
      {R"({"id":8,"cmd":"write_export_file_cmd","bytes":"bytes"})",
       "Lời gọi \"write_export_file_cmd\" gửi `bytes` không phải danh sách tên tham số."},
      {R"({"id":8,"cmd":"write_export_file_cmd","bytes":[1]})",
       "Lời gọi \"write_export_file_cmd\" gửi `bytes` không phải danh sách tên tham số."},
      {R"({"id":8,"cmd":"write_export_file_cmd","bytes":[""]})",
       "Lời gọi \"write_export_file_cmd\" gửi `bytes` không phải danh sách tên tham số."},
      {R"({"id":8,"cmd":"dialog|save","bytes":["bytes"]})",
       "Thao tác \"dialog|save\" không nhận tham số dạng byte."},
  };
  for (const Case& c : refused) {
    // The read succeeds because id and command are usable, so a caller has to look at `refusal`
    // before it runs anything.
    auto read = read_bridge_message(c.head, PostedArgs::text, "{}");
    ASSERT_TRUE(read.ok()) << c.head;
    ASSERT_TRUE(read->refusal.has_value()) << c.head;
    EXPECT_EQ(*read->refusal, c.refusal);
  }
  // Null and an empty list both mean no byte arguments, and the empty list is accepted even for an
  // operation that refuses a filled one.
  for (std::string_view head :
       {R"({"id":8,"cmd":"x","bytes":null})", R"({"id":8,"cmd":"dialog|save","bytes":[]})"}) {
    auto read = read_bridge_message(head, PostedArgs::text, "{}");
    ASSERT_TRUE(read.ok()) << head;
    EXPECT_FALSE(read->refusal.has_value()) << head;
    EXPECT_TRUE(read->byte_keys.empty()) << head;
  }
}

}  // namespace
}  // namespace kestrova::shell
