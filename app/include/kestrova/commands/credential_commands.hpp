// credential_commands.hpp - the constraint assistant's service key in the
// system's credential store.
//
// The key never passes through the interface's local storage, the project
// file or the audit log: these two commands are its only way in and out.
#pragma once

#include <optional>
#include <string>

#include "kestrova/util/result.hpp"

namespace kestrova {

// The stored key, or none when no key is stored.
Result<std::optional<std::string>> get_ai_api_key_cmd();
// Stores the key; an empty key deletes the entry.
Status set_ai_api_key_cmd(const std::string& key);

}  // namespace kestrova
