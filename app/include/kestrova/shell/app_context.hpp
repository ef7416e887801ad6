// app_context.hpp - everything the shell needs from the build, in one value.
//
// The context joins the application configuration, the embedded interface
// files and the content-security policy computed from them.  The program
// builds it once at start-up, on the context thread, before the window
// exists; a context that cannot be built stops the start-up.
#pragma once

#include <string>

#include "kestrova/shell/app_config.hpp"
#include "kestrova/shell/asset_table.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::shell {

struct AppContext {
  const AppConfig* config = nullptr;
  const AssetTable* assets = nullptr;
  std::string content_policy;
};

// Checks that the table can serve the window's entry page and computes the
// policy with the table's script hashes.
Result<AppContext> build_app_context(const AppConfig& config, const AssetTable& assets);

}  // namespace kestrova::shell
