// print_setup.hpp - the paper the page asks to print on.
//
// The desktop web view lays printed pages out on the paper of its print
// set-up and ignores the page's own @page size, so the page names its
// paper and orientation when it prints and the shell builds the set-up
// from them.  Only the three papers the print page offers are accepted.
#pragma once

#include <string>
#include <string_view>

#include "kestrova/json/json_value.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::shell {

// Margins of every printed page, as on the print page's sheets.
inline constexpr double kPrintMarginMm = 9.0;

struct PrintSetup {
  // "iso_a4", "iso_a3" or "iso_a5": the paper names of the print system.
  std::string paper_name;
  bool landscape = false;
};

// Reads {paper: "A4"|"A3"|"A5", orientation: "portrait"|"landscape"}.
Result<PrintSetup> read_print_setup(const JsonValue& args);

// For the test-only print to a file: an absolute path ending in ".pdf"
// with no "." or ".." part.
Status check_pdf_output_path(std::string_view path);

}  // namespace kestrova::shell
