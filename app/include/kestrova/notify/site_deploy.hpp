// site_deploy.hpp - publishing the single-file timetable website as a new
// deploy of a Netlify site.
//
// The page is packed into an in-memory ZIP archive with the one entry
// "index.html" and POSTed to the site's deploys endpoint with the user's
// token as bearer authorisation.  The token reaches only that endpoint and
// appears in no text this returns.
#pragma once

#include <string>

#include "kestrova/notify/https_client.hpp"
#include "kestrova/records/notify_payloads.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::notify {

// The deploy API as the program reaches it.
HttpsEndpoint netlify_api_endpoint();

// The archive: "index.html" holding `site_text`, Deflate level 6, no
// encryption, no ZIP64, an ordinary file's permissions (rw-r--r--).
Result<std::string> build_site_zip(std::string site_text);

// True for a site id of ASCII letters, digits, '.', '_' and '-' without
// "..": it goes into the request path, so nothing else may pass.
bool is_valid_site_id(std::string_view site_id);

// On success the answer names the site's address ("Đã xuất bản Website TKB
// lên Netlify: ..."), with sent 1 and failed 0.
Result<BatchSendResult> deploy_site(NetlifyDeployPayload payload,
                                    const HttpsEndpoint& endpoint = netlify_api_endpoint());

}  // namespace kestrova::notify
