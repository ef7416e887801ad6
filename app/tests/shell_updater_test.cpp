// The updater against a loopback server: a key pair made here with
// libsodium signs a release in minisign form; a good release verifies and
// installs, a tampered package, a tampered trusted comment, a wrong key or
// a signature that does not cover the offered version are refused with a
// text that names the signature.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "kestrova/shell/minisign.hpp"
#include "kestrova/shell/updater.hpp"

namespace kestrova::shell {
namespace {

// The span does not own the bytes, so the text behind the view must outlive it.
std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string base64_of(std::string_view text) { return base64_encode(bytes_of(text)); }

// A minisign key pair made for the test.
struct TestKey {
  // These random bytes label the key. They go into the public key and into every signature made
  // with it, and are not derived from the key, so a test can copy them to another key.
  std::array<uint8_t, 8> key_id{};
  std::array<uint8_t, crypto_sign_PUBLICKEYBYTES> public_key{};
  std::array<uint8_t, crypto_sign_SECRETKEYBYTES> secret_key{};

  // libsodium must be initialised before this runs; the fixture's SetUp sees to that.
  static TestKey make() {
    TestKey key;
    randombytes_buf(key.key_id.data(), key.key_id.size());
    crypto_sign_keypair(key.public_key.data(), key.secret_key.data());
    return key;
  }

  // The configuration's form: Base64 of the two-line public-key file.
  std::string public_key_config() const {
    // The inner payload is 2 + 8 + 32 = 42 bytes: algorithm mark, key id, public key. It is
    // encoded once as the second line of the file, and then the whole file is encoded again.
    std::string raw = "Ed";
    raw.append(reinterpret_cast<const char*>(key_id.data()), key_id.size());
    raw.append(reinterpret_cast<const char*>(public_key.data()), public_key.size());
    return base64_of("untrusted comment: minisign public key\n" + base64_of(raw) + "\n");
  }

  // Returns the detached Ed25519 signature alone. Its length is fixed at crypto_sign_BYTES, so no
  // length is asked back.
  std::string sign_raw(std::string_view message) const {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         secret_key.data());
    return signature;
  }

  // The manifest's form: Base64 of the four-line signature file.
  // `prehashed` selects "ED" (BLAKE2b-512 of the file) over "Ed".
  std::string signature_file(
      std::string_view data, bool prehashed = true,
      std::string_view trusted_comment = "timestamp:1767139200\tfile:kestrova\tversion:1.2.0") const {
    std::string message(data);
    if (prehashed) {
      // The message turns into a 64-byte digest buffer. The hash reads from `data`, not from
      // `message`, so overwriting the copy loses nothing.
      message.assign(crypto_generichash_BYTES_MAX, '\0');
      crypto_generichash(reinterpret_cast<unsigned char*>(message.data()), message.size(),
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
    }
    std::string signature = sign_raw(message);
    std::string line = prehashed ? "ED" : "Ed";
    // This payload is 2 + 8 + 64 = 74 bytes, and the key id in it lets a verifier notice a foreign
    // key before checking the signature.
    line.append(reinterpret_cast<const char*>(key_id.data()), key_id.size());
    line += signature;
    // The second signature covers the first one followed by the trusted comment. That ties the
    // comment to this package: neither can be exchanged without the secret key.
    std::string global = sign_raw(signature + std::string(trusted_comment));
    return base64_of("untrusted comment: signature from minisign secret key\n" + base64_of(line) +
                     "\ntrusted comment: " + std::string(trusted_comment) + "\n" + base64_of(global) + "\n");
  }
};

// A one-thread HTTP/1.1 server on 127.0.0.1 serving fixed bodies by path.
class LoopbackServer {
 public:
  LoopbackServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays zero, so the system picks a free one and getsockname reads it back. Tests
    // running side by side therefore do not compete for a fixed port.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // The thread starts last, when the socket is already listening and the port is known.
    thread_ = std::thread([this] { serve(); });
  }

