// answer_texts.hpp - the fixed texts with which the dispatcher answers.
//
// The interface shows these as they are, and tests compare them byte for
// byte, so they are built in one place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova {

// "Command {name} not found", the name exactly as sent.
std::string command_not_found_text(std::string_view name);

// "invalid args `{key}` for command `{command}`: {reason}".
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);

// "command {command} missing required key {key}".
std::string missing_key_reason(std::string_view command, std::string_view key);

// "command {command} expected a value for key {key} but the IPC call used a
// bytes payload".
std::string bytes_payload_reason(std::string_view command, std::string_view key);

// Bytes posted beside the argument text under a key the text gives too:
// "key {key} came both as posted bytes and in the argument text".
std::string posted_bytes_twice_reason(std::string_view key);

// Bytes posted for an argument that is not bytes: "expected {expected},
// got bytes posted beside the argument text".
std::string posted_bytes_unexpected_reason(std::string_view expected);

// A success value that cannot be sent as JSON text (a text in it is not
// UTF-8): "Không thể mã hóa kết quả của lệnh {command} thành JSON: văn bản
// không phải UTF-8 hợp lệ (byte {offset})."
std::string unencodable_answer_text(std::string_view command, size_t offset);

// A handler that ended abnormally: the call is answered with this text and
// every lock it held is poisoned.
std::string handler_failed_text(std::string_view command, std::string_view description);

// A failure whose text is the database library's own message for a damaged,
// unreadable, full or write-protected file ("database disk image is
// malformed", "disk I/O error", "database or disk is full", an unreadable
// column ...) gets a Vietnamese sentence in front: "{sentence}: {library
// text}".  Every other text is returned as it is.
std::string explain_library_error(std::string text);

}  // namespace kestrova
