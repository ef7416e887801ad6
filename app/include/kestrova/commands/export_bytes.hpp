// export_bytes.hpp - the bytes of an export file as the interface sends them.
//
// An export crosses the bridge as JSON.  As an array of numbers 0-255 a
// byte costs about four characters of argument text and, read into a
// document, a whole JSON value: a 50 MB archive took the window process to
// gigabytes.  The interface therefore sends Base64 text (RFC 4648, with
// padding); the array form is still accepted.  The text is decoded in one
// pass straight into the bytes, with no copy of the text on the way.
//
// The window's bridge does better still: the page posts the typed array
// beside the argument text and the shell hands its bytes over as they are
// (PostedBytes, dispatcher.hpp), with no text at all.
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
