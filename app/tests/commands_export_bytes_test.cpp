// Export bytes as they reach the back end: posted beside the argument text
// (the window), Base64 text and the older array of numbers (kestrova-invoke,
// scripts), read through the dispatcher into the written file.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sstream>

#include "files_test_home.hpp"
#include "kestrova/commands/export_bytes.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova {
namespace {

std::string read_file(const std::string& path) {
  // Binary mode keeps the bytes as written on platforms that translate line ends. A file that
  // can't be opened gives an empty text, so the comparison in the caller fails instead of this
  // function.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

CommandReply call(AppState& state, std::string_view name, const std::string& args) {
  std::promise<CommandReply> answer;
  std::future<CommandReply> arrived = answer.get_future();
  dispatch_command(state, name, args, [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
  return arrived.get();
}

// Like call, but the bytes travel beside the argument text, each buffer under the key of the
// argument it stands for.
CommandReply call_with_bytes(AppState& state, std::string_view name, const std::string& args,
                             std::vector<PostedBytes> posted) {
  std::promise<CommandReply> answer;
  std::future<CommandReply> arrived = answer.get_future();
  dispatch_command(state, name, args, std::move(posted),
                   [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
  return arrived.get();
}

// Slice after slice into one buffer; a faulty slice leaves the buffer as
// it was.
TEST(ExportBytesBase64, AppendsSlicesAndLeavesTheBufferOnFailure) {
  // The 7 already in the buffer must survive, as slices are added after it. "AP+A" gives 00 ff 80,
  // the empty slice gives nothing and "/w==" gives ff, so the size is 1 + 3 + 0 + 1 = 5. Each
  // slice is decoded on its own and may end in padding.
  std::vector<uint8_t> out{7};
  ASSERT_TRUE(append_base64("AP+A", out).ok());
  ASSERT_TRUE(append_base64("", out).ok());
  ASSERT_TRUE(append_base64("/w==", out).ok());
  EXPECT_EQ(out, (std::vector<uint8_t>{7, 0x00, 0xff, 0x80, 0xff}));
  // "AA==AP+A" begins with a group that would decode by itself, so the unchanged size shows that
  // no part of a faulty slice is kept.
  for (std::string_view bad : {"AP8", "AP-A", "AB==", "AA==AP+A"}) {
    ASSERT_FALSE(append_base64(bad, out).ok()) << bad;
    EXPECT_EQ(out.size(), 5u) << bad;
  }
}

TEST(ExportBytesBase64, DecodesExactlyTheStandardPaddedForm) {
  struct Case {
    std::string_view text;
    // Entries with a zero byte state their length, because a string_view built from the bare
    // literal would end at that byte.
    std::string_view bytes;  // what it decodes to
    std::string_view error;  // empty: decodes
  };
  // The reported position depends on the fault. A length that isn't a multiple of 4 gives the
  // length itself: 3 for "AP8", 5 for "AP+A\n". A wrong character or misplaced padding gives its
  // index. Leftover bits give the start of the group: in "AB==" the B is 000001, whose last four
  // bits belong to no byte and must be zero.
  const Case cases[] = {
      {"", "", ""},
      {"AA==", std::string_view("\0", 1), ""},
      {"AP8=", std::string_view("\x00\xff", 2), ""},
      {"AP+A", std::string_view("\x00\xff\x80", 3), ""},
      {"bsOgeQ==", "n\xc3\xa0y", ""},
      {"AP+A/w==", std::string_view("\x00\xff\x80\xff", 4), ""},
      {"AP8", "", "invalid Base64 text at character 3"},
      {"AP-A", "", "invalid Base64 text at character 2"},  // URL alphabet
      {"AP_A", "", "invalid Base64 text at character 2"},
      {"AP+A\n", "", "invalid Base64 text at character 5"},
      {"AP +", "", "invalid Base64 text at character 2"},
      {"A=+A", "", "invalid Base64 text at character 1"},
      {"AA==AP+A", "", "invalid Base64 text at character 2"},  // padding inside
      {"====", "", "invalid Base64 text at character 0"},
      {"AB==", "", "invalid Base64 text at character 0"},  // bits after the last byte
      {"AP9=", "", "invalid Base64 text at character 0"},
  };
  for (const Case& c : cases) {
    // The buffer starts filled to show that decode_base64 replaces the contents, unlike
    // append_base64, which adds to them.
    std::vector<uint8_t> out{1, 2, 3};
    Status decoded = decode_base64(c.text, out);
    if (c.error.empty()) {
      ASSERT_TRUE(decoded.ok()) << c.text << ": " << decoded.error();
      EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
    } else {
      ASSERT_FALSE(decoded.ok()) << c.text;
      // The table holds only the part that varies; the ending added here is the same for each
      // refusal.
      EXPECT_EQ(decoded.error(), std::string(c.error) + ", expected a sequence or a Base64 text") << c.text;
    }
  }
}

class ExportBytesThroughTheDispatcher : public files::testing::TempHome {};

TEST_F(ExportBytesThroughTheDispatcher, BothFormsWriteTheSameFile) {
  AppState state;
  const std::string path = work("TKB.xlsx");
  // Both forms stand for the same 7 bytes: "UEsD" is 80 75 3, "BADo" is 4 0 232 and "gA==" is 128.
  // The zero and the values above 127 would reveal any step that treats the bytes as text.
  const std::string forms[] = {
      R"("bytes":"UEsDBADogA==")",
      R"("bytes":[80,75,3,4,0,232,128])",
  };
  for (const std::string& form : forms) {
    CommandReply reply = call(state, "write_export_file_cmd", R"({"path":")" + path + R"(",)" + form + "}");
    ASSERT_TRUE(reply.ok()) << form << ": " << reply.error();
    // The length 7 is needed because the fifth byte is zero and would otherwise cut the expected
    // text short.
    EXPECT_EQ(read_file(path), std::string("PK\x03\x04\x00\xe8\x80", 7)) << form;
  }
}

TEST_F(ExportBytesThroughTheDispatcher, PostedBytesWriteTheFileAsTheyCame) {
  AppState state;
  const std::string path = work("TKB.xlsx");
  const std::vector<uint8_t> bytes{0x50, 0x4B, 0x03, 0x04, 0x00, 0xe8, 0x80};
  CommandReply reply =
      call_with_bytes(state, "write_export_file_cmd", R"({"path":")" + path + R"("})", {{"bytes", bytes}});
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(read_file(path), std::string("PK\x03\x04\x00\xe8\x80", 7));
}

TEST_F(ExportBytesThroughTheDispatcher, PostedBytesGoOnlyToABytesArgumentGivenOnce) {
  AppState state;
  const std::string path = work("a.xlsx");
  const std::string command = "write_export_file_cmd";
  struct Case {
    std::string args;
    std::string key;  // of the posted bytes
    std::string error;
  };
  // The cases in order: bytes given both ways, bytes posted for a text argument, bytes posted for
  // a boolean argument, and bytes posted under a key the command doesn't have. The last one isn't
  // reported as such; the command simply finds its own bytes missing.
  const Case cases[] = {
      {R"({"path":")" + path + R"(","bytes":"UEsDBA=="})", "bytes",
       "invalid args `bytes` for command `write_export_file_cmd`: key bytes came both as posted bytes and in "
       "the argument text"},
      {R"({"bytes":"UEsDBA=="})", "path",
       "invalid args `path` for command `write_export_file_cmd`: expected text, got bytes posted beside the "
       "argument text"},
      {R"({"path":")" + path + R"(","bytes":"UEsDBA=="})", "openAfterSave",
       "invalid args `openAfterSave` for command `write_export_file_cmd`: expected boolean, got bytes posted "
       "beside the argument text"},
      {R"({"path":")" + path + R"("})", "other",
       "invalid args `bytes` for command `write_export_file_cmd`: command write_export_file_cmd missing "
       "required key bytes"},
  };
  for (const Case& c : cases) {
    CommandReply reply = call_with_bytes(state, command, c.args, {{c.key, {0x50, 0x4B, 0x03, 0x04}}});
    ASSERT_FALSE(reply.ok()) << c.key;
    EXPECT_EQ(reply.error(), c.error) << c.key;
  }
}

TEST_F(ExportBytesThroughTheDispatcher, EveryBytesArgumentTakesBothFormsAndRefusesOthers) {
  AppState state;
  const std::string folder = work("");
  struct Case {
    std::string_view command;
    std::string args_before_bytes;
  };
  // Each fragment ends in a comma so that a bytes member can be added straight after it.
  const Case commands[] = {
      {"write_export_file_cmd", R"("path":")" + work("a.xlsx") + R"(",)"},
      {"write_direct_export_file_cmd", R"("exportDir":")" + folder + R"(","filename":"b.xlsx",)"},
      {"write_free_template_export_cmd", R"("exportDir":")" + folder + R"(","templateKind":"rooms",)"},
  };
  for (const Case& c : commands) {
    std::string base64 = "{" + c.args_before_bytes + R"("bytes":"UEsDBADogA=="})";
    CommandReply reply = call(state, c.command, base64);
    EXPECT_TRUE(reply.ok()) << c.command << ": " << (reply.ok() ? "" : reply.error());
    // With the bytes posted separately nothing follows the fragment, so its final comma is cut off
    // to keep the JSON valid.
    std::string without = "{" + c.args_before_bytes.substr(0, c.args_before_bytes.size() - 1) + "}";
    CommandReply posted =
        call_with_bytes(state, c.command, without, {{"bytes", {80, 75, 3, 4, 0, 232, 128}}});
    EXPECT_TRUE(posted.ok()) << c.command << ": " << (posted.ok() ? "" : posted.error());
    // A number, a Base64 text with a space in it and an object: none of them is an accepted form.
    for (std::string bad : {R"("bytes":5)", R"("bytes":"UEsDBA DogA==")", R"("bytes":{"0":80})"}) {
      CommandReply refused = call(state, c.command, "{" + c.args_before_bytes + bad + "}");
      ASSERT_FALSE(refused.ok()) << c.command << " " << bad;
      // rfind with position 0 only tests the start of the text. The rest of the message depends on
      // the kind of fault, so just the part naming the argument and the command is fixed.
      EXPECT_EQ(
          refused.error().rfind("invalid args `bytes` for command `" + std::string(c.command) + "`: ", 0), 0u)
          << refused.error();
    }
  }
}

}  // namespace
}  // namespace kestrova
