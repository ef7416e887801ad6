// recent_files.cpp - what the file system knows of the recently opened files.
//
// The interface keeps the list of recent files; this command only looks each
// path up, so the list can show which files still exist and when they were
// last changed.  It takes no AppState and works while no project is open.
#include <sys/stat.h>

#include <ctime>

#include "kestrova/commands/project_file_commands.hpp"

namespace kestrova {

namespace {

// "%d/%m/%Y %H:%M" in local time.
std::string local_minute_text(time_t when) {
  std::tm local{};
  if (!localtime_r(&when, &local)) return "";
  char text[32];
  size_t length = std::strftime(text, sizeof text, "%d/%m/%Y %H:%M", &local);
  return std::string(text, length);
}

// The path exactly as given; a folder counts as existing too.  Any failure to
// read the metadata (missing file, no permission, a link to nothing) means
// "does not exist" with an empty time.
RecentFileMeta recent_file_meta(const std::string& path) {
  RecentFileMeta meta;
  meta.file_path = path;
  struct stat info {};
  if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) return meta;
  meta.exists = true;
  meta.modified_at = local_minute_text(info.st_mtime);
  return meta;
}

}  // namespace

Result<std::vector<RecentFileMeta>> get_recent_files_meta_cmd(const std::vector<std::string>& paths) {
  std::vector<RecentFileMeta> metas;
  metas.reserve(paths.size());
  for (const std::string& path : paths) metas.push_back(recent_file_meta(path));
  return metas;
}

}  // namespace kestrova
