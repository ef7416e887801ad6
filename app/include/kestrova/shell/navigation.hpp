// navigation.hpp - which addresses the window's view may show.
//
// The view shows the embedded interface and nothing else: the bridge is
// open to whatever page it shows.  Of the interface's own addresses only
// its entry page is a document; any other one (a mistyped page, a script
// file, the bare origin) would show a dead page with the program still
// running behind it, so such a navigation is turned back and the interface
// stays on screen.  Addresses outside the interface are refused; they are
// opened through the program's link command instead.
#pragma once

#include <string_view>

namespace kestrova::shell {

enum class NavigationVerdict {
  show,                 // the interface's entry page
  return_to_interface,  // another address of the interface
  refuse,               // anything else
};

NavigationVerdict judge_navigation(std::string_view uri);

}  // namespace kestrova::shell