  ~LoopbackServer() {
    // The flag is set before the socket is shut down, which on Linux wakes a blocked accept. The
    // thread must be joined before the maps and the mutex it uses are destroyed.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }

  void put(const std::string& path, std::string body) {
    // Tests publish while the server thread is running, so the maps are touched under the lock. A
    // second put for the same path replaces the body.
    std::lock_guard lock(mutex_);
    bodies_[path] = std::move(body);
  }

  // Answers `path` with "302 Found" pointing at `location`.
  void redirect(const std::string& path, std::string location) {
    std::lock_guard lock(mutex_);
    redirects_[path] = std::move(location);
  }

  // Every path requested so far, in order.
  std::vector<std::string> requested() {
    // A copy is returned, so the caller can walk it after the lock is gone.
    std::lock_guard lock(mutex_);
    return requested_;
  }

  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

 private:
  // Connections are handled one after another, and a failing accept ends the thread.
  void serve() {
    while (!stopping_) {
      int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      answer(client);
      ::close(client);
    }
  }

  void answer(int client) {
    std::string request;
    char buffer[4096];
    // A request may arrive in several pieces, so reading goes on until the blank line that closes
    // the headers. A client that hangs up earlier gets no answer.
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      request.append(buffer, static_cast<size_t>(got));
    }
    // From "GET /kestrova/latest.json HTTP/1.1" the second word is the path. The method is read
    // merely to get past it.
    std::istringstream line(request.substr(0, request.find("\r\n")));
    std::string method, path;
    line >> method >> path;
    std::string body;
    bool found = false;
    std::string location;
    {
      // The lock covers the lookups and the copies, not the sending, so a slow client does not
      // block put(). The path is recorded before the lookup, so requests that end in 404 are
      // listed too.
      std::lock_guard lock(mutex_);
      requested_.push_back(path);
      auto entry = bodies_.find(path);
      if (entry != bodies_.end()) body = entry->second, found = true;
      if (auto moved = redirects_.find(path); moved != redirects_.end()) location = moved->second;
    }
    std::string response = found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
    // A redirect takes precedence over a body stored under the same path.
    if (!location.empty()) response = "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\n";
    // The exact length is announced, which gives the client's progress callback a total to report.
    response += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
  }

  int listener_ = -1;
  uint16_t port_ = 0;
  // Written by the test's thread and read by the server's, hence atomic.
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, std::string> bodies_;
  std::map<std::string, std::string> redirects_;
  std::vector<std::string> requested_;
  std::thread thread_;
};

// GoogleTest builds a new fixture for each test, so every test has its own server, key pair and
// request list.
class ShellUpdater : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    key_ = TestKey::make();
    // The script text takes 30 bytes and the filler 4096, so the package is 4126 bytes long.
    package_ = "#!/bin/sh\necho kestrova 1.2.0\n" + std::string(4096, 'x');
  }

  std::string manifest(std::string_view version, std::string_view signature) const {
    // In the raw literals "\n" stays a backslash and an n, which the JSON reader turns into a line
    // break. The signature is pasted in without escaping, which works for Base64 text. The URL is
    // the same whatever version is offered, so a manifest can present the old package under a new
    // number.
    return R"({"version":")" + std::string(version) +
           R"(","notes":"- Sửa lỗi\n- Nhanh hơn","pub_date":"2026-12-31",)" + R"("url":")" +
           server_.url("/kestrova-1.2.0") + R"(","signature":")" + std::string(signature) + R"("})";
  }

  // The test server speaks plain HTTP, which the updater refuses unless this flag is set.
  FetchOptions loopback() const {
    FetchOptions options;
    options.timeout_ms = 10000;
    options.allow_plain_loopback = true;
    return options;
  }

  // Publishes the package and a manifest with `signature`, then checks and
  // downloads as the shell does.
  Result<std::string> publish_and_download(const std::string& served_package, const std::string& signature,
                                           const std::string& public_key,
                                           std::string_view version = "1.2.0") {
    // The served package and the signature are separate arguments, so a caller can publish a pair
    // that does not match.
    server_.put("/kestrova/latest.json", manifest(version, signature));
    server_.put("/kestrova-1.2.0", served_package);
    auto release = check_for_update(server_.url("/kestrova/latest.json"), "1.0.0", loopback());
    // The outer result tells of a failed check, the inner optional of a release that is not newer.
    // Both are ruled out before the double dereference below.
    if (!release) return std::move(release).take_error();
    if (!*release) return fail("no release found");
    return download_verified_update(**release, public_key, loopback());
  }

  LoopbackServer server_;
  TestKey key_;
  std::string package_;
};

TEST_F(ShellUpdater, AGoodlySignedReleaseVerifies) {
  // Both signature forms must pass: over the BLAKE2b digest and over the file itself.
  for (bool prehashed : {true, false}) {
    auto bytes =
        publish_and_download(package_, key_.signature_file(package_, prehashed), key_.public_key_config());
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(*bytes, package_);
  }
}

