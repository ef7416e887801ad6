// Tests of the paths every file command takes: a NUL byte anywhere is
// refused before the system sees the text (it would cut the path short), and
// the paths at which a new project, an export or the export folder is made
// must be absolute, not blank and not padded with white space.  The calls go
// through the dispatcher with the keys the interface sends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "files_test_home.hpp"
#include "kestrova/commands/project_file_commands.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/files/safe_write.hpp"
#include "kestrova/json/json_writer.hpp"
#include "kestrova/platform/processes.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

std::string json_string(std::string_view text) {
  std::string out;
  write_json_string(out, text);
  return out;
}

class PathChecks : public files::testing::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    previous_opener_ = platform::set_shell_opener([](const std::vector<std::string>&) { return 0; });
    project_ = work("mở.qvt");
    Result<ProjectData> created = create_project_cmd(state_, project_, std::nullopt, std::nullopt);
    ASSERT_TRUE(created.ok()) << created.error();
  }
  void TearDown() override {
    platform::set_shell_opener(previous_opener_);
    TempHome::TearDown();
  }

  CommandReply call(std::string_view name, const std::string& args) {
    std::promise<CommandReply> answer;
    std::future<CommandReply> arrived = answer.get_future();
    dispatch_command(state_, name, args,
                     [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
    return arrived.get();
  }

  AppState state_;
  std::string project_;
  platform::ShellOpener previous_opener_;
};

TEST_F(PathChecks, EveryPathCommandRefusesNul) {
  // `\u0000` inside the JSON text: the decoded path holds a NUL byte.
  const std::string nul = "\\u0000";
  const std::string w = work("");
  struct Case {
    const char* command;
    std::string args;
    const char* refusal;
  };
  const Case cases[] = {
      {"write_export_file_cmd", "{\"path\":\"" + w + "evil.desktop" + nul + ".html\",\"bytes\":[65]}",
       "Đường dẫn tệp xuất chứa ký tự NUL nên không hợp lệ."},
      // A NUL in the folder part used to make the search for a temporary
      // name loop for ever: every name "existed" in the shortened folder.
      {"write_direct_export_file_cmd",
       "{\"exportDir\":\"" + w + "xuất" + nul + "x\",\"filename\":\"a.xlsx\",\"bytes\":[65]}",
       "Thư mục xuất chứa ký tự NUL nên không hợp lệ."},
      {"write_direct_export_file_cmd",
       "{\"exportDir\":null,\"filename\":\"a.desktop" + nul + ".xlsx\",\"bytes\":[65]}",
       "Tên tệp xuất chứa ký tự NUL nên không hợp lệ."},
      {"resolve_unique_export_path_cmd", "{\"exportDir\":\"" + w + nul + "\",\"filename\":\"a.xlsx\"}",
       "Thư mục xuất chứa ký tự NUL nên không hợp lệ."},
      {"resolve_unique_export_path_cmd", "{\"exportDir\":null,\"filename\":\"a" + nul + ".xlsx\"}",
       "Tên tệp xuất chứa ký tự NUL nên không hợp lệ."},
      {"write_free_template_export_cmd",
       "{\"exportDir\":\"" + w + "m" + nul + "\",\"templateKind\":\"rooms\",\"bytes\":[80,75,3,4]}",
       "Thư mục xuất chứa ký tự NUL nên không hợp lệ."},
      {"open_project_cmd", "{\"path\":\"" + w + "mở.qvt" + nul + "x\"}",
       "Đường dẫn tệp dự án chứa ký tự NUL nên không hợp lệ."},
      {"create_project_cmd", "{\"path\":\"" + w + "mới" + nul + ".qvt\"}",
       "Đường dẫn tệp dự án chứa ký tự NUL nên không hợp lệ."},
      {"open_or_create_default_project_cmd", "{\"preferredPath\":\"" + w + "mở.qvt" + nul + "\"}",
       "Đường dẫn tệp dự án chứa ký tự NUL nên không hợp lệ."},
      {"create_sample_project_cmd", "{\"kind\":\"thcs\",\"customPath\":\"" + w + "mẫu" + nul + ".qvt\"}",
       "Đường dẫn tệp dự án chứa ký tự NUL nên không hợp lệ."},
      {"backup_project_to_path_cmd", "{\"destPath\":\"" + w + "sao" + nul + ".qvt\"}",
       "Đường dẫn tệp sao lưu chứa ký tự NUL nên không hợp lệ."},
      {"merge_project_cmd", "{\"sourcePath\":\"" + w + "mở.qvt" + nul + "\"}",
       "Đường dẫn tệp hợp nhất chứa ký tự NUL nên không hợp lệ."},
      {"set_backup_dir_cmd", "{\"dir\":\"" + w + "sl" + nul + "x\"}",
       "Thư mục sao lưu chứa ký tự NUL nên không hợp lệ."},
      {"open_path_cmd", "{\"path\":\"" + w + "mở.qvt" + nul + "\"}",
       "Đường dẫn cần mở chứa ký tự NUL nên không hợp lệ."},
  };
  for (const Case& c : cases) {
    CommandReply reply = call(c.command, c.args);
    ASSERT_FALSE(reply.ok()) << c.command << " " << c.args << " answered " << *reply;
    EXPECT_EQ(reply.error(), c.refusal) << c.command << " " << c.args;
  }
  // Nothing was written at the text before the NUL, and the open project
  // is still the one opened.
  for (const char* name : {"evil.desktop", "xuất", "mới", "mẫu", "sao", "sl", "m"})
    EXPECT_FALSE(fs::exists(work(name))) << name;
  Result<ProjectData> still = get_project_data_cmd(state_);
  ASSERT_TRUE(still.ok()) << still.error();
  EXPECT_EQ(still->file_path, project_);
}

TEST_F(PathChecks, NewFilesAndTheExportFolderNeedAnExactAbsolutePath) {
  const std::string w = work("");
  struct Case {
    const char* command;
    std::string args;
    std::string refusal;
  };
  const Case cases[] = {
      {"create_project_cmd", R"({"path":" "})", "Đường dẫn tệp dự án không được để trống."},
      {"create_project_cmd", R"({"path":""})", "Đường dẫn tệp dự án không được để trống."},
      {"create_project_cmd", R"({"path":"truong.qvt"})",
       "Đường dẫn tệp dự án \"truong.qvt\" không phải đường dẫn đầy đủ (bắt đầu bằng /)."},
      {"create_project_cmd", "{\"path\":" + json_string(" " + w + "a.qvt") + "}",
       "Đường dẫn tệp dự án \" " + w + "a.qvt\" có khoảng trắng ở đầu hoặc cuối."},
      {"create_sample_project_cmd", R"({"kind":"thcs","customPath":"  "})",
       "Đường dẫn tệp dự án không được để trống."},
      {"create_sample_project_cmd", R"({"kind":"thcs","customPath":"../mau.qvt"})",
       "Đường dẫn tệp dự án \"../mau.qvt\" không phải đường dẫn đầy đủ (bắt đầu bằng /)."},
      {"write_export_file_cmd", R"({"path":" ","bytes":[65]})", "Đường dẫn tệp xuất không được để trống."},
      {"write_export_file_cmd", R"({"path":"TKB.xlsx","bytes":[65]})",
       "Đường dẫn tệp xuất \"TKB.xlsx\" không phải đường dẫn đầy đủ (bắt đầu bằng /)."},
      {"write_export_file_cmd", "{\"path\":" + json_string(w + "TKB.xlsx\t") + ",\"bytes\":[65]}",
       "Đường dẫn tệp xuất \"" + w + "TKB.xlsx\t\" có khoảng trắng ở đầu hoặc cuối."},
      {"resolve_unique_export_path_cmd", R"({"exportDir":"   ","filename":"a.pdf"})",
       "Thư mục xuất không được để trống."},
      {"resolve_unique_export_path_cmd", R"({"exportDir":"xuat","filename":"a.pdf"})",
       "Thư mục xuất \"xuat\" không phải đường dẫn đầy đủ (bắt đầu bằng /)."},
      {"write_direct_export_file_cmd",
       "{\"exportDir\":" + json_string(" " + w + "x") + ",\"filename\":\"a.pdf\",\"bytes\":[65]}",
       "Thư mục xuất \" " + w + "x\" có khoảng trắng ở đầu hoặc cuối."},
      {"write_free_template_export_cmd", R"({"exportDir":"mau","templateKind":"rooms","bytes":[80,75,3,4]})",
       "Thư mục xuất \"mau\" không phải đường dẫn đầy đủ (bắt đầu bằng /)."},
      // A backup is a full copy of the school: it goes exactly where asked.
      {"backup_project_to_path_cmd", R"({"destPath":"rel.qvt"})",
       "Đường dẫn tệp sao lưu \"rel.qvt\" không phải đường dẫn đầy đủ (bắt đầu bằng /)."},
      {"backup_project_to_path_cmd", R"({"destPath":"~/bk.qvt"})",
       "Đường dẫn tệp sao lưu \"~/bk.qvt\" không phải đường dẫn đầy đủ (bắt đầu bằng /)."},
      {"backup_project_to_path_cmd", "{\"destPath\":" + json_string(w + "bk.qvt ") + "}",
       "Đường dẫn tệp sao lưu \"" + w + "bk.qvt \" có khoảng trắng ở đầu hoặc cuối."},
      {"set_backup_dir_cmd", R"({"dir":"relbk"})",
       "Thư mục sao lưu \"relbk\" không phải đường dẫn đầy đủ (bắt đầu bằng /)."},
      {"set_backup_dir_cmd", R"({"dir":"~/bk"})",
       "Thư mục sao lưu \"~/bk\" không phải đường dẫn đầy đủ (bắt đầu bằng /)."},
      {"set_backup_dir_cmd", "{\"dir\":" + json_string(" " + w + "bk") + "}",
       "Thư mục sao lưu \" " + w + "bk\" có khoảng trắng ở đầu hoặc cuối."},
  };
  for (const Case& c : cases) {
    CommandReply reply = call(c.command, c.args);
    ASSERT_FALSE(reply.ok()) << c.command << " " << c.args << " answered " << *reply;
    EXPECT_EQ(reply.error(), c.refusal) << c.command << " " << c.args;
  }
  // Nothing landed in the folder the tests run in.
  for (const char* name : {" ", "truong.qvt", "TKB.xlsx", "xuat", "mau", "rel.qvt", "relbk", "~"})
    EXPECT_FALSE(fs::exists(fs::current_path() / name)) << name;
  EXPECT_FALSE(fs::exists(work("bk"))) << "a padded folder was made";
  // A relative folder already in the setting (from an earlier release)
  // takes no automatic backup either: it is refused, not resolved against
  // the folder the program runs in.
  const fs::path config = root() / "home/.config/Kestrova/backup_config.json";
  fs::create_directories(config.parent_path());
  std::ofstream(config) << R"({"backupDir":"relbk"})";
  for (const char* command : {"backup_project_cmd", "list_backups_cmd"}) {
    CommandReply reply = call(command, "{}");
    ASSERT_FALSE(reply.ok()) << command << " answered " << *reply;
    EXPECT_EQ(reply.error(),
              "Thư mục sao lưu \"relbk\" không phải đường dẫn đầy đủ (bắt đầu bằng /). Vui lòng chọn thư mục "
              "khác hoặc khôi phục về mặc định.")
        << command;
  }
  EXPECT_FALSE(fs::exists(fs::current_path() / "relbk"));
  // No custom folder (null or "") is still the default export folder.
  for (const char* dir : {"null", "\"\""}) {
    CommandReply reply = call("resolve_unique_export_path_cmd",
                              std::string("{\"exportDir\":") + dir + ",\"filename\":\"a.pdf\"}");
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(*reply, json_string((root() / "home/Documents/Kestrova/Exports/a.pdf").string()));
  }
}

TEST_F(PathChecks, PreferredPathIsTrimmed) {
  AppState fresh;
  Result<ProjectData> opened =
      open_or_create_default_project_cmd(fresh, "  " + project_ + "\n", std::nullopt);
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(opened->file_path, project_);
}

TEST(TemporarySibling, GivesUpInAFolderWhereEveryNameSeemsTaken) {
  // The system reads this folder as "/" (the text stops at the NUL), where
  // every candidate name then "exists" as "/" itself.
  const fs::path folder(std::string("/\0x", 3));
  const fs::path candidate = files::temporary_sibling(folder);
  EXPECT_TRUE(candidate.filename().string().starts_with(".kestrova-"));
}

}  // namespace
}  // namespace kestrova
