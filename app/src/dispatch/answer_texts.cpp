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

}  // namespace kestrova
