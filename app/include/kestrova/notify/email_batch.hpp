// email_batch.hpp - a batch of HTML e-mails over SMTP, one after another.
//
// The sender is the account itself (the user name is its address).  Each
// e-mail travels over a connection of its own; one that fails is counted
// and the batch goes on.  The password reaches only the SMTP server and
// appears in no text this returns.
#pragma once

#include <cstdint>
#include <string>

#include "kestrova/records/notify_payloads.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::notify {

// How the batch reaches its server beyond what the payload says.  The
// program uses the defaults; tests use loopback servers on free ports with
// a certificate made for the test.
struct EmailBatchOptions {
  uint16_t implicit_tls_port = 465;  // this port: TLS from the start; any other: STARTTLS
  long timeout_ms = 15000;           // one e-mail's whole send
  std::string trusted_ca_file;       // empty: the system's authorities
};

// A result when at least one e-mail was delivered; otherwise the summary as
// the error text.  Refused payloads fail before any connection.
Result<BatchSendResult> send_email_batch(const EmailBatchPayload& payload,
                                         const EmailBatchOptions& options = {});

}  // namespace kestrova::notify
