// credential_commands.cpp - the constraint assistant's service key.
//
// The interface reads and writes the key only through these two commands;
// it is kept in the system's keyring under one entry and never passes
// through local storage, the project file or the audit log.  Neither
// command needs an open project.
#include "kestrova/commands/credential_commands.hpp"

#include "kestrova/platform/credential_store.hpp"

namespace kestrova {

namespace {
constexpr std::string_view kAiKeyEntry = "qv_ai_api_key";
constexpr std::string_view kAiKeyLabel = "Kestrova — khóa dịch vụ trợ lý ràng buộc";
}  // namespace

Result<std::optional<std::string>> get_ai_api_key_cmd() { return platform::read_secret(kAiKeyEntry); }

Status set_ai_api_key_cmd(const std::string& key) {
  if (key.empty()) return platform::clear_secret(kAiKeyEntry);
  return platform::store_secret(kAiKeyEntry, kAiKeyLabel, key);
}

}  // namespace kestrova
