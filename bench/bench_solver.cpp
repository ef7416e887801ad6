// bench_solver.cpp - the solver on large schools: its inner-loop operations
// and the search.
//
// Inner loops: a generated upper-secondary school of 60 classes, 120
// teachers, twelve subjects, six days of five morning and five afternoon
// periods, a room per class and two laboratory groups, filled greedily with
// the hard-constraint test; the scorer, the slot cost and the hard test are
// timed on it.
//
// The search: the full solve at the planner's default settings (time to the
// first complete timetable, total time, quality) on the three sample
// projects and on generated one-session schools of 30 and 60 classes, one
// construction attempt, and the annealing steps one worker does in its
// 2.5 s (with delta scoring, and with a full evaluation per move).  The
// hard test also reports its heap allocations per probe (global operator
// new is counted in this program), which should be none once warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

#include <stdlib.h>

#include "../solver/tests/solver_test_fixture.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/files/samples.hpp"
#include "kestrova/solver/annealing.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/construction.hpp"
#include "kestrova/solver/full_solve.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "kestrova/solver/scoring.hpp"
#include "kestrova/solver/slot_cost.hpp"
#include "kestrova/util/chacha12.hpp"

// Every allocation of this program, counted.
std::atomic<uint64_t> g_allocations{0};

[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace kestrova {
namespace {

ProjectData large_school(bool location_rules = false) {
  ProjectData project;
  SchoolInfo& school = project.school_info;
  school.days_per_week = 6;
  school.morning_periods = 5;
  school.afternoon_periods = 5;
  school.morning_break_after = 2;
  school.afternoon_break_after = 2;

  struct SubjectPlan {
    const char* name;
    uint8_t periods;
    uint8_t difficulty;
    int64_t group;  // 0 = none
    int64_t room_group;
  };
  const SubjectPlan plans[] = {
      {"Toán", 4, 3, 1, 0}, {"Lý", 3, 3, 1, 91},  {"Hóa", 2, 3, 1, 92}, {"Sinh", 2, 2, 1, 0},
      {"Văn", 4, 2, 2, 0},  {"Sử", 2, 2, 2, 0},   {"Địa", 2, 2, 2, 0},  {"Anh", 3, 2, 0, 0},
      {"Tin", 2, 2, 0, 91}, {"GDCD", 1, 1, 0, 0}, {"TD", 2, 1, 0, 0},   {"CN", 1, 1, 0, 0},
  };
  for (int64_t s = 0; s < 12; ++s) {
    Subject subject;
    subject.id = s + 1;
    subject.code = subject.name = subject.short_name = plans[s].name;
    subject.difficulty = plans[s].difficulty;
    if (plans[s].group) subject.group_id = plans[s].group;
    if (plans[s].room_group) subject.requires_room_group_id = plans[s].room_group;
    project.subjects.push_back(subject);
  }
  for (int64_t r = 0; r < 66; ++r) {
    Room room;
    room.id = r + 1;
    room.code = room.name = "P" + std::to_string(r + 1);
    if (r >= 60) room.group_id = r < 63 ? 91 : 92;
    room.location_id = r < 30 ? 1 : 2;
    project.rooms.push_back(room);
  }
  for (int64_t t = 0; t < 120; ++t) {
    Teacher teacher;
    teacher.id = t + 1;
    teacher.code = teacher.short_name = "GV" + std::to_string(t + 1);
    project.teachers.push_back(teacher);
    if (t % 3 == 0) {
      TeacherConstraint row;
      row.teacher_id = t + 1;
      row.max_periods_per_day = 6;
      row.max_gaps_per_session = 1;
      row.avoid_last_period = true;
      row.soft_avoid_slots = {{static_cast<uint8_t>(t % 6), 1, 4}};
      row.one_location_per_session = location_rules;
      row.gap_between_locations = location_rules;
      project.teacher_constraints.push_back(row);
    }
  }
  int64_t assignment_id = 1;
  for (int64_t c = 0; c < 60; ++c) {
    SchoolClass school_class;
    school_class.id = c + 1;
    school_class.grade = static_cast<uint8_t>(10 + c / 20);
    school_class.code = school_class.name =
        std::to_string(school_class.grade) + "A" + std::to_string(c % 20 + 1);
    school_class.session_mode = "both";
    school_class.default_room_id = c + 1;
    school_class.location_id = c < 30 ? 1 : 2;
    project.classes.push_back(school_class);
    for (int64_t s = 0; s < 12; ++s) {
      Assignment assignment;
      assignment.id = assignment_id++;
      assignment.class_id = c + 1;
      assignment.subject_id = s + 1;
      // Ten teachers per subject, each with six classes.
      assignment.teacher_id = s * 10 + c / 6 + 1;
      assignment.periods_per_week = plans[s].periods;
      project.assignments.push_back(assignment);
    }
  }
  SubjectConstraint doubles;
  doubles.id = 1;
  doubles.subject_id = 1;
  doubles.double_period_sessions = 1;
  doubles.max_periods_per_session = 2;
  project.subject_constraints.push_back(doubles);
  SubjectGroupConstraint science;
  science.id = 1;
  science.subject_group_id = 1;
  science.max_periods_per_day = 4;
  project.subject_group_constraints.push_back(science);
  return project;
}

struct Fixture {
  SolverModel model;
  PlacementState state;
  ScoringConfig config = default_scoring_config();
  std::size_t placed = 0;

  explicit Fixture(bool location_rules = false) {
    ProjectData project = large_school(location_rules);
    model = build_solver_model(project, true, false);
    state = build_initial_state(model, project);
    ChaCha12 random(2026);
    std::vector<std::size_t> cells(model.cell_count());
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = i;
    for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
      random.shuffle(cells);
      for (std::size_t cell : cells) {
        PlacementVerdict verdict = can_place_lesson(state, model, unit, cell);
        if (!verdict.placeable()) continue;
        place_lesson(state, model, unit, cell, verdict.chosen_room());
        ++placed;
        break;
      }
    }
  }
};

const Fixture& fixture() {
  static const Fixture instance;
  return instance;
}

// The same school where the teachers with a constraint row also keep to one
// location a session and want a free period to change locations.
const Fixture& fixture_with_location_rules() {
  static const Fixture instance(true);
  return instance;
}

// Takes up to 64 units spread over the timetable out of `state`, so that
// they can be priced or tested where they are not placed.
std::vector<std::size_t> unplace_sample(const Fixture& f, PlacementState& state) {
  std::vector<std::size_t> units;
  for (std::size_t unit = 0; unit < f.model.lessons.size() && units.size() < 64; unit += 23) {
    unplace_lesson(state, f.model, unit);
    units.push_back(unit);
  }
  return units;
}

void BM_EvaluateTimetable(benchmark::State& bench) {
  const Fixture& f = fixture();
  for (auto _ : bench) {
    QualityReport report = evaluate_timetable(f.model, f.state, f.config);
    benchmark::DoNotOptimize(report);
  }
  bench.counters["units"] = static_cast<double>(f.model.lessons.size());
  bench.counters["placed"] = static_cast<double>(f.placed);
}
BENCHMARK(BM_EvaluateTimetable)->Unit(benchmark::kMicrosecond);

// One call per (unit, cell): the units are priced where they are not placed.
void BM_SlotCost(benchmark::State& bench) {
  const Fixture& f = fixture();
  PlacementState state = f.state;
  const std::vector<std::size_t> units = unplace_sample(f, state);
  std::size_t i = 0;
  for (auto _ : bench) {
    std::size_t unit = units[i % units.size()];
    std::size_t cell = (i * 7) % f.model.cell_count();
    benchmark::DoNotOptimize(slot_cost(f.model, state, unit, cell));
    ++i;
  }
}
BENCHMARK(BM_SlotCost)->Unit(benchmark::kMicrosecond);

void BM_CanPlaceLesson(benchmark::State& bench) {
  const Fixture& f = fixture();
  PlacementState state = f.state;
  const std::vector<std::size_t> units = unplace_sample(f, state);
  std::size_t i = 0;
  for (auto _ : bench) {
    std::size_t unit = units[i % units.size()];
    std::size_t cell = (i * 7) % f.model.cell_count();
    benchmark::DoNotOptimize(can_place_lesson(state, f.model, unit, cell));
    ++i;
  }
}
BENCHMARK(BM_CanPlaceLesson)->Unit(benchmark::kMicrosecond);

// The same test on cells where the unit's classes and teachers are free, so
// the rules past the occupancy check run too.
void can_place_on_free_cells(benchmark::State& bench, const Fixture& f) {
  PlacementState state = f.state;
  const std::vector<std::size_t> units = unplace_sample(f, state);
  std::vector<std::pair<std::size_t, std::size_t>> probes;
  for (std::size_t unit : units) {
    const LessonUnit& lesson = f.model.lessons[unit];
    for (std::size_t cell = 0; cell < f.model.cell_count(); ++cell) {
      std::optional<CoveredCells> covered = covered_cells(f.model, lesson, cell);
      if (!covered || !lesson.allowed_starts.contains(cell)) continue;
      bool free = true;
      for (uint32_t c : lesson.classes) free = free && !state.class_busy[c].intersects(covered->set);
      for (uint32_t t : lesson.teachers) free = free && !state.teacher_busy[t].intersects(covered->set);
      if (free) probes.emplace_back(unit, cell);
    }
  }
  // One warm-up round over every probe, so that reused buffers have grown.
  for (const auto& [unit, cell] : probes)
    benchmark::DoNotOptimize(can_place_lesson(state, f.model, unit, cell));
  std::size_t i = 0;
  const uint64_t allocations_before = g_allocations.load();
  for (auto _ : bench) {
    const auto& [unit, cell] = probes[i++ % probes.size()];
    benchmark::DoNotOptimize(can_place_lesson(state, f.model, unit, cell));
  }
  bench.counters["probes"] = static_cast<double>(probes.size());
  bench.counters["allocs_per_probe"] = static_cast<double>(g_allocations.load() - allocations_before) /
                                       static_cast<double>(std::max<std::size_t>(i, 1));
}

void BM_CanPlaceLessonFreeCells(benchmark::State& bench) { can_place_on_free_cells(bench, fixture()); }
BENCHMARK(BM_CanPlaceLessonFreeCells)->Unit(benchmark::kMicrosecond);

// With the teachers' location rules, which look at the teacher's other
// lessons of the session for every room option.
void BM_CanPlaceLessonFreeCellsLocationRules(benchmark::State& bench) {
  can_place_on_free_cells(bench, fixture_with_location_rules());
}
BENCHMARK(BM_CanPlaceLessonFreeCellsLocationRules)->Unit(benchmark::kMicrosecond);

void BM_BuildSolverModel(benchmark::State& bench) {
  ProjectData project = large_school();
  for (auto _ : bench) benchmark::DoNotOptimize(build_solver_model(project, true, false));
}
BENCHMARK(BM_BuildSolverModel)->Unit(benchmark::kMicrosecond);

// ----- The search -----------------------------------------------------------------

// The schools the search is timed on: the three samples and generated
// one-session schools of 30 and 60 classes.
ProjectData sample_project(std::string_view kind) {
  std::string folder = (std::filesystem::temp_directory_path() / "kestrova-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return {};
  const std::string path = folder + "/sample.qvt";
  ProjectData project;
  {
    Result<db::Database> database = files::create_sample_project(kind, path);
    if (database.ok()) {
      Result<ProjectData> loaded = db::load_project_data(*database, path);
      if (loaded.ok()) project = std::move(*loaded);
    }
  }
  std::filesystem::remove_all(folder);
  return project;
}

ProjectData school_of(int64_t which) {
  switch (which) {
    case 0:
      return sample_project("tieu_hoc");
    case 1:
      return sample_project("thcs");
    case 2:
      return sample_project("thpt");
    case 3:
      return testing::generated_school(30);
    default:
      return testing::generated_school(60);
  }
}

const char* school_name(int64_t which) {
  static const char* names[] = {"primary sample", "lower-secondary sample", "upper-secondary sample",
                                "generated 30 classes", "generated 60 classes"};
  return names[std::min<int64_t>(which, 4)];
}

// The settings a planner starts with: 30 seconds, workers chosen by the
// machine, a fresh timetable.
SolveConfig default_solve_config() {
  SolveConfig config;
  config.time_limit_secs = 30;
  config.keep_locked = true;
  config.clear_unlocked = true;
  config.seed = 2026;
  return config;
}

// One full solve per iteration: time to the first complete timetable (the
// end of the first round that placed everything), total time and quality.
void BM_FullSolve(benchmark::State& bench) {
  const ProjectData project = school_of(bench.range(0));
  bench.SetLabel(school_name(bench.range(0)));
  double first_complete_ms = -1, total_ms = 0, quality = 0, rate = 0;
  for (auto _ : bench) {
    const std::atomic<bool> cancel{false};
    first_complete_ms = -1;
    SolveResult result =
        auto_solve_with_progress(project, default_solve_config(), cancel, [&](const SolveProgress& event) {
          if (first_complete_ms < 0 && !event.done && event.total_lessons > 0 &&
              event.placed_lessons == event.total_lessons && event.phase != kProgressAnnealingText)
            first_complete_ms = static_cast<double>(event.elapsed_ms);
        });
    total_ms = static_cast<double>(result.elapsed_ms);
    quality = result.quality_score;
    rate = result.placement_rate;
  }
  bench.counters["first_complete_ms"] = first_complete_ms;
  bench.counters["total_ms"] = total_ms;
  bench.counters["quality"] = quality;
  bench.counters["placed_pct"] = rate;
}
BENCHMARK(BM_FullSolve)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

// One annealing worker on a complete first timetable, with the phase's
// 2.5 s: how many of its 25,000 steps it does, and how fast.
void BM_AnnealingSteps(benchmark::State& bench) {
  const ProjectData project = school_of(bench.range(0));
  bench.SetLabel(school_name(bench.range(0)));
  const SolverModel model = build_solver_model(project, true, false);
  const std::atomic<bool> cancel{false};
  const PlacementState start =
      construct_timetable(model, nullptr, 7, SolveClock::now() + std::chrono::seconds(5), cancel);
  const ScoringConfig config = default_scoring_config();
  double steps = 0, seconds = 0;
  for (auto _ : bench) {
    const SolveInstant begin = SolveClock::now();
    AnnealOutcome outcome =
        anneal_attempt(model, start, config, 31337, begin + std::chrono::milliseconds(2500), cancel);
    seconds = std::chrono::duration<double>(SolveClock::now() - begin).count();
    steps = outcome.steps;
    benchmark::DoNotOptimize(outcome.penalty);
  }
  bench.counters["steps"] = steps;
  bench.counters["steps_per_s"] = seconds > 0 ? steps / seconds : 0;
}
BENCHMARK(BM_AnnealingSteps)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same walk scored by a full evaluation per move, for comparison.
void BM_AnnealingStepsFullEvaluation(benchmark::State& bench) {
  const ProjectData project = school_of(bench.range(0));
  bench.SetLabel(school_name(bench.range(0)));
  const SolverModel model = build_solver_model(project, true, false);
  const std::atomic<bool> cancel{false};
  const PlacementState start =
      construct_timetable(model, nullptr, 7, SolveClock::now() + std::chrono::seconds(5), cancel);
  double steps = 0, seconds = 0;
  for (auto _ : bench) {
    const SolveInstant begin = SolveClock::now();
    AnnealOutcome outcome =
        anneal_attempt(model, start, default_scoring_config(), 31337, begin + std::chrono::milliseconds(2500),
                       cancel, MoveScoring::FullEvaluation);
    seconds = std::chrono::duration<double>(SolveClock::now() - begin).count();
    steps = outcome.steps;
  }
  bench.counters["steps"] = steps;
  bench.counters["steps_per_s"] = seconds > 0 ? steps / seconds : 0;
}
BENCHMARK(BM_AnnealingStepsFullEvaluation)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

// One construction attempt from nothing.
void BM_ConstructionAttempt(benchmark::State& bench) {
  const ProjectData project = school_of(bench.range(0));
  bench.SetLabel(school_name(bench.range(0)));
  const SolverModel model = build_solver_model(project, true, false);
  const std::atomic<bool> cancel{false};
  uint64_t seed = 1;
  double placed = 0;
  for (auto _ : bench) {
    PlacementState state =
        construct_timetable(model, nullptr, seed++, SolveClock::now() + std::chrono::seconds(5), cancel);
    placed =
        static_cast<double>(placed_periods(model, state)) / static_cast<double>(total_periods(model)) * 100;
  }
  bench.counters["placed_pct"] = placed;
}
BENCHMARK(BM_ConstructionAttempt)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrova

BENCHMARK_MAIN();
