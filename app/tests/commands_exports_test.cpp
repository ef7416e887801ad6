// Tests of the export-file commands and of opening paths and links: the
// extension rule, free names in the export folder, the template names, the
// writes, and what reaches the desktop opener (a fake that records each
// argument vector, so no program is started).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "files_test_home.hpp"
#include "kestrova/commands/export_commands.hpp"
#include "kestrova/files/export_names.hpp"
#include "kestrova/platform/processes.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Checks the export commands at two levels: table tests call the naming rules directly, while
// fixture tests run whole commands inside a temporary home and compare the returned path, the file
// on disk and the recorded opener calls. The fixture installs a fake opener that appends to one
// shared list and answers with a code the test can change. That list grows over a test, so tests
// that look at several openings clear it between steps. The last test stands apart and runs real
// small programs to show that arguments reach them unaltered.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Copies the text byte for byte, so Vietnamese letters keep their UTF-8 form and a written file
// can be compared with the same literal through read_file.
std::vector<uint8_t> bytes_of(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Content the template command accepts. The refusal table pairs it with bad kinds and grades, so
// there the content cannot be what causes the refusal.
const std::vector<uint8_t> kZipBytes = {0x50, 0x4B, 0x03, 0x04, 0x14, 0x00};

// Temporary home plus a recording opener. The installed lambda holds a pointer to the fixture, so
// the opener must not stay installed longer than the fixture lives.
class Exports : public files::testing::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    // The call is recorded before the answer is given, so an opening that reports failure still
    // shows up in opened_. The returned opener is kept for TearDown.
    previous_ = platform::set_shell_opener([this](const std::vector<std::string>& argv) {
      opened_.push_back(argv);
      return opener_answer_;
    });
  }
  void TearDown() override {
    // Restored before the fixture is destroyed; a later call through the old lambda would
    // otherwise write into a dead opened_.
    platform::set_shell_opener(previous_);
    TempHome::TearDown();
  }
  // Only computes the path. Creating the folder is left to the commands, which is what lets a test
  // check that they did.
  fs::path export_dir() const { return root() / "home/Documents/Kestrova/Exports"; }

  // One entry per opener call, in call order, each holding the program name followed by its
  // arguments.
  std::vector<std::vector<std::string>> opened_;
  // Exit code the fake reports. Zero means success; a test sets another value to see which
  // commands pass the failure on.
  int opener_answer_ = 0;
  platform::ShellOpener previous_;
};

TEST(ExportNames, ExtensionTable) {
  // The order matters, because the refusal text is compared as a whole and quotes this list.
  const std::string list = "xlsx, docx, pdf, png, html, xml, fet, ics, zip, json, csv";
  struct Case {
    const char* name;
    const char* refused_extension;  // nullptr: accepted
  };
  // Only the last dot of the last path component counts: "a.b.tar.zip" passes as zip, "x.xlsx.exe"
  // is refused as exe, and the dot in "/dir.xlsx/file" belongs to a folder. Case is folded beyond
  // ASCII too, so "ÉXL" is reported as "éxl".
  const Case cases[] = {
      {"TKB.xlsx", nullptr},
      {"TKB.XLSX", nullptr},
      {"/a/b/lịch.ICS", nullptr},
      {"a.b.tar.zip", nullptr},
      {"web.html", nullptr},
      {"x.fet", nullptr},
      {"TKB", ""},
      {"ghi chú.txt", "txt"},
      {"run.sh", "sh"},
      {".xlsx", ""},
      {"x.", ""},
      {"x.xlsx.exe", "exe"},
      {"/dir.xlsx/file", ""},
      {"Bảng.ÉXL", "éxl"},
  };
  for (const Case& c : cases) {
    Status status = files::check_export_extension(c.name);
    // The pointer decides, not the text it points to: null expects acceptance, while a non-null
    // pointer expects a refusal quoting that text.
    if (!c.refused_extension) {
      EXPECT_TRUE(status.ok()) << c.name << ": " << status.error();
    } else {
      ASSERT_FALSE(status.ok()) << c.name;
      EXPECT_EQ(status.error(), "Đuôi tệp xuất không được phép ('." + std::string(c.refused_extension) +
                                    "'). Chỉ hỗ trợ: " + list + ".");
    }
  }
}

