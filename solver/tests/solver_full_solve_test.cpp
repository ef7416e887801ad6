// The full solve: time plan figures, progress events, cancel, determinism,
// completeness on generated schools.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <tuple>
#include <vector>

#include "diagnostics_fixture.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/full_solve.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "kestrova/solver/lesson_places.hpp"
#include "solver_hard_checker.hpp"
#include "solver_test_fixture.hpp"
#include "solver_tight_school.hpp"

namespace kestrova {
namespace {

using testing::generated_school;

SolveConfig quick_config(uint64_t seed, uint64_t threads) {
  SolveConfig config;
  config.time_limit_secs = 2;
  config.threads = threads;
  config.seed = seed;
  config.clear_unlocked = true;
  return config;
}

TEST(FullSolve, WorkerCountsFollowTheSettingAndTheProcessors) {
  struct Row {
    uint64_t threads;
    unsigned processors;
    uint64_t construction, annealing;
  } rows[] = {{1, 8, 1, 2}, {40, 8, 16, 6}, {0, 1, 2, 2}, {0, 0, 4, 4}, {0, 32, 16, 6}, {5, 2, 5, 5}};
  for (const Row& row : rows) {
    EXPECT_EQ(construction_workers(row.threads, row.processors), row.construction) << row.threads;
    EXPECT_EQ(annealing_workers(construction_workers(row.threads, row.processors)), row.annealing);
  }
}

TEST(FullSolve, RoundTextNamesTheRoundOfFourAndThePeriods) {
  EXPECT_EQ(round_progress_text(3, 412, 420), "Vòng xếp 3/4 — đã xếp 412/420 tiết");
  EXPECT_EQ(complete_found_text(1, 420),
            "Vòng xếp 1/4 — đã có phương án xếp kín 420/420 tiết, đang chọn phương án tốt nhất");
}

TEST(FullSolve, ProgressRunsFromStartThroughRoundsAndAnnealingToTheFinalEvent) {
  ProjectData project = generated_school(6);
  std::vector<SolveProgress> events;
  const std::atomic<bool> cancel{false};
  SolveResult result = auto_solve_with_progress(project, quick_config(5, 2), cancel,
                                                [&](const SolveProgress& event) { events.push_back(event); });
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events.front().phase, kProgressStartText);
  EXPECT_EQ(events.front().placed_lessons, 0u);
  EXPECT_EQ(events.front().total_lessons, result.total_lessons);
  // This school is complete in its first round: the planner hears of the
  // complete attempt at once, then of the round's chosen timetable.
  ASSERT_GE(events.size(), 5u);
  EXPECT_EQ(events[1].phase, complete_found_text(1, result.total_lessons));
  EXPECT_EQ(events[1].placed_lessons, result.total_lessons);
  EXPECT_EQ(events[1].quality_score, 0);
  EXPECT_EQ(events[2].phase, round_progress_text(1, result.total_lessons, result.total_lessons));
  EXPECT_EQ(events[events.size() - 2].phase, kProgressAnnealingText);
  const SolveProgress& last = events.back();
  EXPECT_EQ(last.phase, kProgressDoneText);
  EXPECT_TRUE(last.done);
  EXPECT_EQ(last.placed_lessons, result.placed_lessons);
  EXPECT_EQ(last.quality_score, result.quality_score);
  EXPECT_EQ(last.elapsed_ms, result.elapsed_ms);
  for (std::size_t i = 0; i + 1 < events.size(); ++i) EXPECT_FALSE(events[i].done);
  EXPECT_EQ(
      to_json_text(events.front()),
      "{\"phase\":\"Đang khởi tạo và xếp khung tiết cứng...\",\"placedLessons\":0,\"totalLessons\":" +
          std::to_string(result.total_lessons) +
          ",\"placementRate\":0.0,\"complete\":false,\"qualityScore\":0.0,\"elapsedMs\":0,\"done\":false}");
  // The verdict travels with the counts: not yet at the start, as soon as
  // every period is placed, and in the result.
  EXPECT_TRUE(events[1].complete);
  EXPECT_TRUE(last.complete);
  EXPECT_TRUE(result.complete);
}

TEST(FullSolve, CancelBeforeTheFirstRoundReturnsTheStartWithTheEarlyStopText) {
  ProjectData project = generated_school(4);
  // A stored timetable of two periods, which the run must keep.
  ScheduleSlot slot;
  slot.assignment_id = 1;
  slot.day = 2;
  slot.period = 3;
  project.schedule_slots.push_back(slot);
  SolveConfig config = quick_config(1, 2);
  config.clear_unlocked = false;
  std::vector<SolveProgress> events;
  const std::atomic<bool> cancel{true};
  SolveResult result =
      auto_solve_with_progress(project, config, cancel, [&](const SolveProgress& e) { events.push_back(e); });
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events.back().phase, kProgressStoppedText);
  EXPECT_TRUE(events.back().done);
  ASSERT_EQ(result.slots.size(), 1u);
  EXPECT_EQ(result.slots[0].day, 2);
  EXPECT_EQ(result.slots[0].period, 3);
  EXPECT_FALSE(result.slots[0].is_locked) << "the hold of the run is released";
}

