// bench_tight_schools.cpp - the full solve on tight schools that are known
// to have a complete timetable, and what the time limit buys on a large one.
//
// Tight schools: for each fill level (90, 95 and 100 % of every class's
// cells taught) a few planted schools (solver_tight_school.hpp) are solved
// with a 10 s limit; reported are the share solved completely and the time
// to the first complete timetable (the first progress event that places
// every period), as the mean and the worst over the solved ones.  The
// default run is short; KESTROVA_TIGHT_INSTANCES (default 3) and
// KESTROVA_TIGHT_CLASSES (default 24) ask for more.
//
// Very tight schools: 36 classes, full, with most of the teachers' free
// periods made unavailable as well.
//
// Time limit: the generated 100-class school solved with limits of 1, 10
// and 60 s, against the way to quality before the annealing chained its
// attempts: a plain solve followed by eight optimisation runs, each one
// annealing attempt per worker.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "../solver/tests/solver_test_fixture.hpp"
#include "../solver/tests/solver_tight_school.hpp"
#include "kestrova/solver/annealing.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/construction.hpp"
#include "kestrova/solver/full_solve.hpp"
#include "kestrova/solver/optimize.hpp"
#include "kestrova/solver/parallel_map.hpp"
#include "kestrova/solver/scoring.hpp"

