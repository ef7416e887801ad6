// Tests of the texts, addresses and messages the sending commands build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrova/notify/email_batch.hpp"
#include "kestrova/notify/mail_message.hpp"
#include "kestrova/notify/notify_text.hpp"
#include "kestrova/notify/site_deploy.hpp"
#include "kestrova/notify/zalo_batch.hpp"

namespace kestrova::notify {
namespace {

// Checks the functions that prepare text for the senders, each by comparing its output with an
// exact expected value and without any connection. The helpers for cutting, repairing, redacting
// and checking text come first, then addresses and header texts, and then the complete mail
// message that combines them. The Zalo body, the site ids and the default endpoints and limits
// close the list. Many expected values are wire formats, so a changed space, header order or line
// ending is a failure.
TEST(TruncateWithEllipsis, TrimsAndCutsByCharacters) {
  EXPECT_EQ(truncate_with_ellipsis("  abc \n", 300), "abc");
  EXPECT_EQ(truncate_with_ellipsis("     ", 300), "");
  // The limit is inclusive: 300 characters stay whole, and with 301 the first 300 are kept and the
  // dots are added on top, giving 303.
  const std::string exact(300, 'x');
  EXPECT_EQ(truncate_with_ellipsis(exact, 300), exact);
  EXPECT_EQ(truncate_with_ellipsis(exact + "y", 300), exact + "...");
  // "ệ" is three bytes and one character.
  std::string vietnamese;
  for (int i = 0; i < 300; ++i) vietnamese += "ệ";
  // These 300 characters take 900 bytes, so a limit counted in bytes would cut here.
  EXPECT_EQ(truncate_with_ellipsis(vietnamese, 300), vietnamese);
  EXPECT_EQ(truncate_with_ellipsis(vietnamese + "ệ", 300), vietnamese + "...");
  // The no-break space in front and the ideographic space at the end are trimmed too. Of the five
  // characters left, "ab cd", the first three are "ab " with its space, and the dots follow
  // directly.
  EXPECT_EQ(truncate_with_ellipsis("\xC2\xA0 ab cd\xE3\x80\x80", 3), "ab ...");
}

// The number of replacements matters: a sequence that began well but was cut short becomes one
// mark, while bytes that cannot belong together get one each. ED may not be followed by A0, so the
// surrogate's three bytes give three marks.
TEST(Utf8Lossy, ReplacesEachInvalidSequence) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The literal is split after \xFF because a hex escape takes in every hex digit that follows,
  // and "b" is one.
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"Tiếng Việt", "Tiếng Việt"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xE1\xBB", "\xEF\xBF\xBD"},                              // cut short: one replacement
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong lead, stray continuation
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_lossy(c.in), c.out) << c.in;
}

TEST(HttpStatusText, NumberAndReasonPhrase) {
  EXPECT_EQ(http_status_text(502), "502 Bad Gateway");
  EXPECT_EQ(http_status_text(401), "401 Unauthorized");
  EXPECT_EQ(http_status_text(404), "404 Not Found");
  // A code without a known phrase still gives its number, with a fixed placeholder after it.
  EXPECT_EQ(http_status_text(599), "599 <unknown status code>");
}

TEST(RedactSecret, HidesEveryOccurrenceOfALongEnoughSecret) {
  EXPECT_EQ(redact_secret("token tok3n-xyz refused; tok3n-xyz", "tok3n-xyz"), "token *** refused; ***");
  // A secret of one character is left alone; replacing it would turn every space of the text into
  // asterisks.
  EXPECT_EQ(redact_secret("a b c", " "), "a b c");
  EXPECT_EQ(redact_secret("nothing here", "secret-value"), "nothing here");
}

// Tab is the one control character accepted here. A line break would end the header and let the
// rest of the value pass as a header of its own.
TEST(HeaderValue, RefusesLineBreaksAndControls) {
  EXPECT_TRUE(is_valid_header_value("Bearer abc\tdef"));
  EXPECT_FALSE(is_valid_header_value("abc\r\nX-Evil: 1"));
  EXPECT_FALSE(is_valid_header_value("abc\n"));
  // The explicit length keeps the zero byte in the string; built from the bare literal it would
  // end after "a".
  EXPECT_FALSE(is_valid_header_value(std::string("a\0b", 3)));
  EXPECT_FALSE(is_valid_header_value("a\x7F"));
}

