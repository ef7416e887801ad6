// The content-security policy: its exact text, and the hashes of the
// embedded scripts it names, recomputed here from the embedded bytes.
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <vector>

#include "kestrova/shell/asset_table.hpp"
#include "kestrova/shell/content_policy.hpp"
#include "kestrova/shell/minisign.hpp"

namespace kestrova::shell {
namespace {

constexpr std::string_view kPolicyAfterScripts =
    "; style-src 'self' 'unsafe-inline'"
    "; img-src 'self' data: blob: kestrova: http://kestrova.localhost https://kestrova.localhost"
    "; font-src 'self' data:"
    "; connect-src 'self' ipc: http://ipc.localhost https://ipc.localhost https: http://localhost:* "
    "ws://localhost:*"
    "; object-src 'none'; base-uri 'self'; frame-ancestors 'none'";

// The raw digest bytes are encoded, not their hex text, and the single quotes belong to the source
// expression.
std::string sha256_source(std::span<const unsigned char> bytes) {
  std::vector<uint8_t> digest(crypto_hash_sha256_BYTES);
  crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
  return "'sha256-" + base64_encode(digest) + "'";
}

TEST(ShellContentPolicy, ExactTextWithoutScriptHashes) {
  EXPECT_EQ(content_security_policy({}),
            "default-src 'self'; script-src 'self'" + std::string(kPolicyAfterScripts));
}

// The caller's order must survive, with one space before each hash.
TEST(ShellContentPolicy, ScriptHashesFollowSelfInOrder) {
  const std::string_view hashes[] = {"'sha256-AAAA'", "'sha256-BBBB'"};
  EXPECT_EQ(
      content_security_policy(hashes),
      "default-src 'self'; script-src 'self' 'sha256-AAAA' 'sha256-BBBB'" + std::string(kPolicyAfterScripts));
}

TEST(ShellContentPolicy, EmbeddedTableNamesTheHashOfEveryScript) {
  ASSERT_GE(sodium_init(), 0);
  const AssetTable& table = embedded_asset_table();
  std::vector<std::string> expected;
  for (const EmbeddedAsset& asset : table.assets) {
    // Only .js assets are hashed. The vectors are compared element by element, so script_hashes
    // must follow the order of the assets, with none missing or extra.
    if (!asset.path.ends_with(".js")) continue;
    auto bytes = asset_bytes(asset);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    expected.push_back(sha256_source({reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()}));
  }
  std::vector<std::string> embedded(table.script_hashes.begin(), table.script_hashes.end());
  EXPECT_EQ(embedded, expected);

  std::string header = "default-src 'self'; script-src 'self'";
  for (const std::string& hash : expected) header += " " + hash;
  header += kPolicyAfterScripts;
  EXPECT_EQ(content_security_policy(table.script_hashes), header);
}

// A known digest checks the helper itself, on which the embedded-table test relies. The 32 digest
// bytes become 44 Base64 characters, the last one "=".
TEST(ShellContentPolicy, HashSourceHasTheKnownDigestForm) {
  ASSERT_GE(sodium_init(), 0);
  // SHA-256 of "abc", Base64.
  constexpr std::string_view abc = "abc";
  EXPECT_EQ(sha256_source({reinterpret_cast<const unsigned char*>(abc.data()), abc.size()}),
            "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
}

}  // namespace
}  // namespace kestrova::shell
