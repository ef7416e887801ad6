// safe_write.cpp - temporary siblings, fsync and the two renames.

#include "kestrova/files/safe_write.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "kestrova/files/path_checks.hpp"

namespace kestrova::files {

namespace fs = std::filesystem;

std::string system_message(const std::error_code& error) { return error.message(); }

std::string errno_message(int error_number) { return std::generic_category().message(error_number); }

fs::path temporary_sibling(const fs::path& folder) {
  // The counter makes names unique within the process, the pid across
  // processes; a name left by a crashed run is simply skipped.  The search
  // is bounded: a folder text the system reads differently from us (a NUL
  // byte cuts the C string short, so every name "exists") must not freeze
  // the caller.  After the bound the last name is returned; every caller
  // creates it exclusively, so a taken name fails there.  Paths with NUL
  // are refused by the commands before they get here.
  static std::atomic<unsigned> counter{0};
  constexpr int kMaxTries = 1000;
  fs::path candidate;
  for (int attempt = 0; attempt < kMaxTries; ++attempt) {
    candidate = folder / (".kestrova-" + std::to_string(::getpid()) + "-" +
                          std::to_string(counter.fetch_add(1)) + ".tmp");
    if (!something_exists(candidate)) break;
  }
  return candidate;
}

pid_t pid_in_name(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return 0;
  name.remove_prefix(prefix.size());
  size_t digits = 0;
  while (digits < name.size() && digits < 10 && name[digits] >= '0' && name[digits] <= '9') ++digits;
  if (digits == 0 || digits == 10) return 0;
  return static_cast<pid_t>(std::stol(std::string(name.substr(0, digits))));
}

bool process_has_ended(pid_t pid) {
  return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

void remove_stale_temporaries(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator listing(folder, error);
  if (error) return;
  for (fs::directory_iterator end; listing != end; listing.increment(error)) {
    if (error) return;
    const std::string name = listing->path().filename().string();
    // ".kestrova-{pid}-{n}.tmp" with the journal SQLite may have left
    // beside a copy it was writing, and the backup folder's write probe.
    pid_t pid = 0;
    if (name.ends_with(".tmp") || name.ends_with(".tmp-journal")) {
      pid = pid_in_name(name, ".kestrova-");
      if (pid && name.find('-', std::string_view(".kestrova-").size()) == std::string::npos) pid = 0;
    } else {
      pid = pid_in_name(name, ".qv_write_probe_");
      if (pid && name != ".qv_write_probe_" + std::to_string(pid)) pid = 0;
    }
    if (process_has_ended(pid)) ::unlink(listing->path().c_str());
  }
}

fs::path folder_of(const fs::path& path) {
  fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

Status sync_file(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno_message(errno));
  const int rc = ::fsync(fd);
  const int saved = errno;
  ::close(fd);
  if (rc != 0) return fail(errno_message(saved));
  return {};
}

void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

Result<bool> rename_if_free(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    sync_folder(folder_of(to));
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return fail(errno_message(errno));
  // A file system without the no-replace flag (some network and FAT
  // mounts): check, then rename.
  if (something_exists(to)) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) return fail(errno_message(errno));
  sync_folder(folder_of(to));
  return true;
}

Status rename_replacing(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return fail(errno_message(errno));
  sync_folder(folder_of(to));
  return {};
}

Status write_file_atomically(const fs::path& path, std::string_view bytes) {
  // The system would write at the text before the NUL, not at `path`.
  if (path.native().find('\0') != std::string::npos) return fail(errno_message(EINVAL));
  // A FIFO or device node at the name is never replaced by a file.
  KESTROVA_TRY(check_not_special(path.native(), "Tệp"));
  const fs::path temporary = temporary_sibling(folder_of(path));
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return fail(errno_message(errno));
  size_t written = 0;
  int error_number = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_number = errno;
      break;
    }
    written += static_cast<size_t>(n);
  }
  if (error_number == 0 && ::fsync(fd) != 0) error_number = errno;
  if (::close(fd) != 0 && error_number == 0) error_number = errno;
  if (error_number == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error_number = errno;
  if (error_number != 0) {
    ::unlink(temporary.c_str());
    return fail(errno_message(error_number));
  }
  sync_folder(folder_of(path));
  return {};
}

bool something_exists(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool same_existing_file(const fs::path& a, const fs::path& b) {
  std::error_code error;
  const bool same = fs::equivalent(a, b, error);
  return !error && same;
}

}  // namespace kestrova::files
