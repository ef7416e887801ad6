// bench_project_files.cpp - the project-file operations a user waits for:
// building each sample project, a timestamped backup, and merging one
// sample into another.  Everything runs in a private temporary folder with
// HOME and the XDG folders pointed into it.
//   BM_CreateSample/0..2    primary, lower- and upper-secondary sample
//   BM_BackupToFolder       VACUUM INTO a temporary name, sync, rename
//   BM_MergeSample          the upper-secondary sample into an empty project
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "kestrova/files/backups.hpp"
#include "kestrova/files/merge.hpp"
#include "kestrova/files/project_file.hpp"
#include "kestrova/files/samples.hpp"

namespace kestrova::files {
namespace {

namespace fs = std::filesystem;

// A temporary home for the whole run, removed at exit.
const fs::path& bench_home() {
  static const fs::path home = [] {
    std::string pattern = (fs::temp_directory_path() / "kestrova-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    ::setenv("HOME", pattern.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(bench_home(), ignored);
    });
    return fs::path(pattern);
  }();
  return home;
}

void BM_CreateSample(benchmark::State& state) {
  static constexpr const char* kKinds[] = {"tieu_hoc", "thcs", "thpt"};
  const std::string path = (bench_home() / "sample.qvt").string();
  for (auto _ : state) {
    Result<db::Database> built = create_sample_project(kKinds[state.range(0)], path);
    if (!built.ok()) state.SkipWithError(built.error().c_str());
  }
  state.SetLabel(kKinds[state.range(0)]);
}
BENCHMARK(BM_CreateSample)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_BackupToFolder(benchmark::State& state) {
  const std::string path = (bench_home() / "backed.qvt").string();
  Result<db::Database> db = create_sample_upper_secondary(path);
  if (!db.ok()) return state.SkipWithError(db.error().c_str());
  for (auto _ : state) {
    Result<BackupEntry> entry = backup_to_folder(*db, path);
    if (!entry.ok()) return state.SkipWithError(entry.error().c_str());
    state.PauseTiming();
    fs::remove(entry->file_path);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BackupToFolder)->Unit(benchmark::kMillisecond);

void BM_MergeSample(benchmark::State& state) {
  const std::string source = (bench_home() / "source.qvt").string();
  if (!create_sample_upper_secondary(source).ok()) return state.SkipWithError("sample");
  const std::string target = (bench_home() / "target.qvt").string();
  for (auto _ : state) {
    state.PauseTiming();
    Result<db::Database> db = create_project_file(target, std::nullopt, std::nullopt);
    if (!db.ok()) return state.SkipWithError(db.error().c_str());
    state.ResumeTiming();
    Result<MergeResult> merged = merge_project_file(*db, source, std::nullopt);
    if (!merged.ok()) return state.SkipWithError(merged.error().c_str());
  }
}
BENCHMARK(BM_MergeSample)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova::files

BENCHMARK_MAIN();
