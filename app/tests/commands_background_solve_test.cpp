// commands_background_solve_test.cpp - the background run around a solver
// of the test's own that waits until the test lets it go (or its cancel
// flag is raised), so each case can change the project mid-run: a newer
// run, another file, another active scenario, a history lock, a cancel, a
// foreground save.

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>

#include "kestrova/commands/solve_frame.hpp"
#include "kestrova/db/database.hpp"
#include "kestrova/db/migrations.hpp"
#include "kestrova/json/json_writer.hpp"
#include "timetable_fixture.hpp"

namespace kestrova {
namespace {

using testing::kLockedFirstScenarioText;

constexpr const char* kStoppedPhase = "Đã dừng sớm — trả về phương án tốt nhất hiện có";

// Each run reports its start, then waits for release() or its cancel flag,
// reports its end and answers a timetable that names the run: run n puts
// assignment 1 on day n.
class LatchedSolver {
 public:
  BackgroundSolver solver() {
    return [this](const ProjectData&, const SolveConfig&, const std::atomic<bool>& cancel,
                  const SolveProgressReport& progress) { return solve(cancel, progress); };
  }

  // Waits until `runs` runs have started.
  void wait_started(int runs) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return started_ >= runs; });
  }

  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

  bool throw_inside = false;

 private:
  SolveResult solve(const std::atomic<bool>& cancel, const SolveProgressReport& progress) {
    uint8_t run = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      run = static_cast<uint8_t>(++started_);
      changed_.notify_all();
    }
    progress(SolveProgress{"Đang khởi tạo và xếp khung tiết cứng...", 0, 4, 0.0, 0.0, 1, false});
    if (throw_inside) throw std::runtime_error("bộ xếp hỏng");
    {
      // The flag is an atomic the frame raises without notifying; look at
      // it again every millisecond.
      std::unique_lock<std::mutex> lock(mutex_);
      while (!released_ && !cancel.load()) changed_.wait_for(lock, std::chrono::milliseconds(1));
    }
    const bool stopped = cancel.load();
    SolveResult result;
    result.slots.push_back(ScheduleSlot{0, 0, 1, std::nullopt, run, 0, 0, std::nullopt, false, std::nullopt});
    result.total_lessons = 4;
    result.placed_lessons = 3;
    result.placement_rate = 75.0;
    result.quality_score = stopped ? 40.0 : 80.25;
    result.elapsed_ms = 1234;
    progress(SolveProgress{stopped ? kStoppedPhase : "Hoàn tất xếp thời khóa biểu", 3, 4, 75.0,
                           result.quality_score, 1234, true});
    return result;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0;
  bool released_ = false;
};

class BackgroundSolve : public testing::SmallSchoolFile {
 protected:
  void SetUp() override {
    testing::SmallSchoolFile::SetUp();
    state_.set_event_sink([this](std::string_view name, std::string payload) {
      std::lock_guard<std::mutex> lock(events_mutex_);
      events_.push_back(std::string(name) + " " + payload);
    });
  }

  // The sink writes into this fixture's members, which go before the base's
  // AppState and its delivery thread: detach it, then wait for a delivery
  // already under way, so no event reaches a member that is gone.
  void TearDown() override {
    state_.set_event_sink({});
    state_.flush_events();
    testing::SmallSchoolFile::TearDown();
  }

  // A run on a thread of its own.  A case that fails half-way still lets
  // its runs go before it ends, so a failure never hangs the test.
  class Run {
   public:
    Run(LatchedSolver& fake, std::future<Result<SolveResult>> future)
        : fake_(fake), future_(std::move(future)) {}
    Run(Run&&) = default;
    ~Run() {
      if (!future_.valid()) return;
      fake_.release();
      future_.wait();
    }
    Result<SolveResult> get() { return future_.get(); }

   private:
    LatchedSolver& fake_;
    std::future<Result<SolveResult>> future_;
  };

  Run start(std::optional<bool> auto_save, LatchedSolver* fake = nullptr) {
    LatchedSolver& solver = fake ? *fake : fake_;
    return Run(solver, std::async(std::launch::async, [this, auto_save, &solver] {
                 return run_background_solve(state_, SolveConfig{}, auto_save, solver.solver());
               }));
  }

  std::vector<std::string> events() {
    state_.flush_events();
    std::lock_guard<std::mutex> lock(events_mutex_);
    return events_;
  }

  uint64_t generation() { return state_.background_solve.lock()->get().generation; }

