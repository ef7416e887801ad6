// timestamp.hpp - the local time stamps the project file stores.
#pragma once

#include <string>

namespace kestrova::db {

// The current local time as "%Y-%m-%d %H:%M:%S" (2026-09-05 07:30:00).
std::string local_timestamp_now();

// The current local time in another strftime format ("%Y-%m-%d %H:%M").
std::string local_time_now(const char* format);

}  // namespace kestrova::db