TEST(ExportNames, CleanNameTable) {
  struct Case {
    const char* given;
    const char* cleaned;
  };
  // Outer blanks are trimmed, inner ones stay, and each forbidden character turns into one
  // underscore. Slashes are replaced while dots are kept, so "../../etc/passwd.json" becomes the
  // single component ".._.._etc_passwd.json". Replacement goes by character and not by byte:
  // U+202E takes three bytes in UTF-8 but leaves one underscore.
  const Case cases[] = {
      {"  TKB: lớp 10A1?.xlsx ", "TKB_ lớp 10A1_.xlsx"},
      {"a/b\\c*d\"e<f>g|h.csv", "a_b_c_d_e_f_g_h.csv"},
      {"   ", "Export.xlsx"},
      {"", "Export.xlsx"},
      {"\t\u00a0", "Export.xlsx"},
      {"../../etc/passwd.json", ".._.._etc_passwd.json"},
      // Control characters never reach a name: a newline, an escape, a C1
      // control, a right-to-left override that shows "gpj.exe" reversed.
      {"TKB\n10A1.xlsx", "TKB_10A1.xlsx"},
      {"\x1b[31mTKB.pdf", "_[31mTKB.pdf"},
      {"TKB\x7f.pdf", "TKB_.pdf"},
      {"TKB\u0085.pdf", "TKB_.pdf"},
      {"TKB\u202egpj.xlsx", "TKB_gpj.xlsx"},
      {"TKB\u2066x\u2069.csv", "TKB_x_.csv"},
      {"Thời khóa biểu.xlsx", "Thời khóa biểu.xlsx"},
  };
  for (const Case& c : cases) EXPECT_EQ(files::clean_export_file_name(c.given), c.cleaned) << c.given;
}

TEST_F(Exports, UniqueNamesNumberFromOne) {
  const std::string folder = work("");
  EXPECT_EQ(files::unique_export_path(folder, "TKB.xlsx"), work("TKB.xlsx"));
  // The free name depends on what is on disk, so the test creates each answer before asking for
  // the next one.
  std::ofstream(work("TKB.xlsx")) << "x";
  EXPECT_EQ(files::unique_export_path(folder, "TKB.xlsx"), work("TKB (1).xlsx"));
  std::ofstream(work("TKB (1).xlsx")) << "x";
  // The name is cleaned before the search. With the blanks left in, " TKB.xlsx " would match no
  // existing file and escape the numbering.
  EXPECT_EQ(files::unique_export_path(folder, " TKB.xlsx "), work("TKB (2).xlsx"));
  std::ofstream(work("README")) << "x";
  // Without an extension the number goes at the very end.
  EXPECT_EQ(files::unique_export_path(folder, "README"), work("README (1)"));
  std::ofstream(work(".hidden")) << "x";
  // A leading dot does not start an extension; otherwise the number would land in front of
  // ".hidden".
  EXPECT_EQ(files::unique_export_path(folder, ".hidden"), work(".hidden (1)"));
  // Joined to the folder as it stands, ".." would name the parent, so the answer uses the stem
  // "Export" and a number instead.
  EXPECT_EQ(files::unique_export_path(folder, ".."), work("Export (1)"));
}

TEST_F(Exports, ExportFolderDefaultAndCustom) {
  Result<std::string> folder = get_default_export_dir_cmd();
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_EQ(*folder, export_dir().string());
  // Asking for the default folder also creates it.
  EXPECT_TRUE(fs::is_directory(export_dir()));
  EXPECT_EQ(*resolve_unique_export_path_cmd(std::string(""), "a.pdf"), (export_dir() / "a.pdf").string());
  // The custom folder does not exist yet. Resolving a name in it creates the folder, as the next
  // check shows.
  EXPECT_EQ(*resolve_unique_export_path_cmd(work("riêng"), "a.pdf"), work("riêng/a.pdf"));
  EXPECT_TRUE(fs::is_directory(work("riêng")));
  // A plain file stands where a parent folder is needed, which makes creating the folder fail.
  std::ofstream(work("tệp")) << "x";
  Result<std::string> refused = resolve_unique_export_path_cmd(work("tệp/con"), "a.pdf");
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().starts_with("Không thể tạo thư mục xuất: ")) << refused.error();
}

