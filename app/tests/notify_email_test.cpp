// The e-mail batch against real SMTP servers on loopback: one that requires
// STARTTLS, one with TLS from the first byte, and one that offers no TLS at
// all (which must never see the credentials).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrova/notify/email_batch.hpp"
#include "notify_peer_util.hpp"

namespace kestrova::notify {
namespace {

using namespace kestrova::notify::testing;

// Runs send_email_batch against live peers and checks both sides of each exchange: the result
// handed back to the caller and the records the peer wrote to its log. The fixture ties the two
// together, since the same certificate, user and password go to the peer's command line and into
// the client's payload and options. A test that wants a failure changes just one of them. Most
// tests therefore start a peer, send a payload to its port, and only then read the log. A batch
// with at least one sent item succeeds and reports counts, while one in which every item fails
// returns an error.
constexpr const char* kUser = "tkb@truong.test";
constexpr const char* kPassword = "app-pass-7Qz9";

// GoogleTest builds a new fixture for each test, so the directory, certificate and log are not
// shared and the event counts belong to one test alone.
class EmailBatch : public ::testing::Test {
 protected:
  // Must come before start_server and options, which both pass on the paths stored here.
  void SetUp() override { certificate_ = make_certificate(dir_); }

  // Starts a server of the given kind; recipients at "bad.test" are refused
  // by it.
  std::unique_ptr<PeerProcess> start_server(const std::string& security) {
    auto peer = std::make_unique<PeerProcess>(std::vector<std::string>{
        "smtp", "--security", security, "--cert", certificate_.cert, "--key", certificate_.key, "--log",
        log(), "--user", kUser, "--password", kPassword, "--reject-domain", "bad.test"});
    // An ASSERT cannot be used in a function that returns a value, so a failed start is recorded
    // and the test goes on with port 0.
    EXPECT_NE(peer->port(), 0) << "the SMTP peer did not start";
    return peer;
  }

  // Host, user and sender name carry a space at each end on purpose: the tests expect them trimmed
  // in the envelope and the headers.
  EmailBatchPayload payload(int port, std::vector<EmailItem> items) const {
    EmailBatchPayload p;
    p.smtp_host = " 127.0.0.1 ";
    p.smtp_port = static_cast<uint16_t>(port);
    p.username = std::string(" ") + kUser + " ";
    p.password = kPassword;
    p.from_name = " Phòng Đào tạo ";
    p.items = std::move(items);
    return p;
  }

  // With the default of 465 the client reaches a peer on another port through STARTTLS; a test
  // that passes the peer's own port makes it begin with TLS.
  EmailBatchOptions options(int implicit_port = 465) const {
    EmailBatchOptions o;
    o.implicit_tls_port = static_cast<uint16_t>(implicit_port);
    o.timeout_ms = 5000;
    // The peer's certificate is self-signed, so it serves as its own trust anchor.
    o.trusted_ca_file = certificate_.cert;
    return o;
  }

  // Reads the log afresh on each call and keeps file order, so call it after the batch has
  // returned. A log that does not exist gives an empty list.
  std::vector<nlohmann::json> events(const std::string& kind) const {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& record : read_log(log()))
      if (record["event"] == kind) found.push_back(record);
    return found;
  }

  std::string log() const { return dir_.file("smtp.jsonl"); }

  // Outlives the peers, which are locals of the test bodies, so the log and key stay in place
  // until the peer has ended.
  TempDir dir_;
  TestCertificate certificate_;
};

EmailItem item(std::string to, std::string subject = "Lịch coi thi") {
  return EmailItem{std::move(to), " Cô Lan ", std::move(subject), "<p>Chào cô</p>"};
}

// No server is needed, because every row is refused beforehand. Most rows break several rules at
// once, and the expected text shows which check wins: the first has a blank host, port 0, no login
// and no items, yet only the host is named. The row with password " " gets as far as the empty
// list, so a single space counts as a password, while a user name of spaces counts as missing.
TEST_F(EmailBatch, ChecksComeFirstInOrder) {
  struct Case {
    std::string host;
    uint16_t port;
    std::string username;
    std::string password;
    bool with_items;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"  ", 0, "", "", false, "Vui lòng nhập máy chủ SMTP (SMTP Host)."},
      {"smtp.test", 0, "", "", false, "Cổng SMTP (SMTP Port) không hợp lệ (phải lớn hơn 0)."},
      {"smtp.test", 587, "  ", "p", true, "Vui lòng nhập đầy đủ tài khoản và mật khẩu ứng dụng SMTP."},
      {"smtp.test", 587, "a@b.test", "", false, "Vui lòng nhập đầy đủ tài khoản và mật khẩu ứng dụng SMTP."},
      {"smtp.test", 587, "a@b.test", " ", false, "Danh sách người nhận Email trống."},
      {"smtp.test", 587, "no-at-sign", " ", true, "Địa chỉ email gửi không hợp lệ: Missing domain or user"},
      {"smtp.test/x", 587, "a@b.test", "pw", true, "Lỗi cấu hình SMTP: Bad hostname: smtp.test/x"},
  };
  for (const Case& c : cases) {
    EmailBatchPayload p;
    p.smtp_host = c.host;
    p.smtp_port = c.port;
    p.username = c.username;
    p.password = c.password;
    // Rows without items would stop at the empty list, so the address and host name checks can
    // only be reached with one.
    if (c.with_items) p.items = {item("gv@truong.test")};
    auto result = send_email_batch(p, options());
    ASSERT_FALSE(result.ok()) << c.error;
    EXPECT_EQ(result.error(), c.error);
  }
}

