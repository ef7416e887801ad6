// bench_load.cpp - loading a large school: load_project_data and its JSON.
//
// A school of 60 classes, 120 teachers, 30 subjects and 1,800 placed lessons
// is written through the store's upserts into a project file.  Three figures
// come out of one run:
//   BM_LoadProjectData     the loader, decoding every row into records
//   BM_LoadAndWriteJson    the loader plus the JSON text the commands answer
//   BM_PlainSelectAll      "SELECT *" over the same tables, every value read
// BM_LoadAndWriteJson also reports `ratio`: its time per call over the plain
// SELECT * time measured in the same process, the figure to watch.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_school.hpp"
#include "kestrova/db/database.hpp"
#include "kestrova/db/project_loader.hpp"

namespace kestrova::db {
namespace {

using bench::build_large_school;
using bench::interleaved_ratio;
using bench::must;
using bench::plain_select_all;

struct LargeSchool {
  std::string path;
  Database db;
};

LargeSchool& large_school() {
  static LargeSchool* school = [] {
    auto* s = new LargeSchool;
    s->path = (std::filesystem::temp_directory_path() / "kestrova_bench_load.qvt").string();
    std::filesystem::remove(s->path);
    Result<Database> db = Database::open(s->path);
    must(db.ok() ? Status() : Status(fail(db.error())));
    s->db = std::move(db).value();
    build_large_school(s->db);
    return s;
  }();
  return *school;
}

void BM_PlainSelectAll(benchmark::State& state) {
  Database& db = large_school().db;
  for (auto _ : state) benchmark::DoNotOptimize(plain_select_all(db));
}
BENCHMARK(BM_PlainSelectAll)->Unit(benchmark::kMillisecond);

void BM_LoadProjectData(benchmark::State& state) {
  LargeSchool& school = large_school();
  size_t slots = 0;
  for (auto _ : state) {
    Result<ProjectData> project = load_project_data(school.db, school.path);
    if (!project.ok()) state.SkipWithError(project.error().c_str());
    slots = project->schedule_slots.size();
    benchmark::DoNotOptimize(project);
  }
  state.counters["slots"] = static_cast<double>(slots);
}
BENCHMARK(BM_LoadProjectData)->Unit(benchmark::kMillisecond);

void BM_LoadAndWriteJson(benchmark::State& state) {
  LargeSchool& school = large_school();
  size_t bytes = 0;
  const auto load_and_write = [&] {
    Result<ProjectData> project = load_project_data(school.db, school.path);
    if (!project.ok()) std::abort();
    std::string text = project_data_json_text(*project);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  };
  for (auto _ : state) load_and_write();
  // The ratio is measured here, both sides in the same warm state.
  double baseline = 0;
  const double ratio = interleaved_ratio(
      40, load_and_write, [&] { benchmark::DoNotOptimize(plain_select_all(school.db)); }, &baseline);
  state.counters["json_bytes"] = static_cast<double>(bytes);
  state.counters["select_star_ms"] = baseline * 1e3;
  state.counters["ratio"] = ratio;
}
BENCHMARK(BM_LoadAndWriteJson)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova::db

BENCHMARK_MAIN();
