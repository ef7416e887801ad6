// data_copy.cpp - the extent-by-extent copy and the free-space check.
//
// lseek(SEEK_DATA) and lseek(SEEK_HOLE) walk a file's data extents on the
// file systems that know them (ext4, xfs, btrfs, tmpfs); elsewhere SEEK_DATA
// fails with EINVAL and the whole file is one extent.

#include "kestrova/files/data_copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "kestrova/files/safe_write.hpp"

namespace kestrova::files {

namespace fs = std::filesystem;

namespace {

// Copies a regular file into a new one extent by extent, so holes in the source are skipped
// instead of written out as zeros. Separate helpers compare a needed size with the free space of a
// folder and tell how much a file really occupies. System call failures come back as a Status or
// Result with the system's message.
constexpr uintmax_t kMegabyte = 1024 * 1024;

// Rounds up, so 1 byte shows as 1 MB and 1048577 bytes as 2.
std::string megabytes(uintmax_t bytes) { return std::to_string((bytes + kMegabyte - 1) / kMegabyte); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes early so that the caller sees the error of close, which the destructor cannot report.
  // Setting fd_ to -1 keeps the destructor from closing the number again.
  int release_and_close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Works at explicit offsets, so the file position that lseek moves in copy_file_data plays no
// part. Interrupted calls are retried, and the inner loop finishes short writes.
Status copy_range(int from, int to, off_t start, off_t end) {
  std::vector<char> buffer(1 << 20);
  while (start < end) {
    const size_t wanted = size_t(std::min<off_t>(end - start, off_t(buffer.size())));
    const ssize_t got = ::pread(from, buffer.data(), wanted, start);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(errno_message(errno));
    if (got == 0) break;  // the file shrank meanwhile: the rest reads as nothing
    for (ssize_t written = 0; written < got;) {
      const ssize_t put = ::pwrite(to, buffer.data() + written, size_t(got - written), start + written);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return fail(errno_message(errno));
      written += put;
    }
    start += got;
  }
  return {};
}

}  // namespace

Status check_free_space(const fs::path& folder, uintmax_t needed) {
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) != 0) return fail(errno_message(errno));
  // f_bavail counts the blocks open to unprivileged users, leaving out those reserved for root.
  const uintmax_t free_bytes = uintmax_t(disk.f_bavail) * uintmax_t(disk.f_frsize);
  if (needed <= free_bytes) return {};
  return fail("Không đủ chỗ trống trong " + folder.string() + " (cần " + megabytes(needed) + " MB, còn " +
              megabytes(free_bytes) + " MB), nên chưa chép gì. Hãy giải phóng ổ đĩa rồi thử lại.");
}

Result<uintmax_t> allocated_bytes(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return fail(errno_message(errno));
  // st_blocks counts 512-byte units. A sparse 1 GiB file with 8 blocks gives 4096, while a
  // 100-byte file with 8 blocks gives 100.
  return std::min<uintmax_t>(uintmax_t(info.st_blocks) * 512, uintmax_t(info.st_size));
}

Status copy_file_data(const fs::path& from, const fs::path& to) {
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the S_ISREG check then
  // refuses it.
  FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (source.get() < 0) return fail(errno_message(errno));
  struct stat info {};
  if (::fstat(source.get(), &info) != 0) return fail(errno_message(errno));
  if (!S_ISREG(info.st_mode)) return fail(errno_message(EINVAL));
  // O_EXCL makes an existing target an error, so no file is overwritten.
  FileDescriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (target.get() < 0) return fail(errno_message(errno));

  const off_t size = info.st_size;
  off_t at = 0;
  while (at < size) {
    const off_t data = ::lseek(source.get(), at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // only a hole is left
    if (data < 0) {
      // No extents to name: the rest is copied whole.
      KESTROVA_TRY(copy_range(source.get(), target.get(), at, size));
      break;
    }
    // With data at 0-1 MiB and 9-10 MiB of a 10 MiB file, two passes copy 2 MiB and the gap stays
    // a hole.
    off_t hole = ::lseek(source.get(), data, SEEK_HOLE);
    if (hole < 0) hole = size;
    KESTROVA_TRY(copy_range(source.get(), target.get(), data, hole));
    at = hole;
  }
  // Gives the target its full length when the source ends in a hole, and cuts off anything copied
  // past `size` if the source grew meanwhile.
  if (::ftruncate(target.get(), size) != 0) return fail(errno_message(errno));
  if (target.release_and_close() != 0) return fail(errno_message(errno));
  return {};
}

}  // namespace kestrova::files
