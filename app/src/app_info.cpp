// app_info.cpp - the version compiled into the program.
#include "kestrova/app_info.hpp"

namespace kestrova {

std::string_view app_version() { return "1.0.0"; }

}  // namespace kestrova
