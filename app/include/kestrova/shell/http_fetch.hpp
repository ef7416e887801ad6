// http_fetch.hpp - the updater's downloads.
//
// Only https with the peer's certificate and host name verified; no
// redirect is followed (a 3xx answer fails).  Plain http is refused, except to the
// loopback host when a caller (the tests' local server) asks for it
// explicitly; the application configuration has no way to ask.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "kestrova/util/result.hpp"

namespace kestrova::shell {

struct FetchOptions {
  long timeout_ms = 30000;
  size_t max_bytes = size_t{512} << 20;
  bool allow_plain_loopback = false;
  // Called once when the size is known (0 = unknown), then for every chunk.
  std::function<void(size_t content_length)> on_started;
  std::function<void(size_t chunk_length)> on_chunk;
};

Result<std::string> http_get(std::string_view url, const FetchOptions& options);

}  // namespace kestrova::shell
