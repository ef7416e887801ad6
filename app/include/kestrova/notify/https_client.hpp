// https_client.hpp - the HTTPS POST client of the Zalo and publishing
// commands.
//
// Only https, with the peer's certificate and host name verified; no
// redirect is followed, so a 3xx answer comes back as it is and the token
// never travels to a host it was not meant for.  One client may send
// several requests and reuses its connection between them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrova/util/result.hpp"

namespace kestrova::notify {

// Where a client connects and how long it waits.  The base address and the
// trusted authority are the program's own (tests point them at a loopback
// peer); the user never sets them.
struct HttpsEndpoint {
  std::string base_url;         // "https://host[:port]", no trailing slash
  std::string trusted_ca_file;  // empty: the system's authorities
  long timeout_ms = 20000;      // whole request, connection to last body byte
};

struct HttpsAnswer {
  long status = 0;
  std::string body;       // the raw bytes
  bool body_read = true;  // false when the transfer broke off after the status line
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

class HttpsClient {
 public:
  // Fails with the library's text when no client can be made.
  static Result<HttpsClient> create(const HttpsEndpoint& endpoint);

  HttpsClient(HttpsClient&&) noexcept;
  HttpsClient& operator=(HttpsClient&&) noexcept;
  ~HttpsClient();

  // POSTs `body` to the base address followed by `path`.  Fails, with the
  // client's text, when no status line arrived: no connection, a TLS
  // failure, the time limit, or a header value that cannot be sent.
  Result<HttpsAnswer> post(std::string_view path, const HttpHeaders& headers, std::string_view body);

 private:
  struct Handle;
  explicit HttpsClient(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

}  // namespace kestrova::notify
