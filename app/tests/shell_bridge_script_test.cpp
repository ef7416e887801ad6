// Bridge texts: reading posted messages, and the scripts that answer the
// page, whose payload always travels as a string literal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kestrova/shell/bridge_script.hpp"

namespace kestrova::shell {
namespace {

// Covers the texts that pass between the page and the program in both directions. Inward,
// `is_interface_uri` tells the interface's own pages from others, `parse_bridge_message` splits a
// posted message into id, command and unread argument text, and `read_operation_args` parses that
// text for an operation. Outward, `settle_script` and `event_script` build the JavaScript that
// answers a call or reports an event, with payloads in the quoted form that `js_string_literal` is
// tested for.
TEST(ShellBridgeScript, OnlyTheEmbeddedInterfaceIsAnInterfacePage) {
  for (std::string_view uri :
       {"kestrova://app", "kestrova://app/", "kestrova://app/index.html", "kestrova://app/a?b"}) {
    EXPECT_TRUE(is_interface_uri(uri)) << uri;
  }
  for (std::string_view uri : {"kestrova://apps/index.html", "kestrova://app.evil.com/", "kestrova://other/",
                               "https://app/index.html", "about:blank", "", "file:///index.html"}) {
    EXPECT_FALSE(is_interface_uri(uri)) << uri;
  }
}

TEST(ShellBridgeScript, ReadsAPostedMessage) {
  auto message =
      parse_bridge_message(R"({"id":7,"cmd":"get_recent_files_meta_cmd","args":"{\"paths\":[\"a.qvt\"]}"})");
  ASSERT_TRUE(message.ok()) << message.error();
  EXPECT_EQ(message->id, 7);
  EXPECT_EQ(message->cmd, "get_recent_files_meta_cmd");
  // `args` is a JSON string that itself contains JSON; reading the message removes one layer of
  // escaping and leaves the inner text.
  EXPECT_EQ(message->args_json, R"({"paths":["a.qvt"]})");
  EXPECT_FALSE(message->refusal.has_value());
}

// The argument text goes on exactly as posted: spacing, key order and a
// key given twice all reach the dispatcher, whose reader refuses the last.
TEST(ShellBridgeScript, HandsTheArgumentTextOnUnread) {
  // Parsing and writing these texts again would lose the spacing and one of the repeated keys, and
  // would fail on the last one.
  const std::string_view texts[] = {
      R"({ "path" : "a.qvt",  "password": null })",
      R"({"item":{"id":1,"id":2}})",
      R"({"table":"rooms","table":"classes"})",
      "not json at all",
  };
  for (std::string_view text : texts) {
    // `dump` below escapes the text once and the parser undoes exactly that, so the two can be
    // compared byte for byte.
    nlohmann::json posted = {{"id", 3}, {"cmd", "open_project_cmd"}, {"args", std::string(text)}};
    auto message = parse_bridge_message(posted.dump());
    ASSERT_TRUE(message.ok()) << text;
    EXPECT_EQ(message->args_json, text);
    EXPECT_FALSE(message->refusal.has_value()) << text;
  }
}

// A message that names its call but carries a structured copy instead of
// the text is answered with a refusal, so the page's call settles.
TEST(ShellBridgeScript, ArgumentsThatAreNotTextAreRefusedWithAnAnswer) {
  for (std::string_view text :
       {R"({"id":4,"cmd":"open_project_cmd","args":{"path":"a.qvt"}})",
        R"({"id":4,"cmd":"open_project_cmd","args":[1]})", R"({"id":4,"cmd":"open_project_cmd","args":5})"}) {
    auto message = parse_bridge_message(text);
    // Ok means only that id and command could be read; whether the call may run is told by
    // `refusal`.
    ASSERT_TRUE(message.ok()) << text;
    EXPECT_EQ(message->id, 4);
    ASSERT_TRUE(message->refusal.has_value()) << text;
    EXPECT_EQ(*message->refusal, "Lời gọi \"open_project_cmd\" gửi tham số không phải dạng văn bản JSON.");
  }
}

TEST(ShellBridgeScript, OperationArgumentsAreReadStrictly) {
  auto read = read_operation_args("dialog|open", R"({"directory":true,"title":"Chọn"})");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ((*read)["directory"], true);
  EXPECT_EQ(read_operation_args("app|version", "{}")->size(), 0u);

  struct Case {
    std::string_view text;
    std::string_view starts;
  };
  // Broken JSON, empty text and a repeated key share one message. The reader's own detail follows
  // it, so only the start is compared. nlohmann's plain parse accepts repeated keys, so they need
  // a check of their own. Valid JSON that is not an object gets the second message.
  const Case refused[] = {
      {"{broken", "Tham số của thao tác \"dialog|open\" không đọc được: "},
      {"", "Tham số của thao tác \"dialog|open\" không đọc được: "},
      {R"({"directory":true,"directory":false})", "Tham số của thao tác \"dialog|open\" không đọc được: "},
      {"[1,2]", "Tham số của thao tác \"dialog|open\" phải là một đối tượng JSON."},
      {"null", "Tham số của thao tác \"dialog|open\" phải là một đối tượng JSON."},
  };
  for (const Case& c : refused) {
    auto result = read_operation_args("dialog|open", c.text);
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_TRUE(result.error().starts_with(c.starts)) << c.text << " -> " << result.error();
  }
}

TEST(ShellBridgeScript, MissingOrNullArgumentsAreTheEmptyObject) {
  for (std::string_view text :
       {R"({"id":1,"cmd":"flush_project_cmd"})", R"({"id":1,"cmd":"x","args":null})"}) {
    auto message = parse_bridge_message(text);
    ASSERT_TRUE(message.ok()) << text;
    // The default is "{}" and not empty text, which `read_operation_args` would refuse as
    // unreadable.
    EXPECT_EQ(message->args_json, "{}");
  }
}

TEST(ShellBridgeScript, RefusesMalformedMessages) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  // The checks run in the order object, id, command, and the first that fails gives the text. An
  // id of "1" or 1.5 is refused, not converted.
  const Case cases[] = {
      {"[1,2]", "bridge message is not a JSON object"},
      {"{broken", "bridge message is not a JSON object"},
      {R"({"cmd":"x"})", "bridge message without an integer `id`"},
      {R"({"id":"1","cmd":"x"})", "bridge message without an integer `id`"},
      {R"({"id":1.5,"cmd":"x"})", "bridge message without an integer `id`"},
      {R"({"id":1})", "bridge message without a command name `cmd`"},
      {R"({"id":1,"cmd":""})", "bridge message without a command name `cmd`"},
  };
  for (const Case& c : cases) {
    auto message = parse_bridge_message(c.text);
    ASSERT_FALSE(message.ok()) << c.text;
    EXPECT_EQ(message.error(), c.error) << c.text;
  }
}

TEST(ShellBridgeScript, StringLiteralEscapesEverythingThatCouldEndIt) {
  struct Case {
    std::string_view text;
    std::string_view literal;
    bool utf8 = true;  // invalid UTF-8 is carried byte for byte and decodes to nothing
  };
  const Case cases[] = {
      {"Chưa mở tệp dự án nào.", "\"Chưa mở tệp dự án nào.\""},
      {"", R"("")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\\\"\\\\\"\"", R"("\\\"\\\\\"\"")"},
      {"line\nnext\r\ttab", R"("line\nnext\r\ttab")"},
      {"\b\f\v\x1b\x1f", R"("\u0008\u000c\u000b\u001b\u001f")"},
      {std::string_view("\0x\0", 3), R"("\u0000x\u0000")"},
      {"</script><b>", R"("\u003c/script>\u003cb>")"},
      {"<!-- a<<b -->", R"("\u003c!-- a\u003c\u003cb -->")"},
      {std::string_view("\x01\x7f", 2), R"("\u0001\u007f")"},
      {"\x7f\x7f~", R"("\u007f\u007f~")"},
      {"\xe2\x80\xa8|\xe2\x80\xa9", R"("\u2028|\u2029")"},
      {"Tổ\xe2\x80\xa8\xe2\x80\xa9Toán", R"("Tổ\u2028\u2029Toán")"},
      {"\xe2\x80\xa8", R"("\u2028")"},
      {"\xe2\x80\xaa\xe2\x80\xa7", "\"\xe2\x80\xaa\xe2\x80\xa7\""},  // U+202A and U+2027 stay
      {"\xff\xfe", "\"\xff\xfe\"", false},
      {"a\xe2\x80", "\"a\xe2\x80\"", false},
      {"\xe2\x80\"", "\"\xe2\x80\\\"\"", false},
      {"\xe2\xe2\x80\xa8", "\"\xe2\\u2028\"", false},
      {"\xc3<\x80", "\"\xc3\\u003c\x80\"", false},
  };
  for (const Case& c : cases) {
    std::string literal = js_string_literal(c.text);
    // The rows with broken UTF-8 show that an incomplete sequence must not swallow what follows:
    // after E2 80 the quote is still escaped, and in E2 E2 80 A8 the second E2 begins a real
    // U+2028. Otherwise a stray byte could let the text end its literal early.
    EXPECT_EQ(literal, c.literal);
    // Also valid JSON that decodes to the same text.
    if (c.utf8) {
      // nlohmann's parser throws on invalid UTF-8, so the rows marked false stop at the byte
      // comparison.
      EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), c.text);
    }
  }
}

