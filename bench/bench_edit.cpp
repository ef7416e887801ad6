// bench_edit.cpp - what one edit costs the planner: a one-record command
// through the dispatcher, from its JSON text to the JSON of the reloaded
// project.
//
// The command runs exactly as from the window: the arguments are decoded,
// the row is saved in the project file (committed to disk), the audit row
// written where the command records one, the whole project reloaded and
// written as JSON.  Each figure also reports `ratio`, its time per call over
// a plain "SELECT *" of the loader's tables on the same file, the two
// measured alternately in the same run.
//
//   GetProjectData   the answer alone, no edit: what the save adds is the rest
//   EditRoom         upsert_room_cmd renaming one room (no audit row)
//   RecordSubstitution  insert_substitution_log_cmd (one row and its audit row)
//
// Schools: "Sample", the upper-secondary sample project (15 classes), and
// "Large", the generated school of 60 classes (bench_school.hpp).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_school.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/files/samples.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova {
namespace {

using bench::must;

// A school open in its own AppState, with the rows the edits name.
struct OpenSchool {
  AppState state;
  std::string path;
  Room room;                     // renamed back and forth
  SubstitutionLog substitution;  // recorded again and again
};

db::Database& connection(OpenSchool& school) { return *school.state.connection.lock()->get(); }

// Picks the room to rename and a lesson cell to record substitutions on
// from what the school holds.
void install(OpenSchool& school, db::Database db) {
  Result<ProjectData> data = db::load_project_data(db, school.path);
  must(data.ok() ? Status() : Status(fail(data.error())));
  if (data->rooms.empty() || data->classes.empty() || data->subjects.empty() || data->teachers.size() < 2) {
    std::fprintf(stderr, "bench_edit: the school lacks rooms, classes, subjects or teachers\n");
    std::abort();
  }
  school.room = data->rooms.front();
  SubstitutionLog& log = school.substitution;
  log.date = "2026-10-05";
  log.class_id = data->classes.front().id;
  log.subject_id = data->subjects.front().id;
  log.absent_teacher_id = data->teachers[0].id;
  log.substitute_teacher_id = data->teachers[1].id;
  log.period = 2;
  **school.state.connection.lock() = std::move(db);
  **school.state.current_path.lock() = school.path;
}

std::string bench_path(const char* name) {
  std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::filesystem::remove(path);
  return path;
}

OpenSchool& large_school() {
  static OpenSchool* school = [] {
    auto* s = new OpenSchool;
    s->path = bench_path("kestrova_bench_edit_large.qvt");
    Result<db::Database> db = db::Database::open(s->path);
    must(db.ok() ? Status() : Status(fail(db.error())));
    bench::build_large_school(*db);
    install(*s, std::move(db).value());
    return s;
  }();
  return *school;
}

OpenSchool& sample_school() {
  static OpenSchool* school = [] {
    auto* s = new OpenSchool;
    s->path = bench_path("kestrova_bench_edit_sample.qvt");
    Result<db::Database> db = files::create_sample_upper_secondary(s->path);
    must(db.ok() ? Status() : Status(fail(db.error())));
    install(*s, std::move(db).value());
    return s;
  }();
  return *school;
}

CommandReply run(AppState& state, std::string_view name, const std::string& args) {
  CommandReply answer = fail("no answer");
  dispatch_command(state, name, args, [&](CommandReply reply) { answer = std::move(reply); });
  return answer;
}

std::string no_args(OpenSchool&, int64_t) { return "{}"; }

// Every call really writes: the name alternates.
std::string room_edit_args(OpenSchool& school, int64_t round) {
  Room room = school.room;
  if (round % 2) room.name += " (2)";
  return "{\"item\":" + to_json_text(room) + "}";
}

std::string substitution_args(OpenSchool& school, int64_t round) {
  SubstitutionLog log = school.substitution;
  log.session = static_cast<uint8_t>(round % 2);
  return "{\"item\":" + to_json_text(log) + "}";
}

void measure(benchmark::State& state, OpenSchool& school, std::string_view command,
             std::string (*args_of)(OpenSchool&, int64_t)) {
  int64_t round = 0;
  size_t bytes = 0;
  const auto call = [&] {
    CommandReply reply = run(school.state, command, args_of(school, round++));
    if (!reply.ok()) {
      std::fprintf(stderr, "bench_edit: %s\n", reply.error().c_str());
      std::abort();
    }
    bytes = reply->size();
    benchmark::DoNotOptimize(reply);
  };
  for (auto _ : state) call();

  db::Database& db = connection(school);
  double baseline = 0;
  const double ratio = bench::interleaved_ratio(
      40, call, [&] { benchmark::DoNotOptimize(bench::plain_select_all(db)); }, &baseline);
  state.counters["json_bytes"] = static_cast<double>(bytes);
  state.counters["select_star_ms"] = baseline * 1e3;
  state.counters["ratio"] = ratio;
}

void BM_GetProjectData_Sample(benchmark::State& state) {
  measure(state, sample_school(), "get_project_data_cmd", no_args);
}
void BM_EditRoom_Sample(benchmark::State& state) {
  measure(state, sample_school(), "upsert_room_cmd", room_edit_args);
}
void BM_RecordSubstitution_Sample(benchmark::State& state) {
  measure(state, sample_school(), "insert_substitution_log_cmd", substitution_args);
}
void BM_GetProjectData_Large(benchmark::State& state) {
  measure(state, large_school(), "get_project_data_cmd", no_args);
}
void BM_EditRoom_Large(benchmark::State& state) {
  measure(state, large_school(), "upsert_room_cmd", room_edit_args);
}
void BM_RecordSubstitution_Large(benchmark::State& state) {
  measure(state, large_school(), "insert_substitution_log_cmd", substitution_args);
}
BENCHMARK(BM_GetProjectData_Sample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditRoom_Sample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordSubstitution_Sample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetProjectData_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditRoom_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordSubstitution_Large)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova

BENCHMARK_MAIN();
