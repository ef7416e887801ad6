// The start-up context: built from the configuration and the embedded
// files; a table without the entry page cannot start.
#include <gtest/gtest.h>

#include "kestrova/shell/app_context.hpp"
#include "kestrova/shell/content_policy.hpp"
#include "kestrova/shell/minisign.hpp"

namespace kestrova::shell {
namespace {

// Builds the start-up context from the configuration and the embedded asset table, and pins the
// configured values the program starts with. The first test compares addresses, so the context
// must refer to the objects it was given instead of copying them, and they have to outlive it. A
// table made by hand then shows the refusal when the entry page is absent. The other tests read
// the configuration alone.
TEST(ShellAppContext, BuildsFromTheConfigurationAndTheEmbeddedFiles) {
  auto context = build_app_context(app_config(), embedded_asset_table());
  ASSERT_TRUE(context.ok()) << context.error();
  EXPECT_EQ(context->config, &app_config());
  EXPECT_EQ(context->assets, &embedded_asset_table());
  EXPECT_EQ(context->content_policy, content_security_policy(embedded_asset_table().script_hashes));
}

TEST(ShellAppContext, ATableWithoutTheEntryPageCannotStart) {
  // The asset holds only a view of these bytes; a string literal lives as long as the program, so
  // the view stays valid.
  constexpr std::string_view kScript = "x";
  const EmbeddedAsset assets[] = {
      {"/assets/index-abc.js",
       "text/javascript; charset=utf-8",
       {reinterpret_cast<const unsigned char*>(kScript.data()), kScript.size()}},
  };
  auto context = build_app_context(app_config(), AssetTable{assets, {}});
  ASSERT_FALSE(context.ok());
  EXPECT_EQ(context.error(), "the embedded interface has no /index.html");
}

TEST(ShellAppContext, ConfiguredWindowAndIdentity) {
  const AppConfig& config = app_config();
  struct Case {
    std::string_view what;
    std::string_view actual;
    std::string_view expected;
  };
  const Case texts[] = {
      {"product name", config.product_name, "Kestrova"},
      {"version", config.version, "1.0.0"},
      {"identifier", config.identifier, "vn.qv.kestrova"},
      {"window label", config.window.label, "main"},
      {"window title", config.window.title, "Kestrova - Phần mềm Xếp Thời khóa biểu"},
      {"entry page", config.window.entry_page, "index.html"},
      {"windows install mode", config.updater.windows_install_mode, "passive"},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports all the wrong values by name.
  for (const Case& row : texts) EXPECT_EQ(row.actual, row.expected) << row.what;
  EXPECT_EQ(config.window.width, 1366);
  EXPECT_EQ(config.window.height, 840);
  EXPECT_EQ(config.window.min_width, 1080);
  EXPECT_EQ(config.window.min_height, 680);
  EXPECT_FALSE(config.window.shell_file_drop);
  // Only the scheme and the end of the address are pinned; the host between them can change
  // without failing the test.
  EXPECT_TRUE(config.updater.endpoint.starts_with("https://"));
  EXPECT_TRUE(config.updater.endpoint.ends_with("/kestrova/latest.json"));
}

// Without a real key no release could ever be installed: the configured
// key is the Base64 of a two-line minisign public-key file.
TEST(ShellAppContext, ConfiguredPublicKeyIsAMinisignKeyFile) {
  std::string_view key = app_config().updater.public_key;
  // 152 characters are 38 groups of four, which decode to between 112 and 114 bytes depending on
  // the padding.
  EXPECT_EQ(key.size(), 152u);
  // `npos` means that no character lies outside the Base64 alphabet, so a line break or blank
  // pasted into the key would fail here.
  EXPECT_TRUE(key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") ==
              std::string_view::npos);
  auto file = base64_decode(key);
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_TRUE(file->starts_with("untrusted comment: "));
  // The parser takes the key still in Base64, as configured, and not the text decoded above.
  auto parsed = parse_minisign_public_key(key);
  EXPECT_TRUE(parsed.ok()) << parsed.error();
}

}  // namespace
}  // namespace kestrova::shell
