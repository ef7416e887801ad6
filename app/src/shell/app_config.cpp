// app_config.cpp - the values of the application configuration.
//
// The updater's address and public key can be set when the program is
// built (KESTROVA_UPDATE_ENDPOINT, KESTROVA_UPDATE_PUBLIC_KEY).  The
// built-in key is the public half of the project's release key pair
// (key id 30B8927EFCF2EAFE); its secret half never enters the source tree.
#include "kestrova/shell/app_config.hpp"

#include "kestrova/app_info.hpp"

#ifndef KESTROVA_UPDATE_ENDPOINT
#define KESTROVA_UPDATE_ENDPOINT "https://updates.kestrova.vn/kestrova/latest.json"
#endif
#ifndef KESTROVA_UPDATE_PUBLIC_KEY
#define KESTROVA_UPDATE_PUBLIC_KEY                                                                           \
  "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMzBCODkyN0VGQ0YyRUFGRQpSV1QrNnZMOGZwSzRNR0ZNT2g3eU9I" \
  "dllLQjMrNHJvaUNaenFJdGFSSWFpUUlLdnBXSGFWYXJ4Rwo="
#endif

namespace kestrova::shell {

const AppConfig& app_config() {
  static const AppConfig config{
      .product_name = kProductName,
      .version = app_version(),
      .identifier = kAppIdentifier,
      .window =
          {
              .label = "main",
              .title = "Kestrova - Phần mềm Xếp Thời khóa biểu",
              .entry_page = "index.html",
              .width = 1366,
              .height = 840,
              .min_width = 1080,
              .min_height = 680,
              .shell_file_drop = false,
          },
      .updater =
          {
              .endpoint = KESTROVA_UPDATE_ENDPOINT,
              .public_key = KESTROVA_UPDATE_PUBLIC_KEY,
              .windows_install_mode = "passive",
          },
  };
  return config;
}

}  // namespace kestrova::shell
