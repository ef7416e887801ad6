// zalo_batch.hpp - a batch of Zalo Official Account text messages.
//
// One HTTPS client serves the whole run; the messages go out one at a time
// in the order given.  A message counts as delivered only when the service
// answers 2xx with `error` 0.  The access token travels only in the
// request header to the service and appears in no text this returns.
#pragma once

#include "kestrova/notify/https_client.hpp"
#include "kestrova/records/notify_payloads.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::notify {

// The Official Account API as the program reaches it.
HttpsEndpoint zalo_api_endpoint();

// A result when at least one message was delivered; otherwise the summary
// as the error text.
Result<BatchSendResult> send_zalo_batch(const ZaloBatchPayload& payload,
                                        const HttpsEndpoint& endpoint = zalo_api_endpoint());

// The JSON body of one message: {"message":{"text":...},"recipient":{"user_id":...}}.
std::string zalo_message_body(const ZaloItem& item);

}  // namespace kestrova::notify
