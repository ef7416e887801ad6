// The Zalo Official Account batch against an HTTPS fake of the service on
// loopback: request shapes, delivery rules, failure texts and time limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrova/notify/zalo_batch.hpp"
#include "notify_peer_util.hpp"

namespace kestrova::notify {
namespace {

using namespace kestrova::notify::testing;

// Starts a scripted HTTPS peer, sends batches to it through `send_zalo_batch`, and compares the
// returned counts and texts, and in several tests the logged requests, with fixed expectations.
// `SetUp` makes the certificate, `start_service` hands it to the peer with the scripted answers,
// and `endpoint_` then points at the peer's port. `start_service` overwrites the whole of
// `endpoint_`, so a test that changes a field of it has to do so afterwards.
constexpr const char* kToken = "oa-token-Zt81mQ";

// Each character adds six bits, and a byte leaves as soon as eight are waiting. "TWFu" gives 19,
// 22, 26, 46: after the second value 12 bits are held, 'M' goes out and 4 stay; the third gives
// 'a' and the fourth 'n', with nothing left over.
std::string base64_decode(const std::string& text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    size_t value = kAlphabet.find(c);
    // Padding is not in the alphabet and is skipped like any other foreign character. "TQ==" thus
    // yields 12 bits, one byte 'M', and the 4 spare bits are dropped at the end.
    if (value == std::string::npos) continue;
    // Bits already written out are not cleared; they move up and fall off the top, and the mask
    // below picks the wanted byte. At most 12 bits are pending at a time, so none still needed is
    // lost.
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

class ZaloBatch : public ::testing::Test {
 protected:
  void SetUp() override { certificate_ = make_certificate(dir_); }

  // An HTTPS fake answering with `script` (see notify_peer.py).
  std::unique_ptr<PeerProcess> start_service(const nlohmann::json& script) {
    // The script has to be on disk before the peer starts, because the peer gets only its path.
    write_file(dir_.file("script.json"), script.dump());
    auto peer = std::make_unique<PeerProcess>(
        std::vector<std::string>{"https", "--cert", certificate_.cert, "--key", certificate_.key, "--log",
                                 dir_.file("https.jsonl"), "--script", dir_.file("script.json")});
    // An ASSERT cannot be used in a function that returns a value, so a failed start is recorded
    // here and the test goes on.
    EXPECT_NE(peer->port(), 0) << "the HTTPS peer did not start";
    // The peer's own certificate doubles as the trusted authority, which lets the client verify a
    // server that no system authority knows. The last value is the time limit in milliseconds.
    endpoint_ = HttpsEndpoint{"https://127.0.0.1:" + std::to_string(peer->port()), certificate_.cert, 5000};
    return peer;
  }

  std::vector<nlohmann::json> requests() const { return read_log(dir_.file("https.jsonl")); }

  // The blanks around the token send every test that uses this helper through the trimming as
  // well.
  static ZaloBatchPayload payload(std::vector<ZaloItem> items) {
    return ZaloBatchPayload{std::string("  ") + kToken + " ", std::move(items)};
  }

  // The peer is a local of the test body and so is destroyed before the fixture, which means this
  // directory outlives it.
  TempDir dir_;
  TestCertificate certificate_;
  HttpsEndpoint endpoint_;
};

// nlohmann::json turns a list of pairs that start with a string into an object, here one with the
// keys `status` and `body`.
nlohmann::json answer(int status, const std::string& body) { return {{"status", status}, {"body", body}}; }

TEST_F(ZaloBatch, ChecksBeforeAnyRequest) {
  const HttpsEndpoint nowhere{"https://127.0.0.1:9", "", 1000};
  // This payload has two faults, a blank token and no items. The text about the token is expected,
  // so the token is checked first.
  auto blank_token = send_zalo_batch(ZaloBatchPayload{"   ", {}}, nowhere);
  ASSERT_FALSE(blank_token.ok());
  EXPECT_EQ(blank_token.error(), "Vui lòng nhập Access Token của Zalo OA.");
  auto no_items = send_zalo_batch(ZaloBatchPayload{"t", {}}, nowhere);
  ASSERT_FALSE(no_items.ok());
  EXPECT_EQ(no_items.error(),
            "Danh sách người nhận Zalo OA trống (cần điền Zalo User ID ở danh sách giáo viên).");
}

TEST_F(ZaloBatch, RequestShapeAndOneFailureInTheMiddle) {
  auto service = start_service({answer(200, R"({"error":0,"message":"Success"})"),
                                answer(200, R"({"error":-216,"message":"Access token is invalid"})"),
                                answer(200, R"({"error":0})")});
  auto result = send_zalo_batch(payload({{"u1", "Lịch dạy \"tuần 5\""}, {"", "b"}, {"u3", "c"}}), endpoint_);
  // One failed item does not fail the batch: the result is ok as long as something was delivered,
  // and the failure shows only in the count and the message.
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->sent, 2u);
  EXPECT_EQ(result->failed, 1u);
  EXPECT_EQ(result->message,
            "Đã gửi thông báo Zalo OA thành công cho 2 người nhận (thất bại: 1). Lỗi gần nhất: "
            R"({"error":-216,"message":"Access token is invalid"})");

  const auto seen = requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0]["method"], "POST");
  EXPECT_EQ(seen[0]["path"], "/v3.0/oa/message/cs");
  std::map<std::string, std::string> headers;
  // Headers are logged as name and value pairs. The look-ups below are case-sensitive, and a
  // header that was not sent reads as an empty string and fails the comparison.
  for (const auto& pair : seen[0]["headers"]) headers[pair[0]] = pair[1];
  EXPECT_EQ(headers["access_token"], kToken);  // trimmed
  EXPECT_EQ(headers["Content-Type"], "application/json");
  // The body is compared byte for byte: keys in alphabetical order, no spaces, Vietnamese letters
  // as plain UTF-8 and the inner quotes escaped.
  EXPECT_EQ(base64_decode(seen[0]["body"]),
            R"({"message":{"text":"Lịch dạy \"tuần 5\""},"recipient":{"user_id":"u1"}})");
  // An empty user id is still sent.
  EXPECT_EQ(base64_decode(seen[1]["body"]), R"({"message":{"text":"b"},"recipient":{"user_id":""}})");
}

