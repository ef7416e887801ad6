// notify_text.cpp - shortening, status lines, lossy UTF-8 and redaction for
// the sending commands.
#include "kestrova/notify/notify_text.hpp"

#include <utility>

#include "kestrova/util/unicode_text.hpp"
#include "kestrova/util/utf8.hpp"

namespace kestrova::notify {

namespace {

bool is_continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

}  // namespace

std::string truncate_with_ellipsis(std::string_view text, size_t limit) {
  std::string trimmed = trim_unicode_space(text);
  size_t count = 0;
  for (size_t i = 0; i < trimmed.size(); ++i) {
    if (is_continuation(static_cast<unsigned char>(trimmed[i]))) continue;
    if (count == limit) return trimmed.substr(0, i) + "...";
    ++count;
  }
  return trimmed;
}

std::string utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    // A sequence that is not well-formed is replaced as a whole (its
    // longest well-formed beginning) by one U+FFFD.
    const Utf8Sequence sequence = utf8_sequence_at(bytes, i);
    if (sequence.valid)
      out.append(bytes.substr(i, sequence.length));
    else
      out += kReplacement;
    i += sequence.length;
  }
  return out;
}

std::string http_status_text(long status) {
  static const std::pair<long, const char*> kPhrases[] = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {102, "Processing"},
      {103, "Early Hints"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {207, "Multi-Status"},
      {208, "Already Reported"},
      {226, "IM Used"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {305, "Use Proxy"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Payload Too Large"},
      {414, "URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {418, "I'm a teapot"},
      {421, "Misdirected Request"},
      {422, "Unprocessable Entity"},
      {423, "Locked"},
      {424, "Failed Dependency"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {506, "Variant Also Negotiates"},
      {507, "Insufficient Storage"},
      {508, "Loop Detected"},
      {510, "Not Extended"},
      {511, "Network Authentication Required"},
      {425, "Too Early"},
  };
  std::string text = std::to_string(status) + " ";
  for (const auto& [code, phrase] : kPhrases) {
    if (code == status) return text + phrase;
  }
  return text + "<unknown status code>";
}

std::string redact_secret(std::string text, std::string_view secret) {
  if (secret.size() < 4) return text;
  size_t at = 0;
  while ((at = text.find(secret, at)) != std::string::npos) {
    text.replace(at, secret.size(), "***");
    at += 3;
  }
  return text;
}

bool is_valid_header_value(std::string_view value) {
  for (char c : value) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return false;
  }
  return true;
}

}  // namespace kestrova::notify
