// credential_store.hpp - one secret in the system's credential store.
//
// The constraint assistant's service key lives in the desktop's keyring
// (the Secret Service, reached through libsecret), never in a file of ours:
// the keyring encrypts it and unlocks it with the user's session.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestrova/util/result.hpp"

namespace kestrova::platform {

// The secret stored under `name`, or none when there is none.
Result<std::optional<std::string>> read_secret(std::string_view name);
// Stores `value` under `name`, replacing what was there.
Status store_secret(std::string_view name, std::string_view label, std::string_view value);
// Removes the secret; removing one that is not there succeeds.
Status clear_secret(std::string_view name);

}  // namespace kestrova::platform
