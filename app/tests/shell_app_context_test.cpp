// The start-up context: built from the configuration and the embedded
// files; a table without the entry page cannot start.
#include <gtest/gtest.h>

#include "kestrova/shell/app_context.hpp"
#include "kestrova/shell/content_policy.hpp"

namespace kestrova::shell {
namespace {

TEST(ShellAppContext, BuildsFromTheConfigurationAndTheEmbeddedFiles) {
  auto context = build_app_context(app_config(), embedded_asset_table());
  ASSERT_TRUE(context.ok()) << context.error();
  EXPECT_EQ(context->config, &app_config());
  EXPECT_EQ(context->assets, &embedded_asset_table());
  EXPECT_EQ(context->content_policy, content_security_policy(embedded_asset_table().script_hashes));
}

TEST(ShellAppContext, ATableWithoutTheEntryPageCannotStart) {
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
  EXPECT_EQ(config.identifier, "vn.qv.kestrova");
  EXPECT_EQ(config.version, "1.0.0");
  EXPECT_EQ(config.window.title, "Kestrova - Phần mềm Xếp Thời khóa biểu");
  EXPECT_EQ(config.window.width, 1366);
  EXPECT_EQ(config.window.height, 840);
  EXPECT_EQ(config.window.min_width, 1080);
  EXPECT_EQ(config.window.min_height, 680);
  EXPECT_TRUE(config.updater.endpoint.starts_with("https://"));
  EXPECT_TRUE(config.updater.endpoint.ends_with("/kestrova/latest.json"));
}

}  // namespace
}  // namespace kestrova::shell
