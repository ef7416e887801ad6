// commands_diagnostics_samples_test.cpp - the six diagnostics commands on
// the three sample projects, before and after a timetable is stored.

#include <gtest/gtest.h>

#include <set>

#include "files_test_home.hpp"
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/db/scenario_store.hpp"
#include "kestrova/files/samples.hpp"
#include "kestrova/json/codec.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/build_result.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "kestrova/solver/scoring.hpp"

namespace kestrova {
namespace {

// Runs the diagnostics commands on each sample project, first while its timetable is empty and
// then with a simple one stored, and checks how the answers relate to the project data. The
// timetable comes from greedy_timetable, which fills the solver's own model cell by cell, and it
// has to be saved to the active scenario before the second round. Swap suggestions come last
// because they need the ids of stored slots.
class DiagnosticsOnSamples : public files::testing::TempHome {};

// Each unit at the first cell, in week order, where the hard-constraint
// test lets it lie: a plausible first timetable with a few gaps.
std::vector<ScheduleSlot> greedy_timetable(const ProjectData& project) {
  SolverModel model = build_solver_model(project, true, false);
  PlacementState state = build_initial_state(model, project);
  for (size_t unit = 0; unit < model.lessons.size(); ++unit) {
    // Units that the initial state has already placed keep their cell.
    if (state.placed(unit)) continue;
    for (size_t cell = 0; cell < model.cell_count(); ++cell) {
      // The test is made against the current state, and each placement below changes that state,
      // so later units see the cells taken by earlier ones. No unit is moved again; one that fits
      // nowhere stays unplaced.
      PlacementVerdict verdict = can_place_lesson(state, model, unit, cell);
      if (!verdict.placeable()) continue;
      place_lesson(state, model, unit, cell, verdict.chosen_room());
      break;
    }
  }
  return build_solve_result(model, state, default_scoring_config(), 0).slots;
}

TEST_F(DiagnosticsOnSamples, EveryCommandAnswersOnEverySample) {
  // These are the kinds of constraint that a suggested move may list as broken; any other kind in
  // a plan fails the test.
  const std::set<std::string> liftable = {"blocked_slot", "class_session", "teacher_constraint",
                                          "subject_constraint", "assignment_session"};
  for (const char* kind : {"tieu_hoc", "thcs", "thpt"}) {
    SCOPED_TRACE(kind);
    const std::string path = (root() / "work" / (std::string(kind) + ".qvt")).string();
    Result<db::Database> database = files::create_sample_project(kind, path);
    ASSERT_TRUE(database.ok()) << database.error();
    AppState state;
    **state.connection.lock() = std::move(*database);
    **state.current_path.lock() = path;

    Result<PcgdReport> report = validate_pcgd_cmd(state);
    ASSERT_TRUE(report.ok()) << report.error();
    // The lock is held by a temporary and ends with the statement, so the commands that follow can
    // take the connection themselves.
    Result<ProjectData> project = db::load_project_data(*state.connection.lock()->get(), path);
    ASSERT_TRUE(project.ok()) << project.error();
    EXPECT_EQ(report->class_stats.size(), project->classes.size());
    EXPECT_EQ(report->teacher_stats.size(), project->teachers.size());
    // Combined assignments count as well, one each, however many classes they join.
    EXPECT_EQ(report->total_assignments, project->assignments.size() + project->combined_assignments.size());
    // A second run on unchanged data must give the same JSON text, including the order of the
    // issues.
    EXPECT_EQ(to_json_text(*validate_pcgd_cmd(state)), to_json_text(*report));
    // Every sample solves completely, so none of its lessons is impossible.
    for (const PcgdIssue& issue : report->issues) EXPECT_NE(issue.category, "Không thể xếp") << issue.message;

    ASSERT_TRUE(compute_bottleneck_heatmap_cmd(state).ok());
    Result<std::vector<DiagnosticIssue>> before = diagnose_timetable_cmd(state);
    ASSERT_TRUE(before.ok()) << before.error();
    EXPECT_FALSE(before->empty());  // nothing is placed yet

    const std::vector<ScheduleSlot> slots = greedy_timetable(*project);
    ASSERT_FALSE(slots.empty());
    // The slots go to the active scenario, which is the one loaded again further down.
    ASSERT_TRUE(db::save_schedule_slots(*state.connection.lock()->get(), project->active_scenario_id, slots,
                                        std::nullopt)
                    .ok());
    Result<std::vector<DiagnosticIssue>> after = diagnose_timetable_cmd(state);
    ASSERT_TRUE(after.ok()) << after.error();
    // Placing lessons may bring up new issues, so the count need not fall; it only has to stay
    // less than 50 above the empty timetable's.
    EXPECT_LT(after->size(), before->size() + 50);
    // Each unit passed the hard-constraint test when it was placed, so no clash may be reported.
    for (const DiagnosticIssue& issue : *after) EXPECT_NE(issue.category, "Trùng lịch") << issue.title;
    ASSERT_TRUE(suggest_minimal_relaxations_cmd(state).ok());

    // The project is loaded again because the earlier copy was read before the slots were stored,
    // and the swap command needs their ids.
    Result<ProjectData> solved = db::load_project_data(*state.connection.lock()->get(), path);
    ASSERT_TRUE(solved.ok()) << solved.error();
    size_t feasible = 0;
    // Every eleventh slot is tried, which samples the whole week without asking for each lesson.
    for (size_t i = 0; i < solved->schedule_slots.size(); i += 11) {
      const ScheduleSlot& slot = solved->schedule_slots[i];
      // The target is the same session and period one day later, wrapping after five days: day 4
      // goes to (4 + 1) % 5 = 0.
      Result<std::vector<MovePreview>> plans =
          suggest_swap_chain_options_cmd(state, {slot.id}, static_cast<uint8_t>((slot.day + 1) % 5),
                                         slot.session, slot.period, std::nullopt);
      ASSERT_TRUE(plans.ok()) << plans.error();
      ASSERT_FALSE(plans->empty());
      EXPECT_LE(plans->size(), 5u);
      for (const MovePreview& plan : *plans) {
        // The flag adds 1 for a feasible plan and 0 otherwise, summed over all slots tried in this
        // sample.
        feasible += plan.feasible;
        for (const BrokenConstraint& entry : plan.broken_constraints) EXPECT_TRUE(liftable.count(entry.kind));
      }
    }
    // A single slot may have no feasible plan; at least one is needed across the whole sample.
    EXPECT_GT(feasible, 0u);
  }
}

}  // namespace
}  // namespace kestrova
