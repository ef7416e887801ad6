// minisign.cpp - minisign-format Ed25519 signature checks with libsodium.
#include "kestrova/shell/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kestrova::shell {

namespace {

// Reads public keys and signatures in the minisign text format and checks them with libsodium.
// Both entry points turn their input into text with file_text, split it into lines and decode the
// binary lines with base64_decode. verify_minisign_signature takes the key that
// parse_minisign_public_key built, checks the signature of the data and then the signature of the
// trusted comment, and returns that comment only when both hold.
constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

bool sodium_ready() {
  // sodium_init returns 1 when the library was already initialised, so only a negative result is a
  // failure. The static keeps the first outcome for the life of the process.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The views point into the caller's text, which must outlive the list. Inner empty lines count and
// trailing ones are dropped: "a\r\n\nb\n\n" gives "a", "" and "b".
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The configuration and the manifest carry the files Base64-encoded; a file
// pasted as text is accepted as well.
Result<std::string> file_text(std::string_view text_or_base64) {
  // Only the opening words tell the two forms apart; whatever starts differently has to decode as
  // Base64.
  if (text_or_base64.starts_with(kUntrustedPrefix)) return std::string(text_or_base64);
  return base64_decode(text_or_base64);
}

}  // namespace

std::string base64_encode(std::span<const uint8_t> bytes) {
  // The length includes a terminating NUL: 3 bytes ask for 5 characters, and the string is cut
  // back to 4 below.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

Result<std::string> base64_decode(std::string_view text) {
  if (!sodium_ready()) return fail("libsodium could not be initialised");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  // An upper bound, as the division drops an incomplete last group and the extra 3 makes up for
  // it. Four characters reserve 6 bytes, and the resize below cuts them to the decoded length.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  size_t length = 0;
  const char* end = nullptr;
  // Because `end` is passed, libsodium reports success even when it stops at a foreign character.
  // The comparison with the end of the text is what refuses "YWJj!".
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return fail("invalid Base64 text");
  }
  out.resize(length);
  return out;
}

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text_or_base64) {
  auto text = file_text(text_or_base64);
  if (!text) return fail("invalid minisign public key: " + text.error());
  std::vector<std::string_view> lines = split_lines(*text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) {
    return fail("invalid minisign public key: expected an untrusted comment and a key line");
  }
  auto raw = base64_decode(lines[1]);
  // The 42 bytes are a 2-byte algorithm mark, an 8-byte key id and the 32-byte key. The exact size
  // also keeps the fixed offsets of the copies below in range.
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0) {
    return fail("invalid minisign public key: the key line is not an Ed25519 key");
  }
  MinisignPublicKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw->begin() + 10, 32, key.key.begin());
  return key;
}

Result<std::string> verify_minisign_signature(std::span<const uint8_t> data,
                                              std::string_view signature_text_or_base64,
                                              const MinisignPublicKey& key) {
  if (!sodium_ready()) return fail("signature check impossible: libsodium could not be initialised");
  auto text = file_text(signature_text_or_base64);
  if (!text) return fail("invalid signature: " + text.error());
  std::vector<std::string_view> lines = split_lines(*text);
  // The four lines are the untrusted comment, the signature, the trusted comment and the signature
  // over the latter. No signature covers the first line, so nothing but its prefix is used.
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
    return fail("invalid signature: not a minisign signature file");
  }
  auto signature = base64_decode(lines[1]);
  // 2 bytes of algorithm mark, 8 of key id and 64 of signature.
  if (!signature || signature->size() != 74) return fail("invalid signature: malformed signature line");
  std::string_view algorithm = std::string_view(*signature).substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") return fail("invalid signature: unknown signature algorithm");
  // The id only tells which key was used and gives a clearer message on a mismatch; the proof is
  // left to the signature checks below.
  if (std::memcmp(key.key_id.data(), signature->data() + 2, key.key_id.size()) != 0) {
    return fail("signature was made with a different key than the configured public key");
  }
  const auto* signature_bytes = reinterpret_cast<const unsigned char*>(signature->data() + 10);

  // "ED" signs the BLAKE2b-512 digest of the file, "Ed" the file itself.
  std::vector<unsigned char> digest;
  // `message` points either at the caller's data or into `digest`, which is declared outside the
  // branch so that it is still alive at the verification.
  const unsigned char* message = data.data();
  size_t message_length = data.size();
  if (algorithm == "ED") {
    digest.resize(crypto_generichash_BYTES_MAX);
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    message = digest.data();
    message_length = digest.size();
  }
  if (crypto_sign_verify_detached(signature_bytes, message, message_length, key.key.data()) != 0) {
    return fail("signature verification failed: the file does not match its signature");
  }

  // The trusted comment is signed together with the signature, so it cannot
  // be swapped between releases.
  auto global_signature = base64_decode(lines[3]);
  if (!global_signature || global_signature->size() != crypto_sign_BYTES) {
    return fail("invalid signature: malformed trusted-comment signature");
  }
  std::string_view trusted_comment = lines[2].substr(kTrustedPrefix.size());
  // The signed text is the bare 64-byte signature, without mark and key id, followed by the
  // comment exactly as it stands after the prefix. Trimming or re-encoding the comment would make
  // the check fail.
  std::string signed_comment(signature->data() + 10, 64);
  signed_comment.append(trusted_comment);
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global_signature->data()),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                  signed_comment.size(), key.key.data()) != 0) {
    return fail("signature verification failed: the trusted comment was altered");
  }
  // Copied, since the view points into this function's decoded text.
  return std::string(trusted_comment);
}

}  // namespace kestrova::shell
