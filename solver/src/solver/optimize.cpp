// optimize.cpp - the optimisation run and the health evaluation.
#include "kestrova/solver/optimize.hpp"

#include <algorithm>
#include <atomic>
#include <thread>

#include "kestrova/solver/annealing.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/build_result.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "kestrova/solver/parallel_map.hpp"
#include "kestrova/solver/refused_lessons.hpp"
#include "kestrova/solver/scoring.hpp"
#include "kestrova/solver/solve_clock.hpp"

namespace kestrova {

uint64_t optimize_workers(unsigned processors) {
  if (processors == 0) return 4;
  return std::clamp<uint64_t>(processors, 2, 8);
}

SolveResult auto_optimize(const ProjectData& project, const ScoringConfig& config) {
  const SolveInstant start = SolveClock::now();
  SolverModel model = build_solver_model(project, true, false);
  // The annealing moves only placed lessons and keeps every hard rule, so it
  // starts from what the hard test keeps of the stored timetable, with the
  // lessons it refused placed anew.
  KeptTimetable kept = build_kept_state(model, project);
  place_refused_lessons(model, kept.state, kept.refused);
  const PlacementState initial = std::move(kept.state);
  const SolverModel& shared_model = model;
  const uint64_t workers = optimize_workers(std::thread::hardware_concurrency());
  const uint64_t limit_secs = std::clamp<uint64_t>(config.time_limit_secs, 1, 60);
  const SolveInstant deadline = start + std::chrono::seconds(limit_secs);
  // Nothing raises it: the deadline and the step limit end the run.
  const std::atomic<bool> cancel{false};
  std::vector<AnnealOutcome> outcomes = parallel_map(workers, [&](std::size_t worker) {
    // The whole time limit is the user's to spend: attempts follow one
    // another from the worker's best state until the deadline.
    return anneal_until(shared_model, initial, config, 997 * worker + 10007, deadline, cancel).best;
  });
  std::size_t chosen = 0;
  for (std::size_t w = 1; w < outcomes.size(); ++w) {
    if (outcomes[w].penalty < outcomes[chosen].penalty) chosen = w;
  }
  const PlacementState& final_state = outcomes.empty() ? initial : outcomes[chosen].state;
  return build_solve_result(shared_model, final_state, config, elapsed_ms_since(start));
}

QualityBreakdown evaluate_timetable_health(const ProjectData& project) {
  SolverModel model = build_solver_model(project, true, false);
  const PlacementState state = build_initial_state(model, project);
  return evaluate_timetable(model, state, default_scoring_config()).breakdown;
}

}  // namespace kestrova
