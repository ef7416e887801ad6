// asset_table.cpp - looking up and decompressing the embedded interface
// files.
#include "kestrova/shell/asset_table.hpp"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <array>
#include <utility>

namespace kestrova::shell {

namespace {

// Extensions the interface build produces, with the types the web view
// needs to run (scripts as modules) and style the page.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kContentTypes = {{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".ttf", "font/ttf"},
    {".txt", "text/plain; charset=utf-8"},
}};

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  std::string_view tail = text.substr(text.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

std::string_view content_type_for_path(std::string_view path) {
  for (const auto& [extension, type] : kContentTypes) {
    if (ends_with_ignoring_case(path, extension)) return type;
  }
  return "application/octet-stream";
}

Result<std::string> asset_bytes(const EmbeddedAsset& asset) {
  std::string out(asset.size, '\0');
  size_t decoded = out.size();
  BrotliDecoderResult result = BrotliDecoderDecompress(asset.brotli.size(), asset.brotli.data(), &decoded,
                                                       reinterpret_cast<uint8_t*>(out.data()));
  // A buffer of exactly the recorded size: a longer file does not fit and
  // fails here, a shorter one is caught by the size check.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size) {
    return fail("tệp giao diện nhúng bị hỏng: " + std::string(asset.path));
  }
  return out;
}

Result<std::string> brotli_compress(std::string_view bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  size_t encoded = out.size();
  if (out.empty() || !BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                            bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()),
                                            &encoded, reinterpret_cast<uint8_t*>(out.data()))) {
    return fail("Brotli compression failed");
  }
  out.resize(encoded);
  return out;
}

const EmbeddedAsset* find_asset(const AssetTable& table, std::string_view request_path) {
  size_t cut = request_path.find_first_of("?#");
  if (cut != std::string_view::npos) request_path = request_path.substr(0, cut);
  if (request_path.empty() || request_path == "/") request_path = "/index.html";
  for (const EmbeddedAsset& asset : table.assets) {
    if (asset.path == request_path) return &asset;
  }
  return nullptr;
}

}  // namespace kestrova::shell
