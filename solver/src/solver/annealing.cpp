// annealing.cpp - the annealing steps and the hot list.
//
// Random draws happen only where a step says so, in the same order for both
// ways of scoring: the pick (from the hot list or the movable list), the
// kind of move, the swap partner or the relocation cells, and an acceptance
// fraction only for a move that makes the timetable worse.  A move that is
// refused is taken back through the undo log, so the state and the ledger
// return exactly to where they were.
#include "kestrova/solver/annealing.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/score_ledger.hpp"
#include "kestrova/solver/scoring.hpp"
#include "kestrova/solver/slot_cost.hpp"
#include "kestrova/solver/teacher_day.hpp"
#include "kestrova/util/chacha12.hpp"

namespace kestrova {
namespace {

constexpr double kStartTemperature = 35.0;
constexpr double kCooling = 0.9996;
constexpr double kFloorTemperature = 0.25;
constexpr uint32_t kMaxSteps = 25000;
// Deadline, cancel flag and hot list are looked at every this many steps.
constexpr uint32_t kCheckEvery = 50;
// Of 100 picks, this many and fewer (0-74) come from the hot list.
constexpr uint32_t kHotPickBelow = 75;
// Of 10 moves, draws of 4 and above are swaps.
constexpr uint32_t kSwapFrom = 4;
constexpr int kRelocationDraws = 12;

// The scorer of one attempt: the ledger, or a full evaluation per move.
class MoveScorer {
 public:
  MoveScorer(const SolverModel& model, const ScoringConfig& config, MoveScoring scoring)
      : model_(model), config_(config), scoring_(scoring), ledger_(model, config) {}

  int64_t reset(const PlacementState& state) {
    if (scoring_ == MoveScoring::Delta) return ledger_.reset(state);
    return evaluate_timetable(model_, state, config_).penalty;
  }
  int64_t rescore(const PlacementState& state, std::initializer_list<uint32_t> units) {
    if (scoring_ == MoveScoring::Delta) return ledger_.rescore(state, units);
    return evaluate_timetable(model_, state, config_).penalty;
  }
  void revert() {
    if (scoring_ == MoveScoring::Delta) ledger_.revert();
  }

 private:
  const SolverModel& model_;
  const ScoringConfig& config_;
  MoveScoring scoring_;
  ScoreLedger ledger_;
};

struct Attempt {
  const SolverModel& model;
  ChaCha12 random;
  PlacementState current;
  int64_t current_penalty = 0;
  PlacementState best;
  int64_t best_penalty = 0;
  PlacementUndoLog log;
  MoveScorer scorer;
  double temperature = kStartTemperature;

  // Keeps a scored move or takes it back, by the acceptance rule.
  void settle(int64_t new_penalty) {
    const int64_t delta = new_penalty - current_penalty;
    bool accept = delta <= 0;
    if (!accept) accept = random.fraction() < std::exp(-static_cast<double>(delta) / temperature);
    if (!accept) {
      take_back();
      return;
    }
    log.clear();
    current_penalty = new_penalty;
    if (current_penalty < best_penalty) {
      best_penalty = current_penalty;
      best = current;
    }
  }
  void take_back() {
    roll_back(current, log, {});
    scorer.revert();
  }

  void swap(uint32_t u, const std::vector<std::vector<uint32_t>>& partners) {
    const LessonUnit& lesson = model.lessons[u];
    if (lesson.classes.size() != 1) return;
    const std::vector<uint32_t>& list = partners[lesson.classes[0] * 3 + lesson.periods];
    if (list.size() < 2) return;
    const uint32_t v = list[random.below32(static_cast<uint32_t>(list.size()))];
    if (v == u) return;
    log.clear();
    std::optional<RemovedPlacement> from_u = unplace_lesson(current, model, u, log);
    if (!from_u) return;
    std::optional<RemovedPlacement> from_v = unplace_lesson(current, model, v, log);
    if (!from_v) {
      roll_back(current, log, {});
      return;
    }
    PlacementVerdict u_there = can_place_lesson(current, model, u, from_v->cell);
    if (!u_there.placeable()) {
      roll_back(current, log, {});
      return;
    }
    place_lesson(current, model, u, from_v->cell, u_there.chosen_room(), log);
    PlacementVerdict v_there = can_place_lesson(current, model, v, from_u->cell);
    if (!v_there.placeable()) {
      roll_back(current, log, {});
      return;
    }
    place_lesson(current, model, v, from_u->cell, v_there.chosen_room(), log);
    settle(scorer.rescore(current, {u, v}));
  }

