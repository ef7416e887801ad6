// http_fetch.cpp - verified https downloads with libcurl.
#include "kestrova/shell/http_fetch.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace kestrova::shell {

namespace {

// Fetches one address into memory and hands the body back only when the transfer ended with a 2xx
// status. http_get checks the address first, then sets up a curl handle whose write callback fills
// a Download on http_get's own stack. That struct carries the caller's options, the handle and the
// collected body into the callback, and its flags back out. The caller's progress callbacks run on
// the thread that called http_get.
struct Download {
  const FetchOptions* options = nullptr;
  CURL* easy = nullptr;
  std::string body;
  bool started = false;
  bool too_large = false;
};

void announce_start(Download& download) {
  // Both the first chunk and the end of a successful transfer come here; the flag keeps on_started
  // to one call.
  if (download.started) return;
  download.started = true;
  if (!download.options->on_started) return;
  curl_off_t length = -1;
  curl_easy_getinfo(download.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // curl reports -1 for an unknown length, so 0 stands for "unknown" as well as for an empty body.
  download.options->on_started(length > 0 ? static_cast<size_t>(length) : 0);
}

size_t write_chunk(char* data, size_t size, size_t count, void* user) {
  auto& download = *static_cast<Download*>(user);
  size_t length = size * count;
  announce_start(download);
  // Tested before the append, so the body never grows past max_bytes. With a limit of 100 and 90
  // bytes held, a chunk of 10 is kept and one of 11 stops the transfer.
  if (download.body.size() + length > download.options->max_bytes) {
    download.too_large = true;
    return 0;  // makes curl stop with a write error
  }
  download.body.append(data, length);
  if (download.options->on_chunk) download.options->on_chunk(length);
  return length;
}

struct UrlParts {
  std::string scheme;
  std::string host;
};

Result<UrlParts> url_parts(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    return fail("địa chỉ tải không hợp lệ: " + url);
  }
  UrlParts parts;
  char* scheme = nullptr;
  char* host = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) parts.scheme = scheme;
  if (curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK) parts.host = host;
  // curl_url_get hands out strings the caller must free; a part that could not be read stays null,
  // which curl_free accepts.
  curl_free(scheme);
  curl_free(host);
  return parts;
}

bool is_loopback_host(std::string_view host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

Result<std::string> http_get(std::string_view url_text, const FetchOptions& options) {
  static std::once_flag global_init;
  // Concurrent first callers wait here until the one initialisation is done.
  std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::string url(url_text);
  auto parts = url_parts(url);
  if (!parts) return std::move(parts).take_error();
  bool plain_loopback =
      options.allow_plain_loopback && parts->scheme == "http" && is_loopback_host(parts->host);
  if (parts->scheme != "https" && !plain_loopback) return fail("chỉ chấp nhận tải qua https: " + url);

  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
  if (!easy) return fail("không khởi tạo được kết nối tải");
  Download download;
  download.options = &options;
  download.easy = easy.get();
  CURL* handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, plain_loopback ? "http" : "https");
  // No redirect is followed: the manifest names the package's address
  // itself, and a redirect would let whoever answers first send the
  // updater elsewhere.  A 3xx answer is a failure below.
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  // Keeps curl from using signals for its time-outs, since http_get also runs on worker threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, options.timeout_ms);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "Kestrova-updater");
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, write_chunk);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);

  CURLcode code = curl_easy_perform(handle);
  // Asked before the curl code, because the callback's stop shows up there only as a general write
  // error.
  if (download.too_large) return fail("tệp tải về vượt quá giới hạn cho phép: " + url);
  if (code == CURLE_HTTP_RETURNED_ERROR) {
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return fail("máy chủ trả lời HTTP " + std::to_string(status) + ": " + url);
  }
  if (code != CURLE_OK) return fail(std::string(curl_easy_strerror(code)) + ": " + url);
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  // CURLOPT_FAILONERROR covers only 400 and above, so a redirect arrives here as CURLE_OK.
  if (status >= 300 && status < 400) {
    return fail("máy chủ chuyển hướng (HTTP " + std::to_string(status) +
                "); trình cập nhật không theo chuyển hướng: " + url);
  }
  if (status < 200 || status >= 300)
    return fail("máy chủ trả lời HTTP " + std::to_string(status) + ": " + url);
  // An empty body never reaches write_chunk, so its start is announced here.
  announce_start(download);
  return std::move(download.body);
}

}  // namespace kestrova::shell
