// asset_table.hpp - the interface files compiled into the program.
//
// The build turns the interface's output folder into a generated source
// holding every file's bytes, compressed with Brotli (RFC 7932), and its
// content type, so the shell serves the page without reading anything from
// disk at run time.  The same source carries
// the policy hashes ('sha256-...') of the script files, which the page's
// content-security policy names.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "kestrova/util/result.hpp"

namespace kestrova::shell {

struct EmbeddedAsset {
  std::string_view path;  // "/index.html", "/assets/index-HASH.js", ...
  std::string_view content_type;
  std::span<const unsigned char> brotli;  // the file's bytes, compressed
  size_t size = 0;                        // length of the decompressed file
};

struct AssetTable {
  std::span<const EmbeddedAsset> assets;
  // One "'sha256-<Base64>'" source per script file of the table.
  std::span<const std::string_view> script_hashes;
};

// The table generated from the interface build (or a one-page stand-in when
// the interface was not built).
const AssetTable& embedded_asset_table();

// The content type the shell sends for a file, from its extension.
std::string_view content_type_for_path(std::string_view path);

// The file's own bytes, decompressed.  Fails when the stored bytes do not
// decompress to exactly `size` bytes.
Result<std::string> asset_bytes(const EmbeddedAsset& asset);

// Brotli at the highest quality: what the build stores for each file.
Result<std::string> brotli_compress(std::string_view bytes);

// The asset of a request path.  "/" and "" name the entry page; a query or
// fragment is ignored.  nullptr when the table has no such file.
const EmbeddedAsset* find_asset(const AssetTable& table, std::string_view request_path);

}  // namespace kestrova::shell
