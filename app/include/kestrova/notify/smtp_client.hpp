// smtp_client.hpp - sending one message over SMTP with libcurl.
//
// TLS is never optional: with implicit TLS the connection is encrypted from
// its first byte; otherwise the server must offer STARTTLS, and a server
// that does not gets neither the user name nor the password - the send
// fails before AUTH.  Certificates and host names are verified.  Each send
// opens its own connection and closes it.
#pragma once

#include <cstdint>
#include <string>

#include "kestrova/util/result.hpp"

namespace kestrova::notify {

struct SmtpTransport {
  std::string host;
  uint16_t port = 0;
  bool implicit_tls = false;  // else STARTTLS, required
  std::string username;
  std::string password;
  long timeout_ms = 15000;      // the whole send
  std::string trusted_ca_file;  // empty: the system's authorities
};

// Checks that the host can stand in an SMTP address (the settings step);
// fails with the library's text otherwise.
Status check_smtp_host(const SmtpTransport& transport);

// Connects, secures, authenticates and hands over `message` from
// `envelope_from` to `envelope_to`.  Fails with the client's text.
Status smtp_send(const SmtpTransport& transport, const std::string& envelope_from,
                 const std::string& envelope_to, const std::string& message);

}  // namespace kestrova::notify
