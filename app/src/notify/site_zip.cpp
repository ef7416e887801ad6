// site_zip.cpp - the one-entry ZIP archive of the timetable website, built
// whole in memory with libzip.
#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "kestrova/notify/site_deploy.hpp"

namespace kestrova::notify {

namespace {

std::string error_text(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

// The archive's bytes, read back from the buffer source it was written to.
Result<std::string> source_bytes(zip_source_t* source) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
    return fail(zip_error_strerror(zip_source_error(source)));
  if (zip_source_open(source) != 0) return fail(zip_error_strerror(zip_source_error(source)));
  std::string bytes(static_cast<size_t>(stat.size), '\0');
  const zip_int64_t read = zip_source_read(source, bytes.data(), stat.size);
  zip_source_close(source);
  if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
    return fail(zip_error_strerror(zip_source_error(source)));
  return bytes;
}

// The entry's time in the archive's two-second DOS form, taken in universal
// time: libzip would write the local clock, which differs from one machine
// to the next.  A time the form cannot hold (before 1980) becomes 1980-01-01.
struct DosTime {
  zip_uint16_t time = 0;
  zip_uint16_t date = (1 << 5) | 1;
};

DosTime universal_dos_time(std::time_t now) {
  std::tm utc{};
  if (!gmtime_r(&now, &utc) || utc.tm_year < 80) return {};
  DosTime dos;
  dos.time = static_cast<zip_uint16_t>((utc.tm_hour << 11) | (utc.tm_min << 5) | (utc.tm_sec / 2));
  dos.date = static_cast<zip_uint16_t>(((utc.tm_year - 80) << 9) | ((utc.tm_mon + 1) << 5) | utc.tm_mday);
  return dos;
}

}  // namespace

Result<std::string> build_site_zip(std::string site_text) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* archive_source = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!archive_source) return fail("Lỗi nén HTML: " + error_text(&error));
  zip_t* archive = zip_open_from_source(archive_source, ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(archive_source);
    return fail("Lỗi nén HTML: " + error_text(&error));
  }
  zip_error_fini(&error);
  // Closing the archive would free its source; the bytes are read from it
  // afterwards.
  zip_source_keep(archive_source);
  auto give_up = [&](std::string text) {
    zip_discard(archive);
    zip_source_free(archive_source);
    return fail(std::move(text));
  };

  // Without ZIP64 an entry must stay below 4 GiB.
  if (site_text.size() >= UINT32_MAX)
    return give_up("Lỗi ghi HTML: entry too large for an archive without ZIP64");
  zip_source_t* entry_source = zip_source_buffer(archive, site_text.data(), site_text.size(), 0);
  if (!entry_source) return give_up("Lỗi nén HTML: " + std::string(zip_strerror(archive)));
  const zip_int64_t index = zip_file_add(archive, "index.html", entry_source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(entry_source);
    return give_up("Lỗi nén HTML: " + std::string(zip_strerror(archive)));
  }
  const auto entry = static_cast<zip_uint64_t>(index);
  const DosTime written = universal_dos_time(std::time(nullptr));
  if (zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, 6) != 0 ||
      zip_file_set_dostime(archive, entry, written.time, written.date, 0) != 0 ||
      zip_file_set_external_attributes(archive, entry, 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFREG | 0644) << 16) != 0)
    return give_up("Lỗi nén HTML: " + std::string(zip_strerror(archive)));

  // libzip compresses and writes everything when the archive is closed.
  if (zip_close(archive) != 0) return give_up("Lỗi hoàn tất zip: " + std::string(zip_strerror(archive)));
  auto bytes = source_bytes(archive_source);
  zip_source_free(archive_source);
  if (!bytes) return fail("Lỗi hoàn tất zip: " + bytes.error());
  return bytes;
}

}  // namespace kestrova::notify
