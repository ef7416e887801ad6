// The embedded interface files: content types, look-up of request paths,
// "not found" outside the table, and bytes identical to the interface build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kestrova/shell/asset_table.hpp"

namespace kestrova::shell {
namespace {

// Runs content types, path look-up and decompression on a small table made here, then applies the
// same functions to the table embedded in the program. `packed` compresses a text and returns an
// asset that only views the stored bytes, and `unpacked` turns an asset back into text. The
// fixture table is filled while the program's globals are being initialised, before any test runs.
// The last test compares the embedded files with an interface build on disk and is skipped when
// there is none.
std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// An asset as the build stores it: the text compressed, with its size.
EmbeddedAsset packed(std::string_view path, std::string_view type, std::string_view text) {
  // Being local to the function, the list exists by the first call, even during the initialisation
  // of globals. Each string has its own allocation because the assets point into it: if the vector
  // held the strings directly, growing it could move a short string's bytes and leave a view
  // dangling.
  static std::vector<std::unique_ptr<std::string>> storage;
  auto compressed = brotli_compress(text);
  EXPECT_TRUE(compressed.ok());
  storage.push_back(std::make_unique<std::string>(compressed.ok() ? *compressed : ""));
  // The size is that of the text before compression. Path and type are views too, so callers must
  // pass text that lives long enough, such as literals.
  return {path, type, bytes_of(*storage.back()), text.size()};
}

// A failure is recorded with the asset's path and an empty string is returned, so a caller that
// expects empty text still fails.
std::string unpacked(const EmbeddedAsset& asset) {
  auto bytes = asset_bytes(asset);
  EXPECT_TRUE(bytes.ok()) << asset.path << ": " << bytes.error();
  return bytes.ok() ? *bytes : "";
}

constexpr std::string_view kPage = "<!doctype html><p>trang</p>";
constexpr std::string_view kScript = "console.log(1)";
const EmbeddedAsset kFixtureAssets[] = {
    packed("/index.html", "text/html; charset=utf-8", kPage),
    packed("/assets/index-abc.js", "text/javascript; charset=utf-8", kScript),
};
// Only a view of the array above, which must therefore be defined first. The script hashes are
// left empty.
const AssetTable kFixture{kFixtureAssets, {}};

TEST(ShellAssetTable, ContentTypeFollowsTheExtension) {
  struct Case {
    std::string_view path;
    std::string_view type;
  };
  // Only the last extension counts, in either case: ".JS" is a script, while ".html.gz" is judged
  // by "gz". An unknown or absent extension gives the general binary type.
  const Case cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-Dh6349Nr.css", "text/css; charset=utf-8"},
      {"/assets/index-BOVyHp2w.js", "text/javascript; charset=utf-8"},
      {"/assets/UserGuideDrawer-X1.JS", "text/javascript; charset=utf-8"},
      {"/icons/32x32.png", "image/png"},
      {"/assets/logo.svg", "image/svg+xml"},
      {"/assets/font.woff2", "font/woff2"},
      {"/data.json", "application/json"},
      {"/LICENSE", "application/octet-stream"},
      {"/archive.html.gz", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(content_type_for_path(c.path), c.type) << c.path;
}

TEST(ShellAssetTable, FindsFilesByRequestPath) {
  struct Case {
    std::string_view request;
    std::string_view found;
  };
  // The query or fragment is cut off before the look-up, and an empty path or "/" means the entry
  // page.
  const Case cases[] = {
      {"/index.html", "/index.html"},
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/assets/index-abc.js", "/assets/index-abc.js"},
      {"/assets/index-abc.js?v=2", "/assets/index-abc.js"},
      {"/index.html#top", "/index.html"},
  };
  for (const Case& c : cases) {
    const EmbeddedAsset* asset = find_asset(kFixture, c.request);
    ASSERT_NE(asset, nullptr) << c.request;
    EXPECT_EQ(asset->path, c.found) << c.request;
  }
  const EmbeddedAsset* script = find_asset(kFixture, "/assets/index-abc.js");
  EXPECT_EQ(unpacked(*script), kScript);
}

// The stored bytes are Brotli, not the file itself, and decompress to it
// exactly; damaged or mis-sized entries fail instead of serving garbage.
TEST(ShellAssetTable, StoredBytesAreBrotliAndDecompressExactly) {
  const std::string text = "<!doctype html>" + std::string(5000, 'a') + "Thời khóa biểu";
  EmbeddedAsset asset = packed("/index.html", "text/html; charset=utf-8", text);
  // The text is a little over 5000 bytes, nearly all one repeated letter, so the stored form must
  // stay near 500 bytes or less. Text stored uncompressed would fail here.
  EXPECT_LT(asset.brotli.size(), text.size() / 10);
  EXPECT_EQ(unpacked(asset), text);

  // An empty file is a valid entry: it unpacks to nothing without an error.
  EmbeddedAsset empty = packed("/empty.txt", "text/plain; charset=utf-8", "");
  EXPECT_EQ(unpacked(empty), "");

  struct Case {
    std::string_view what;
    EmbeddedAsset asset;
  };
  // The copies share the compressed bytes of `asset`; each case changes only its own view or its
  // own size, so the good asset stays intact.
  EmbeddedAsset truncated = asset;
  truncated.brotli = asset.brotli.first(asset.brotli.size() / 2);
  EmbeddedAsset too_long = asset;
  // One byte less than the text, and below one byte more: the recorded size has to match exactly
  // and is not just an upper limit.
  too_long.size = text.size() - 1;
  EmbeddedAsset too_short = asset;
  too_short.size = text.size() + 1;
  EmbeddedAsset plain = asset;
  plain.brotli = bytes_of("plain text is not a Brotli stream");
  for (const Case& row : {Case{"truncated", truncated}, Case{"file longer than its size", too_long},
                          Case{"file shorter than its size", too_short}, Case{"not compressed", plain}}) {
    auto bytes = asset_bytes(row.asset);
    ASSERT_FALSE(bytes.ok()) << row.what;
    EXPECT_EQ(bytes.error(), "tệp giao diện nhúng bị hỏng: /index.html") << row.what;
  }
}

TEST(ShellAssetTable, PathsOutsideTheTableAreNotFound) {
  // Paths are matched exactly: case counts, a missing leading slash is not added, a trailing slash
  // is not dropped and ".." is not resolved.
  for (std::string_view request : {"/missing.js", "/assets/", "/INDEX.HTML", "/assets/index-abc.js/",
                                   "index.html", "/../index.html", "/assets/../index.html"}) {
    EXPECT_EQ(find_asset(kFixture, request), nullptr) << request;
  }
}

std::string read_file(const std::filesystem::path& path) {
  // Binary mode keeps line ends from being translated on Windows, which would spoil the byte
  // comparison.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ShellAssetTable, EmbeddedTableHoldsTheEntryPageAndOnlyKnownTypes) {
  const AssetTable& table = embedded_asset_table();
  const EmbeddedAsset* page = find_asset(table, "/");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->content_type, "text/html; charset=utf-8");
  std::string html = unpacked(*page);
  EXPECT_NE(html.find("<title>Kestrova - Phần mềm Xếp Thời khóa biểu</title>"), std::string::npos);
  for (const EmbeddedAsset& asset : table.assets) {
    EXPECT_EQ(asset.content_type, content_type_for_path(asset.path)) << asset.path;
    // Comparing addresses also rules out two entries with one path, since the look-up could return
    // only one of them.
    EXPECT_EQ(find_asset(table, asset.path), &asset) << asset.path;
  }
}

// When the interface was built, the table is that build, byte for byte.
TEST(ShellAssetTable, EmbeddedBytesAreTheInterfaceBuild) {
  const char* root = std::getenv("KESTROVA_TEST_DATA");
  if (!root) GTEST_SKIP() << "KESTROVA_TEST_DATA not set";
  std::filesystem::path dist = std::filesystem::path(root) / "ui" / "dist";
  if (!std::filesystem::exists(dist / "index.html")) GTEST_SKIP() << "the interface is not built";
  const AssetTable& table = embedded_asset_table();
  size_t files_on_disk = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    ++files_on_disk;
    // Turns a file's place under the build folder into a request path: "assets/a.js" becomes
    // "/assets/a.js", with forward slashes on Windows too.
    std::string path = "/" + std::filesystem::relative(entry.path(), dist).generic_string();
    const EmbeddedAsset* asset = find_asset(table, path);
    ASSERT_NE(asset, nullptr) << path << " is not embedded (rebuild after npm run build)";
    std::string expected = read_file(entry.path());
    EXPECT_EQ(unpacked(*asset), expected) << path;
    EXPECT_EQ(asset->size, expected.size()) << path;
  }
  // The loop has shown that each file on disk is in the table; equal counts add that the table
  // holds nothing else.
  EXPECT_EQ(table.assets.size(), files_on_disk);
}

}  // namespace
}  // namespace kestrova::shell