  void relocate(uint32_t u) {
    const LessonUnit& lesson = model.lessons[u];
    log.clear();
    std::optional<RemovedPlacement> from = unplace_lesson(current, model, u, log);
    if (!from) return;
    bool found = false;
    uint32_t kept_cell = 0;
    PlacementVerdict kept_verdict;
    int64_t kept_cost = 0;
    const uint32_t cells = static_cast<uint32_t>(model.cell_count());
    for (int draw = 0; draw < kRelocationDraws; ++draw) {
      const uint32_t cell = random.below32(cells);
      if (cell == from->cell || !lesson.allowed_starts.contains(cell)) continue;
      PlacementVerdict verdict = can_place_lesson(current, model, u, cell);
      if (!verdict.placeable()) continue;
      const int64_t cost = slot_cost(model, current, u, cell);
      if (!found || cost < kept_cost) {
        found = true;
        kept_cell = cell;
        kept_verdict = verdict;
        kept_cost = cost;
      }
    }
    if (!found) {
      roll_back(current, log, {});
      return;
    }
    place_lesson(current, model, u, kept_cell, kept_verdict.chosen_room(), log);
    settle(scorer.rescore(current, {u}));
  }
};

}  // namespace

std::vector<uint32_t> collect_hot_lessons(const SolverModel& model, const PlacementState& state) {
  std::vector<uint32_t> hot;
  std::vector<bool> listed(model.lessons.size(), false);
  auto add = [&](uint32_t unit) {
    if (model.lessons[unit].fixed || listed[unit]) return;
    listed[unit] = true;
    hot.push_back(unit);
  };
  const bool morning_and_afternoon = model.session_periods[0] > 0 && model.session_periods[1] > 0;
  const std::size_t kinds = std::min<std::size_t>(model.session_kinds, 3);
  using Lesson = TeacherDay::Lesson;

  TeacherDay view;
  for (std::size_t teacher = 0; teacher < model.teacher_count; ++teacher) {
    const std::optional<TeacherConstraint>& row = model.teacher_constraints[teacher];
    const bool watch_locations = row && (row->one_location_per_session || row->gap_between_locations);
    // Called for the days the teacher teaches only.
    for_each_teacher_day(model, state, static_cast<uint32_t>(teacher), view, [&](const TeacherDay& today) {
      std::size_t non_empty = 0;
      for (std::size_t s = 0; s < kinds; ++s) non_empty += today.taught(static_cast<uint8_t>(s)) > 0;

      if (row && row->no_morning_last_and_afternoon_first && morning_and_afternoon && kinds >= 2) {
        const Lesson* last_morning = nullptr;
        for (const Lesson& entry : today.in_session(0)) {
          if (is_last_period_of_session(model, model.lessons[entry.unit], 0, entry.period)) {
            last_morning = &entry;
            break;
          }
        }
        const std::span<const Lesson> afternoon = today.in_session(1);
        if (last_morning && !afternoon.empty() && afternoon.front().period == 0) {
          add(last_morning->unit);
          add(afternoon.front().unit);
        }
      }
      if (row && row->one_session_per_day && non_empty >= 2) {
        for (std::size_t s = 0; s < kinds; ++s)
          for (const Lesson& entry : today.in_session(static_cast<uint8_t>(s))) add(entry.unit);
      }
      for (std::size_t s = 0; s < kinds; ++s) {
        const std::span<const Lesson> list = today.in_session(static_cast<uint8_t>(s));
        if (list.empty()) continue;
        const std::size_t n = list.size();
        const std::size_t span = list.back().period - list.front().period + 1;
        bool is_hot = n == 1 || span > n;
        if (!is_hot && watch_locations) {
          std::optional<int64_t> first;
          for (const Lesson& entry : list) {
            std::optional<int64_t> location = placed_location(state, model, entry.unit);
            if (!location) continue;
            if (!first) {
              first = location;
            } else if (*location != *first) {
              is_hot = true;
              break;
            }
          }
        }
        if (is_hot)
          for (const Lesson& entry : list) add(entry.unit);
      }
    });
  }
  return hot;
}

AnnealOutcome anneal_attempt(const SolverModel& model, const PlacementState& start,
                             const ScoringConfig& config, uint64_t seed, SolveInstant deadline,
                             const std::atomic<bool>& cancel, MoveScoring scoring) {
  Attempt attempt{
      model, ChaCha12(seed), clone_placement_state(start), 0, {}, 0, {}, MoveScorer(model, config, scoring)};
  attempt.current_penalty = attempt.scorer.reset(attempt.current);
  attempt.best = attempt.current;
  attempt.best_penalty = attempt.current_penalty;

  std::vector<uint32_t> movable;
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    if (!model.lessons[unit].fixed && start.placed(unit)) movable.push_back(static_cast<uint32_t>(unit));
  }
  AnnealOutcome outcome;
  if (movable.empty()) {
    outcome.penalty = attempt.best_penalty;
    outcome.state = std::move(attempt.best);
    return outcome;
  }
  // Swap partners by (class, periods); only units of exactly one class.
  std::vector<std::vector<uint32_t>> partners(model.class_count * 3);
  for (uint32_t unit : movable) {
    const LessonUnit& lesson = model.lessons[unit];
    if (lesson.classes.size() == 1) partners[lesson.classes[0] * 3 + lesson.periods].push_back(unit);
  }
  attempt.log.slots.reserve(128);
  attempt.log.busy.reserve(32);
  attempt.log.lessons.reserve(8);

