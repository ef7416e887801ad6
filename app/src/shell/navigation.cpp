// navigation.cpp - judging a navigation of the window's view.
#include "kestrova/shell/navigation.hpp"

#include "kestrova/shell/bridge_script.hpp"

namespace kestrova::shell {

namespace {

// The one document of the interface; a query or a fragment after it is
// the page's own business.
constexpr std::string_view kEntryPath = "/index.html";

}  // namespace

NavigationVerdict judge_navigation(std::string_view uri) {
  if (!is_interface_uri(uri)) return NavigationVerdict::refuse;
  std::string_view path = uri.substr(kInterfaceOrigin.size());
  path = path.substr(0, path.find_first_of("?#"));
  return path == kEntryPath ? NavigationVerdict::show : NavigationVerdict::return_to_interface;
}

}  // namespace kestrova::shell
