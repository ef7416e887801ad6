// solver_samples_test.cpp - the full solve on the three sample projects.
//
// Every sample must come out complete, and the independent check (written
// apart from the hard-constraint test) must find no clash in it.

#include <gtest/gtest.h>

#include "../../solver/tests/solver_hard_checker.hpp"
#include "files_test_home.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/files/samples.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/full_solve.hpp"
#include "kestrova/solver/partial_solve.hpp"

namespace kestrova {
namespace {

class SolverOnSamples : public files::testing::TempHome {};

TEST_F(SolverOnSamples, EverySampleIsPlacedCompletelyWithoutHardViolations) {
  for (const char* kind : {"tieu_hoc", "thcs", "thpt"}) {
    SCOPED_TRACE(kind);
    const std::string path = (root() / (std::string(kind) + ".qvt")).string();
    Result<db::Database> database = files::create_sample_project(kind, path);
    ASSERT_TRUE(database.ok()) << database.error();
    Result<ProjectData> project = db::load_project_data(*database, path);
    ASSERT_TRUE(project.ok()) << project.error();
    SolveConfig config;
    config.time_limit_secs = 10;
    config.seed = 2026;
    config.keep_locked = true;
    config.clear_unlocked = true;
    SolveResult result = auto_solve(*project, config);
    EXPECT_GT(result.total_lessons, 0u);
    EXPECT_EQ(result.placed_lessons, result.total_lessons);
    EXPECT_TRUE(result.unplaced_items.empty());
    SolverModel model = build_solver_model(*project, true, false);
    EXPECT_EQ(testing::hard_violations(model, result.slots), std::vector<std::string>{});
  }
}

// Re-solving one subject of a complete sample timetable keeps it complete:
// the re-solve returns the stored placement when its own is worse.
TEST_F(SolverOnSamples, ReSolvingASubjectKeepsACompleteTimetableComplete) {
  for (const char* kind : {"thcs", "thpt"}) {
    SCOPED_TRACE(kind);
    const std::string path = (root() / (std::string(kind) + ".qvt")).string();
    Result<db::Database> database = files::create_sample_project(kind, path);
    ASSERT_TRUE(database.ok()) << database.error();
    Result<ProjectData> project = db::load_project_data(*database, path);
    ASSERT_TRUE(project.ok()) << project.error();
    for (uint64_t seed : {1, 2, 3}) {
      SolveConfig config;
      config.time_limit_secs = 10;
      config.seed = seed;
      config.clear_unlocked = true;
      ProjectData stored = *project;
      stored.schedule_slots = auto_solve(*project, config).slots;
      for (const Subject& subject : stored.subjects) {
        const SolveResult result = solve_for_subjects(stored, {subject.id}, false);
        EXPECT_EQ(result.placed_lessons, result.total_lessons) << subject.name << ", seed " << seed;
        SolverModel model = build_solver_model(stored, true, false);
        EXPECT_EQ(testing::hard_violations(model, result.slots), std::vector<std::string>{}) << subject.name;
      }
    }
  }
}

}  // namespace
}  // namespace kestrova