TEST(MailAddress, ChecksUserAndDomain) {
  struct Case {
    std::string text;
    std::string answer;  // the address on the wire, or the refusal
    bool ok;
  };
  const std::vector<Case> cases = {
      {"gv.lan@truong.edu.vn", "gv.lan@truong.edu.vn", true},
      {"a+tag@example.test", "a+tag@example.test", true},
      {"x@[127.0.0.1]", "x@[127.0.0.1]", true},
      {"x@thpt-hà-nội.vn", "x@xn--thpt-h-ni-v1a9155f.vn", true},
      {"", "Missing domain or user", false},
      {"no-at-sign", "Missing domain or user", false},
      {"@example.test", "Invalid email user", false},
      {"a b@example.test", "Invalid email user", false},
      {"a..b@example.test", "Invalid email user", false},
      {"a\r\nRCPT TO:<x@y>@example.test", "Invalid email user", false},
      {"a@", "Invalid email domain", false},
      {"a@exa mple.test", "Invalid email domain", false},
      {"a@-x.test", "Invalid email domain", false},
      {"a@x.test>\r\nDATA", "Invalid email domain", false},
      {"a@b@example.test", "Invalid email user", false},
  };
  for (const Case& c : cases) {
    auto checked = check_mail_address(c.text);
    // Stops the test on a mismatch, because the next line reads the address or the error according
    // to what the row expects.
    ASSERT_EQ(checked.ok(), c.ok) << c.text;
    EXPECT_EQ(c.ok ? *checked : checked.error(), c.answer) << c.text;
  }
}

// The name picks the form: none leaves just the address in angle brackets, plain words stay bare,
// commas and quotes need a quoted string with escapes, and anything outside ASCII is encoded.
TEST(MailHeaders, NamesAreQuotedOrEncoded) {
  EXPECT_EQ(format_mailbox({"a@x.test", ""}), "<a@x.test>");
  EXPECT_EQ(format_mailbox({"a@x.test", "Lan Anh"}), "Lan Anh <a@x.test>");
  EXPECT_EQ(format_mailbox({"a@x.test", "Anh, \"Lan\""}), "\"Anh, \\\"Lan\\\"\" <a@x.test>");
  EXPECT_EQ(format_mailbox({"a@x.test", "Cô Hà"}), "=?utf-8?b?Q8O0IEjDoA==?= <a@x.test>");
  // A line break in a name cannot end the header: it travels encoded.
  const std::string injected = format_mailbox({"a@x.test", "Lan\r\nBcc: victim@y.test"});
  EXPECT_EQ(injected.find('\r'), std::string::npos);
  EXPECT_EQ(injected.find('\n'), std::string::npos);
}

// Forty times 15 characters make 600, far more than one encoded word can hold. RFC 2047 limits a
// line that contains encoded words to 76 characters, which the loop measures from one CRLF to the
// next.
TEST(MailHeaders, LongTextsFoldIntoShortEncodedWords) {
  std::string subject;
  for (int i = 0; i < 40; ++i) subject += "Thời khoá biểu ";
  const std::string encoded = encode_header_text(subject);
  size_t start = 0;
  while (start < encoded.size()) {
    size_t end = encoded.find("\r\n", start);
    // The last line has no CRLF after it, so it is measured to the end of the text, and the step
    // of two then ends the loop.
    if (end == std::string::npos) end = encoded.size();
    EXPECT_LE(end - start, 76u);
    start = end + 2;
  }
  EXPECT_EQ(encode_header_text("Lich thi tuan 5"), "Lich thi tuan 5");
  // Plain ASCII, but it begins like an encoded word, so it is encoded to keep a mail reader from
  // trying to decode it.
  EXPECT_EQ(encode_header_text("=?x?"), "=?utf-8?b?PT94Pw==?=");
}