TEST_F(ShellUpdater, ATamperedPackageIsRefused) {
  std::string tampered = package_;
  // Offset 20 is the "o" of "kestrova" in the script's second line; flipping its lowest bit makes
  // it "n". The length stays the same, so the size cannot give the change away.
  tampered[20] ^= 1;
  for (bool prehashed : {true, false}) {
    auto bytes =
        publish_and_download(tampered, key_.signature_file(package_, prehashed), key_.public_key_config());
    ASSERT_FALSE(bytes.ok());
    EXPECT_NE(bytes.error().find("signature"), std::string::npos) << bytes.error();
  }
}

TEST_F(ShellUpdater, ASignatureByAnotherKeyIsRefused) {
  TestKey other = TestKey::make();
  // Signed by another key altogether.
  auto bytes = publish_and_download(package_, other.signature_file(package_), key_.public_key_config());
  ASSERT_FALSE(bytes.ok());
  EXPECT_NE(bytes.error().find("signature"), std::string::npos) << bytes.error();
  // Another key that claims the configured key's id.
  other.key_id = key_.key_id;
  // With equal key ids, the signature check itself has to tell the two keys apart. The exact error
  // text shows that the refusal came from there and not from comparing ids.
  bytes = publish_and_download(package_, other.signature_file(package_), key_.public_key_config());
  ASSERT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.error(), "signature verification failed: the file does not match its signature");
}

TEST_F(ShellUpdater, AnAlteredTrustedCommentIsRefused) {
  std::string file = *base64_decode(key_.signature_file(package_));
  size_t at = file.find("file:kestrova");
  // Both strings are 13 characters long, so the file keeps its layout. The signature over the
  // package is still good, and what fails is the global signature, which covers the comment.
  file.replace(at, 13, "file:evilware");
  auto bytes = publish_and_download(package_, base64_of(file), key_.public_key_config());
  ASSERT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.error(), "signature verification failed: the trusted comment was altered");
}

// The version is part of what is signed: a package validly signed for one
// version is refused when the manifest offers it as another.
TEST_F(ShellUpdater, TheSignatureMustCoverTheOfferedVersion) {
  struct Case {
    std::string_view manifest_version;
    std::string_view trusted_comment;
    bool accepted;
  };
  // The version must stand as a whole word, with a tab, a space or the end of the text around it.
  // The comparison is textual: "version:1.2" does not cover 1.2.0, although compare_versions
  // treats the two as equal.
  const Case cases[] = {
      {"1.2.0", "timestamp:1767139200\tfile:kestrova\tversion:1.2.0", true},
      {"1.2.0", "version:1.2.0", true},
      {"1.2.0", "timestamp:1767139200 file:kestrova version:1.2.0", true},
      // An older release offered again under a newer number.
      {"1.3.0", "timestamp:1767139200\tfile:kestrova\tversion:1.2.0", false},
      {"1.2.0", "timestamp:1767139200\tfile:kestrova", false},
      {"1.2.0", "timestamp:1767139200\tfile:kestrova-1.2.0", false},
      {"1.2.0", "version:1.2.0.1", false},
      {"1.2.0", "version:1.2", false},
      {"1.2.0", "xversion:1.2.0", false},
      {"1.2.0", "version: 1.2.0", false},
  };
  for (const Case& c : cases) {
    // Each comment is signed along with the package, so both signatures hold in every row and the
    // version alone decides.
    auto bytes = publish_and_download(package_, key_.signature_file(package_, true, c.trusted_comment),
                                      key_.public_key_config(), c.manifest_version);
    EXPECT_EQ(bytes.ok(), c.accepted) << c.manifest_version << " / " << c.trusted_comment;
    if (!bytes.ok()) {
      EXPECT_NE(bytes.error().find("signature"), std::string::npos) << bytes.error();
    }
  }
}

TEST_F(ShellUpdater, WithoutAUsablePublicKeyNothingVerifies) {
  // The last key is valid Base64 of a two-line file, but its key line AAAA decodes to 3 bytes
  // where 42 are needed.
  for (std::string key :
       {std::string(), std::string("not base64!"), base64_of("untrusted comment: x\nAAAA\n")}) {
    auto bytes = publish_and_download(package_, key_.signature_file(package_), key);
    ASSERT_FALSE(bytes.ok());
    EXPECT_NE(bytes.error().find("signature"), std::string::npos) << bytes.error();
  }
}

