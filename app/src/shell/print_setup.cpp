// print_setup.cpp - reading the page's paper choice for printing.
#include "kestrova/shell/print_setup.hpp"

#include <filesystem>

namespace kestrova::shell {

namespace {

// Turns the page's print arguments into a PrintSetup and, separately, checks the path a PDF is to
// be written to. A missing or non-string argument is read as an empty string, which matches no
// accepted choice and so ends in the same error as an unknown value.
std::string text_of(const JsonValue& args, const char* key) {
  auto found = args.find(key);
  if (found == args.end() || !found->is_string()) return {};
  return found->get<std::string>();
}

}  // namespace

Result<PrintSetup> read_print_setup(const JsonValue& args) {
  std::string paper = text_of(args, "paper");
  std::string orientation = text_of(args, "orientation");
  PrintSetup setup;
  if (paper == "A4") {
    // GTK's name for the paper. The page's value is compared exactly, so "a4" is refused.
    setup.paper_name = "iso_a4";
  } else if (paper == "A3") {
    setup.paper_name = "iso_a3";
  } else if (paper == "A5") {
    setup.paper_name = "iso_a5";
  } else {
    return fail("Khổ giấy in không hợp lệ: \"" + paper + "\" (chỉ A4, A3 hoặc A5).");
  }
  if (orientation != "portrait" && orientation != "landscape") {
    return fail("Hướng giấy in không hợp lệ: \"" + orientation + "\" (chỉ portrait hoặc landscape).");
  }
  setup.landscape = orientation == "landscape";
  return setup;
}

Status check_pdf_output_path(std::string_view path) {
  std::filesystem::path file(path);
  // The extension is case-sensitive: "/tmp/a.PDF" is refused, and so is "/tmp/.pdf", whose leading
  // dot starts a name rather than an extension.
  if (!file.is_absolute() || file.extension() != ".pdf") {
    return fail("Tệp PDF phải là một đường dẫn tuyệt đối có đuôi .pdf.");
  }
  // Compares whole path components, so "/tmp/../a.pdf" is refused while "/tmp/a..b.pdf" passes.
  for (const auto& part : file) {
    if (part == "." || part == "..") return fail("Tệp PDF phải là một đường dẫn tuyệt đối có đuôi .pdf.");
  }
  return ok_status();
}

}  // namespace kestrova::shell
