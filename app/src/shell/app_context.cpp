// app_context.cpp - building the shell's context at start-up.
#include "kestrova/shell/app_context.hpp"

#include "kestrova/shell/content_policy.hpp"

namespace kestrova::shell {

Result<AppContext> build_app_context(const AppConfig& config, const AssetTable& assets) {
  std::string entry = "/" + std::string(config.window.entry_page);
  if (!find_asset(assets, entry)) return fail("the embedded interface has no " + entry);
  if (config.window.min_width > config.window.width || config.window.min_height > config.window.height) {
    return fail("the window's minimum size exceeds its initial size");
  }
  AppContext context;
  context.config = &config;
  context.assets = &assets;
  context.content_policy = content_security_policy(assets.script_hashes);
  return context;
}

}  // namespace kestrova::shell
