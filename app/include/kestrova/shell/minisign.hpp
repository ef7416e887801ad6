// minisign.hpp - checking minisign-format Ed25519 signatures.
//
// A public-key file is two lines: an untrusted comment and the Base64 of
// "Ed" + 8-byte key id + 32-byte Ed25519 key.  A signature file is four
// lines: an untrusted comment, the Base64 of a 2-byte algorithm ("Ed" signs
// the file itself, "ED" signs its BLAKE2b-512 digest) + key id + 64-byte
// signature, a trusted comment, and the Base64 of the 64-byte signature over
// the first signature followed by the trusted comment's text.  Both files
// may be given as their text or as the Base64 of their text, the form the
// configuration and the release manifest carry.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kestrova/util/result.hpp"

namespace kestrova::shell {

struct MinisignPublicKey {
  std::array<uint8_t, 8> key_id{};
  std::array<uint8_t, 32> key{};
};

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text_or_base64);

// Verifies `data` against a signature file; its answer is the trusted
// comment, which the signature covers as well.  Every failure text contains
// the word "signature".
Result<std::string> verify_minisign_signature(std::span<const uint8_t> data,
                                              std::string_view signature_text_or_base64,
                                              const MinisignPublicKey& key);

// Standard Base64 (with padding) of bytes, and its reverse.
std::string base64_encode(std::span<const uint8_t> bytes);
Result<std::string> base64_decode(std::string_view text);

}  // namespace kestrova::shell
