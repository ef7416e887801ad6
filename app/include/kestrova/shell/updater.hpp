// updater.hpp - checking for, verifying and installing a new release.
//
// The release manifest is a JSON object {version, notes, pub_date, url,
// signature}: `url` names the new application file, `signature` is the
// Base64 of its minisign signature file.  A release is installed only after
// its bytes verify against the public key of the application
// configuration, by replacing the application file atomically (a complete
// copy renamed over the old one); the caller then restarts the process.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kestrova/shell/http_fetch.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::shell {

struct UpdateManifest {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;
};

Result<UpdateManifest> parse_update_manifest(std::string_view json_text);

// Compares dotted numeric versions ("1.2.10" > "1.2.9"); a pre-release or
// build suffix after '-' or '+' is ignored.  Fails on a malformed version.
Result<int> compare_versions(std::string_view left, std::string_view right);

// Fetches the manifest; the release when it is newer than `current_version`.
Result<std::optional<UpdateManifest>> check_for_update(std::string_view endpoint,
                                                       std::string_view current_version,
                                                       const FetchOptions& options);

// The signature must cover the version too, or an older release (validly
// signed, with a known fault) could be offered again under a newer version
// number.  The version travels in the signature's trusted comment, which the
// signature covers: one of its fields, separated by tabs or spaces, reads
// `version:` and the manifest's version exactly (signed with
// `minisign -S -m kestrova -t "timestamp:… file:kestrova version:1.2.0"`).
Status check_signed_version(std::string_view trusted_comment, std::string_view version);

// Downloads the release's file and verifies it against the public key,
// the version included.
Result<std::string> download_verified_update(const UpdateManifest& release, std::string_view public_key,
                                             const FetchOptions& options);

// Replaces `target` with `bytes` atomically, keeping its permission bits.
Status replace_file_atomically(const std::string& target, std::string_view bytes);

}  // namespace kestrova::shell
