// Answers of commands on a project file that turns bad while it is open:
// the library's message reaches the planner after a Vietnamese sentence
// that says what happened, never alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "commands_test_util.hpp"
#include "kestrova/dispatch/answer_texts.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/records/organisation.hpp"

namespace kestrova::testing {
namespace {

TEST(LibraryErrorTexts, GetAVietnameseSentenceInFront) {
  struct Case {
    std::string library;
    std::string answer;
  };
  const Case cases[] = {
      {"database disk image is malformed",
       "Tệp dự án bị hỏng (không đọc được cấu trúc dữ liệu); hãy mở một bản sao lưu của dự án: database disk "
       "image is malformed"},
      {"disk I/O error", "Lỗi đọc/ghi ổ đĩa khi truy cập tệp dự án; thay đổi chưa được lưu: disk I/O error"},
      {"database or disk is full",
       "Ổ đĩa đã đầy, không ghi được tệp dự án; thay đổi chưa được lưu: database or disk is full"},
      {"attempt to write a readonly database",
       "Tệp dự án chỉ cho phép đọc, không lưu được thay đổi: attempt to write a readonly database"},
      {"file is not a database", "Tệp không phải là cơ sở dữ liệu dự án hợp lệ: file is not a database"},
      {"Invalid column type Null at index: 0, name: name",
       "Tệp dự án có dữ liệu không đọc được (sai kiểu giá trị): Invalid column type Null at index: 0, name: "
       "name"},
      {"Integer 3000000000 out of range at index 3",
       "Tệp dự án có dữ liệu không đọc được (số vượt giới hạn): Integer 3000000000 out of range at index 3"},
      // Texts that already speak to the planner, or are not about the file.
      {"Lỗi khởi tạo cơ sở dữ liệu: database disk image is malformed",
       "Lỗi khởi tạo cơ sở dữ liệu: database disk image is malformed"},
      {"Integer field missing", "Integer field missing"},
      {"UNIQUE constraint failed: rooms.code", "UNIQUE constraint failed: rooms.code"},
  };
  for (const Case& c : cases) EXPECT_EQ(explain_library_error(c.library), c.answer);
}

class DamagedFile : public OpenProjectFile {};

// A room whose note needs several new pages of the file.
Room big_room() {
  Room room;
  room.code = "P1";
  room.name = "Phòng 1";
  room.note = std::string(20000, 'x');
  return room;
}

TEST_F(DamagedFile, CommandsAnswerInVietnameseWithTheLibraryText) {
  struct Case {
    const char* name;
    std::function<void(db::Database&)> damage;
    const char* command;
    std::string args;
    const char* answer_start;
  };
  // One file goes through the cases in turn, each damage on top of the last.
  const Case cases[] = {
      {"an unreadable column",
       [](db::Database& db) {
         db::testing::exec(db, "INSERT INTO rooms (code, name, capacity) VALUES ('X', 'X', 'bốn mươi')");
       },
       "get_project_data_cmd", "{}",
       "Tệp dự án có dữ liệu không đọc được (sai kiểu giá trị): Invalid column type Text at index: "},
      {"a full disk",
       [](db::Database& db) {
         // The file may not grow by a single page, as on a full disk.
         db::testing::exec(db, "PRAGMA max_page_count = " + db::testing::one(db, "PRAGMA page_count"));
       },
       "upsert_room_cmd", "{\"item\":" + to_json_text(big_room()) + "}",
       "Ổ đĩa đã đầy, không ghi được tệp dự án; thay đổi chưa được lưu: database or disk is full"},
      {"a damaged page",
       [this](db::Database& db) {
         // Every page after the first (the table list) overwritten, as a
         // failing disk or another program might leave them; a new
         // connection, so that no page is served from the old one's cache.
         db.close();
         {
           std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
           file.seekp(4096);
           const std::string garbage(std::filesystem::file_size(path_) - 4096, '\xff');
           file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
         }
         db = std::move(db::Database::open(path_)).value();
       },
       "get_project_data_cmd", "{}",
       "Tệp dự án bị hỏng (không đọc được cấu trúc dữ liệu); hãy mở một bản sao lưu của dự án: database disk "
       "image is malformed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto connection = state_.connection.lock();
      c.damage(***connection);
    }
    CommandReply reply = run(c.command, c.args);
    ASSERT_FALSE(reply.ok());
    EXPECT_TRUE(reply.error().starts_with(c.answer_start)) << reply.error();
  }
}

}  // namespace
}  // namespace kestrova::testing
