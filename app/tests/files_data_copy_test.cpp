// Tests of the data copy the merge reads an interrupted file from: the
// holes of a sparse file stay holes, and a copy the disk cannot hold is
// refused before it starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "files_test_home.hpp"
#include "kestrova/files/data_copy.hpp"

namespace kestrova::files {
namespace {

namespace fs = std::filesystem;

// Writes two short texts far apart in one file, copies it, and compares the size, bytes and
// allocated space of the copy with the source. A second test asks for free space, once for one
// byte and once for an impossible amount. write_at and read_at work at chosen offsets, so a test
// can look at the data on both sides of a hole and at the hole itself.
class DataCopy : public testing::TempHome {};

constexpr off_t kSparseSize = off_t(64) << 20;

void write_at(const std::string& path, off_t at, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, text.data(), text.size(), at), ssize_t(text.size()));
  ::close(fd);
}

// A failed open or a short read comes back as an empty string, so a comparison with the expected
// text fails instead of matching half of it.
std::string read_at(const std::string& path, off_t at, size_t length) {
  std::string text(length, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return "";
  const ssize_t got = ::pread(fd, text.data(), length, at);
  ::close(fd);
  return got == ssize_t(length) ? text : "";
}

TEST_F(DataCopy, ASparseFileIsCopiedAsItsDataAndItsHoles) {
  const std::string from = work("thưa.qvt");
  write_at(from, 0, "đầu tệp");
  write_at(from, kSparseSize / 2, "giữa tệp");
  // Extends the file to 64 MiB past the second text, so it also ends in a hole; only a few bytes
  // were written.
  ASSERT_EQ(::truncate(from.c_str(), kSparseSize), 0);
  Result<uintmax_t> data = allocated_bytes(from);
  ASSERT_TRUE(data.ok());
  // More than 1 MiB allocated for these few bytes means the gaps were filled on disk, and the copy
  // could prove nothing.
  if (*data > (uintmax_t(1) << 20)) GTEST_SKIP() << "the file system here keeps no holes";

  const std::string to = work("bản chép.qvt");
  Status copied = copy_file_data(from, to);
  ASSERT_TRUE(copied.ok()) << copied.error();
  EXPECT_EQ(fs::file_size(to), uintmax_t(kSparseSize));
  EXPECT_EQ(read_at(to, 0, std::string("đầu tệp").size()), "đầu tệp");
  EXPECT_EQ(read_at(to, kSparseSize / 2, std::string("giữa tệp").size()), "giữa tệp");
  // 16 MiB lies between the two texts, and a hole reads as zero bytes.
  EXPECT_EQ(read_at(to, kSparseSize / 4, 4), std::string(4, '\0'));
  Result<uintmax_t> copied_data = allocated_bytes(to);
  ASSERT_TRUE(copied_data.ok());
  EXPECT_LT(*copied_data, uintmax_t(1) << 20) << "the holes were written as zeros";

  // The copy never replaces what is there.
  EXPECT_FALSE(copy_file_data(from, to).ok());
}

TEST_F(DataCopy, ACopyTheDiskCannotHoldIsRefused) {
  EXPECT_TRUE(check_free_space(work(""), 1).ok());
  Status refused = check_free_space(work(""), UINTMAX_MAX / 2);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().starts_with("Không đủ chỗ trống trong ")) << refused.error();
  EXPECT_NE(refused.error().find("nên chưa chép gì"), std::string::npos);
}

}  // namespace
}  // namespace kestrova::files
