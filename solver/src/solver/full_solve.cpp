// full_solve.cpp - the driver of a full solve: time plan, rounds, annealing.
//
// Time plan (H = the limit in whole seconds, 1 to 120): everything ends by
// start + H; construction by start + B with B = 650 H ms kept within
// 1.5-30 s; each round gets min(B / 4, 4.5 s) after its start, and the
// rounds end by the last eighth of construction, kept for the repair of
// what they left unplaced; annealing gets 2.5 s after construction, each
// worker starting a new attempt from its best state whenever one ends
// before the window does.  Seeds: attempt a of worker w in round r uses
// S + 7919 w + 104729 (4 r + a), annealing worker w S + 1009 w + 31337, all
// in wrapping unsigned arithmetic.
#include "kestrova/solver/full_solve.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

#include "kestrova/records/completeness.hpp"
#include "kestrova/solver/annealing.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/build_result.hpp"
#include "kestrova/solver/construction.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "kestrova/solver/lesson_places.hpp"
#include "kestrova/solver/parallel_map.hpp"
#include "kestrova/solver/scoring.hpp"
#include "kestrova/solver/solve_clock.hpp"
#include "kestrova/solver/tabu_repair.hpp"

namespace kestrova {
namespace {

constexpr uint64_t kRounds = 4;
constexpr uint64_t kAttemptsPerRound = 4;
constexpr uint64_t kMaxTimeLimitSecs = 120;
constexpr int64_t kNoAttemptPenalty = std::numeric_limits<int64_t>::max();
constexpr auto kAnnealingTime = std::chrono::milliseconds(2500);
// The repair after the rounds reports its progress this often.
constexpr auto kRepairSlice = std::chrono::milliseconds(250);
// The repair after the rounds keeps this part of the construction time.
constexpr int kRepairShare = 8;
// Seeds of the repair workers: apart from every construction seed.
constexpr uint64_t kRepairSeedStep = 0xD1B54A32D192ED03ull;

struct ConstructionOutcome {
  uint64_t placed_periods = 0;
  int64_t penalty = kNoAttemptPenalty;
  PlacementState state;
};

// What every construction worker of one round shares; only the first
// complete attempt is written.
struct RoundContext {
  const std::atomic<bool>& cancel;
  // The lowest attempt index at which some worker placed every period
  // (kNoAttempt while none has).
  std::atomic<uint64_t>& first_complete;
  SolveInstant round_deadline;
  SolveInstant hard_deadline;
  uint64_t seed;
  uint64_t round;
  const SolverModel& model;
  const PlacementState* start;
  const ScoringConfig& config;
  uint64_t total;  // the periods a complete attempt places: all that can be placed
  // Called once, by the worker whose attempt first places every period.
  const std::function<void()>& announce_complete;
};

constexpr uint64_t kNoAttempt = UINT64_MAX;

// More placed periods, or as many and a strictly lower penalty.
bool better(uint64_t placed, int64_t penalty, uint64_t than_placed, int64_t than_penalty) {
  return placed > than_placed || (placed == than_placed && penalty < than_penalty);
}

// A worker's attempts that became its best, with their attempt index.
struct WorkerRecord {
  std::vector<std::pair<uint64_t, ConstructionOutcome>> improvements;
};

// Lowers `value` to `candidate` when that is lower; true when this call
// took it from kNoAttempt, i.e. its attempt is the first complete one the
// round learns of.
bool lower_to(std::atomic<uint64_t>& value, uint64_t candidate) {
  uint64_t current = value.load(std::memory_order_relaxed);
  while (candidate < current) {
    if (value.compare_exchange_weak(current, candidate, std::memory_order_relaxed))
      return current == kNoAttempt;
  }
  return false;
}

// Once some worker has placed everything at attempt m, the other workers
// stop before their attempts after m.  A worker may already have started
// such an attempt when it learns of it; the round then ignores that attempt
// (see best_up_to), so what the round yields never depends on which worker
// ran faster.
WorkerRecord construction_worker(const RoundContext& round, uint64_t worker) {
  WorkerRecord record;
  for (uint64_t attempt = 0; attempt < kAttemptsPerRound; ++attempt) {
    if (round.cancel.load(std::memory_order_relaxed) ||
        round.first_complete.load(std::memory_order_relaxed) < attempt ||
        SolveClock::now() >= round.round_deadline)
      break;
    const uint64_t seed = round.seed + 7919 * worker + 104729 * (kAttemptsPerRound * round.round + attempt);
    ConstructionOutcome outcome;
    outcome.state = construct_timetable(round.model, round.start, seed, round.round_deadline, round.cancel,
                                        round.hard_deadline);
    outcome.placed_periods = placed_periods(round.model, outcome.state);
    outcome.penalty = evaluate_timetable(round.model, outcome.state, round.config).penalty;
    const bool complete = outcome.placed_periods >= round.total;
    const ConstructionOutcome* best =
        record.improvements.empty() ? nullptr : &record.improvements.back().second;
    if (!best || better(outcome.placed_periods, outcome.penalty, best->placed_periods, best->penalty))
      record.improvements.emplace_back(attempt, std::move(outcome));
    if (complete) {
      if (lower_to(round.first_complete, attempt)) round.announce_complete();
      break;
    }
  }
  return record;
}

// The worker's best over its attempts up to the last one that counts.
ConstructionOutcome best_up_to(const RoundContext& round, WorkerRecord& record, uint64_t last_attempt) {
  for (std::size_t i = record.improvements.size(); i > 0; --i) {
    if (record.improvements[i - 1].first <= last_attempt) return std::move(record.improvements[i - 1].second);
  }
  ConstructionOutcome empty;
  empty.state = round.start ? clone_placement_state(*round.start) : new_placement_state(round.model);
  empty.placed_periods = placed_periods(round.model, empty.state);
  return empty;
}

SolveResult run_full_solve(const ProjectData& project, const SolveConfig& settings,
                           const std::atomic<bool>& cancel, const ProgressSink* progress) {
  const SolveInstant start = SolveClock::now();
  SolverModel model = build_solver_model(project, settings.keep_locked, settings.minimal_perturbation);

  // What the hard test keeps of the stored timetable is held for the run
  // (released below); what it refuses is placed anew by the rounds.
  std::optional<PlacementState> starting;
  std::vector<uint32_t> held;
  if (!settings.clear_unlocked) {
    starting = build_kept_state(model, project).state;
    for (LessonUnit& lesson : model.lessons) {
      if (lesson.fixed || !starting->placed(lesson.unit_index)) continue;
      lesson.fixed = true;
      lesson.fixed_cell = starting->lesson_cell[lesson.unit_index];
      lesson.fixed_room = starting->room_of(lesson.unit_index);
      held.push_back(lesson.unit_index);
    }
  } else {
    // A locked period of a double takes a half of the double beside it
    // before the rounds; without such a period the rounds start from
    // nothing, as before.
    PlacementState locked_only = new_placement_state(model);
    for (const LessonUnit& lesson : model.lessons)
      if (lesson.fixed)
        place_lesson(locked_only, model, lesson.unit_index, lesson.fixed_cell, lesson.fixed_room);
    if (!place_beside_locked_periods(model, locked_only).empty()) starting = std::move(locked_only);
  }
  // From here on the workers only read the model.
  const SolverModel& shared_model = model;
  const PlacementState* start_state = starting ? &*starting : nullptr;

  const uint64_t workers = construction_workers(settings.threads, std::thread::hardware_concurrency());
  const uint64_t seed = settings.seed ? *settings.seed : wall_clock_seed(42);
  const uint64_t limit_secs = std::clamp<uint64_t>(settings.time_limit_secs, 1, kMaxTimeLimitSecs);
  const SolveInstant deadline = start + std::chrono::seconds(limit_secs);

  ScoringConfig config;
  config.phase_balance_sessions = config.phase_compact_days = true;
  config.phase_reduce_gaps = config.phase_class_quality = true;
  config.time_limit_secs = 10;
  config.soft_weights = settings.soft_weights;
  const uint64_t total = total_periods(shared_model);
  // Periods the model's own cells and limits leave no place for: a round
  // or a repair that has placed all the others has done what can be done.
  const uint64_t reachable = total - std::min<uint64_t>(total, proven_short_periods(shared_model));

  auto send = [&](SolveProgress event) {
    event.complete = is_complete(event.placed_lessons, event.total_lessons);
    if (progress && *progress) (*progress)(event);
  };
  send({kProgressStartText, 0, total, 0, 0, 0, false});

  const uint64_t budget_ms = std::clamp<uint64_t>(650 * limit_secs, 1500, 30000);
  const SolveInstant construction_end = std::min(deadline, start + std::chrono::milliseconds(budget_ms));
  const auto slice = std::chrono::milliseconds(std::min<uint64_t>(budget_ms / 4, 4500));
  // The rounds leave the last eighth of the construction time to the repair
  // after them.  A round that places everything ends the rounds long before
  // (the first round's slice lies within the rest in every time plan), so
  // only the rounds after incomplete ones can reach it; on a school so tight
  // that every round runs to its deadline the repair, which needs far less
  // time than a round, would otherwise never run.
  const SolveInstant rounds_end = construction_end - (construction_end - start) / kRepairShare;
  std::atomic<uint64_t> first_complete{kNoAttempt};
  std::optional<ConstructionOutcome> best;

  for (uint64_t round = 0; round < kRounds; ++round) {
    if (cancel.load(std::memory_order_relaxed) ||
        first_complete.load(std::memory_order_relaxed) != kNoAttempt || SolveClock::now() >= rounds_end)
      break;
    // The round still waits for the attempts that may beat the first
    // complete one (so that its timetable never depends on which worker ran
    // faster), which on a tight school takes several times longer than
    // finding it; the planner is told at once that a complete timetable
    // exists.  The event carries the figures of the last event, not those of
    // the attempt, which differ with the order the workers finish in.  A
    // school the pre-check proves short is never announced as complete.
    const double quality_so_far = best ? quality_score(best->penalty, total) : 0;
    const std::function<void()> announce = [&send, &start, round, total, reachable, quality_so_far] {
      if (reachable != total) return;
      send({complete_found_text(round + 1, total), total, total, 100.0, quality_so_far,
            elapsed_ms_since(start), false});
    };
    const RoundContext context{cancel,       first_complete, std::min(rounds_end, SolveClock::now() + slice),
                               deadline,     seed,           round,
                               shared_model, start_state,    config,
                               reachable,    announce};
    std::vector<WorkerRecord> records =
        parallel_map(workers, [&](std::size_t worker) { return construction_worker(context, worker); });
    const uint64_t last_attempt = first_complete.load(std::memory_order_relaxed);
    std::vector<ConstructionOutcome> outcomes;
    outcomes.reserve(records.size());
    for (WorkerRecord& record : records) outcomes.push_back(best_up_to(context, record, last_attempt));
    records.clear();
    std::size_t winner = 0;
    for (std::size_t w = 1; w < outcomes.size(); ++w) {
      // The running winner stays only when strictly better; a full tie goes
      // to the later worker.
      if (!better(outcomes[winner].placed_periods, outcomes[winner].penalty, outcomes[w].placed_periods,
                  outcomes[w].penalty))
        winner = w;
    }
    if (!best || better(outcomes[winner].placed_periods, outcomes[winner].penalty, best->placed_periods,
                        best->penalty))
      best = std::move(outcomes[winner]);
    send({round_progress_text(round + 1, best->placed_periods, total), best->placed_periods, total,
          placement_rate_of(best->placed_periods, total), quality_score(best->penalty, total),
          elapsed_ms_since(start), false});
  }

  // Rounds that left periods unplaced: repair the best state while the
  // construction budget lasts.  Each worker goes on with its own search from
  // slice to slice; after each slice the best of them is taken when it
  // places more.
  if (best && best->placed_periods < reachable && !cancel.load(std::memory_order_relaxed) &&
      SolveClock::now() < construction_end) {
    std::vector<TabuRepair> repairs;
    repairs.reserve(workers);
    for (uint64_t worker = 0; worker < workers; ++worker)
      repairs.emplace_back(shared_model, best->state, seed + kRepairSeedStep * (worker + 1));
    std::atomic<bool> complete{false};
    while (!cancel.load(std::memory_order_relaxed) && !complete.load(std::memory_order_relaxed) &&
           SolveClock::now() < construction_end) {
      const SolveInstant slice_end = std::min(construction_end, SolveClock::now() + kRepairSlice);
      parallel_map(workers, [&](std::size_t worker) {
        repairs[worker].run(slice_end, cancel, complete);
        return 0;
      });
      std::size_t leader = 0;
      for (std::size_t w = 1; w < repairs.size(); ++w) {
        if (repairs[w].best_unplaced_periods() < repairs[leader].best_unplaced_periods()) leader = w;
      }
      const uint64_t placed = placed_periods(shared_model, repairs[leader].best());
      if (placed > best->placed_periods) {
        best->state = clone_placement_state(repairs[leader].best());
        best->placed_periods = placed;
        best->penalty = evaluate_timetable(shared_model, best->state, config).penalty;
      }
      send({repair_progress_text(best->placed_periods, total), best->placed_periods, total,
            placement_rate_of(best->placed_periods, total), quality_score(best->penalty, total),
            elapsed_ms_since(start), false});
      if (best->placed_periods >= reachable) break;
    }
  }

  PlacementState state =
      best ? std::move(best->state)
           : (start_state ? clone_placement_state(*start_state) : new_placement_state(shared_model));
  best.reset();

  const SolveInstant annealing_end = std::min(deadline, SolveClock::now() + kAnnealingTime);
  if (SolveClock::now() < annealing_end && !cancel.load(std::memory_order_relaxed)) {
    const uint64_t placed = placed_periods(shared_model, state);
    const int64_t penalty = evaluate_timetable(shared_model, state, config).penalty;
    send({kProgressAnnealingText, placed, total, placement_rate_of(placed, total),
          quality_score(penalty, total), elapsed_ms_since(start), false});
    std::vector<AnnealOutcome> outcomes = parallel_map(annealing_workers(workers), [&](std::size_t worker) {
      return anneal_until(shared_model, state, config, seed + 1009 * worker + 31337, annealing_end, cancel)
          .best;
    });
    std::size_t chosen = 0;
    for (std::size_t w = 1; w < outcomes.size(); ++w) {
      if (outcomes[w].penalty < outcomes[chosen].penalty) chosen = w;
    }
    state = std::move(outcomes[chosen].state);
  }

  for (uint32_t unit : held) {
    model.lessons[unit].fixed = false;
    model.lessons[unit].fixed_room.reset();
  }
  SolveResult result = build_solve_result(model, state, config, elapsed_ms_since(start));
  send({cancel.load(std::memory_order_relaxed) ? kProgressStoppedText : kProgressDoneText,
        result.placed_lessons, result.total_lessons, result.placement_rate, result.quality_score,
        result.elapsed_ms, true});
  return result;
}

}  // namespace

std::string round_progress_text(uint64_t round, uint64_t placed, uint64_t total) {
  return "Vòng xếp " + std::to_string(round) + "/" + std::to_string(kRounds) + " — đã xếp " +
         std::to_string(placed) + "/" + std::to_string(total) + " tiết";
}

std::string complete_found_text(uint64_t round, uint64_t total) {
  return "Vòng xếp " + std::to_string(round) + "/" + std::to_string(kRounds) + " — đã có phương án xếp kín " +
         std::to_string(total) + "/" + std::to_string(total) + " tiết, đang chọn phương án tốt nhất";
}

std::string repair_progress_text(uint64_t placed, uint64_t total) {
  return "Đang xếp nốt các tiết còn thiếu — đã xếp " + std::to_string(placed) + "/" + std::to_string(total) +
         " tiết";
}

uint64_t construction_workers(uint64_t threads, unsigned processors) {
  if (threads != 0) return std::min<uint64_t>(threads, 16);
  if (processors == 0) return 4;
  return std::clamp<uint64_t>(processors, 2, 16);
}

uint64_t annealing_workers(uint64_t construction) { return std::clamp<uint64_t>(construction, 2, 6); }

SolveResult auto_solve(const ProjectData& project, const SolveConfig& config) {
  const std::atomic<bool> never_cancelled{false};
  return run_full_solve(project, config, never_cancelled, nullptr);
}

SolveResult auto_solve_with_progress(const ProjectData& project, const SolveConfig& config,
                                     const std::atomic<bool>& cancel, const ProgressSink& progress) {
  return run_full_solve(project, config, cancel, &progress);
}

}  // namespace kestrova
