// files_test_home.hpp - a private home folder for the project-file tests.
//
// Every test that touches the data folders, the backup setting or backups
// runs with HOME, XDG_DATA_HOME and XDG_CONFIG_HOME pointing into a fresh
// temporary folder, removed again afterwards; the real home is never read
// or written.  CTest runs each test in its own process, so changing the
// environment affects no other test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace kestrova::files::testing {

class TempHome : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-home-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "home/.local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "home/.config").c_str(), 1);
    std::filesystem::create_directories(root_ / "home");
    std::filesystem::create_directories(root_ / "work");
  }

  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    std::error_code ignored;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root_, ignored);
  }

  // A path inside the test's own work folder.
  std::string work(const std::string& name) const { return (root_ / "work" / name).string(); }
  std::filesystem::path data_dir() const { return root_ / "home/.local/share/Kestrova"; }
  std::filesystem::path config_file() const { return root_ / "home/.config/Kestrova/backup_config.json"; }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace kestrova::files::testing