TEST_F(ShellUpdater, OnlyANewerVersionIsAnUpdate) {
  // A placeholder signature is enough, because the check for an update does not verify it; that
  // happens on download.
  server_.put("/kestrova/latest.json", manifest("1.0.0", "sig"));
  auto same = check_for_update(server_.url("/kestrova/latest.json"), "1.0.0", loopback());
  ASSERT_TRUE(same.ok()) << same.error();
  EXPECT_FALSE(same->has_value());

  // Compared as text, "1.0.10" would sort before "1.0.9" and the update would be missed.
  server_.put("/kestrova/latest.json", manifest("1.0.10", "sig"));
  auto newer = check_for_update(server_.url("/kestrova/latest.json"), "1.0.9", loopback());
  ASSERT_TRUE(newer.ok()) << newer.error();
  ASSERT_TRUE(newer->has_value());
  EXPECT_EQ((*newer)->version, "1.0.10");
  EXPECT_EQ((*newer)->notes, "- Sửa lỗi\n- Nhanh hơn");
}

TEST_F(ShellUpdater, PlainHttpIsRefusedUnlessTheCallerAllowsLoopback) {
  // Version 9.0.0 would count as an update, so the refusal cannot come from the version.
  server_.put("/kestrova/latest.json", manifest("9.0.0", "sig"));
  FetchOptions options;
  options.timeout_ms = 5000;
  auto release = check_for_update(server_.url("/kestrova/latest.json"), "1.0.0", options);
  ASSERT_FALSE(release.ok());
  EXPECT_EQ(release.error(), "chỉ chấp nhận tải qua https: " + server_.url("/kestrova/latest.json"));
  // The permission reaches no further than loopback: another host over plain http still fails, and
  // with the scheme error, not with a failed name lookup.
  options.allow_plain_loopback = true;
  auto remote = http_get("http://example.invalid/kestrova/latest.json", options);
  ASSERT_FALSE(remote.ok());
  EXPECT_EQ(remote.error(), "chỉ chấp nhận tải qua https: http://example.invalid/kestrova/latest.json");
}

// A redirect is never followed, neither for the manifest nor for the
// package: the answer fails and the address it names is not asked.
TEST_F(ShellUpdater, ARedirectIsNotFollowed) {
  // The target holds a manifest that would be accepted, so following the redirect would make the
  // check succeed and the test fail.
  server_.put("/elsewhere/latest.json", manifest("1.2.0", key_.signature_file(package_)));
  server_.redirect("/kestrova/latest.json", server_.url("/elsewhere/latest.json"));
  auto release = check_for_update(server_.url("/kestrova/latest.json"), "1.0.0", loopback());
  ASSERT_FALSE(release.ok());
  EXPECT_EQ(release.error(), "máy chủ chuyển hướng (HTTP 302); trình cập nhật không theo chuyển hướng: " +
                                 server_.url("/kestrova/latest.json"));

  // Now the manifest is served directly and the package moves, which puts the download step to the
  // same test. The mirror holds the right bytes, so the signature could not be the reason for a
  // failure.
  server_.put("/direct/latest.json", manifest("1.2.0", key_.signature_file(package_)));
  server_.put("/mirror/kestrova-1.2.0", package_);
  server_.redirect("/kestrova-1.2.0", server_.url("/mirror/kestrova-1.2.0"));
  auto found = check_for_update(server_.url("/direct/latest.json"), "1.0.0", loopback());
  ASSERT_TRUE(found.ok() && *found) << (found.ok() ? "no release" : found.error());
  auto bytes = download_verified_update(**found, key_.public_key_config(), loopback());
  ASSERT_FALSE(bytes.ok());
  EXPECT_NE(bytes.error().find("không theo chuyển hướng"), std::string::npos) << bytes.error();

  // The error texts alone would not show whether the target was contacted; the server's own list
  // does.
  for (const std::string& path : server_.requested()) EXPECT_FALSE(path.starts_with("/elsewhere/")) << path;
  for (const std::string& path : server_.requested()) EXPECT_FALSE(path.starts_with("/mirror/")) << path;
}