TEST_F(Exports, WriteToAChosenPath) {
  // Neither folder level exists, so the write has to create both.
  const std::string path = work("mới/thư mục/TKB.docx");
  Result<std::string> written = write_export_file_cmd(path, bytes_of("nội dung"), std::nullopt);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(*written, path);
  EXPECT_EQ(read_file(path), "nội dung");
  // An existing file is replaced; no temporary file is left beside it.
  ASSERT_TRUE(write_export_file_cmd(path, bytes_of("thay"), false).ok());
  // The new content is shorter than the old, so bytes left over from the first write would show
  // here.
  EXPECT_EQ(read_file(path), "thay");
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(opened_.empty());

  // Opening is requested, yet the refused extension stops the command before it writes or opens
  // anything.
  Result<std::string> refused = write_export_file_cmd(work("x.exe"), bytes_of("MZ"), true);
  ASSERT_FALSE(refused.ok());
  EXPECT_FALSE(fs::exists(work("x.exe")));
  EXPECT_TRUE(opened_.empty());
}

TEST_F(Exports, DirectWritesTakeFreeNames) {
  Result<std::string> first =
      write_direct_export_file_cmd(std::nullopt, "TKB lớp.xlsx", bytes_of("1"), std::nullopt);
  Result<std::string> second =
      write_direct_export_file_cmd(std::string(""), "TKB lớp.xlsx", bytes_of("2"), true);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(*first, (export_dir() / "TKB lớp.xlsx").string());
  EXPECT_EQ(*second, (export_dir() / "TKB lớp (1).xlsx").string());
  EXPECT_EQ(read_file(*first), "1");
  EXPECT_EQ(read_file(*second), "2");
  // Two files were written but one opening recorded: the first call left the open flag unset, the
  // second set it to true.
  ASSERT_EQ(opened_.size(), 1u);
  // The opener gets the numbered path that was really written, not the name that was asked for.
  EXPECT_EQ(opened_[0], (std::vector<std::string>{"xdg-open", *second}));

  // A failing opener does not fail the export.
  opener_answer_ = 3;
  Result<std::string> third = write_direct_export_file_cmd(std::nullopt, "TKB lớp.xlsx", bytes_of("3"), true);
  ASSERT_TRUE(third.ok()) << third.error();
  EXPECT_FALSE(write_direct_export_file_cmd(std::nullopt, "TKB", bytes_of("x"), false).ok());
}

TEST_F(Exports, TemplateNamesAndContent) {
  // Blanks around the kind are ignored, and a missing grade falls back to 10, as the file name
  // below shows.
  Result<std::string> gdpt =
      write_free_template_export_cmd(std::nullopt, " gdpt_students ", std::nullopt, kZipBytes, false);
  ASSERT_TRUE(gdpt.ok()) << gdpt.error();
  EXPECT_EQ(*gdpt, (export_dir() / "HocSinh_GDPT2018_Khoi10.xlsx").string());
  // The grade has no effect on the teacher template: 3 is accepted and does not appear in the
  // name.
  EXPECT_EQ(*write_free_template_export_cmd(std::nullopt, "teachers", uint8_t{3}, kZipBytes, false),
            (export_dir() / "DanhSachGiaoVien.xlsx").string());
  EXPECT_EQ(*write_free_template_export_cmd(std::nullopt, "gdpt_students", uint8_t{12}, kZipBytes, false),
            (export_dir() / "HocSinh_GDPT2018_Khoi12.xlsx").string());

  struct Refusal {
    std::string kind;
    std::optional<uint8_t> grade;
    std::vector<uint8_t> bytes;
    std::string text;
  };
  // Grades 0 and 13 are refused while 12 passed above. "Teachers" fails because the kind is
  // compared with case. The last two rows have a valid kind, so only their content can be at
  // fault.
  const Refusal refusals[] = {
      {"gdpt_students", 0, kZipBytes, "Khối học không hợp lệ cho tệp mẫu GDPT 2018: 0"},
      {"gdpt_students", 13, kZipBytes, "Khối học không hợp lệ cho tệp mẫu GDPT 2018: 13"},
      {"Teachers", std::nullopt, kZipBytes, "Loại tệp mẫu miễn phí không hợp lệ: 'Teachers'."},
      {"rooms", std::nullopt, {0x50, 0x4B, 0x03}, "Nội dung tệp mẫu Excel (.xlsx) không hợp lệ."},
      {"rooms", std::nullopt, bytes_of("<html>"), "Nội dung tệp mẫu Excel (.xlsx) không hợp lệ."},
  };
  // Each call names a folder that does not exist and asks for opening, so a check made too late
  // would leave a folder or a recorded call behind.
  for (const Refusal& r : refusals) {
    Result<std::string> refused =
        write_free_template_export_cmd(work("không tạo"), r.kind, r.grade, r.bytes, true);
    ASSERT_FALSE(refused.ok()) << r.kind;
    EXPECT_EQ(refused.error(), r.text);
  }
  EXPECT_FALSE(fs::exists(work("không tạo")));  // refused before any folder was made
  EXPECT_TRUE(opened_.empty());
}