// The middle item has no "@" and is refused on the client's side, and the third must still go out.
TEST_F(EmailBatch, StartTlsBadRecipientInTheMiddle) {
  auto server = start_server("starttls");
  auto result = send_email_batch(
      payload(server->port(), {item(" gv1@truong.test "), item("khong-hop-le"), item("gv3@truong.test")}),
      options());
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->sent, 2u);
  EXPECT_EQ(result->failed, 1u);
  EXPECT_EQ(
      result->message,
      "Đã gửi thành công 2 email (thất bại: 1). Lỗi gần nhất: Địa chỉ nhận không hợp lệ (khong-hop-le): "
      "Missing domain or user");

  // Two messages for three items: the bad address never became a delivery.
  const auto messages = events("message");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["mail_from"], kUser);
  EXPECT_EQ(messages[0]["rcpt_tos"], nlohmann::json::array({"gv1@truong.test"}));
  EXPECT_EQ(messages[1]["rcpt_tos"], nlohmann::json::array({"gv3@truong.test"}));
  EXPECT_TRUE(messages[0]["tls"].get<bool>());
  const std::string data = messages[0]["data"];
  // The leading line break in the searched text makes sure that it starts a header line. The
  // spaces around the name must go before encoding, as they would change the base64.
  EXPECT_NE(data.find("\r\nFrom: =?utf-8?b?UGjDsm5nIMSQw6BvIHThuqFv?= <tkb@truong.test>\r\n"),
            std::string::npos);
  EXPECT_NE(data.find("\r\nTo: =?utf-8?b?Q8O0IExhbg==?= <gv1@truong.test>\r\n"), std::string::npos);
  EXPECT_NE(data.find("\r\nSubject: =?utf-8?b?TOG7i2NoIGNvaSB0aGk=?=\r\n"), std::string::npos);
  EXPECT_NE(data.find("\r\nContent-Type: text/html; charset=utf-8\r\n"), std::string::npos);
  for (const nlohmann::json& auth : events("auth")) {
    EXPECT_TRUE(auth["ok"].get<bool>());
    EXPECT_TRUE(auth["tls"].get<bool>());
    EXPECT_EQ(auth["login"], kUser);
  }
  // Gives the loop above its force, since it would also pass with no records. Two logins for two
  // delivered messages mean one login for each.
  EXPECT_EQ(events("auth").size(), 2u);
}

// The empty address fails on the client's side and "bad.test" at the server, with a delivery
// between them, so the two failures differ in kind and order.
TEST_F(EmailBatch, ServerRefusalAndTheLatestOfTwoFailures) {
  auto server = start_server("starttls");
  auto result = send_email_batch(
      payload(server->port(), {item(""), item("gv2@truong.test"), item("x@bad.test")}), options());
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->sent, 1u);
  EXPECT_EQ(result->failed, 2u);
  // Only the later failure, the server's refusal, is quoted.
  EXPECT_NE(result->message.find("Lỗi gần nhất: "), std::string::npos);
  // These words open the client's own address refusal, so their absence shows that the later
  // failure replaced the first.
  EXPECT_EQ(result->message.find("Địa chỉ nhận"), std::string::npos) << result->message;
  // 550 is the SMTP reply code for a mailbox the server will not accept.
  EXPECT_NE(result->message.find("550"), std::string::npos) << result->message;
}

TEST_F(EmailBatch, ImplicitTlsFromTheFirstByte) {
  auto server = start_server("implicit");
  auto result = send_email_batch(payload(server->port(), {item("gv@truong.test")}), options(server->port()));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->sent, 1u);
  EXPECT_EQ(result->message, "Đã gửi thành công 1 email (thất bại: 0).");
  // A client that upgraded a clear connection would have left a record here; the message record
  // below shows that the log was written.
  EXPECT_TRUE(events("starttls").empty());
  ASSERT_EQ(events("message").size(), 1u);
  EXPECT_TRUE(events("message")[0]["tls"].get<bool>());
}