TEST_F(ZaloBatch, WhatCountsAsADelivery) {
  struct Case {
    nlohmann::json answer;
    bool delivered;
    std::string error;  // the latest error of a failure
  };
  // Long errors are cut at 300 characters, prefix included: "HTTP 503 Service Unavailable: " takes
  // 30, so 270 of the 400 letters remain before the dots.
  const std::string long_body(400, 'e');
  // With status 200 the refused body is the error as it stands, even when empty. With a status
  // outside 2xx the status line comes first, and the trimmed body follows a colon unless it is
  // blank.
  const std::vector<Case> cases = {
      {answer(200, R"({"error":0})"), true, ""},
      {answer(201, R"({"error":0,"data":{}})"), true, ""},
      {answer(299, R"({"error":0})"), true, ""},
      {answer(200, R"({"error":1})"), false, R"({"error":1})"},
      {answer(200, R"({"message":"ok"})"), false, R"({"message":"ok"})"},
      {answer(200, R"({"error":0.0})"), false, R"({"error":0.0})"},
      {answer(200, R"({"error":"0"})"), false, R"({"error":"0"})"},
      {answer(200, "not json"), false, "not json"},
      {answer(200, ""), false, ""},
      {answer(502, ""), false, "HTTP 502 Bad Gateway"},
      {answer(502, "  \n "), false, "HTTP 502 Bad Gateway"},
      {answer(404, " gone "), false, "HTTP 404 Not Found: gone"},
      {answer(503, long_body), false, "HTTP 503 Service Unavailable: " + std::string(270, 'e') + "..."},
      {answer(302, R"({"error":0})"), false, R"(HTTP 302 Found: {"error":0})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.dump());
    // A new peer is started for each row, with a script that holds just that row's answer.
    auto service = start_service({c.answer});
    auto result = send_zalo_batch(payload({{"u1", "x"}}), endpoint_);
    if (c.delivered) {
      ASSERT_TRUE(result.ok()) << result.error();
      EXPECT_EQ(result->message, "Đã gửi thông báo Zalo OA thành công cho 1 người nhận (thất bại: 0).");
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), "Gửi Zalo OA thất bại (1 mục). Lỗi: " + c.error);
    }
  }
}

