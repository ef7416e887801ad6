// Which addresses the window's view shows, turns back to the interface, or
// refuses.
#include <gtest/gtest.h>

#include "kestrova/shell/navigation.hpp"

namespace kestrova::shell {
namespace {

TEST(ShellNavigation, OnlyTheEntryPageIsShown) {
  struct Case {
    std::string_view uri;
    NavigationVerdict verdict;
  };
  using enum NavigationVerdict;
  const Case cases[] = {
      {"kestrova://app/index.html", show},
      {"kestrova://app/index.html?reload=1", show},
      {"kestrova://app/index.html#/dashboard", show},
      {"kestrova://app/no-such-page.html", return_to_interface},
      {"kestrova://app/", return_to_interface},
      {"kestrova://app", return_to_interface},
      {"kestrova://app/assets/index-abc123.js", return_to_interface},
      {"kestrova://app/index.html/", return_to_interface},
      {"kestrova://app/INDEX.HTML", return_to_interface},
      {"kestrova://app/sub/index.html", return_to_interface},
      {"kestrova://app/../index.html", return_to_interface},
      {"kestrova://appx/index.html", refuse},
      {"kestrova://other/index.html", refuse},
      {"https://example.org/", refuse},
      {"file:///etc/passwd", refuse},
      {"about:blank", refuse},
      {"", refuse},
  };
  for (const Case& c : cases) EXPECT_EQ(judge_navigation(c.uri), c.verdict) << c.uri;
}

}  // namespace
}  // namespace kestrova::shell