TEST(MailMessage, HtmlInBase64WithEncodedHeaders) {
  // Date and message id are handed in by the caller, which is what makes an exact comparison of
  // the whole message possible.
  auto message =
      build_html_message({"tkb@truong.test", "Phòng Đào tạo"}, {"gv@truong.test", ""}, "Lịch coi thi",
                         "<p>Chào thầy</p>", "Thu, 31 Dec 2026 10:00:00 +0000", "id1@truong.test");
  ASSERT_TRUE(message.ok()) << message.error();
  EXPECT_EQ(*message,
            "Date: Thu, 31 Dec 2026 10:00:00 +0000\r\n"
            "From: =?utf-8?b?UGjDsm5nIMSQw6BvIHThuqFv?= <tkb@truong.test>\r\n"
            "To: <gv@truong.test>\r\n"
            "Subject: =?utf-8?b?TOG7i2NoIGNvaSB0aGk=?=\r\n"
            "Message-ID: <id1@truong.test>\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/html; charset=utf-8\r\n"
            "Content-Transfer-Encoding: base64\r\n"
            "\r\n"
            "PHA+Q2jDoG8gdGjhuqd5PC9wPg==\r\n");
}

// A lone CR or LF is refused just like the pair. A mailbox name with a line break is encoded
// instead, so only the subject can fail this way.
TEST(MailMessage, SubjectWithALineBreakIsRefused) {
  for (const char* subject : {"Lịch\r\nBcc: x@y.test", "a\nb", "a\rb"}) {
    auto message = build_html_message({"a@x.test", ""}, {"b@x.test", ""}, subject, "<p>", "d", "id@x.test");
    ASSERT_FALSE(message.ok()) << subject;
    EXPECT_EQ(message.error(), "Tiêu đề email chứa ký tự xuống dòng, không thể gửi.");
  }
}

// The spaces around the user id and the final line break of the text are passed on untouched. In
// the raw literal, \n is a backslash and an "n", the JSON escape.
TEST(ZaloBody, CompactMessageBeforeRecipient) {
  EXPECT_EQ(zalo_message_body({" u1 ", "Lịch \"mới\"\n"}),
            R"({"message":{"text":"Lịch \"mới\"\n"},"recipient":{"user_id":" u1 "}})");
}

// A single dot is fine, but two in a row are refused wherever they stand, even in "a..b" whose
// characters are all allowed. Slash, question mark and percent sign have a meaning in a URL, and
// letters outside ASCII do not count as letters here.
TEST(SiteId, LettersDigitsDotUnderscoreHyphen) {
  for (const char* good : {"tkb-truong_a", "abc.netlify.app", "0a1b2c3d-4e5f", "."})
    EXPECT_TRUE(is_valid_site_id(good)) << good;
  for (const char* bad : {"a b", "a/b", "a:b", "trường", "..", "..a", "a..b", "a..", "a?x", "a%2F"})
    EXPECT_FALSE(is_valid_site_id(bad)) << bad;
}

// Pins the defaults that apply when a caller changes nothing; the limits are in milliseconds, so
// 20 seconds for Zalo and 60 for Netlify.
TEST(Endpoints, TheProgramsOwnAddressesAndLimits) {
  const HttpsEndpoint zalo = zalo_api_endpoint();
  EXPECT_EQ(zalo.base_url, "https://openapi.zalo.me");
  EXPECT_EQ(zalo.timeout_ms, 20000);
  EXPECT_TRUE(zalo.trusted_ca_file.empty());
  const HttpsEndpoint netlify = netlify_api_endpoint();
  EXPECT_EQ(netlify.base_url, "https://api.netlify.com");
  EXPECT_EQ(netlify.timeout_ms, 60000);
  EXPECT_TRUE(netlify.trusted_ca_file.empty());
  const EmailBatchOptions mail;
  // 465 is the standard port for mail submission with TLS from the start.
  EXPECT_EQ(mail.implicit_tls_port, 465);
  EXPECT_EQ(mail.timeout_ms, 15000);
  EXPECT_TRUE(mail.trusted_ca_file.empty());
}

}  // namespace
}  // namespace kestrova::notify