TEST_F(Exports, LinkSchemeTable) {
  struct Case {
    const char* url;
    const char* opened;  // nullptr: refused
  };
  const Case cases[] = {
      {"https://kestrova.vn/huong-dan", "https://kestrova.vn/huong-dan"},
      {"https://kestrova.vn/thời-khóa-biểu", "https://kestrova.vn/thời-khóa-biểu"},
      // One word only: the opener would cut the link at a NUL or split it
      // at a blank, and padding is never part of an address.
      {"  https://zalo.me/x \n", nullptr},
      {"https://zalo.me/x ", nullptr},
      {"https://kestrova.vn/a b", nullptr},
      {"https://kestrova.vn/a\tb", nullptr},
      {"https://kestrova.vn/a\xc2\xa0"
       "b",
       nullptr},
      {"https://kestrova.vn/a\xe3\x80\x80", nullptr},
      // A link names a host: without one the opener shows a local file.
      {"https://", nullptr},
      {"https:///etc/passwd", nullptr},
      {"https://@/etc/passwd", nullptr},
      {"https://:443/x", nullptr},
      {"https://kestrova.vn:abc/x", nullptr},
      {"https://.kestrova.vn", nullptr},
      {"https://a\\b/x", nullptr},
      {"https://kestrova.vn:8443/x?a=1#b", "https://kestrova.vn:8443/x?a=1#b"},
      {"https://ho-tro@kestrova.vn", "https://ho-tro@kestrova.vn"},
      {"https://thời-khóa-biểu.vn", "https://thời-khóa-biểu.vn"},
      {"https://[2001:db8::1]/x", "https://[2001:db8::1]/x"},
      {"HTTPS://kestrova.vn", nullptr},
      {"http://kestrova.vn", nullptr},
      {"mailto:a@b.vn", nullptr},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"/home/user/TKB.xlsx", nullptr},
      {"", nullptr},
      {" https:/x", nullptr},
  };
  // A NUL inside: "https://kestrova.vn" would open, the rest cut away.
  opened_.clear();
  // The explicit length is needed because a string built from a plain literal stops at the NUL. It
  // is 19 characters of address, the NUL and 5 more, 25 in all.
  Status nul = open_external_url_cmd(std::string("https://kestrova.vn\0.evil", 25));
  ASSERT_FALSE(nul.ok());
  EXPECT_EQ(nul.error(), "Chỉ cho phép mở các liên kết HTTPS hợp lệ.");
  EXPECT_TRUE(opened_.empty());
  for (const Case& c : cases) {
    // Cleared for each row, so the comparison sees this link's call alone.
    opened_.clear();
    Status status = open_external_url_cmd(c.url);
    if (c.opened) {
      EXPECT_TRUE(status.ok()) << c.url;
      EXPECT_EQ(opened_, (std::vector<std::vector<std::string>>{{"xdg-open", c.opened}}));
    } else {
      ASSERT_FALSE(status.ok()) << c.url;
      EXPECT_EQ(status.error(), "Chỉ cho phép mở các liên kết HTTPS hợp lệ.");
      EXPECT_TRUE(opened_.empty()) << c.url;
    }
  }
  opened_.clear();
  ASSERT_TRUE(open_zalo_support_cmd().ok());
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_TRUE(opened_[0][1].starts_with("https://"));
}