  std::vector<uint32_t> hot = collect_hot_lessons(model, attempt.current);
  uint32_t step = 0;
  for (; step < kMaxSteps; ++step) {
    if (step % kCheckEvery == 0) {
      if (SolveClock::now() >= deadline || cancel.load(std::memory_order_relaxed)) break;
      if (step != 0) hot = collect_hot_lessons(model, attempt.current);
    }
    attempt.temperature = std::max(attempt.temperature * kCooling, kFloorTemperature);
    uint32_t u = 0;
    if (!hot.empty() && attempt.random.below32(100) < kHotPickBelow)
      u = hot[attempt.random.below32(static_cast<uint32_t>(hot.size()))];
    else
      u = movable[attempt.random.below32(static_cast<uint32_t>(movable.size()))];
    if (attempt.random.below32(10) >= kSwapFrom)
      attempt.swap(u, partners);
    else
      attempt.relocate(u);
  }
  outcome.penalty = attempt.best_penalty;
  outcome.state = std::move(attempt.best);
  outcome.steps = step;
  return outcome;
}

uint64_t anneal_restart_seed(uint64_t seed, uint32_t attempt) {
  // A large odd step (the golden ratio in 64 bits) keeps the restarts of one
  // worker apart from the first seeds of the others, which differ by small
  // multiples.
  return seed + 0x9E3779B97F4A7C15ull * attempt;
}

AnnealRun anneal_until(const SolverModel& model, const PlacementState& start, const ScoringConfig& config,
                       uint64_t seed, SolveInstant deadline, const std::atomic<bool>& cancel,
                       uint32_t max_attempts) {
  AnnealRun run;
  run.best = anneal_attempt(model, start, config, seed, deadline, cancel);
  run.attempts = 1;
  // An attempt cut short by the deadline or the flag ends the run; so does
  // one that had nothing to move.
  bool ran_out = run.best.steps < kMaxSteps;
  while (!ran_out && run.attempts < max_attempts) {
    if (SolveClock::now() >= deadline || cancel.load(std::memory_order_relaxed)) break;
    AnnealOutcome next = anneal_attempt(model, run.best.state, config,
                                        anneal_restart_seed(seed, run.attempts), deadline, cancel);
    ++run.attempts;
    ran_out = next.steps < kMaxSteps;
    const uint32_t steps = run.best.steps + next.steps;
    if (next.penalty < run.best.penalty) run.best = std::move(next);
    run.best.steps = steps;
  }
  return run;
}

}  // namespace kestrova