TEST_F(ShellUpdater, DownloadReportsItsProgress) {
  server_.put("/kestrova-1.2.0", package_);
  size_t announced = 0;
  size_t received = 0;
  FetchOptions options = loopback();
  // on_started receives the total length, while on_chunk receives the size of each piece, which is
  // why one is assigned and the other summed. Both must end at 4126.
  options.on_started = [&](size_t length) { announced = length; };
  options.on_chunk = [&](size_t length) { received += length; };
  auto bytes = http_get(server_.url("/kestrova-1.2.0"), options);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_EQ(announced, package_.size());
  EXPECT_EQ(received, package_.size());
}

TEST_F(ShellUpdater, AMissingReleaseFileFails) {
  auto bytes = http_get(server_.url("/nothing-here"), loopback());
  ASSERT_FALSE(bytes.ok());
  EXPECT_NE(bytes.error().find("404"), std::string::npos) << bytes.error();
}

TEST(ShellUpdateManifest, RequiresVersionUrlAndSignature) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  // Each row lacks or spoils one thing, so the message is bound to one field. An empty signature
  // counts as a missing one.
  const Case cases[] = {
      {"[]", "release manifest is not a JSON object"},
      {R"({"url":"https://x/k","signature":"s"})", "release manifest without `version`"},
      {R"({"version":"1.x","url":"https://x/k","signature":"s"})", "invalid version number: 1.x"},
      {R"({"version":"1.1.0","signature":"s"})", "release manifest without `url`"},
      {R"({"version":"1.1.0","url":"https://x/k"})", "release manifest without `signature`"},
      {R"({"version":"1.1.0","url":"https://x/k","signature":""})", "release manifest without `signature`"},
  };
  for (const Case& c : cases) {
    auto manifest = parse_update_manifest(c.text);
    ASSERT_FALSE(manifest.ok()) << c.text;
    EXPECT_EQ(manifest.error(), c.error);
  }
}

TEST(ShellUpdateManifest, VersionsCompareByNumber) {
  struct Case {
    std::string_view left;
    std::string_view right;
    int order;
  };
  // Missing parts count as zero, so 1.2 equals 1.2.0, and a leading "v" is skipped. Suffixes after
  // "-" or "+" do not count: 1.1.0-beta equals 1.1.0 and would not be replaced by it as an update.
  const Case cases[] = {
      {"1.0.0", "1.0.0", 0},        {"1.0.10", "1.0.9", 1}, {"1.2", "1.2.0", 0},
      {"v2.0.0", "1.9.9", 1},       {"1.0.0", "1.0.1", -1}, {"1.1.0-beta", "1.1.0", 0},
      {"1.1.0+build7", "1.0.9", 1},
  };
  for (const Case& c : cases) {
    auto order = compare_versions(c.left, c.right);
    ASSERT_TRUE(order.ok()) << c.left << " " << c.right;
    EXPECT_EQ(*order, c.order) << c.left << " vs " << c.right;
  }
  // An empty part or an empty text is an error and is not read as zero.
  EXPECT_FALSE(compare_versions("1..0", "1.0").ok());
  EXPECT_FALSE(compare_versions("", "1.0").ok());
}

TEST(ShellReplaceFile, ReplacesContentAndKeepsPermissions) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kestrova-replace-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::path target = folder / "kestrova";
  // The temporary stream closes at the end of this statement, so the content is on file before the
  // mode is set and the file replaced.
  std::ofstream(target) << "old program";
  ::chmod(target.c_str(), 0750);

  ASSERT_TRUE(replace_file_atomically(target.string(), "new program").ok());
  std::ifstream in(target);
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "new program");
  struct stat info {};
  ::stat(target.c_str(), &info);
  // The mask drops the file-type bits that st_mode also carries. Mode 0750 is unlikely as a
  // default for a new file, so a replacement that did not copy the mode would be noticed.
  EXPECT_EQ(info.st_mode & 07777, 0750u);
  // No temporary file is left beside it.
  size_t entries =
      std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
  EXPECT_EQ(entries, 1u);
  std::filesystem::remove_all(folder);
}

TEST(ShellReplaceFile, AFolderThatCannotBeWrittenLeavesNothingBehind) {
  Status replaced = replace_file_atomically("/nonexistent-folder/kestrova", "new");
  ASSERT_FALSE(replaced.ok());
  // rfind with position 0 tests for a prefix; whatever follows it in the message is left open.
  EXPECT_EQ(replaced.error().rfind("không tạo được tệp tạm cho bản cập nhật", 0), 0u) << replaced.error();
}

}  // namespace
}  // namespace kestrova::shell