  LatchedSolver fake_;
  std::mutex events_mutex_;
  std::vector<std::string> events_;
};

TEST_F(BackgroundSolve, WithoutAutoSaveChosenTheResultIsSavedAndReported) {
  auto solving = start(std::nullopt);
  fake_.wait_started(1);
  fake_.release();
  Result<SolveResult> result = solving.get();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->placed_lessons, 3u);
  EXPECT_EQ(slots_of(1), "[1|NULL|1|0|0]");
  // The stored rate is the stored lessons' (1 of 9 periods), the score the solve's.
  EXPECT_EQ(one("SELECT placement_rate || '|' || quality_score FROM scenarios WHERE id = 1"),
            "11.1111111111111|80.25");
  EXPECT_EQ(
      last_audit(),
      "background_solve|schedule_slots|Xếp TKB chạy nền: 3/4 tiết (75.0%), chất lượng 80.2/100 (1234 ms)|{}");
  std::vector<std::string> seen = events();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(
      seen[0],
      "solve-progress {\"phase\":\"Đang khởi tạo và xếp khung tiết cứng...\",\"placedLessons\":0,"
      "\"totalLessons\":4,\"placementRate\":0.0,\"complete\":false,\"qualityScore\":0.0,\"elapsedMs\":1,"
      "\"done\":false}");
  EXPECT_NE(seen[1].find("\"done\":true"), std::string::npos);
  EXPECT_EQ(generation(), 1u);
}

TEST_F(BackgroundSolve, AutoSaveFalseOnlyAnswers) {
  const std::string before = slots_of(1);
  auto solving = start(false);
  fake_.wait_started(1);
  fake_.release();
  Result<SolveResult> result = solving.get();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->slots.size(), 1u);
  EXPECT_EQ(slots_of(1), before);
  EXPECT_EQ(audit_count(), "0");
}

TEST_F(BackgroundSolve, ANewerRunStopsTheOlderWhichMayNoLongerSave) {
  auto first = start(true);
  fake_.wait_started(1);
  auto second = start(true);
  // The second start raised the first run's flag: it stops by itself.
  Result<SolveResult> older = first.get();
  ASSERT_FALSE(older.ok());
  EXPECT_EQ(older.error(), kBackgroundSupersededText);
  fake_.wait_started(2);
  fake_.release();
  Result<SolveResult> newer = second.get();
  ASSERT_TRUE(newer.ok()) << newer.error();
  EXPECT_EQ(slots_of(1), "[1|NULL|2|0|0]");
  EXPECT_EQ(one("SELECT COUNT(*) FROM audit_logs WHERE action = 'background_solve'"), "1");
  EXPECT_EQ(generation(), 2u);
}

TEST_F(BackgroundSolve, ASupersededRunWithoutAutoSaveStillAnswersItsResult) {
  auto first = start(false);
  fake_.wait_started(1);
  auto second = start(false);
  Result<SolveResult> older = first.get();
  ASSERT_TRUE(older.ok()) << older.error();
  EXPECT_EQ(older->slots[0].day, 1);
  EXPECT_EQ(older->quality_score, 40.0);  // stopped early
  fake_.release();
  ASSERT_TRUE(second.get().ok());
}

TEST_F(BackgroundSolve, CancelStopsTheRunWhichStillSavesItsBestTimetable) {
  auto solving = start(true);
  fake_.wait_started(1);
  CommandReply cancelled = run("cancel_background_solve_cmd", "{}");
  ASSERT_TRUE(cancelled.ok()) << cancelled.error();
  EXPECT_EQ(*cancelled, "null");
  Result<SolveResult> result = solving.get();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->quality_score, 40.0);
  EXPECT_EQ(slots_of(1), "[1|NULL|1|0|0]");
  std::vector<std::string> seen = events();
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(seen.back().find(std::string("\"phase\":\"") + kStoppedPhase + "\""), std::string::npos);
  EXPECT_NE(seen.back().find("\"done\":true"), std::string::npos);
  EXPECT_EQ(generation(), 1u);  // cancelling keeps the generation
}

