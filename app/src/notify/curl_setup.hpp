// curl_setup.hpp - what every libcurl transfer of the sending commands
// shares: the one-time library set-up, the error text of a failed
// transfer, and the TLS settings.
#pragma once

#include <curl/curl.h>

#include <string>

namespace kestrova::notify {

// curl_global_init, once per process, before the first handle.
void ensure_curl_ready();

// "Timeout was reached: Operation timed out after ..." - the library's
// name of the code, then its detail when it gave one.
std::string curl_failure_text(CURLcode code, const char* detail);

// Peer certificate and host name verified; `trusted_ca_file`, when not
// empty, replaces the system's authorities.
void set_verified_tls(CURL* easy, const std::string& trusted_ca_file);

}  // namespace kestrova::notify
