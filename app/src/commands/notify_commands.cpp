// notify_commands.cpp - the three sending commands: the e-mail batch, the
// Zalo Official Account batch and the website publishing.
//
// They run as tasks (the dispatcher starts them and answers when they
// end), take no lock and no state, and read no project data: the
// interface hands over everything in the payload.  The clients themselves
// live in app/src/notify/.
#include "kestrova/commands/export_commands.hpp"
#include "kestrova/notify/email_batch.hpp"
#include "kestrova/notify/site_deploy.hpp"
#include "kestrova/notify/zalo_batch.hpp"

namespace kestrova {

Result<BatchSendResult> send_email_batch_cmd(const EmailBatchPayload& payload) {
  return notify::send_email_batch(payload);
}

Result<BatchSendResult> send_zalo_batch_cmd(const ZaloBatchPayload& payload) {
  return notify::send_zalo_batch(payload);
}

Result<BatchSendResult> deploy_netlify_site_cmd(NetlifyDeployPayload payload) {
  return notify::deploy_site(std::move(payload));
}

}  // namespace kestrova