TEST_F(ZaloBatch, SlowAnswerTimesOutAndTheNextItemIsSent) {
  auto service = start_service(
      {{{"status", 200}, {"body", R"({"error":0})"}, {"delay", 3}}, answer(200, R"({"error":0})")});
  // Set after `start_service`, which would put the limit back to 5000. The first answer's delay
  // outlasts 800 ms, while the second answer comes at once.
  endpoint_.timeout_ms = 800;
  auto result = send_zalo_batch(payload({{"u1", "a"}, {"u2", "b"}}), endpoint_);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->sent, 1u);
  EXPECT_EQ(result->failed, 1u);
  EXPECT_NE(result->message.find("Lỗi gần nhất: Timeout was reached"), std::string::npos) << result->message;
}

TEST_F(ZaloBatch, SilentServerFailsEveryItem) {
  SilentListener silent;
  HttpsEndpoint endpoint{"https://127.0.0.1:" + std::to_string(silent.port()), certificate_.cert, 500};
  auto result = send_zalo_batch(payload({{"u1", "a"}, {"u2", "b"}, {"u3", "c"}}), endpoint);
  ASSERT_FALSE(result.ok());
  // `rfind` with position 0 can match only at the very start, so this is a prefix test and ignores
  // whatever the transport adds after the text.
  EXPECT_EQ(result.error().rfind("Gửi Zalo OA thất bại (3 mục). Lỗi: Timeout was reached", 0), 0u)
      << result.error();
}

TEST_F(ZaloBatch, UntrustedCertificateIsRefused) {
  auto service = start_service({answer(200, R"({"error":0})")});
  endpoint_.trusted_ca_file.clear();  // the system's authorities do not know the test's certificate
  auto result = send_zalo_batch(payload({{"u1", "a"}}), endpoint_);
  ASSERT_FALSE(result.ok());
  // The TLS handshake fails before any HTTP is sent, so the token has not left the client either.
  EXPECT_TRUE(requests().empty());
}

TEST_F(ZaloBatch, TokenNeverReachesTheAnswer) {
  // A service that quotes the token it refused.
  auto service = start_service({answer(401, std::string("invalid access_token ") + kToken)});
  // The payload holds the token with blanks around it, while the service quotes the trimmed one.
  // The masking must therefore look for the trimmed form, or the quoted token would stay in the
  // error.
  auto result = send_zalo_batch(payload({{"u1", "a"}}), endpoint_);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(),
            "Gửi Zalo OA thất bại (1 mục). Lỗi: HTTP 401 Unauthorized: invalid access_token ***");
}

TEST_F(ZaloBatch, TokenThatCannotBeAHeaderIsNotSent) {
  auto service = start_service({answer(200, R"({"error":0})")});
  // Trimming does not reach a line break inside the token, and in a header it would begin a second
  // header line. The item is counted as failed and the error names the header without its value.
  auto result = send_zalo_batch(ZaloBatchPayload{"abc\r\nX-Injected: 1", {{"u1", "a"}}}, endpoint_);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(),
            "Gửi Zalo OA thất bại (1 mục). Lỗi: invalid HTTP header value for `access_token`");
  EXPECT_TRUE(requests().empty());
}

TEST_F(ZaloBatch, PlainHttpBaseIsRefused) {
  auto service = start_service({answer(200, R"({"error":0})")});
  // Swaps the five letters of "https" for "http" and leaves the host and port as they were.
  endpoint_.base_url.replace(0, 5, "http");
  auto result = send_zalo_batch(payload({{"u1", "a"}}), endpoint_);
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(requests().empty());
}

}  // namespace
}  // namespace kestrova::notify
