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

}  // namespace
}  // namespace kestrova
