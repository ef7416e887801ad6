// The paper the page asks to print on: the three papers in either
// orientation pass, anything else is refused with a text naming it; the
// test-only PDF path must be absolute, end in .pdf and climb nowhere.
#include <gtest/gtest.h>

#include <string>

#include "kestrova/shell/print_setup.hpp"

namespace kestrova::shell {
namespace {

// Orientation travels as a separate flag, so A4 gives iso_a4 both times and only landscape
// differs.
TEST(PrintSetup, ReadsThePapersInBothOrientations) {
  struct Case {
    const char* paper;
    const char* orientation;
    const char* name;
    bool landscape;
  };
  for (const Case& c : {Case{"A4", "landscape", "iso_a4", true}, Case{"A4", "portrait", "iso_a4", false},
                        Case{"A3", "portrait", "iso_a3", false}, Case{"A3", "landscape", "iso_a3", true},
                        Case{"A5", "landscape", "iso_a5", true}}) {
    auto setup = read_print_setup(JsonValue{{"paper", c.paper}, {"orientation", c.orientation}});
    ASSERT_TRUE(setup.ok()) << c.paper << " " << c.orientation << ": " << setup.error();
    EXPECT_EQ(setup->paper_name, c.name);
    EXPECT_EQ(setup->landscape, c.landscape);
  }
}

// A missing key and a value of the wrong type end the same way: the number 4 as paper is reported
// as "", just like no paper at all.
TEST(PrintSetup, RefusesOtherPapersAndOrientations) {
  struct Case {
    JsonValue args;
    const char* error;
  };
  for (const Case& c : {
           // Paper names are case-sensitive, so "a4" fails where "A4" passes. Each row has one bad
           // value, which fixes whether the paper or the orientation is named in the error.
           Case{JsonValue{{"paper", "Letter"}, {"orientation", "portrait"}},
                "Khổ giấy in không hợp lệ: \"Letter\" (chỉ A4, A3 hoặc A5)."},
           Case{JsonValue{{"paper", "a4"}, {"orientation", "portrait"}},
                "Khổ giấy in không hợp lệ: \"a4\" (chỉ A4, A3 hoặc A5)."},
           Case{JsonValue{{"orientation", "portrait"}},
                "Khổ giấy in không hợp lệ: \"\" (chỉ A4, A3 hoặc A5)."},
           Case{JsonValue{{"paper", 4}, {"orientation", "portrait"}},
                "Khổ giấy in không hợp lệ: \"\" (chỉ A4, A3 hoặc A5)."},
           Case{JsonValue{{"paper", "A5"}, {"orientation", "sideways"}},
                "Hướng giấy in không hợp lệ: \"sideways\" (chỉ portrait hoặc landscape)."},
           Case{JsonValue{{"paper", "A5"}},
                "Hướng giấy in không hợp lệ: \"\" (chỉ portrait hoặc landscape)."},
       }) {
    auto setup = read_print_setup(c.args);
    ASSERT_FALSE(setup.ok()) << c.args.dump();
    EXPECT_EQ(setup.error(), c.error);
  }
}

TEST(PrintSetup, PdfPathIsAbsoluteWithItsExtension) {
  EXPECT_TRUE(check_pdf_output_path("/tmp/kestrova-e2e/print-A4.pdf").ok());
  // The entries fail for being relative, for an upper-case or absent extension, for a ".." or "."
  // component, or for being empty. "/tmp/../etc/print.pdf" is absolute and ends in .pdf, so it
  // takes a look at the components to refuse it.
  for (const char* bad :
       {"print.pdf", "/tmp/print.PDF", "/tmp/print", "/tmp/../etc/print.pdf", "/tmp/./print.pdf", ""}) {
    EXPECT_FALSE(check_pdf_output_path(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace kestrova::shell
