// smtp_client.cpp - one SMTP submission over implicit TLS or required
// STARTTLS, with libcurl.
#include "kestrova/notify/smtp_client.hpp"

#include <cstring>
#include <memory>
#include <string_view>

#include "curl_setup.hpp"

namespace kestrova::notify {

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The host goes through libcurl's URL parser part by part, so a typed host
// with a slash, an at sign or a blank cannot turn into a different URL.
Result<std::string> smtp_url(const SmtpTransport& transport) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return fail("libcurl could not create a URL handle");
  const char* scheme = transport.implicit_tls ? "smtps" : "smtp";
  CURLUcode code = curl_url_set(url.get(), CURLUPART_SCHEME, scheme, 0);
  if (code == CURLUE_OK) code = curl_url_set(url.get(), CURLUPART_HOST, transport.host.c_str(), 0);
  if (code == CURLUE_OK)
    code = curl_url_set(url.get(), CURLUPART_PORT, std::to_string(transport.port).c_str(), 0);
  if (code != CURLUE_OK) return fail(std::string(curl_url_strerror(code)) + ": " + transport.host);
  char* text = nullptr;
  code = curl_url_get(url.get(), CURLUPART_URL, &text, 0);
  if (code != CURLUE_OK) return fail(std::string(curl_url_strerror(code)) + ": " + transport.host);
  std::string result(text);
  curl_free(text);
  return result;
}

struct Upload {
  std::string_view rest;
};

size_t read_message(char* buffer, size_t size, size_t count, void* user) {
  auto& upload = *static_cast<Upload*>(user);
  const size_t length = std::min(size * count, upload.rest.size());
  std::memcpy(buffer, upload.rest.data(), length);
  upload.rest.remove_prefix(length);
  return length;
}

}  // namespace

Status check_smtp_host(const SmtpTransport& transport) {
  ensure_curl_ready();
  auto url = smtp_url(transport);
  if (!url) return std::move(url).take_error();
  return {};
}

Status smtp_send(const SmtpTransport& transport, const std::string& envelope_from,
                 const std::string& envelope_to, const std::string& message) {
  ensure_curl_ready();
  auto url = smtp_url(transport);
  if (!url) return std::move(url).take_error();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return fail("libcurl could not create a transfer handle");
  CURL* handle = easy.get();

  const std::string from = "<" + envelope_from + ">";
  std::unique_ptr<curl_slist, SlistDeleter> recipients(
      curl_slist_append(nullptr, ("<" + envelope_to + ">").c_str()));
  if (!recipients) return fail("out of memory building the recipient list");
  Upload upload{message};
  char detail[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(handle, CURLOPT_URL, url->c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // Required STARTTLS: libcurl ends the session with an error when the
  // server does not offer it, before any credential is sent.
  if (!transport.implicit_tls) curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  set_verified_tls(handle, transport.trusted_ca_file);
  curl_easy_setopt(handle, CURLOPT_USERNAME, transport.username.c_str());
  curl_easy_setopt(handle, CURLOPT_PASSWORD, transport.password.c_str());
  curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(handle, CURLOPT_READFUNCTION, read_message);
  curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
  curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, transport.timeout_ms);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);

  const CURLcode code = curl_easy_perform(handle);
  if (code != CURLE_OK) return fail(curl_failure_text(code, detail));
  return {};
}

}  // namespace kestrova::notify
