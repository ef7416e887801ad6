// export_bytes.cpp - Base64 text of an export, decoded in one pass, whole or
// slice by slice.
#include "kestrova/commands/export_bytes.hpp"

#include <array>

namespace kestrova {

namespace {

// Decodes padded Base64 in groups of four characters through a lookup table built at compile time.
// append_base64 adds to the caller's vector and carries nothing between calls, so each slice needs
// a length divisible by four; decode_base64 replaces the vector's contents instead. Bad text
// leaves the existing bytes unchanged in both.
constexpr uint8_t kNotBase64 = 0xFF;

constexpr std::array<uint8_t, 256> make_table() {
  std::array<uint8_t, 256> table{};
  table.fill(kNotBase64);
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < alphabet.size(); ++i)
    table[static_cast<uint8_t>(alphabet[i])] = static_cast<uint8_t>(i);
  return table;
}

constexpr std::array<uint8_t, 256> kTable = make_table();

Status bad_text(size_t offset) {
  return fail("invalid Base64 text at character " + std::to_string(offset) +
              ", expected a sequence or a Base64 text");
}

}  // namespace

Status append_base64(std::string_view text, std::vector<uint8_t>& out) {
  // This also keeps the look at the second last character in range: text that is not empty has at
  // least four.
  if (text.size() % 4 != 0) return bad_text(text.size());
  size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const size_t start = out.size();
  // "QQ==" has padding 2 and adds 4 / 4 * 3 - 2 = 1 byte. The pointer is taken after the resize,
  // which may move the storage.
  out.resize(start + text.size() / 4 * 3 - padding);
  uint8_t* bytes = out.data() + start;
  size_t written = 0;
  for (size_t at = 0; at < text.size(); at += 4) {
    bool last = at + 4 == text.size();
    uint32_t group = 0;
    for (size_t i = 0; i < 4; ++i) {
      char c = text[at + i];
      uint8_t value = kTable[static_cast<uint8_t>(c)];
      if (value == kNotBase64) {
        // '=' only as the padding of the last group.
        if (!(c == '=' && last && i >= 4 - padding)) {
          out.resize(start);
          return bad_text(at + i);
        }
        // Padding counts as six zero bits, so the group still fills 24 bits and the shifts below
        // hold.
        value = 0;
      }
      group = group << 6 | value;
    }
    // "QQ==" gives 0x410000 and yields 0x41; "QR==" gives 0x411000, whose low 16 bits are not
    // zero, and is refused.
    size_t count = last ? 3 - padding : 3;
    // The bits the padding leaves over must be zero (one text per bytes).
    if (last && padding > 0 && (group & ((1u << (8 * padding)) - 1)) != 0) {
      out.resize(start);
      return bad_text(at);
    }
    for (size_t i = 0; i < count; ++i) bytes[written++] = static_cast<uint8_t>(group >> (16 - 8 * i));
  }
  return {};
}

Status decode_base64(std::string_view text, std::vector<uint8_t>& out) {
  std::vector<uint8_t> bytes;
  Status decoded = append_base64(text, bytes);
  if (!decoded.ok()) return decoded;
  out = std::move(bytes);
  return {};
}

}  // namespace kestrova
