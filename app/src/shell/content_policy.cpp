// content_policy.cpp - the page's content-security policy.
//
// The page runs only its own embedded scripts (named by hash as well, so a
// script the shell did not embed cannot run even from its own origin) and
// no inline script or eval; inline styles are allowed because the
// interface's components set them.  The page may reach any https origin
// (the constraint assistant's language-model services) and the loopback
// host, and can never be framed.
#include "kestrova/shell/content_policy.hpp"

namespace kestrova::shell {

namespace {

// The shell's two protocols, each in its three forms: its own scheme and
// its loopback host over http and https.  Assets are served under the
// interface scheme; the command protocol form is listed for pages that
// reach the shell by URL rather than through the message bridge.
constexpr std::string_view kAssetProtocolSources =
    "kestrova: http://kestrova.localhost https://kestrova.localhost";
constexpr std::string_view kCommandProtocolSources = "ipc: http://ipc.localhost https://ipc.localhost";

}  // namespace

std::string content_security_policy(std::span<const std::string_view> script_hashes) {
  std::string policy = "default-src 'self'; script-src 'self'";
  for (std::string_view hash : script_hashes) {
    policy += ' ';
    policy += hash;
  }
  policy += "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: ";
  policy += kAssetProtocolSources;
  policy += "; font-src 'self' data:; connect-src 'self' ";
  policy += kCommandProtocolSources;
  policy += " https: http://localhost:* ws://localhost:*";
  policy += "; object-src 'none'; base-uri 'self'; frame-ancestors 'none'";
  return policy;
}

}  // namespace kestrova::shell
