// answer_texts.cpp - the dispatcher's fixed answer texts.
#include "kestrova/dispatch/answer_texts.hpp"

namespace kestrova {

std::string command_not_found_text(std::string_view name) {
  std::string text = "Command ";
  text += name;
  text += " not found";
  return text;
}

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += reason;
  return text;
}

std::string missing_key_reason(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text += command;
  text += " missing required key ";
  text += key;
  return text;
}

std::string bytes_payload_reason(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text += command;
  text += " expected a value for key ";
  text += key;
  text += " but the IPC call used a bytes payload";
  return text;
}

std::string posted_bytes_twice_reason(std::string_view key) {
  std::string text = "key ";
  text += key;
  text += " came both as posted bytes and in the argument text";
  return text;
}

std::string posted_bytes_unexpected_reason(std::string_view expected) {
  std::string text = "expected ";
  text += expected;
  text += ", got bytes posted beside the argument text";
  return text;
}

std::string unencodable_answer_text(std::string_view command, size_t offset) {
  std::string text = "Không thể mã hóa kết quả của lệnh ";
  text += command;
  text += " thành JSON: văn bản không phải UTF-8 hợp lệ (byte ";
  text += std::to_string(offset);
  text += ").";
  return text;
}

std::string handler_failed_text(std::string_view command, std::string_view description) {
  std::string text = "Lệnh ";
  text += command;
  text += " gặp lỗi nội bộ: ";
  text += description;
  return text;
}

namespace {

// The library's texts of a file that is damaged, unreadable or cannot take
// a write, with the sentence the user reads before them.  Matched where an
// answer begins with one, which is where a store failure passes through a
// handler unchanged; an answer that already explains itself in Vietnamese
// keeps its words.
struct LibraryExplanation {
  std::string_view library_text;
  std::string_view vietnamese;
};

constexpr LibraryExplanation kLibraryExplanations[] = {
    {"database disk image is malformed",
     "Tệp dự án bị hỏng (không đọc được cấu trúc dữ liệu); hãy mở một bản sao lưu của dự án"},
    {"file is not a database", "Tệp không phải là cơ sở dữ liệu dự án hợp lệ"},
    {"disk I/O error", "Lỗi đọc/ghi ổ đĩa khi truy cập tệp dự án; thay đổi chưa được lưu"},
    {"database or disk is full", "Ổ đĩa đã đầy, không ghi được tệp dự án; thay đổi chưa được lưu"},
    {"attempt to write a readonly database", "Tệp dự án chỉ cho phép đọc, không lưu được thay đổi"},
    {"unable to open database file", "Không mở được tệp dự án hoặc tệp tạm của nó"},
    {"Invalid column type ", "Tệp dự án có dữ liệu không đọc được (sai kiểu giá trị)"},
    {"Conversion error from type ", "Tệp dự án có dữ liệu không đọc được (sai kiểu giá trị)"},
    {"Integer ", "Tệp dự án có dữ liệu không đọc được (số vượt giới hạn)"},
};

}  // namespace

std::string explain_library_error(std::string text) {
  for (const LibraryExplanation& known : kLibraryExplanations) {
    if (!text.starts_with(known.library_text)) continue;
    // "Integer " alone would catch too much; the range text is exact.
    if (known.library_text == "Integer " && text.find(" out of range at index ") == std::string::npos)
      continue;
    return std::string(known.vietnamese) + ": " + text;
  }
  return text;
}

}  // namespace kestrova