TEST(ShellBridgeScript, SettleScriptCarriesResultOrErrorAsText) {
  // The result is JSON quoted once more as a string, so {"a":1} travels as "{\"a\":1}" and the
  // page has to parse it. The leading `&&` makes the script do nothing on a page without the
  // bridge object.
  EXPECT_EQ(
      settle_script(3, CommandReply(std::string(R"({"a":[1,"x"]})"))),
      R"(window.__KESTROVA_BRIDGE__ && window.__KESTROVA_BRIDGE__.settle(3, true, "{\"a\":[1,\"x\"]}");)");
  // An error travels as plain text in the same place, and the `false` before it is what tells the
  // page not to read it as a result.
  EXPECT_EQ(
      settle_script(4, CommandReply(fail("Command no_cmd not found"))),
      R"(window.__KESTROVA_BRIDGE__ && window.__KESTROVA_BRIDGE__.settle(4, false, "Command no_cmd not found");)");
}

TEST(ShellBridgeScript, EventScriptNamesTheEventAndItsPayload) {
  // An event answers no call, so its script carries the event's name where a settle script has the
  // id and the success flag.
  EXPECT_EQ(
      event_script("solve-progress", R"({"percent":40})"),
      R"(window.__KESTROVA_BRIDGE__ && window.__KESTROVA_BRIDGE__.emit("solve-progress", "{\"percent\":40}");)");
}

}  // namespace
}  // namespace kestrova::shell