// A small school and a long limit, so that no deadline cuts the
// construction short even in a slow sanitizer build: then the seed alone
// decides the timetable the annealing starts from (the figures of every
// event before the annealing).  The annealing itself goes on until its
// window closes, so how far it gets depends on the machine.
TEST(FullSolve, OneSeedGivesOneConstruction) {
  ProjectData project = generated_school(3);
  for (uint64_t threads : {1, 3}) {
    SolveConfig config = quick_config(77, threads);
    config.time_limit_secs = 60;
    auto figures = [&] {
      std::vector<std::tuple<std::string, uint64_t, double>> seen;
      const std::atomic<bool> cancel{false};
      SolveResult result = auto_solve_with_progress(project, config, cancel, [&](const SolveProgress& event) {
        if (!event.done) seen.emplace_back(event.phase, event.placed_lessons, event.quality_score);
      });
      EXPECT_EQ(result.placed_lessons, result.total_lessons);
      return seen;
    };
    const auto first = figures();
    EXPECT_EQ(first, figures()) << threads << " workers";
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(std::get<0>(first.back()), kProgressAnnealingText);
  }
}

TEST(FullSolve, GeneratedSchoolsArePlacedCompletelyWithoutHardViolations) {
  for (int classes : {8, 20}) {
    ProjectData project = generated_school(classes);
    SolveResult result = auto_solve(project, quick_config(3, 0));
    EXPECT_EQ(result.placed_lessons, result.total_lessons) << classes << " classes";
    EXPECT_EQ(result.placement_rate, 100.0);
    EXPECT_TRUE(result.unplaced_items.empty());
    SolverModel model = build_solver_model(project, true, false);
    EXPECT_EQ(testing::hard_violations(model, result.slots), std::vector<std::string>{});
  }
}

TEST(FullSolve, KeepsTheStoredTimetableWhereItCanBePlaced) {
  ProjectData project = generated_school(4);
  SolveConfig first_config = quick_config(9, 1);
  SolveResult first = auto_solve(project, first_config);
  project.schedule_slots = first.slots;
  project.schedule_slots.resize(project.schedule_slots.size() / 2);
  SolveConfig config = quick_config(10, 1);
  config.clear_unlocked = false;
  SolveResult second = auto_solve(project, config);
  for (const ScheduleSlot& kept : project.schedule_slots) {
    bool found = false;
    for (const ScheduleSlot& slot : second.slots) {
      found = found || (slot.assignment_id == kept.assignment_id && slot.day == kept.day &&
                        slot.session == kept.session && slot.period == kept.period);
    }
    EXPECT_TRUE(found) << "a stored period moved";
  }
  EXPECT_EQ(second.placed_lessons, second.total_lessons);
}

