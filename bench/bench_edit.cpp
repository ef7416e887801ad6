// bench_edit.cpp - what one edit costs the planner: a one-record command
// through the dispatcher, from its JSON text to the JSON of the reloaded
// project.
//
// The command runs exactly as from the window: the arguments are decoded,
// the row is saved in the project file, the whole project is reloaded and
// written as JSON.  Each figure also reports `ratio`, its time per call over
// a plain "SELECT *" of the loader's tables on the same file, the two
// measured alternately in the same run.  Schools:
//   large   the generated school of 60 classes (bench_school.hpp)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_school.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova {
namespace {

using bench::must;

struct OpenSchool {
  AppState state;
  std::string path;
};

OpenSchool& large_school() {
  static OpenSchool* school = [] {
    auto* s = new OpenSchool;
    s->path = (std::filesystem::temp_directory_path() / "kestrova_bench_edit.qvt").string();
    std::filesystem::remove(s->path);
    Result<db::Database> db = db::Database::open(s->path);
    must(db.ok() ? Status() : Status(fail(db.error())));
    bench::build_large_school(*db);
    **s->state.connection.lock() = std::move(db).value();
    **s->state.current_path.lock() = s->path;
    return s;
  }();
  return *school;
}

CommandReply run(AppState& state, std::string_view name, const std::string& args) {
  CommandReply answer = fail("no answer");
  dispatch_command(state, name, args, [&](CommandReply reply) { answer = std::move(reply); });
  return answer;
}

// Renames room 1 back and forth, so every call really writes.
std::string room_edit_args(int64_t round) {
  return R"({"item":{"id":1,"code":"P101","name":"Phòng )" + std::to_string(101 + round % 2) +
         R"(","groupId":null,"locationId":null,"capacity":45,"isSubjectRoom":true,"note":""}})";
}

void measure(benchmark::State& state, OpenSchool& school, std::string_view command,
             std::string (*args_of)(int64_t)) {
  int64_t round = 0;
  size_t bytes = 0;
  const auto edit = [&] {
    CommandReply reply = run(school.state, command, args_of(round++));
    if (!reply.ok()) {
      std::fprintf(stderr, "bench_edit: %s\n", reply.error().c_str());
      std::abort();
    }
    bytes = reply->size();
    benchmark::DoNotOptimize(reply);
  };
  for (auto _ : state) edit();

  db::Database& db = *school.state.connection.lock()->get();
  double baseline = 0;
  const double ratio = bench::interleaved_ratio(
      40, edit, [&] { benchmark::DoNotOptimize(bench::plain_select_all(db)); }, &baseline);
  state.counters["json_bytes"] = static_cast<double>(bytes);
  state.counters["select_star_ms"] = baseline * 1e3;
  state.counters["ratio"] = ratio;
}

std::string no_args(int64_t) { return "{}"; }

// The same answer without the edit: what the save itself adds.
void BM_GetProjectData_Large(benchmark::State& state) {
  measure(state, large_school(), "get_project_data_cmd", no_args);
}
BENCHMARK(BM_GetProjectData_Large)->Unit(benchmark::kMillisecond);

void BM_EditRoom_Large(benchmark::State& state) {
  measure(state, large_school(), "upsert_room_cmd", room_edit_args);
}
BENCHMARK(BM_EditRoom_Large)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova

BENCHMARK_MAIN();
