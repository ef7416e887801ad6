// The website publishing against an HTTPS fake of the deploy API on
// loopback, and its archive read back by an independent ZIP reader
// (Python's zipfile).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "kestrova/notify/site_deploy.hpp"
#include "notify_peer_util.hpp"

namespace kestrova::notify {
namespace {

using namespace kestrova::notify::testing;

// Publishes pages through deploy_site to a scripted HTTPS peer, then checks both the result handed
// to the caller and the request the peer logged. The SiteDeploy fixture makes a certificate, and
// start_api writes the script, starts the peer and points endpoint_ at its port, so it has to come
// before deploy_site. Logged bodies are base64 text, which base64_decode turns back into the
// archive for read_zip to list. The SiteZip tests examine build_site_zip without any network, and
// SiteDeployChecks covers input that is refused up front. kToken is shared so that tests can
// search messages for it.
constexpr const char* kToken = "nfp_Test7TokenQ2";

// Collects 6 bits per character and emits a byte once 8 are held. For "TWE=", T and W give 12
// bits, so 'M' goes out and 4 remain; E makes 10, so 'a' goes out and the last 2 are dropped.
// Padding and line breaks are not in the alphabet and are skipped. The buffer may overflow without
// harm, as only its lowest bits are still needed.
std::string base64_decode(const std::string& text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    size_t value = kAlphabet.find(c);
    if (value == std::string::npos) continue;
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

// What Python's zipfile sees in the archive: one JSON object per entry.
nlohmann::json read_zip(const TempDir& dir, const std::string& archive) {
  write_file(dir.file("site.zip"), archive);
  write_file(dir.file("read_zip.py"),
             "import json, sys, zipfile\n"
             "z = zipfile.ZipFile(sys.argv[1])\n"
             "assert z.testzip() is None\n"
             "out = [{'name': i.filename, 'method': i.compress_type, 'extra': i.extra.hex(),\n"
             "        'mode': i.external_attr >> 16, 'comment': z.comment.decode(),\n"
             "        'data': z.read(i).decode('utf-8')} for i in z.infolist()]\n"
             "open(sys.argv[2], 'w').write(json.dumps(out))\n");
  // testzip reads the entry and checks its CRC; a bad one trips the script's assert, so Python
  // exits with a nonzero status and this expectation fails.
  EXPECT_EQ(run_program({peer_python(), dir.file("read_zip.py"), dir.file("site.zip"), dir.file("zip.json")}),
            0);
  return nlohmann::json::parse(read_file(dir.file("zip.json")));
}

class SiteDeploy : public ::testing::Test {
 protected:
  // The one certificate serves both ends: the peer presents it, and endpoint_ names the same file
  // for the client's side.
  void SetUp() override { certificate_ = make_certificate(dir_); }

  // The caller owns the returned process object and holds it in a local for as long as requests
  // are made.
  std::unique_ptr<PeerProcess> start_api(const nlohmann::json& script) {
    write_file(dir_.file("script.json"), script.dump());
    auto peer = std::make_unique<PeerProcess>(
        std::vector<std::string>{"https", "--cert", certificate_.cert, "--key", certificate_.key, "--log",
                                 dir_.file("https.jsonl"), "--script", dir_.file("script.json")});
    EXPECT_NE(peer->port(), 0) << "the HTTPS peer did not start";
    // Replaces the whole endpoint, including the 5000 ms limit. A test that wants a shorter
    // timeout must set it after calling start_api.
    endpoint_ = HttpsEndpoint{"https://127.0.0.1:" + std::to_string(peer->port()), certificate_.cert, 5000};
    return peer;
  }

  std::vector<nlohmann::json> requests() const { return read_log(dir_.file("https.jsonl")); }

  TempDir dir_;
  TestCertificate certificate_;
  HttpsEndpoint endpoint_;
};

nlohmann::json answer(int status, const std::string& body) { return {{"status", status}, {"body", body}}; }

TEST(SiteZip, OneDeflatedEntryWithThePageAsSent) {
  TempDir dir;
  // The line breaks at both ends would reveal any trimming, the accented title any change of
  // encoding, and the 5000 repeated letters make sure that compression has something to gain.
  const std::string page = "\n<!doctype html><title>Thời khoá biểu</title>" + std::string(5000, 'x') + "\n";
  auto archive = build_site_zip(page);
  ASSERT_TRUE(archive.ok()) << archive.error();
  const nlohmann::json entries = read_zip(dir, *archive);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["name"], "index.html");
  EXPECT_EQ(entries[0]["method"], 8);
  EXPECT_EQ(entries[0]["data"], page);
  // Octal for a regular file with mode rw-r--r--, the upper 16 bits of the entry's external
  // attributes.
  EXPECT_EQ(entries[0]["mode"], 0100644);
  EXPECT_EQ(entries[0]["comment"], "");
  // No ZIP64 extra field (header id 0x0001).
  const std::string extra = entries[0]["extra"];
  // Header ids are stored low byte first, so 0x0001 appears as "0100" in the hex text. rfind with
  // position 0 tests only the start, that is the first extra field.
  EXPECT_EQ(extra.rfind("0100", 0), std::string::npos) << extra;
  EXPECT_LT(archive->size(), page.size());
}

// The entry's time is universal time, whatever the machine's zone: read
// from the local header (time at byte 10, date at byte 12) with the clock
// set seven hours ahead of UTC.
TEST(SiteZip, TheEntryTimeIsUniversalTime) {
  const char* old_zone = std::getenv("TZ");
  const std::string kept = old_zone ? old_zone : "";
  // POSIX zone strings count westwards, so "ICT-7" means seven hours ahead of UTC.
  setenv("TZ", "ICT-7", 1);
  tzset();
  const std::time_t before = std::time(nullptr);
  auto archive = build_site_zip("<p>x</p>");
  const std::time_t after = std::time(nullptr);
  // The zone is restored before the first ASSERT, so a failure that ends the test early cannot
  // leave it changed. The old value was copied into a string because setenv may invalidate the
  // pointer from getenv.
  if (old_zone)
    setenv("TZ", kept.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  ASSERT_TRUE(archive.ok()) << archive.error();
  ASSERT_GE(archive->size(), 14u);
  // ZIP numbers are little-endian; the size check above covers the highest byte read, at offset
  // 13.
  auto u16 = [&](size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>((*archive)[at])) |
           static_cast<unsigned>(static_cast<unsigned char>((*archive)[at + 1])) << 8;
  };
  const unsigned time = u16(10), date = u16(12);
  std::tm stored{};
  // The packed date counts years from 1980 and tm_year from 1900, hence the 80. A date of 23140
  // gives tm_year 45 + 80 = 125, tm_mon 3 - 1 = 2 and tm_mday 4.
  stored.tm_year = static_cast<int>(date >> 9) + 80;
  stored.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
  stored.tm_mday = static_cast<int>(date & 31);
  stored.tm_hour = static_cast<int>(time >> 11);
  stored.tm_min = static_cast<int>((time >> 5) & 63);
  stored.tm_sec = static_cast<int>((time & 31) * 2);
  const std::time_t as_utc = timegm(&stored);
  // Seconds are stored in steps of two, so the entry may read slightly early, and the 2 allows for
  // that. A local time would land 25200 seconds late and fail the upper bound.
  EXPECT_GE(as_utc, before - 2);
  EXPECT_LE(as_utc, after);
}

TEST(SiteDeployChecks, RefusedBeforeAnythingIsPackedOrSent) {
  struct Case {
    NetlifyDeployPayload payload;
    std::string error;
  };
  const std::string missing = "Vui lòng nhập Netlify Personal Access Token và Site ID.";
  const std::string empty_page = "Nội dung HTML xuất bản đang trống, không thể triển khai lên Netlify.";
  const std::string bad_id =
      "Netlify Site ID không hợp lệ (chỉ chấp nhận chữ cái, chữ số, '.', '_', '-' và không chứa '..').";
  // The payload holds token, site id and page. Some cases break two rules to fix the order of the
  // checks: a blank token wins over the bad id "a b", and a blank page wins over it too, so the id
  // is judged last.
  const std::vector<Case> cases = {
      {{"   ", "a b", ""}, missing},    {{"t", "  ", "<p>"}, missing},  {{"t", "a b", " \n "}, empty_page},
      {{"t", "..", "<p>"}, bad_id},     {{"t", "a..b", "<p>"}, bad_id}, {{"t", "site..", "<p>"}, bad_id},
      {{"t", "a b", "<p>"}, bad_id},    {{"t", "a/b", "<p>"}, bad_id},  {{"t", "a:b", "<p>"}, bad_id},
      {{"t", "trường", "<p>"}, bad_id}, {{"t", ".", "<p>"}, bad_id},
  };
  // Nothing is meant to connect here. A connection attempt would produce a different message, so
  // the exact match on the error shows that the refusal came first.
  const HttpsEndpoint nowhere{"https://127.0.0.1:9", "", 1000};
  for (const Case& c : cases) {
    auto result = deploy_site(c.payload, nowhere);
    ASSERT_FALSE(result.ok()) << c.payload.site_id;
    EXPECT_EQ(result.error(), c.error) << c.payload.site_id;
  }
}

TEST_F(SiteDeploy, RequestShapeAndTheSiteAddress) {
  auto api = start_api({answer(200, R"({"id":"d1","ssl_url":"https://tkb.example.test","url":"http://x"})")});
  const std::string page = "\r\n<html><body>TKB tuần 5</body></html>\r\n";
  // Token and site id carry spaces that must be gone from the header and the path, while the page
  // has to arrive byte for byte.
  auto result = deploy_site({std::string(" ") + kToken + " ", " tkb-truong_a.v2 ", page}, endpoint_);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->sent, 1u);
  EXPECT_EQ(result->failed, 0u);
  // Both addresses are in the answer, and ssl_url is preferred to url.
  EXPECT_EQ(result->message, "Đã xuất bản Website TKB lên Netlify: https://tkb.example.test");

  const auto seen = requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["method"], "POST");
  EXPECT_EQ(seen[0]["path"], "/api/v1/sites/tkb-truong_a.v2/deploys");
  std::map<std::string, std::string> headers;
  for (const auto& pair : seen[0]["headers"]) headers[pair[0]] = pair[1];
  EXPECT_EQ(headers["Authorization"], std::string("Bearer ") + kToken);
  EXPECT_EQ(headers["Content-Type"], "application/zip");
  const nlohmann::json entries = read_zip(dir_, base64_decode(seen[0]["body"]));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["name"], "index.html");
  EXPECT_EQ(entries[0]["method"], 8);
  EXPECT_EQ(entries[0]["data"], page);  // line breaks at both ends kept
}

TEST_F(SiteDeploy, WhichAddressTheAnswerNames) {
  struct Case {
    std::string body;
    std::string message;
  };
  const std::string prefix = "Đã xuất bản Website TKB lên Netlify: ";
  // The order is ssl_url, deploy_ssl_url, url. A null or a number is passed over, but an empty
  // string counts as found and ends the message after the prefix. Without a usable address or
  // valid JSON, the deploy still succeeds with a general text.
  const std::vector<Case> cases = {
      {R"({"ssl_url":null,"url":"http://tkb.test"})", prefix + "http://tkb.test"},
      {R"({"ssl_url":"","deploy_ssl_url":"https://d.test"})", prefix},
      {R"({"ssl_url":5,"deploy_ssl_url":"https://d.test","url":"u"})", prefix + "https://d.test"},
      {R"({"id":"x"})", prefix + "Đã tải lên thành công"},
      {"not json", prefix + "Đã tải lên thành công"},
      {"", prefix + "Đã tải lên thành công"},
  };
  for (const Case& c : cases) {
    auto api = start_api({answer(200, c.body)});
    auto result = deploy_site({kToken, "site", "<p>"}, endpoint_);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result->message, c.message) << c.body;
  }
}

TEST_F(SiteDeploy, RefusalQuotesTheShortenedBodyWithoutTheToken) {
  const std::string body = std::string("  token ") + kToken + " refused " + std::string(400, 'z') + "  ";
  auto api = start_api({answer(401, body)});
  auto result = deploy_site({kToken, "site", "<p>"}, endpoint_);
  ASSERT_FALSE(result.ok());
  // The body is trimmed and the token masked before the cut: the masked text is 18 + 400
  // characters, of which the first 300 stay, so 282 of the z remain before the dots.
  const std::string quoted = "token *** refused " + std::string(400, 'z');
  EXPECT_EQ(result.error(), "Netlify trả về lỗi 401 Unauthorized: " + quoted.substr(0, 300) + "...");
  EXPECT_EQ(result.error().find(kToken), std::string::npos);
}

TEST_F(SiteDeploy, EmptyRefusalEndsInAColon) {
  auto api = start_api({answer(422, "")});
  auto result = deploy_site({kToken, "site", "<p>"}, endpoint_);
  ASSERT_FALSE(result.ok());
  // The status text still appears with no body to quote, and the space after the colon is kept.
  EXPECT_EQ(result.error(), "Netlify trả về lỗi 422 Unprocessable Entity: ");
}

TEST_F(SiteDeploy, NoAnswerWithinTheLimit) {
  auto api = start_api({{{"status", 200}, {"body", "{}"}, {"delay", 3}}});
  endpoint_.timeout_ms = 800;
  auto result = deploy_site({kToken, "site", "<p>"}, endpoint_);
  ASSERT_FALSE(result.ok());
  // Only the start is compared; "Timeout was reached" is libcurl's own wording, and details may
  // follow it.
  EXPECT_EQ(result.error().rfind("Lỗi kết nối Netlify: Timeout was reached", 0), 0u) << result.error();
}

// The 200 status arrives in time but the body stalls past the limit. That counts as published,
// because the API has accepted the upload; only the address is lost, so the general text stands in
// for it.
TEST_F(SiteDeploy, LimitRunningOutInTheBodyOfAnAcceptedAnswer) {
  auto api = start_api({{{"status", 200}, {"body", R"({"ssl_url":"https://late.test"})"}, {"stall", 3}}});
  endpoint_.timeout_ms = 800;
  auto result = deploy_site({kToken, "site", "<p>"}, endpoint_);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->message, "Đã xuất bản Website TKB lên Netlify: Đã tải lên thành công");
}

TEST_F(SiteDeploy, RedirectIsNotFollowed) {
  auto api = start_api({answer(307, "")});
  auto result = deploy_site({kToken, "site", "<p>"}, endpoint_);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Netlify trả về lỗi 307 Temporary Redirect: ");
  // One logged request shows that the upload was not sent a second time; the 307 is reported like
  // any other refusal.
  EXPECT_EQ(requests().size(), 1u);
}

TEST_F(SiteDeploy, UnreachableApi) {
  SilentListener silent;
  HttpsEndpoint endpoint{"https://127.0.0.1:" + std::to_string(silent.port()), certificate_.cert, 500};
  auto result = deploy_site({kToken, "site", "<p>"}, endpoint);
  ASSERT_FALSE(result.ok());
  // The rest of the message depends on how the connection failed, so only the prefix is fixed,
  // together with the rule that the token never appears.
  EXPECT_EQ(result.error().rfind("Lỗi kết nối Netlify: ", 0), 0u) << result.error();
  EXPECT_EQ(result.error().find(kToken), std::string::npos);
}

}  // namespace
}  // namespace kestrova::notify