// A stored double that lost one period comes back as two singles; keeping
// the stored timetable puts the missing period next to its kept partner,
// even where the teacher would rather not teach, so the lesson keeps its
// double.  A Toán: three periods with one double, teacher 1.
TEST(FullSolve, KeepingTheStoredTimetableKeepsARequiredDouble) {
  struct Case {
    const char* name;
    CellCoord kept, other;
    std::optional<CellCoord> taken;  // A Văn stored there
    CellCoord expected;              // where the missing period goes
  };
  const Case cases[] = {
      {"after the kept period", {0, 0, 2}, {3, 0, 0}, std::nullopt, {0, 0, 3}},
      {"before a kept last period", {0, 0, 4}, {3, 0, 0}, std::nullopt, {0, 0, 3}},
      {"before it when the class is busy after", {0, 0, 2}, {3, 0, 0}, CellCoord{0, 0, 3}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    testing::ProjectBuilder b(6, 5, 0);
    b.add_class(1, "A");
    b.add_teacher(1, "An");
    b.add_teacher(2, "Bình");
    b.add_subject(1, "Toán");
    b.add_subject(2, "Văn");
    b.assign(1, 1, 1, 1, 3);
    b.subject_rule(1, 1).max_periods_per_session = 3;
    b.assign(2, 1, 2, 2, 1);
    // The teacher would rather not teach next to either stored period.
    TeacherConstraint& wishes = b.teacher_rule(1);
    for (const CellCoord& at : {c.kept, c.other}) {
      for (int offset : {-1, 1}) {
        const int period = at.period + offset;
        if (period >= 0 && period < 5)
          wishes.soft_avoid_slots.push_back({at.day, at.session, static_cast<uint8_t>(period)});
      }
    }
    b.slot(1, c.kept.day, c.kept.session, c.kept.period);
    b.slot(1, c.other.day, c.other.session, c.other.period);
    if (c.taken) b.slot(2, c.taken->day, c.taken->session, c.taken->period);
    SolveConfig config = quick_config(4, 1);
    config.time_limit_secs = 1;
    config.clear_unlocked = false;
    const SolveResult result = auto_solve(b.project, config);
    EXPECT_EQ(result.placed_lessons, result.total_lessons) << c.name;
    EXPECT_EQ(result.quality_breakdown.subject_double_missing, 0u) << c.name;
    bool found = false;
    for (const ScheduleSlot& slot : result.slots)
      found = found || (slot.assignment_id == 1 && slot.day == c.expected.day &&
                        slot.session == c.expected.session && slot.period == c.expected.period);
    EXPECT_TRUE(found) << c.name;
  }
}

// A planted school with every cell taught, on which all sixteen attempts of
// one worker's four rounds leave lessons unplaced: the repair after the
// rounds completes it within the construction budget, reporting as it goes.
TEST(FullSolve, RepairsTheBestStateWhenNoRoundPlacedEverything) {
  const testing::TightSchool school = testing::planted_tight_school(36, 100, 77);
  ASSERT_EQ(school.planted.size(), 1074u);
  SolveConfig config = quick_config(77, 1);
  // The longest budget, so that a loaded machine still leaves the repair
  // time after the rounds.
  config.time_limit_secs = 120;
  std::vector<SolveProgress> events;
  const std::atomic<bool> cancel{false};
  SolveResult result = auto_solve_with_progress(school.project, config, cancel,
                                                [&](const SolveProgress& event) { events.push_back(event); });
  std::size_t rounds = 0, repairs = 0;
  for (const SolveProgress& event : events) {
    if (event.phase == round_progress_text(rounds + 1, event.placed_lessons, event.total_lessons)) {
      ++rounds;
      EXPECT_LT(event.placed_lessons, event.total_lessons) << "round " << rounds;
    }
    if (event.phase == repair_progress_text(event.placed_lessons, event.total_lessons)) ++repairs;
  }
  EXPECT_EQ(rounds, 4u);
  EXPECT_GE(repairs, 1u);
  EXPECT_EQ(result.placed_lessons, result.total_lessons);
  SolverModel model = build_solver_model(school.project, true, false);
  EXPECT_EQ(testing::hard_violations(model, result.slots), std::vector<std::string>{});
}

// 10A1 learns Toán (2 periods, one a session by its spread) from An, who
// teaches on Monday periods 1 and 2 only, and Văn locked in Monday period
// 2.  One period of Toán can never be placed: the first round that places
// all the rest ends the search (no further round, no repair), and the
// explanation names the per-session limit rather than the lesson that
// happens to sit in An's other free cell.
TEST(FullSolve, PeriodsNoTimetableCanHoldEndTheSearchAndAreNamedByTheirRule) {
  testing::SmallSchool s;
  s.add_class(1, "10A1");
  s.add_teacher(1, "Nguyễn Văn", "An");
  s.add_teacher(2, "Trần Thị", "Bình");
  s.add_subject(1, "Toán");
  s.add_subject(2, "Văn");
  s.assign(1, 1, 1, 1, 2);
  s.assign(2, 1, 2, 2, 1);
  for (uint8_t day = 1; day < 6; ++day) s.block_day("teacher", 1, day);
  for (uint8_t p = 0; p < 5; ++p) s.block("teacher", 1, 0, 1, p);
  for (uint8_t p = 2; p < 5; ++p) s.block("teacher", 1, 0, 0, p);
  ScheduleSlot& locked = s.project.schedule_slots.emplace_back();
  locked.id = 1;
  locked.assignment_id = 2;
  locked.period = 1;
  locked.is_locked = true;

  SolveConfig config = quick_config(3, 2);
  config.keep_locked = true;
  std::vector<SolveProgress> events;
  const std::atomic<bool> cancel{false};
  const SolveResult result = auto_solve_with_progress(
      s.project, config, cancel, [&](const SolveProgress& event) { events.push_back(event); });
  std::size_t rounds = 0, repairs = 0;
  for (const SolveProgress& event : events) {
    if (event.phase == round_progress_text(rounds + 1, event.placed_lessons, event.total_lessons)) ++rounds;
    if (event.phase == repair_progress_text(event.placed_lessons, event.total_lessons)) ++repairs;
  }
  EXPECT_EQ(rounds, 1u);
  EXPECT_EQ(repairs, 0u);
  EXPECT_EQ(result.placed_lessons, 2u);
  ASSERT_EQ(result.unplaced_items.size(), 1u);
  EXPECT_EQ(result.unplaced_items[0].reason,
            "Bị chặn do: giới hạn số tiết môn/buổi của lớp (tối đa 1 tiết/buổi: chỉ có 1 chỗ cho 2 tiết).");
}

TEST(FullSolve, RepairTextNamesThePeriods) {
  EXPECT_EQ(repair_progress_text(419, 420), "Đang xếp nốt các tiết còn thiếu — đã xếp 419/420 tiết");
}

TEST(FullSolve, AnEmptyProjectIsComplete) {
  testing::ProjectBuilder school;
  SolveResult result = auto_solve(school.project, quick_config(1, 1));
  EXPECT_EQ(result.total_lessons, 0u);
  EXPECT_EQ(result.placement_rate, 100.0);
  EXPECT_EQ(result.quality_score, 100.0);
}

// One teacher with 35 periods in the 30 cells of the week: five periods can
// never be placed, so a round that places the other 30 has done what can
// be done and the solve ends there, with no further rounds and no repair,
// instead of searching until the time limit for periods that cannot exist.
TEST(FullSolve, AnOverloadedTeacherEndsTheSearchOnceTheRestIsPlaced) {
  testing::ProjectBuilder b(6, 5, 0);
  b.add_teacher(1, "An");
  b.add_subject(1, "Toán");
  for (int64_t c = 1; c <= 7; ++c) {
    b.add_class(c, "10A" + std::to_string(c), 10, "morning");
    b.assign(c, c, 1, 1, 5);
  }
  EXPECT_EQ(teacher_short_periods(b.model()), 5u);
  EXPECT_EQ(proven_short_periods(b.model()), 5u);

  SolveConfig config = quick_config(3, 2);
  config.time_limit_secs = 30;
  std::vector<SolveProgress> events;
  const std::atomic<bool> cancel{false};
  const SolveResult result = auto_solve_with_progress(
      b.project, config, cancel, [&](const SolveProgress& event) { events.push_back(event); });
  EXPECT_EQ(result.placed_lessons, 30u);
  std::size_t rounds = 0, repairs = 0;
  for (const SolveProgress& event : events) {
    if (event.phase == round_progress_text(rounds + 1, event.placed_lessons, event.total_lessons)) ++rounds;
    if (event.phase == repair_progress_text(event.placed_lessons, event.total_lessons)) ++repairs;
  }
  EXPECT_EQ(rounds, 1u);
  EXPECT_EQ(repairs, 0u);
}

// Two lessons of one class locked in the same cell stay where they are, but
// the result does not call the timetable complete: one of them counts as
// not placed, named with the lesson it clashes with.
TEST(FullSolve, TwoClashingLockedLessonsAreNamedInTheResult) {
  testing::ProjectBuilder b(2, 2, 0);
  b.add_class(1, "10A1", 10, "morning");
  b.add_teacher(1, "An");
  b.add_teacher(2, "Bình");
  b.add_subject(1, "Toán");
  b.add_subject(2, "Văn");
  b.assign(1, 1, 1, 1, 2);
  b.assign(2, 1, 2, 2, 2);
  b.slot(1, 0, 0, 0, true);
  b.slot(2, 0, 0, 0, true);
  SolveConfig config = quick_config(4, 2);
  config.keep_locked = true;
  const SolveResult result = auto_solve(b.project, config);
  EXPECT_EQ(result.total_lessons, 4u);
  EXPECT_EQ(result.placed_lessons, 3u);
  EXPECT_FALSE(result.complete);
  ASSERT_EQ(result.unplaced_items.size(), 1u);
  EXPECT_EQ(result.unplaced_items[0].assignment_id, 2);
  EXPECT_EQ(result.unplaced_items[0].missing_count, 1u);
  EXPECT_NE(result.unplaced_items[0].reason.find("Trùng ô với tiết đã khóa 10A1 - Toán"), std::string::npos)
      << result.unplaced_items[0].reason;
  // Both locked periods are still in the timetable.
  const auto at_first = std::count_if(result.slots.begin(), result.slots.end(), [](const ScheduleSlot& slot) {
    return slot.is_locked && slot.day == 0 && slot.period == 0;
  });
  EXPECT_EQ(at_first, 2);
}

}  // namespace
}  // namespace kestrova
