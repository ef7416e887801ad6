// mail_message.hpp - addresses, mailboxes and the HTML message of the
// e-mail batch.
//
// Everything typed by the user that reaches a header goes through here:
// addresses are checked strictly (nothing but the characters an address
// may hold, so no line break or angle bracket ever reaches the envelope or
// a header), display names that are not plain ASCII words are encoded as
// RFC 2047 words, and a subject holding a line break is refused rather
// than folded into a header of the sender's choosing.
#pragma once

#include <string>
#include <string_view>

#include "kestrova/util/result.hpp"

namespace kestrova::notify {

// The address as it goes on the wire (an international domain in its
// ASCII form), or a refusal: "Missing domain or user" (no at sign, or
// nothing on one side of it), "Invalid email user" (the part before the
// last at sign), "Invalid email domain" (the part after it).
Result<std::string> check_mail_address(std::string_view text);

// One side of the message: an address that passed the check and an
// optional display name (empty: none).
struct Mailbox {
  std::string address;
  std::string display_name;
};

// `Name <address>` or `<address>`, the name quoted or RFC 2047-encoded as
// it needs.
std::string format_mailbox(const Mailbox& mailbox);

// An encoded word sequence (=?utf-8?b?...?=) for a header text, folded so
// that no line passes 76 characters; plain printable ASCII comes back as it
// is.
std::string encode_header_text(std::string_view text);

// The whole message, headers and a base64 body, lines ending in CR LF.
// Refused, with a text for the user, when the subject holds a line break.
// `date` is the Date header's value (tests pass a fixed one); `message_id`
// is the part inside the angle brackets.
Result<std::string> build_html_message(const Mailbox& from, const Mailbox& to, std::string_view subject,
                                       std::string_view html_body, std::string_view date,
                                       std::string_view message_id);

// The current time as an RFC 5322 date in universal time.
std::string rfc5322_date_now();

// A fresh unique Message-ID (without the angle brackets) in the sender's
// domain.
std::string new_message_id(std::string_view sender_address);

}  // namespace kestrova::notify