TEST_F(BackgroundSolve, AnotherProjectOpenedMeanwhileIsLeftUntouched) {
  const std::string other = (folder_ / "khac.qvt").string();
  {
    Result<db::Database> created = db::Database::open(other);
    ASSERT_TRUE(created.ok()) << created.error();
    ASSERT_TRUE(db::init_project_schema(*created).ok());
  }
  auto solving = start(true);
  fake_.wait_started(1);
  std::string args = "{\"path\":";
  write_json_string(args, other);
  ASSERT_TRUE(run("open_project_cmd", args + "}").ok());
  fake_.release();
  Result<SolveResult> result = solving.get();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), kBackgroundFileChangedText);
  EXPECT_EQ(one("SELECT COUNT(*) FROM schedule_slots"), "0");
  EXPECT_EQ(one("SELECT COUNT(*) FROM audit_logs"), "0");
}

// The same file installed again may hold other data (a new project created
// under the same name): the run does not save into it either.
TEST_F(BackgroundSolve, TheSameFileOpenedAgainMeanwhileCountsAsChanged) {
  auto solving = start(true);
  fake_.wait_started(1);
  std::string args = "{\"path\":";
  write_json_string(args, path_);
  ASSERT_TRUE(run("open_project_cmd", args + "}").ok());
  fake_.release();
  Result<SolveResult> result = solving.get();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), kBackgroundFileChangedText);
  EXPECT_EQ(slots_of(1), "[1|NULL|0|0|2][2|NULL|0|0|3]");
}

TEST_F(BackgroundSolve, AnotherActiveScenarioOrAHistoryLockMeanwhileRefusesTheSave) {
  struct Case {
    const char* name;
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {"activate_scenario_cmd", R"({"scenarioId":2,"restoreConstraints":false})",
       kBackgroundScenarioChangedText.data()},
      {"update_scenario_meta_cmd",
       R"j({"id":1,"name":"Phương án 1 (Chính)","description":"","sortOrder":0,)j"
       R"("isLockedHistory":true})",
       kLockedFirstScenarioText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_school();
    LatchedSolver fresh;
    Run solving = start(true, &fresh);
    fresh.wait_started(1);
    ASSERT_TRUE(run(c.name, c.args).ok());
    fresh.release();
    Result<SolveResult> result = solving.get();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.error);
    EXPECT_EQ(slots_of(1), "[1|NULL|0|0|2][2|NULL|0|0|3]");
    EXPECT_EQ(slots_of(2), "");
    EXPECT_EQ(one("SELECT COUNT(*) FROM audit_logs WHERE action = 'background_solve'"), "0");
  }
}

// While the solver works no lock is held: the other commands answer, and a
// timetable saved in the foreground meanwhile wins over the older run.
TEST_F(BackgroundSolve, ATimetableSavedMeanwhileIsNotOverwritten) {
  auto solving = start(true);
  fake_.wait_started(1);
  ASSERT_TRUE(run("get_project_data_cmd", "{}").ok());
  CommandReply saved = run(
      "save_schedule_slots_cmd",
      R"({"slots":[{"id":0,"scenarioId":0,"isLocked":false,"assignmentId":2,"day":5,"session":1,"period":1}]})");
  ASSERT_TRUE(saved.ok()) << saved.error();
  fake_.release();
  Result<SolveResult> result = solving.get();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), kBackgroundSupersededText);
  EXPECT_EQ(slots_of(1), "[2|NULL|5|1|1]");
}

TEST_F(BackgroundSolve, AFailingWorkerIsReportedAndTheNextRunProceeds) {
  fake_.throw_inside = true;
  auto solving = start(true);
  Result<SolveResult> result = solving.get();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().rfind(std::string(kBackgroundWorkerFailedPrefix), 0), 0u) << result.error();
  EXPECT_NE(result.error().find("bộ xếp hỏng"), std::string::npos) << result.error();
  EXPECT_EQ(generation(), 1u);

  fake_.throw_inside = false;
  fake_.release();
  Result<SolveResult> next = start(true).get();
  ASSERT_TRUE(next.ok()) << next.error();
  EXPECT_EQ(generation(), 2u);
}

TEST_F(BackgroundSolve, AHistoryLockAtTheStartRefusesBeforeAnything) {
  lock_history(1);
  auto solving = start(true);
  Result<SolveResult> result = solving.get();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), kLockedFirstScenarioText);
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(generation(), 0u);
}

TEST(BackgroundSolveClosed, RefusesWithoutAnOpenProjectAndLeavesTheSlot) {
  AppState state;
  LatchedSolver fake;
  Result<SolveResult> result = run_background_solve(state, SolveConfig{}, true, fake.solver());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), kNoProjectOpenText);
  EXPECT_EQ(state.background_solve.lock()->get().generation, 0u);
}

}  // namespace
}  // namespace kestrova
