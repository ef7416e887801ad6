// updater.cpp - release manifest, version order, verified download and the
// atomic replacement of the application file.
#include "kestrova/shell/updater.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <vector>

#include "kestrova/json/json_value.hpp"
#include "kestrova/shell/minisign.hpp"

namespace kestrova::shell {

namespace {

// Finds a newer release, downloads its package, verifies it and puts it in place of the program
// file. check_for_update fetches the manifest and compares versions; the manifest it returns is
// what download_verified_update works from. That function yields bytes only after the signature
// and the signed version both match. replace_file_atomically checks no signature itself, so the
// bytes given to it must have come through that verification.
Result<std::string> required_text(const JsonValue& object, const char* key) {
  auto member = object.find(key);
  if (member == object.end() || !member->is_string() || member->get_ref<const std::string&>().empty()) {
    return fail(std::string("release manifest without `") + key + "`");
  }
  return member->get<std::string>();
}

// A member of the wrong type counts as absent, so a bad note or date does not spoil the manifest.
std::string optional_text(const JsonValue& object, const char* key) {
  auto member = object.find(key);
  if (member == object.end() || !member->is_string()) return "";
  return member->get<std::string>();
}

Result<std::vector<unsigned long>> version_numbers(std::string_view text) {
  std::string_view version = text;
  if (!version.empty() && (version.front() == 'v' || version.front() == 'V')) version.remove_prefix(1);
  // Everything from the first "-" or "+" is dropped, so "v1.2.3-beta" gives 1, 2, 3 and ranks
  // equal to "1.2.3".
  version = version.substr(0, version.find_first_of("-+"));
  std::vector<unsigned long> numbers;
  while (true) {
    size_t dot = version.find('.');
    std::string_view part = version.substr(0, dot);
    unsigned long value = 0;
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops quietly at the first non-digit, so the end is compared too. This refuses
    // "1.2x", "1..2", "1." and numbers too large for the type.
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) {
      return fail("invalid version number: " + std::string(text));
    }
    numbers.push_back(value);
    if (dot == std::string_view::npos) break;
    version.remove_prefix(dot + 1);
  }
  return numbers;
}

// Reads errno, so it has to be called straight after the failing call.
std::string system_error(std::string_view what) { return std::string(what) + ": " + std::strerror(errno); }

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // Interrupted by a signal before a byte was written; the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return fail(system_error("không ghi được tệp cập nhật"));
    // write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return ok_status();
}

}  // namespace

// Ties the package to the version the manifest promises. A valid signature alone would also let an
// older signed package pass under a newer number.
Status check_signed_version(std::string_view trusted_comment, std::string_view version) {
  constexpr std::string_view kVersionField = "version:";
  while (!trusted_comment.empty()) {
    size_t end = trusted_comment.find_first_of("\t ");
    std::string_view field = trusted_comment.substr(0, end);
    // The whole field must match as text: "version:1.2" does not cover "1.2.0", though
    // compare_versions ranks the two equal. Doubled separators only yield empty fields, which
    // match nothing.
    if (field.starts_with(kVersionField) && field.substr(kVersionField.size()) == version) return ok_status();
    if (end == std::string_view::npos) break;
    trusted_comment.remove_prefix(end + 1);
  }
  return fail("signature does not cover version " + std::string(version) +
              ": its trusted comment names no `version:" + std::string(version) + "`");
}

Result<UpdateManifest> parse_update_manifest(std::string_view json_text) {
  // With exceptions off, malformed JSON comes back as a discarded value, which the next line turns
  // into an error.
  JsonValue object = JsonValue::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (object.is_discarded() || !object.is_object()) return fail("release manifest is not a JSON object");
  UpdateManifest manifest;
  auto version = required_text(object, "version");
  if (!version) return std::move(version).take_error();
  // Only the validity matters here; the numbers are dropped and compare_versions reads them again.
  KESTROVA_TRY(version_numbers(*version));
  auto url = required_text(object, "url");
  if (!url) return std::move(url).take_error();
  auto signature = required_text(object, "signature");
  if (!signature) return std::move(signature).take_error();
  manifest.version = std::move(*version);
  manifest.url = std::move(*url);
  manifest.signature = std::move(*signature);
  manifest.notes = optional_text(object, "notes");
  manifest.pub_date = optional_text(object, "pub_date");
  return manifest;
}

