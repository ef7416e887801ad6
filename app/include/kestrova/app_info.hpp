// app_info.hpp - the product's fixed identity.
#pragma once

#include <string_view>

namespace kestrova {

inline constexpr std::string_view kProductName = "Kestrova";
inline constexpr std::string_view kAppIdentifier = "vn.qv.kestrova";
std::string_view app_version();

}  // namespace kestrova
