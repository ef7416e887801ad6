// timestamp.cpp - local time stamps through localtime_r and strftime.

#include "kestrova/db/timestamp.hpp"

#include <ctime>

namespace kestrova::db {

std::string local_time_now(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[64];
  const size_t length = std::strftime(buffer, sizeof buffer, format, &local);
  return std::string(buffer, length);
}

std::string local_timestamp_now() { return local_time_now("%Y-%m-%d %H:%M:%S"); }

}  // namespace kestrova::db
