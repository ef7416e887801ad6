// app_config.hpp - the application configuration, fixed at build time.
//
// Who the application is, what its window looks like and where the updater
// looks for releases.  Nothing of it is read from disk or changed while the
// program runs; the user's own settings live in the project file and the
// web view's storage.
#pragma once

#include <string_view>

namespace kestrova::shell {

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  std::string_view entry_page;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  // Files dropped on the window go to the page (lesson drag and drop), not
  // to the shell.
  bool shell_file_drop = false;
};

struct UpdaterConfig {
  std::string_view endpoint;  // https address of the release manifest
  // Base64 of the two-line minisign public-key file.
  std::string_view public_key;
  // How a Windows installer runs: "passive" shows its progress and asks
  // nothing.  The Linux build replaces the program file itself instead.
  std::string_view windows_install_mode;
};

struct AppConfig {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;
  WindowConfig window;
  UpdaterConfig updater;
};

const AppConfig& app_config();

}  // namespace kestrova::shell
