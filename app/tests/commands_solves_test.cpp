// commands_solves_test.cpp - the solve commands with the real solver on a
// small school: what each saves and audits, the class re-solve that saves
// nothing, the history-lock guard over all of them, the save into the
// scenario active at load, and the background solve through the
// dispatcher with its events.

#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/commands/solve_commands.hpp"
#include "kestrova/commands/solve_frame.hpp"
#include "kestrova/commands/timetable_audit.hpp"
#include "timetable_fixture.hpp"

namespace kestrova {
namespace {

using testing::kLockedFirstScenarioText;

constexpr const char* kQuickSolve =
    R"({"config":{"timeLimitSecs":1,"threads":2,"keepLocked":true,"clearUnlocked":true,"seed":7}})";
constexpr const char* kQuickOptimize =
    R"({"config":{"phaseBalanceSessions":true,"phaseCompactDays":true,"phaseReduceGaps":true,)"
    R"("phaseClassQuality":true,"timeLimitSecs":1}})";

class SolveCommands : public testing::SmallSchoolFile {
 protected:
  uint64_t generation() { return state_.background_solve.lock()->get().generation; }

  // An asynchronous command's answer, waited for.
  CommandReply run_task(std::string_view name, std::string_view args) {
    std::promise<CommandReply> answered;
    std::future<CommandReply> answer = answered.get_future();
    dispatch_command(state_, name, args, [&](CommandReply reply) { answered.set_value(std::move(reply)); });
    return answer.get();
  }
};

TEST_F(SolveCommands, TheFourSavingSolvesStoreTheirResultWithOneAuditRow) {
  struct Case {
    const char* name;
    const char* args;
    const char* action;
    const char* summary_start;
  };
  const Case cases[] = {
      {"auto_solve_cmd", kQuickSolve, "auto_solve", "Xếp TKB tự động: "},
      {"auto_optimize_cmd", kQuickOptimize, "auto_optimize", "Tối ưu TKB tự động: chất lượng "},
      {"solve_for_subjects_cmd", R"({"subjectIds":[1,1],"lockAfter":true})", "solve_for_subjects",
       "Xếp tự động theo 2 môn học (cố định sau xếp: true): "},
      {"solve_for_homeroom_cmd", R"({"preferEdgePeriods":true,"lockAfter":false})", "solve_for_homeroom",
       "Xếp tự động tiết GVCN (ưu tiên đầu/cuối: true, cố định: false): "},
  };
  uint64_t generation_before = generation();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_school();
    CommandReply reply = run(c.name, c.args);
    ASSERT_TRUE(reply.ok()) << reply.error();
    Result<JsonValue> answer = parse_json_text(*reply);
    ASSERT_TRUE(answer.ok()) << answer.error();
    const size_t slots = answer->at("slots").size();
    EXPECT_EQ(one("SELECT COUNT(*) FROM schedule_slots WHERE scenario_id = 1"), std::to_string(slots));
    EXPECT_EQ(slots_of(2), "");
    EXPECT_EQ(audit_count(), "1");
    EXPECT_EQ(one("SELECT action || '|' || entity_type || '|' || detail_json FROM audit_logs"),
              std::string(c.action) + "|schedule_slots|{}");
    EXPECT_EQ(one("SELECT summary FROM audit_logs").rfind(c.summary_start, 0), 0u)
        << one("SELECT summary FROM audit_logs");
    // Saving in the foreground makes any older background run stale.
    EXPECT_EQ(generation(), ++generation_before);
  }
  // The full solve places the small school completely.
  reset_school();
  CommandReply full = run("auto_solve_cmd", kQuickSolve);
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(one("SELECT COUNT(*) FROM schedule_slots WHERE scenario_id = 1"), "9");
  EXPECT_EQ(one("SELECT summary FROM audit_logs"),
            "Xếp TKB tự động: 9/9 tiết (100.0%), chất lượng " +
                one("SELECT printf('%.1f', quality_score) FROM scenarios WHERE id = 1") + "/100");
}

TEST_F(SolveCommands, TheClassReSolveAnswersWithoutSaving) {
  const std::string before = slots_of(1);
  for (const char* args :
       {R"({"classId":1})", R"({"classId":1,"timeLimitSecs":null})", R"({"classId":2,"timeLimitSecs":1})"}) {
    SCOPED_TRACE(args);
    CommandReply reply = run("solve_for_class_cmd", args);
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_NE(reply->find("\"slots\":["), std::string::npos);
  }
  EXPECT_EQ(slots_of(1), before);
  EXPECT_EQ(audit_count(), "0");
  EXPECT_EQ(generation(), 0u);
}

TEST_F(SolveCommands, HistoryLockGuardOverEverySolve) {
  lock_history(1);
  const std::string before = slots_of(1);
  const char* calls[][2] = {
      {"auto_solve_cmd", kQuickSolve},
      {"auto_optimize_cmd", kQuickOptimize},
      {"solve_for_subjects_cmd", R"({"subjectIds":[1],"lockAfter":false})"},
      {"solve_for_homeroom_cmd", R"({"preferEdgePeriods":false,"lockAfter":false})"},
      {"solve_for_class_cmd", R"({"classId":1})"},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c[0]);
    CommandReply reply = run(c[0], c[1]);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), kLockedFirstScenarioText);
  }
  CommandReply background = run_task("start_background_solve_cmd", kQuickSolve);
  ASSERT_FALSE(background.ok());
  EXPECT_EQ(background.error(), kLockedFirstScenarioText);
  EXPECT_EQ(slots_of(1), before);
  EXPECT_EQ(audit_count(), "0");
  EXPECT_EQ(generation(), 0u);

  // Scoring the stored timetable changes nothing and is allowed.
  CommandReply health = run("evaluate_timetable_health_cmd", "{}");
  ASSERT_TRUE(health.ok()) << health.error();
  EXPECT_NE(health->find("\"teacherGaps\":"), std::string::npos);
}

