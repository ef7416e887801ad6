// notify_text.hpp - the small text operations the three sending commands
// share: shortening quoted texts, the status line of an HTTP answer, reading
// a body as UTF-8 whatever bytes it holds, and keeping secrets out of every
// text that reaches the user.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova::notify {

// Trims Unicode white space at both ends; when more than `limit` characters
// (code points) remain, keeps the first `limit` and appends "...".
std::string truncate_with_ellipsis(std::string_view text, size_t limit);

// "404 Not Found"; "599 <unknown status code>" for a number without a
// standard reason phrase.
std::string http_status_text(long status);

// The bytes read as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// `text` with every occurrence of `secret` replaced by "***".  Servers may
// echo what they were sent (an error page quoting the token it refused), and
// such a text is shown to the user, so every quoted failure passes through
// here.  Secrets shorter than four bytes are left alone: hiding every blank
// of a message because the password is one blank would garble it, and so
// short a secret guards nothing.
std::string redact_secret(std::string text, std::string_view secret);

// True when `value` can stand in an HTTP header: no control character but
// the tab, no DEL.  Anything else would let a typed token split the request.
bool is_valid_header_value(std::string_view value);

}  // namespace kestrova::notify
