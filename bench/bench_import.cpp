// bench_import.cpp - what a bulk import of teachers costs as the list
// grows: the time per teacher should stay flat (the import is linear).
//
//   ImportTeachers/N   bulk_import_teachers_cmd of N new teachers into an
//                      empty project file, through the dispatcher, from the
//                      JSON list to the JSON of the reloaded project.
//   ImportRooms/N      bulk_import_rooms_cmd of N new rooms, likewise (rooms,
//                      classes and subjects share one matcher).
//
// Each run starts from a new file, so every teacher is inserted; the
// complexity fit Google Benchmark reports (BigO, RMS) tells linear from
// quadratic: at 8,000 teachers a quadratic import costs four times what it
// does at 4,000.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_school.hpp"
#include "kestrova/db/migrations.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova {
namespace {

using bench::must;

std::string teachers_args(int64_t count) {
  std::vector<Teacher> teachers;
  teachers.reserve(size_t(count));
  for (int64_t i = 1; i <= count; ++i) {
    Teacher t;
    t.code = "GV" + std::to_string(i);
    t.last_name = "Nguyễn Văn";
    t.first_name = "Giáo viên " + std::to_string(i);
    t.short_name = "GV " + std::to_string(i);
    teachers.push_back(std::move(t));
  }
  return "{\"items\":" + to_json_text(teachers) + "}";
}

std::string rooms_args(int64_t count) {
  std::vector<Room> rooms;
  rooms.reserve(size_t(count));
  for (int64_t i = 1; i <= count; ++i) {
    Room r;
    r.code = "P" + std::to_string(i);
    r.name = "Phòng " + std::to_string(i);
    rooms.push_back(std::move(r));
  }
  return "{\"items\":" + to_json_text(rooms) + "}";
}

void open_new_project(AppState& state, const std::string& path) {
  std::filesystem::remove(path);
  Result<db::Database> db = db::Database::open(path);
  must(db.ok() ? Status() : Status(fail(db.error())));
  must(db::init_project_schema(*db));
  **state.connection.lock() = std::move(db).value();
  **state.current_path.lock() = path;
}

// One bulk import of `command` with `args` per iteration, each into a new
// file.
void run_import(benchmark::State& state, const char* command, const std::string& args, const char* per) {
  const std::string path = (std::filesystem::temp_directory_path() / "kestrova_bench_import.qvt").string();
  AppState app;
  for (auto _ : state) {
    state.PauseTiming();
    open_new_project(app, path);
    state.ResumeTiming();
    CommandReply answer = fail("no answer");
    dispatch_command(app, command, args, [&](CommandReply reply) { answer = std::move(reply); });
    if (!answer.ok()) {
      std::fprintf(stderr, "bench_import: %s\n", answer.error().c_str());
      std::abort();
    }
  }
  **app.connection.lock() = std::nullopt;
  std::filesystem::remove(path);
  state.SetComplexityN(state.range(0));
  state.counters[per] = benchmark::Counter(
      double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ImportTeachers(benchmark::State& state) {
  run_import(state, "bulk_import_teachers_cmd", teachers_args(state.range(0)), "per_teacher");
}

void BM_ImportRooms(benchmark::State& state) {
  run_import(state, "bulk_import_rooms_cmd", rooms_args(state.range(0)), "per_room");
}

BENCHMARK(BM_ImportTeachers)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Iterations(1)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportRooms)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Iterations(1)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova

BENCHMARK_MAIN();
