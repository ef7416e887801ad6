// curl_setup.cpp - libcurl set-up shared by the SMTP and HTTPS clients.
#include "curl_setup.hpp"

#include <mutex>

namespace kestrova::notify {

void ensure_curl_ready() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string curl_failure_text(CURLcode code, const char* detail) {
  std::string text = curl_easy_strerror(code);
  if (detail && *detail) {
    text += ": ";
    text += detail;
    // The detail often ends in a line break.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  }
  return text;
}

void set_verified_tls(CURL* easy, const std::string& trusted_ca_file) {
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!trusted_ca_file.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, trusted_ca_file.c_str());
}

}  // namespace kestrova::notify