TEST_F(EmailBatch, ServerWithoutStartTlsNeverSeesTheCredentials) {
  auto server = start_server("plain");
  auto result = send_email_batch(payload(server->port(), {item("gv1@truong.test"), item("gv2@truong.test")}),
                                 options());
  ASSERT_FALSE(result.ok());
  // rfind with position 0 tests for a prefix, leaving the wording after it free. 2/2 shows that
  // the second item was tried after the first failed.
  EXPECT_EQ(result.error().rfind("Gửi thất bại 2/2 email. Lỗi gần nhất: ", 0), 0u) << result.error();
  EXPECT_NE(result.error().find("STARTTLS"), std::string::npos) << result.error();
  // Both sessions reached the server, which offered AUTH in the clear.
  EXPECT_EQ(events("ehlo").size(), 2u);
  // The two ehlo records above show that the log was written, so finding nothing here means that
  // no login was attempted.
  EXPECT_TRUE(events("auth_command").empty());
  EXPECT_TRUE(events("message").empty());
  EXPECT_EQ(read_file(log()).find(kPassword), std::string::npos);
}

TEST_F(EmailBatch, UntrustedCertificateFailsEveryItem) {
  auto server = start_server("starttls");
  // Has to live until the send is over, because the client's CA file lies in it.
  TempDir other;
  EmailBatchOptions stranger = options();
  // The peer still presents the fixture's certificate, so the client trusts a different one and
  // must give up before it logs in.
  stranger.trusted_ca_file = make_certificate(other, "stranger").cert;
  auto result = send_email_batch(payload(server->port(), {item("gv@truong.test")}), stranger);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().rfind("Gửi thất bại 1/1 email. Lỗi gần nhất: ", 0), 0u) << result.error();
  EXPECT_TRUE(events("auth_command").empty());
}

// Each item runs into the time limit by itself, so 700 ms in place of the fixture's 5000 keeps the
// two waits short.
TEST_F(EmailBatch, SilentServerTimesOutAndTheBatchGoesOn) {
  SilentListener silent;
  EmailBatchOptions quick = options();
  quick.timeout_ms = 700;
  auto result =
      send_email_batch(payload(silent.port(), {item("gv1@truong.test"), item("gv2@truong.test")}), quick);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().rfind("Gửi thất bại 2/2 email. Lỗi gần nhất: Timeout was reached", 0), 0u)
      << result.error();
}

// The same injected text is tried in two places: in a subject it fails the item, in a recipient's
// name the mail still goes out.
TEST_F(EmailBatch, SubjectWithLineBreakFailsOnlyItsItem) {
  auto server = start_server("starttls");
  // A line break in the recipient's name travels encoded, never as a header.
  EmailItem named = item("gv2@truong.test");
  named.to_name = "Lan\r\nBcc: victim@elsewhere.test";
  auto result = send_email_batch(
      payload(server->port(), {item("gv1@truong.test", "Lịch\r\nBcc: victim@elsewhere.test"), named}),
      options());
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->sent, 1u);
  EXPECT_EQ(
      result->message,
      "Đã gửi thành công 1 email (thất bại: 1). Lỗi gần nhất: Tiêu đề email chứa ký tự xuống dòng, không "
      "thể gửi.");
  ASSERT_EQ(events("message").size(), 1u);
  const std::string data = events("message")[0]["data"];
  EXPECT_EQ(data.find("\nBcc"), std::string::npos) << data;
  // The name is encoded as a whole, so the injected text must not be readable anywhere in the
  // message, not only at the start of a line.
  EXPECT_EQ(data.find("Bcc: victim"), std::string::npos) << data;
  EXPECT_EQ(events("message")[0]["rcpt_tos"], nlohmann::json::array({"gv2@truong.test"}));
}

// Only the payload's password differs from what the peer accepts, so TLS succeeds and the login is
// what fails.
TEST_F(EmailBatch, WrongPasswordIsReportedWithoutIt) {
  auto server = start_server("starttls");
  EmailBatchPayload p = payload(server->port(), {item("gv@truong.test")});
  p.password = "wrong-pass-Kx81";
  auto result = send_email_batch(p, options());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().rfind("Gửi thất bại 1/1 email. Lỗi gần nhất: ", 0), 0u) << result.error();
  // The quoted error may carry text from the failed session, and the password must not come along
  // with it.
  EXPECT_EQ(result.error().find("wrong-pass-Kx81"), std::string::npos);
  // One record for one item: the refused login is not tried again.
  ASSERT_EQ(events("auth").size(), 1u);
  EXPECT_FALSE(events("auth")[0]["ok"].get<bool>());
}

}  // namespace
}  // namespace kestrova::notify