// The solve runs with no lock held; a scenario activated meanwhile does not
// receive the result, the one active at load does.
TEST_F(SolveCommands, TheSaveGoesToTheScenarioActiveAtLoad) {
  SolveResult fixed;
  fixed.slots.push_back(ScheduleSlot{0, 0, 2, std::nullopt, 4, 0, 0, std::nullopt, false, std::nullopt});
  fixed.placement_rate = 100.0;
  fixed.quality_score = 91.0;
  Result<SolveResult> solved = solve_and_save(
      state_,
      [&](const ProjectData& project) {
        EXPECT_EQ(project.active_scenario_id, 1);
        EXPECT_TRUE(activate_scenario_cmd(state_, 2, false).ok());
        return fixed;
      },
      auto_solve_audit);
  ASSERT_TRUE(solved.ok()) << solved.error();
  EXPECT_EQ(slots_of(1), "[2|NULL|4|0|0]");
  EXPECT_EQ(slots_of(2), "");
  EXPECT_EQ(one("SELECT id FROM scenarios WHERE is_active = 1"), "2");
  // The figures are the stored lessons' (1 of 9 periods), whatever the solve said.
  EXPECT_EQ(one("SELECT placement_rate || '|' || is_valid FROM scenarios WHERE id = 1"),
            "11.1111111111111|0");
}

TEST_F(SolveCommands, TheBackgroundSolveSavesAndReportsItsProgress) {
  std::mutex mutex;
  std::vector<std::string> events;
  state_.set_event_sink([&](std::string_view name, std::string payload) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(std::string(name) + " " + payload);
  });
  // The fixture's state outlives the list the sink writes into: detach the
  // sink and wait for a delivery under way before the list goes.
  struct DetachSink {
    AppState& state;
    ~DetachSink() {
      state.set_event_sink({});
      state.flush_events();
    }
  } detach{state_};
  CommandReply reply = run_task("start_background_solve_cmd", kQuickSolve);
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(one("SELECT COUNT(*) FROM schedule_slots WHERE scenario_id = 1"), "9");
  EXPECT_EQ(one("SELECT action FROM audit_logs"), "background_solve");
  EXPECT_EQ(generation(), 1u);
  {
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front().rfind("solve-progress {\"phase\":", 0), 0u) << events.front();
    EXPECT_NE(events.back().find("\"done\":true"), std::string::npos) << events.back();
  }

  // The interface's own call, autoSave false, only answers.
  reset_school();
  CommandReply unsaved =
      run_task("start_background_solve_cmd", R"({"config":{"timeLimitSecs":1,"threads":1,"keepLocked":true,)"
                                             R"("clearUnlocked":true,"seed":3},"autoSave":false})");
  ASSERT_TRUE(unsaved.ok()) << unsaved.error();
  EXPECT_EQ(slots_of(1), "[1|NULL|0|0|2][2|NULL|0|0|3]");
  EXPECT_EQ(audit_count(), "0");
}

}  // namespace
}  // namespace kestrova
