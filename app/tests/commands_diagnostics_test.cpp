// commands_diagnostics_test.cpp - the diagnostics commands on a project
// file: the no-project refusal, the report of a stored project, and that
// asking changes nothing in the file.

#include <gtest/gtest.h>

#include "db_test_util.hpp"
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/db/entity_store.hpp"
#include "kestrova/json/codec.hpp"

namespace kestrova {
namespace {

using db::testing::one;

TEST(DiagnosticsCommands, RefuseWithoutAnOpenProject) {
  AppState state;
  **state.current_path.lock() = std::string("/tmp/truong.qvt");  // a path alone opens nothing
  EXPECT_EQ(validate_pcgd_cmd(state).error(), kNoProjectOpenText);
  EXPECT_EQ(diagnose_timetable_cmd(state).error(), kNoProjectOpenText);
  EXPECT_EQ(compute_bottleneck_heatmap_cmd(state).error(), kNoProjectOpenText);
  EXPECT_EQ(suggest_minimal_relaxations_cmd(state).error(), kNoProjectOpenText);
  // The missing project is reported before the arguments are looked at. With a project open, the
  // target 255 gets a refusal of its own, as the last test shows; here the same value must still
  // give the no-project text.
  EXPECT_EQ(suggest_swap_chain_cmd(state, {1, -2}, 255, 0, 0).error(), kNoProjectOpenText);
  EXPECT_EQ(suggest_swap_chain_options_cmd(state, {}, 0, 0, 0, std::nullopt).error(), kNoProjectOpenText);
}

// One class with a mathematics lesson that nobody teaches.
void open_school_without_teacher(AppState& state) {
  // The rows go into a local database first, which is moved into the state only once every insert
  // has succeeded. The ASSERT macros return from the enclosing function, so this helper has to be
  // void and hands its result back through the state argument.
  db::Database database = db::testing::open_project();
  SchoolClass school_class;
  school_class.code = school_class.name = "10A1";
  school_class.grade = 10;
  school_class.session_mode = "both";
  Result<int64_t> class_id = db::upsert_class(database, school_class);
  ASSERT_TRUE(class_id.ok()) << class_id.error();
  Subject subject;
  subject.code = subject.name = subject.short_name = "Toán";
  Result<int64_t> subject_id = db::upsert_subject(database, subject);
  ASSERT_TRUE(subject_id.ok()) << subject_id.error();
  // teacher_id is left unset on purpose: that gap is the single issue both reports are expected to
  // find. The 4 periods come back as "4 tiết", as total_periods and as "4/4", since none of them
  // is placed.
  Assignment assignment;
  assignment.class_id = *class_id;
  assignment.subject_id = *subject_id;
  assignment.periods_per_week = 4;
  ASSERT_TRUE(db::upsert_assignment(database, assignment).ok());
  **state.connection.lock() = std::move(database);
  **state.current_path.lock() = std::string("/tmp/truong.qvt");
}

TEST(DiagnosticsCommands, ValidatePcgdReportsTheStoredProjectAndChangesNothing) {
  AppState state;
  open_school_without_teacher(state);
  // The value returned by lock() is a temporary that ends with this statement, so nothing is still
  // held when the command runs. The reference points at the database inside the state and must not
  // outlive it.
  db::Database& database = *state.connection.lock()->get();
  // SQLite's total_changes() counts the rows inserted, updated or deleted on this connection since
  // it was opened. It already includes the setup inserts, so the test compares two readings and
  // doesn't expect zero. A write that is later undone would still raise it.
  const std::string changes_before = one(database, "SELECT total_changes()");

  Result<PcgdReport> first = validate_pcgd_cmd(state);
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_EQ(first->issues.size(), 1u);
  EXPECT_EQ(first->issues[0].message, "Lớp 10A1 - môn Toán (4 tiết) chưa phân công giáo viên.");
  EXPECT_EQ(first->issues[0].entity_type, "assignment");
  ASSERT_EQ(first->class_stats.size(), 1u);
  EXPECT_EQ(first->class_stats[0].max_available_periods, 60);
  EXPECT_EQ(first->total_assignments, 1u);
  EXPECT_EQ(first->total_periods, 4u);

  Result<PcgdReport> second = validate_pcgd_cmd(state);
  ASSERT_TRUE(second.ok()) << second.error();
  // Comparing the JSON text covers all the serialized fields at once, including the order of the
  // lists.
  EXPECT_EQ(to_json_text(*second), to_json_text(*first));
  EXPECT_EQ(one(database, "SELECT total_changes()"), changes_before);
  EXPECT_EQ(one(database, "SELECT count(*) FROM audit_logs"), "0");
}

TEST(DiagnosticsCommands, TimetableReportsReadTheStoredProject) {
  AppState state;
  open_school_without_teacher(state);
  Result<std::vector<DiagnosticIssue>> issues = diagnose_timetable_cmd(state);
  ASSERT_TRUE(issues.ok()) << issues.error();
  ASSERT_EQ(issues->size(), 1u);
  EXPECT_EQ((*issues)[0].id, "unplaced-1");
  // "4/4" reads as 4 periods missing out of 4 assigned.
  EXPECT_EQ((*issues)[0].title, "Lớp 10A1 - môn Toán thiếu 4/4 tiết");

  Result<std::vector<SlotPressure>> map = compute_bottleneck_heatmap_cmd(state);
  ASSERT_TRUE(map.ok()) << map.error();
  EXPECT_EQ(map->size(), 60u);  // a new project's week: 6 days of 5 + 5 periods

  Result<std::vector<RelaxationSuggestion>> relaxations = suggest_minimal_relaxations_cmd(state);
  ASSERT_TRUE(relaxations.ok()) << relaxations.error();
  EXPECT_TRUE(relaxations->empty());  // nothing to relax: no teacher, no rule

  // Nothing is placed: the planner refuses as an answer, not an error.
  Result<std::vector<MovePreview>> options =
      suggest_swap_chain_options_cmd(state, {5}, 0, 0, 0, std::nullopt);
  ASSERT_TRUE(options.ok()) << options.error();
  ASSERT_EQ(options->size(), 1u);
  EXPECT_FALSE((*options)[0].feasible);
  EXPECT_EQ((*options)[0].warnings, std::vector<std::string>{"Không tìm thấy tiết học được chọn."});
  // Lesson 5 doesn't exist here either, yet the answer is about the target: 255 is rejected before
  // the lesson is looked up. The options call above passes 0 in that place and so gets as far as
  // the missing lesson.
  Result<MovePreview> best = suggest_swap_chain_cmd(state, {5}, 255, 0, 0);
  ASSERT_TRUE(best.ok()) << best.error();
  EXPECT_EQ(best->summary, "Vị trí đích không hợp lệ.");
}

}  // namespace
}  // namespace kestrova
