// export_commands.hpp - handlers of the commands on export files, links and
// notifications.
//
// None of them takes AppState: they work on files, links and outside
// services, not on the open project, so they also work while no project is
// open.  The three sending commands run as tasks and answer when their last
// item has been tried.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kestrova/commands/export_bytes.hpp"
#include "kestrova/records/notify_payloads.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

// Writes the bytes to `path`; answers the path.
Result<std::string> write_export_file_cmd(const std::string& path, const ExportBytes& bytes,
                                          std::optional<bool> open_after_save);
// Writes the bytes under a free name in the export folder; answers the path.
Result<std::string> write_direct_export_file_cmd(const std::optional<std::string>& export_dir,
                                                 const std::string& filename, const ExportBytes& bytes,
                                                 std::optional<bool> open_after_save);
// Writes a free import template under its fixed name; answers the path.
Result<std::string> write_free_template_export_cmd(const std::optional<std::string>& export_dir,
                                                   const std::string& template_kind,
                                                   std::optional<uint8_t> grade, const ExportBytes& bytes,
                                                   std::optional<bool> open_after_save);
// A free full path in the export folder; nothing is written.
Result<std::string> resolve_unique_export_path_cmd(const std::optional<std::string>& export_dir,
                                                   const std::string& filename);
Result<std::string> get_default_export_dir_cmd();

Status open_path_cmd(const std::string& path);
Status open_external_url_cmd(const std::string& url);
Status open_zalo_support_cmd();

// Asynchronous.  The deploy takes its payload by value: the page moves on
// into the packing without a copy.
Result<BatchSendResult> deploy_netlify_site_cmd(NetlifyDeployPayload payload);
Result<BatchSendResult> send_zalo_batch_cmd(const ZaloBatchPayload& payload);
Result<BatchSendResult> send_email_batch_cmd(const EmailBatchPayload& payload);

}  // namespace kestrova