namespace kestrova {
namespace {

int env_or(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  return std::max(1, std::atoi(text));
}

SolveConfig solve_config(uint64_t limit_secs, uint64_t seed) {
  SolveConfig config;
  config.time_limit_secs = limit_secs;
  config.keep_locked = true;
  config.clear_unlocked = true;
  config.seed = seed;
  return config;
}

// Solves one school; the time of the first event with every period placed.
SolveResult solve_timed(const ProjectData& project, const SolveConfig& config, double& first_complete_ms) {
  const std::atomic<bool> cancel{false};
  first_complete_ms = -1;
  return auto_solve_with_progress(project, config, cancel, [&](const SolveProgress& event) {
    if (first_complete_ms < 0 && event.total_lessons > 0 && event.placed_lessons == event.total_lessons)
      first_complete_ms = static_cast<double>(event.elapsed_ms);
  });
}

// Solves `instances` planted schools of one kind (seeds from `first_seed`)
// with a 10 s limit and reports the share complete, the time of the first
// complete timetable (mean and worst over the complete ones) and the periods
// left unplaced.
void solve_planted_schools(benchmark::State& bench, int instances, int classes, int fill, uint64_t first_seed,
                           int blocked) {
  double solved = 0, mean_ms = 0, worst_ms = 0, missing = 0;
  for (auto _ : bench) {
    solved = mean_ms = worst_ms = missing = 0;
    for (int i = 0; i < instances; ++i) {
      const testing::TightSchool school =
          testing::planted_tight_school(classes, fill, first_seed + i, blocked);
      double first_ms = -1;
      const SolveResult result = solve_timed(school.project, solve_config(10, 2026), first_ms);
      missing += static_cast<double>(result.total_lessons - result.placed_lessons);
      if (result.placed_lessons != result.total_lessons || first_ms < 0) continue;
      ++solved;
      mean_ms += first_ms;
      worst_ms = std::max(worst_ms, first_ms);
    }
  }
  bench.counters["solved_pct"] = 100.0 * solved / instances;
  bench.counters["first_complete_ms_mean"] = solved > 0 ? mean_ms / solved : -1;
  bench.counters["first_complete_ms_worst"] = solved > 0 ? worst_ms : -1;
  bench.counters["periods_missing"] = missing;
}

void BM_TightSchools(benchmark::State& bench) {
  const int fill = static_cast<int>(bench.range(0));
  const int instances = env_or("KESTROVA_TIGHT_INSTANCES", 3);
  const int classes = env_or("KESTROVA_TIGHT_CLASSES", 24);
  bench.SetLabel(std::to_string(fill) + "% filled, " + std::to_string(classes) + " classes");
  solve_planted_schools(bench, instances, classes, fill, 1000, 0);
}
BENCHMARK(BM_TightSchools)->Arg(90)->Arg(95)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// Very tight schools: 36 classes, every cell taught, and the given share of
// the periods the planted timetable leaves each teacher free unavailable,
// so that construction rarely places everything and the repair after the
// rounds must finish the work.  KESTROVA_TIGHT_INSTANCES (default 3) asks
// for more.
void BM_VeryTightSchools(benchmark::State& bench) {
  const int blocked = static_cast<int>(bench.range(0));
  const int instances = env_or("KESTROVA_TIGHT_INSTANCES", 3);
  bench.SetLabel("36 classes, 100% filled, " + std::to_string(blocked) + "% of free periods blocked");
  solve_planted_schools(bench, instances, 36, 100, 3000, blocked);
}
BENCHMARK(BM_VeryTightSchools)->Arg(85)->Iterations(1)->Unit(benchmark::kMillisecond);

// The generated 100-class school solved with one time limit.
void BM_LimitBuysQuality(benchmark::State& bench) {
  const ProjectData project = testing::generated_school(100);
  const uint64_t limit = static_cast<uint64_t>(bench.range(0));
  bench.SetLabel("100 classes, limit " + std::to_string(limit) + " s");
  double first_ms = -1, quality = 0, placed = 0, total_ms = 0;
  for (auto _ : bench) {
    const SolveResult result = solve_timed(project, solve_config(limit, 2026), first_ms);
    quality = result.quality_score;
    placed = result.placement_rate;
    total_ms = static_cast<double>(result.elapsed_ms);
  }
  bench.counters["first_complete_ms"] = first_ms;
  bench.counters["quality"] = quality;
  bench.counters["placed_pct"] = placed;
  bench.counters["total_ms"] = total_ms;
}
BENCHMARK(BM_LimitBuysQuality)->Arg(1)->Arg(10)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);

// The old way to more quality, rebuilt from its parts: one construction
// attempt with one annealing attempt per worker (the solve as it was), then
// eight optimisation runs of one annealing attempt per worker each, every
// phase going on from the lowest penalty of the last (seeds 997 w + 10007).
void BM_EightSingleAttemptOptimisations(benchmark::State& bench) {
  const ProjectData project = testing::generated_school(100);
  bench.SetLabel("100 classes, construction + 1 + 8 phases of one annealing attempt per worker");
  double quality_after_solve = 0, quality = 0, total_ms = 0;
  for (auto _ : bench) {
    const SolveInstant begin = SolveClock::now();
    const SolverModel model = build_solver_model(project, true, false);
    const std::atomic<bool> cancel{false};
    PlacementState state =
        construct_timetable(model, nullptr, 2026, begin + std::chrono::seconds(10), cancel);
    const ScoringConfig config = default_scoring_config();
    const uint64_t workers = optimize_workers(std::thread::hardware_concurrency());
    for (int phase = 0; phase < 9; ++phase) {
      std::vector<AnnealOutcome> outcomes = parallel_map(phase == 0 ? 6 : workers, [&](std::size_t worker) {
        return anneal_attempt(model, state, config, 997 * worker + 10007,
                              SolveClock::now() + std::chrono::seconds(10), cancel);
      });
      std::size_t chosen = 0;
      for (std::size_t w = 1; w < outcomes.size(); ++w)
        if (outcomes[w].penalty < outcomes[chosen].penalty) chosen = w;
      state = std::move(outcomes[chosen].state);
      if (phase == 0)
        quality_after_solve =
            quality_score(evaluate_timetable(model, state, config).penalty, total_periods(model));
    }
    quality = quality_score(evaluate_timetable(model, state, config).penalty, total_periods(model));
    total_ms = std::chrono::duration<double, std::milli>(SolveClock::now() - begin).count();
  }
  bench.counters["quality_after_solve"] = quality_after_solve;
  bench.counters["quality"] = quality;
  bench.counters["total_ms"] = total_ms;
}
BENCHMARK(BM_EightSingleAttemptOptimisations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova

BENCHMARK_MAIN();
