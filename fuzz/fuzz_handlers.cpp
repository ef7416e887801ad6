// fuzz_handlers.cpp - libFuzzer target: well-typed calls run in full on an
// open sample project, and the project must still load after each one.
//
// The input format is fuzz-dispatch's (fuzz_calls.hpp), so the two targets
// share their seeds.  At the first input the target makes a private folder,
// points HOME and the XDG folders into it, builds the lower-secondary sample
// there and opens it; every call then runs against that open project, which
// keeps what earlier inputs did to it.
//
// Confinement:
//   - every path argument is moved into the private folder: its text is cut
//     into components, "", "." and ".." are dropped and the rest is joined
//     below the folder (NUL bytes and odd characters stay, so the commands'
//     own refusals are exercised);
//   - the desktop opener is replaced by one that does nothing;
//   - rows that reach the network, the credential store, another project
//     file as the open one, or run the solver for as long as their
//     arguments ask are never run.
// An argument text the strict reader refuses is only decoded, never run:
// the dispatcher would read it tolerantly and its paths would not be the
// ones moved.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_calls.hpp"
#include "kestrova/commands/project_file_commands.hpp"
#include "kestrova/dispatch/command_table.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/files/samples.hpp"
#include "kestrova/json/json_text.hpp"
#include "kestrova/platform/processes.hpp"
#include "kestrova/state/app_state.hpp"

namespace {

namespace fs = std::filesystem;
using kestrova::CommandReply;
using kestrova::CommandRow;

// Argument keys that hold a path, or a list of paths.
const std::set<std::string, std::less<>>& path_keys() {
  static const std::set<std::string, std::less<>> keys = {
      "path", "destPath", "sourcePath", "dir", "exportDir", "customPath", "preferredPath", "paths"};
  return keys;
}

bool never_run(const CommandRow& row) {
  static const std::set<std::string_view> rows = {
      // Another file becomes the open project, or none is open afterwards.
      "open_project_cmd", "create_project_cmd", "open_or_create_default_project_cmd",
      "create_sample_project_cmd", "prepare_for_update_cmd",
      // Network and the desktop's services.
      "deploy_netlify_site_cmd", "send_email_batch_cmd", "send_zalo_batch_cmd", "open_external_url_cmd",
      "open_zalo_support_cmd", "get_ai_api_key_cmd", "set_ai_api_key_cmd",
      // Searches that run as long as their arguments ask.
      "auto_solve_cmd", "auto_optimize_cmd", "solve_for_class_cmd", "solve_for_homeroom_cmd",
      "solve_for_subjects_cmd", "start_background_solve_cmd", "suggest_minimal_relaxations_cmd",
      "auto_assign_exam_campaign_cmd"};
  return rows.count(row.name) > 0;
}

struct Sandbox {
  std::string root;
  std::string project;
  kestrova::AppState state;
};

Sandbox& sandbox() {
  static Sandbox* box = [] {
    auto* made = new Sandbox;
    std::string pattern = (fs::temp_directory_path() / "kestrova-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) __builtin_trap();
    made->root = pattern;
    const std::string home = made->root + "/home";
    fs::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    kestrova::platform::set_shell_opener([](const std::vector<std::string>&) { return 0; });
    made->project = made->root + "/mau.qvt";
    kestrova::Result<kestrova::db::Database> built =
        kestrova::files::create_sample_project("thcs", made->project);
    if (!built.ok()) __builtin_trap();
    built->close();
    if (!kestrova::open_project_cmd(made->state, made->project, std::nullopt).ok()) __builtin_trap();
    return made;
  }();
  return *box;
}

// The path's components below the sandbox root.
std::string confined(std::string_view path, const std::string& root) {
  std::string out = root;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(start, slash - start);
    if (!part.empty() && part != "." && part != "..") {
      out += '/';
      out += part;
    }
    start = slash + 1;
  }
  return out;
}

void confine_paths(kestrova::JsonValue& args, const std::string& root) {
  if (!args.is_object()) return;
  for (auto& [key, value] : args.items()) {
    if (!path_keys().count(key)) continue;
    if (value.is_string()) value = confined(value.get<std::string>(), root);
    if (value.is_array())
      for (auto& element : value)
        if (element.is_string()) element = confined(element.get<std::string>(), root);
  }
}

CommandReply run(kestrova::AppState& state, std::string_view name, const std::string& args) {
  std::promise<CommandReply> answer;
  std::future<CommandReply> arrived = answer.get_future();
  kestrova::dispatch_command(state, name, args,
                             [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
  return arrived.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  kestrova::fuzz::FuzzCall call = kestrova::fuzz::split_call(input);
  const CommandRow* row = kestrova::find_command(call.name);
  if (!row || never_run(*row)) return -1;

  Sandbox& box = sandbox();
  std::string args(call.args_json);
  if (args.find_first_not_of(" \t\r\n") != std::string::npos) {
    kestrova::Result<kestrova::JsonValue> parsed = kestrova::parse_json_text(args);
    if (!parsed.ok()) {
      (void)kestrova::check_command_call(call.name, call.args_json);
      return 0;
    }
    confine_paths(*parsed, box.root);
    args = parsed->dump();
  }
  // Only calls whose arguments decode are run: the rest stop in decoding,
  // which fuzz-dispatch covers.
  if (!kestrova::check_command_call(call.name, args).ok()) return -1;
  (void)run(box.state, call.name, args);

  // Whatever the call did, the open project loads.
  kestrova::Result<kestrova::ProjectData> reloaded = kestrova::get_project_data_cmd(box.state);
  if (!reloaded.ok()) {
    std::fprintf(stderr, "fuzz-handlers: the project no longer loads after %.*s: %s\n",
                 static_cast<int>(call.name.size()), call.name.data(), reloaded.error().c_str());
    __builtin_trap();
  }
  return 0;
}