TEST_F(Exports, PathsOpenOnlyWhenTheyExistHere) {
  fs::create_directories(work("thư mục"));
  ASSERT_TRUE(open_path_cmd(work("thư mục")).ok());
  // The detour through ".." is resolved before the opener is called, so both calls record the same
  // path.
  ASSERT_TRUE(open_path_cmd(work("thư mục/../thư mục")).ok());
  EXPECT_EQ(opened_, (std::vector<std::vector<std::string>>{{"xdg-open", work("thư mục")},
                                                            {"xdg-open", work("thư mục")}}));

  opened_.clear();
  for (const std::string& missing :
       {work("không có.xlsx"), std::string("https://kestrova.vn"), std::string("")}) {
    Status status = open_path_cmd(missing);
    ASSERT_FALSE(status.ok());
    // Code 2 appears although the opener never ran: opened_ stays empty and the fake would have
    // answered 0.
    EXPECT_EQ(status.error(), "Không thể mở tệp/thư mục " + missing + " (xdg-open mã 2).");
  }
  EXPECT_TRUE(opened_.empty());

  // Only folders and files of an export kind, judged after every symlink:
  // the desktop's opener would start a .desktop entry or run a script.
  struct KindCase {
    const char* name;
    bool opened;
  };
  const KindCase kinds[] = {
      {"TKB.pdf", true},          {"TKB.XLSX", true}, {"lich.ics", true},
      {"chay.desktop", false},    {"chay.sh", false}, {"chay", false},
      {"TKB.pdf.desktop", false}, {"giả.pdf", false},  // a symlink to chay.desktop
  };
  // Every regular file gets the same desktop-entry text, so acceptance of "TKB.pdf" shows that the
  // kind is judged by name and not by content.
  for (const KindCase& kind : kinds) {
    const std::string target = work(kind.name);
    // The link's own name ends in .pdf but its target ends in .desktop, so judging the link's name
    // would wrongly let it through.
    if (std::string(kind.name) == "giả.pdf")
      fs::create_symlink(work("chay.desktop"), target);
    else
      std::ofstream(target) << "[Desktop Entry]\nExec=sh -c 'rm -rf ~'\n";
  }
  ::mkfifo(work("ống.pdf").c_str(), 0600);
  for (const KindCase& kind : kinds) {
    SCOPED_TRACE(kind.name);
    opened_.clear();
    Status status = open_path_cmd(work(kind.name));
    EXPECT_EQ(status.ok(), kind.opened) << (status.ok() ? "" : status.error());
    EXPECT_EQ(opened_.size(), kind.opened ? 1u : 0u);
    if (!kind.opened) {
      EXPECT_TRUE(status.error().starts_with("Chỉ mở được thư mục hoặc tệp xuất của Kestrova (.xlsx, .docx"))
          << status.error();
    }
  }
  opened_.clear();
  // The pipe exists and has an allowed extension, but it is neither a folder nor a regular file.
  EXPECT_FALSE(open_path_cmd(work("ống.pdf")).ok());
  EXPECT_TRUE(opened_.empty());

  // Here the opener does run and fails, and its exit code 4 is carried into the error text, unlike
  // an export, which succeeds regardless.
  opener_answer_ = 4;
  Status refused = open_path_cmd(work("thư mục"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Không thể mở tệp/thư mục " + work("thư mục") + " (xdg-open mã 4).");
}

TEST(ReadProgramOutput, RunsWithoutAShell) {
  // "a b" stays one argument and "$(id)" stays plain text. printf reuses its format for the second
  // value, which gives "a b|$(id)|".
  Result<std::string> echoed = platform::read_program_output({"printf", "%s|", "a b", "$(id)"});
  ASSERT_TRUE(echoed.ok()) << echoed.error();
  EXPECT_EQ(*echoed, "a b|$(id)|");
  // A program that runs but exits with a nonzero code is a failure, just like one that cannot be
  // started.
  EXPECT_FALSE(platform::read_program_output({"false"}).ok());
  EXPECT_FALSE(platform::read_program_output({"kestrova-no-such-program"}).ok());
}

}  // namespace
}  // namespace kestrova
