// export_bytes.hpp - the bytes of an export file as the interface sends them.
//
// In the argument text bytes come as Base64 text (RFC 4648, with padding)
// or as an array of numbers 0-255 (kestrova-invoke, scripts); the text is
// decoded in one pass straight into the bytes, with no copy of the text on
// the way.  As an array a byte costs about four characters and, read into
// a document, a whole JSON value: a 50 MB archive took the window process
// to gigabytes.
//
// The window's page sends neither: its bridge posts the bytes ahead of the
// call as Base64 slices the shell decodes as they arrive (bridge_bytes.hpp),
// and the command takes them as posted bytes (dispatcher.hpp), never as
// text.
//
// The argument is described to the interface's client as a list of bytes,
// which is what the client hands over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrova/json/codec.hpp"

namespace kestrova {

struct ExportBytes : std::vector<uint8_t> {
  ExportBytes() = default;
  ExportBytes(std::vector<uint8_t> bytes) : std::vector<uint8_t>(std::move(bytes)) {}  // NOLINT: implicit
};

// Decodes standard Base64 with padding; nothing else (no spaces, no line
// breaks, no URL alphabet) is accepted.  The error names the offset.
Status decode_base64(std::string_view text, std::vector<uint8_t>& out);

// The same, appending the bytes to `out` (within its capacity when it has
// room, so a buffer reserved once takes slice after slice without moving);
// on failure `out` is left as it was.
Status append_base64(std::string_view text, std::vector<uint8_t>& out);

template <>
struct JsonCodec<ExportBytes> {
  using DescribedAs = std::vector<uint8_t>;
  static std::string_view expecting() { return "a sequence or a Base64 text"; }
  static Status read(const JsonValue& v, ExportBytes& out) {
    if (v.is_string()) return decode_base64(v.get_ref<const std::string&>(), out);
    return JsonCodec<std::vector<uint8_t>>::read(v, out);
  }
  // Bytes posted beside the argument text are taken as they came.
  static void take_bytes(std::vector<uint8_t>&& bytes, ExportBytes& out) {
    static_cast<std::vector<uint8_t>&>(out) = std::move(bytes);
  }
  static void write(std::string& out, const ExportBytes& value) {
    JsonCodec<std::vector<uint8_t>>::write(out, value);
  }
};

}  // namespace kestrova