Result<int> compare_versions(std::string_view left, std::string_view right) {
  auto a = version_numbers(left);
  if (!a) return std::move(a).take_error();
  auto b = version_numbers(right);
  if (!b) return std::move(b).take_error();
  size_t length = std::max(a->size(), b->size());
  // A missing part counts as 0, so "1.2" equals "1.2.0". Parts compare as numbers, which puts
  // "1.10" above "1.9".
  for (size_t i = 0; i < length; ++i) {
    unsigned long x = i < a->size() ? (*a)[i] : 0;
    unsigned long y = i < b->size() ? (*b)[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

Result<std::optional<UpdateManifest>> check_for_update(std::string_view endpoint,
                                                       std::string_view current_version,
                                                       const FetchOptions& options) {
  auto body = http_get(endpoint, options);
  if (!body) return std::move(body).take_error();
  auto manifest = parse_update_manifest(*body);
  if (!manifest) return std::move(manifest).take_error();
  auto order = compare_versions(manifest->version, current_version);
  if (!order) return std::move(order).take_error();
  // An equal or older release is a success with an empty optional, not an error, so callers must
  // test both levels.
  if (*order <= 0) return std::optional<UpdateManifest>();
  return std::optional<UpdateManifest>(std::move(*manifest));
}

Result<std::string> download_verified_update(const UpdateManifest& release, std::string_view public_key,
                                             const FetchOptions& options) {
  // The key is checked before anything is downloaded: without a usable key
  // no package can ever be installed.
  auto key = parse_minisign_public_key(public_key);
  if (!key) return fail("update signature cannot be checked: " + key.error());
  auto bytes = http_get(release.url, options);
  if (!bytes) return std::move(bytes).take_error();
  // A view into `bytes`, so the string may be moved out only after the checks are done.
  std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  auto trusted_comment = verify_minisign_signature(data, release.signature, *key);
  if (!trusted_comment) return std::move(trusted_comment).take_error();
  KESTROVA_TRY(check_signed_version(*trusted_comment, release.version));
  return std::move(*bytes);
}

Status replace_file_atomically(const std::string& target, std::string_view bytes) {
  std::filesystem::path target_path(target);
  struct stat current {};
  mode_t mode = 0755;
  // The replacement keeps the old file's permission bits, including the set-id and sticky bits;
  // 0755 is used when the target cannot be examined.
  if (::stat(target.c_str(), &current) == 0) mode = current.st_mode & 07777;

  // The new file is complete and on disk before it takes the old one's
  // name; a failure on the way leaves the old file untouched.
  std::string temp_name = ".";
  // The temporary file sits beside the target because rename cannot cross file systems. "/opt/app"
  // gives "/opt/.app.update-XXXXXX", whose X's mkstemp overwrites in place.
  temp_name += target_path.filename().string();
  temp_name += ".update-XXXXXX";
  std::string temp = (target_path.parent_path() / temp_name).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(system_error("không tạo được tệp tạm cho bản cập nhật"));
  Status written = write_all(fd, bytes);
  // mkstemp creates the file readable and writable by its owner alone, so it could not be run
  // without this. Each step from here on runs only if the ones before succeeded, which keeps the
  // first error.
  if (written.ok() && ::fchmod(fd, mode) != 0)
    written = fail(system_error("không đặt được quyền tệp cập nhật"));
  // Must come before the rename: after a crash the program's name could otherwise point at a file
  // whose contents never reached the disk.
  if (written.ok() && ::fsync(fd) != 0) written = fail(system_error("không ghi xuống đĩa được tệp cập nhật"));
  ::close(fd);
  // The running process keeps the old file open under its inode, so replacing the name does not
  // disturb it.
  if (written.ok() && ::rename(temp.c_str(), target.c_str()) != 0) {
    written = fail(system_error("không thay được tệp chương trình"));
  }
  // The error text was built when the step failed, so close and unlink cannot change it.
  if (!written.ok()) {
    ::unlink(temp.c_str());
    return written;
  }
  // Syncing the directory makes the rename itself last through a crash. Failures here are not
  // reported, as the new file is already in place by then.
  int directory =
      ::open(target_path.parent_path().empty() ? "." : target_path.parent_path().c_str(), O_RDONLY);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
  return ok_status();
}

}  // namespace kestrova::shell
