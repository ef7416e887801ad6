// https_client.cpp - HTTPS POST with libcurl for the Zalo and publishing
// commands.
#include "kestrova/notify/https_client.hpp"

#include <string>

#include "curl_setup.hpp"
#include "kestrova/notify/notify_text.hpp"

namespace kestrova::notify {

struct HttpsClient::Handle {
  CURL* easy = nullptr;
  HttpsEndpoint endpoint;
  ~Handle() {
    if (easy) curl_easy_cleanup(easy);
  }
};

namespace {

size_t append_body(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

HttpsClient::HttpsClient(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
HttpsClient::HttpsClient(HttpsClient&&) noexcept = default;
HttpsClient& HttpsClient::operator=(HttpsClient&&) noexcept = default;
HttpsClient::~HttpsClient() = default;

Result<HttpsClient> HttpsClient::create(const HttpsEndpoint& endpoint) {
  ensure_curl_ready();
  auto handle = std::make_unique<Handle>();
  handle->easy = curl_easy_init();
  if (!handle->easy) return fail("libcurl could not create a transfer handle");
  handle->endpoint = endpoint;
  CURL* easy = handle->easy;
  // Plain http is not accepted, whatever the base address says.
  if (curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https") != CURLE_OK)
    return fail("libcurl was built without https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, endpoint.timeout_ms);
  set_verified_tls(easy, endpoint.trusted_ca_file);
  return HttpsClient(std::move(handle));
}

Result<HttpsAnswer> HttpsClient::post(std::string_view path, const HttpHeaders& headers,
                                      std::string_view body) {
  CURL* easy = handle_->easy;
  std::unique_ptr<curl_slist, SlistDeleter> header_list;
  auto append_line = [&header_list](const std::string& line) {
    curl_slist* grown = curl_slist_append(header_list.get(), line.c_str());
    if (!grown) return false;
    header_list.release();  // `grown` is the same list, one line longer
    header_list.reset(grown);
    return true;
  };
  for (const auto& [name, value] : headers) {
    // libcurl sends a header line as given; a line break inside a value
    // would start a header (or a request) of the sender's choosing.
    if (!is_valid_header_value(value)) return fail("invalid HTTP header value for `" + name + "`");
    if (!append_line(name + ": " + value)) return fail("out of memory building the request headers");
  }
  // Bodies are sent at once; waiting for "100 Continue" only costs time.
  if (!append_line("Expect:")) return fail("out of memory building the request headers");

  const std::string url = handle_->endpoint.base_url + std::string(path);
  std::string received;
  char detail[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_list.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail);

  const CURLcode code = curl_easy_perform(easy);
  // The handle outlives this call; nothing of it may point at locals.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);

  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  if (code != CURLE_OK && status == 0) return fail(curl_failure_text(code, detail));
  HttpsAnswer answer;
  answer.status = status;
  answer.body_read = code == CURLE_OK;
  if (answer.body_read) answer.body = std::move(received);
  return answer;
}

}  // namespace kestrova::notify
