// mail_message.cpp - address check, header encoding and the MIME form of
// the batch's HTML e-mails.
#include "kestrova/notify/mail_message.hpp"

#include <arpa/inet.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>

namespace kestrova::notify {

namespace {

constexpr std::string_view kMissingParts = "Missing domain or user";
constexpr std::string_view kInvalidUser = "Invalid email user";
constexpr std::string_view kInvalidDomain = "Invalid email domain";

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// RFC 5322 atext: what a dot-atom local part is made of.
bool is_atext(char c) {
  return is_ascii_alnum(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

// A dot-atom: atext runs joined by single dots.
bool is_valid_user(std::string_view user) {
  if (user.empty() || user.front() == '.' || user.back() == '.') return false;
  char previous = 0;
  for (char c : user) {
    if (c == '.') {
      if (previous == '.') return false;
    } else if (!is_atext(c)) {
      return false;
    }
    previous = c;
  }
  return true;
}

bool is_valid_hostname(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  size_t start = 0;
  while (start <= host.size()) {
    size_t end = host.find('.', start);
    if (end == std::string_view::npos) end = host.size();
    std::string_view label = host.substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!is_ascii_alnum(c) && c != '-') return false;
    start = end + 1;
  }
  return true;
}

// [192.0.2.1] or [IPv6:2001:db8::1].
bool is_valid_address_literal(std::string_view domain) {
  if (domain.size() < 3 || domain.front() != '[' || domain.back() != ']') return false;
  std::string inner(domain.substr(1, domain.size() - 2));
  unsigned char buffer[16];
  if (inner.rfind("IPv6:", 0) == 0) return inet_pton(AF_INET6, inner.c_str() + 5, buffer) == 1;
  return inet_pton(AF_INET, inner.c_str(), buffer) == 1;
}

// An international domain in its ASCII (punycode) form; empty when ICU
// refuses it.
std::string domain_to_ascii(std::string_view domain) {
  UErrorCode status = U_ZERO_ERROR;
  UIDNA* idna = uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI, &status);
  if (U_FAILURE(status)) return {};
  std::array<char, 512> out{};
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  const int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                                out.data(), static_cast<int32_t>(out.size()), &info, &status);
  uidna_close(idna);
  if (U_FAILURE(status) || info.errors != 0 || length <= 0) return {};
  return std::string(out.data(), static_cast<size_t>(length));
}

bool is_plain_ascii(std::string_view text) {
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Printable ASCII words a reader takes as they are: no quoting needed.
bool is_plain_phrase(std::string_view name) {
  for (char c : name)
    if (!is_atext(c) && c != ' ') return false;
  return name.find("=?") == std::string_view::npos;
}

std::string base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t n = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                       uint32_t(uint8_t(bytes[i + 2]));
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  if (i < bytes.size()) {
    uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

Result<std::string> check_mail_address(std::string_view text) {
  const size_t at = text.rfind('@');
  if (at == std::string_view::npos) return fail(std::string(kMissingParts));
  const std::string_view user = text.substr(0, at);
  const std::string_view domain = text.substr(at + 1);
  if (!is_valid_user(user)) return fail(std::string(kInvalidUser));
  if (is_valid_address_literal(domain)) return std::string(text);
  std::string ascii_domain(domain);
  if (!is_plain_ascii(domain)) ascii_domain = domain_to_ascii(domain);
  if (!is_valid_hostname(ascii_domain)) return fail(std::string(kInvalidDomain));
  return std::string(user) + "@" + ascii_domain;
}

std::string encode_header_text(std::string_view text) {
  if (is_plain_ascii(text) && text.find("=?") == std::string_view::npos && text.size() <= 900)
    return std::string(text);
  // Each word carries at most 39 bytes (52 base64 characters), cut only
  // between whole UTF-8 characters, so a line stays within 76 characters.
  constexpr size_t kChunk = 39;
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = std::min(text.size(), start + kChunk);
    while (end < text.size() && end > start && is_utf8_continuation(text[end])) --end;
    if (end == start) end = std::min(text.size(), start + kChunk);
    if (!out.empty()) out += "\r\n ";
    out += "=?utf-8?b?";
    out += base64(text.substr(start, end - start));
    out += "?=";
    start = end;
  }
  return out;
}

std::string format_mailbox(const Mailbox& mailbox) {
  const std::string angle = "<" + mailbox.address + ">";
  const std::string& name = mailbox.display_name;
  if (name.empty()) return angle;
  if (is_plain_phrase(name)) return name + " " + angle;
  if (is_plain_ascii(name)) {
    std::string quoted = "\"";
    for (char c : name) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    return quoted + "\" " + angle;
  }
  // Non-ASCII and control characters (a line break included) travel
  // inside encoded words, where they cannot end the header.
  return encode_header_text(name) + " " + angle;
}

Result<std::string> build_html_message(const Mailbox& from, const Mailbox& to, std::string_view subject,
                                       std::string_view html_body, std::string_view date,
                                       std::string_view message_id) {
  if (subject.find_first_of("\r\n") != std::string_view::npos)
    return fail("Tiêu đề email chứa ký tự xuống dòng, không thể gửi.");
  std::string message;
  message.reserve(html_body.size() * 4 / 3 + 512);
  message += "Date: ";
  message += date;
  message += "\r\nFrom: " + format_mailbox(from);
  message += "\r\nTo: " + format_mailbox(to);
  message += "\r\nSubject: " + encode_header_text(subject);
  message += "\r\nMessage-ID: <";
  message += message_id;
  message += ">\r\nMIME-Version: 1.0";
  message += "\r\nContent-Type: text/html; charset=utf-8";
  message += "\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  const std::string encoded = base64(html_body);
  for (size_t i = 0; i < encoded.size(); i += 76) {
    message.append(encoded, i, 76);
    message += "\r\n";
  }
  return message;
}

std::string rfc5322_date_now() {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::string new_message_id(std::string_view sender_address) {
  std::random_device entropy;
  std::string id;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 8; ++i) {
    const unsigned value = entropy();
    for (int shift = 0; shift < 8; shift += 4) id += kHex[(value >> shift) & 15];
  }
  const size_t at = sender_address.rfind('@');
  id += '@';
  id += at == std::string_view::npos ? std::string_view("localhost") : sender_address.substr(at + 1);
  return id;
}

}  // namespace kestrova::notify
