// content_policy.hpp - the content-security policy sent with the interface.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestrova::shell {

// The policy's nine directives as one header value.  `script_hashes` are
// the "'sha256-...'" sources of the embedded scripts, added to script-src.
std::string content_security_policy(std::span<const std::string_view> script_hashes);

}  // namespace kestrova::shell
