// commands_timetable_figures_test.cpp - the stored figures of the active
// timetable (placement rate, validity) after every kind of change that can
// alter them, held against the issue list the planner reads.
//
// Each row starts from a complete, valid timetable of one class (Toán and
// Văn, two periods each), makes one change through the commands the window
// calls, and expects the stored rate and validity the stored lessons give.
// A save still sends the rate an older window worked out ("placementRate"),
// which the back end must not take.

#include <gtest/gtest.h>

#include <functional>

#include "commands_test_util.hpp"
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/commands/school_data_commands.hpp"
#include "kestrova/diagnostics/diagnose_timetable.hpp"

namespace kestrova {
namespace {

class TimetableFigures : public testing::OpenProjectFile {
 protected:
  void SetUp() override {
    OpenProjectFile::SetUp();
    exec(R"sql(
      INSERT INTO school_info (id, days_per_week, has_morning, has_afternoon, morning_periods, afternoon_periods)
        VALUES (1, 6, 1, 1, 5, 5)
        ON CONFLICT(id) DO UPDATE SET days_per_week = 6, has_morning = 1, has_afternoon = 1;
      INSERT INTO teachers (id, code, first_name, short_name) VALUES (1, 'GV1', 'An', 'An'), (2, 'GV2', 'Bình', 'Bình');
      INSERT INTO classes (id, code, name, grade, session_mode) VALUES (1, '10A1', '10A1', 10, 'both');
      INSERT INTO subjects (id, code, name, short_name) VALUES (1, 'TOAN', 'Toán', 'Toán'), (2, 'VAN', 'Văn', 'Văn');
      INSERT INTO assignments (id, class_id, subject_id, teacher_id, periods_per_week, session_pref)
        VALUES (1, 1, 1, 1, 2, 'any'), (2, 1, 2, 2, 2, 'any');
      DELETE FROM scenarios;
      INSERT INTO scenarios (id, name, sort_order, created_at, updated_at, is_active, placement_rate, quality_score, is_valid)
        VALUES (1, 'Phương án 1', 0, '2026-01-01 07:00:00', '2026-01-01 07:00:00', 1, 0.0, 0.0, 0);
    )sql");
  }

  // Saves the lessons as the window did: with the rate it worked out.
  void save(const std::string& lessons, double sent_rate) {
    edit("save_schedule_slots_cmd",
         R"({"slots":[)" + lessons + R"(],"placementRate":)" + std::to_string(sent_rate) + "}");
  }
  // A lesson of assignment `id` at (day, session, period).
  static std::string lesson(int id, int day, int session, int period) {
    return R"({"id":0,"scenarioId":0,"isLocked":false,"assignmentId":)" + std::to_string(id) + R"(,"day":)" +
           std::to_string(day) + R"(,"session":)" + std::to_string(session) + R"(,"period":)" +
           std::to_string(period) + "}";
  }
  std::string figures() {
    return one("SELECT placement_rate || '|' || is_valid FROM scenarios WHERE id = 1");
  }

  std::vector<DiagnosticIssue> issues() {
    Result<std::vector<DiagnosticIssue>> list = diagnose_timetable_cmd(state_);
    EXPECT_TRUE(list.ok()) << list.error();
    return list.ok() ? *list : std::vector<DiagnosticIssue>{};
  }
};

TEST_F(TimetableFigures, EveryChangeLeavesTheFiguresTheIssueListGives) {
  // Toán on Monday and Tuesday mornings, Văn on Wednesday morning and
  // Thursday afternoon.
  const std::string toan = lesson(1, 0, 0, 0) + "," + lesson(1, 1, 0, 0);
  const std::string van = lesson(2, 2, 0, 0) + "," + lesson(2, 3, 1, 0);
  struct Case {
    std::string name;
    std::function<void()> change;
    std::string figures;      // placement_rate | is_valid
    std::string issue_title;  // an error the list must hold
  };
  const std::vector<Case> cases = {
      {"a short lesson beside an over-placed one",
       [&] { save(lesson(1, 0, 0, 0) + "," + van + "," + lesson(2, 4, 0, 0), 100.0); }, "75.0|0",
       "Lớp 10A1 - môn Văn thừa 1 tiết"},
      {"a save without a rate after a clash",
       [&] {
         edit("save_schedule_slots_cmd",
              R"({"slots":[)" + toan + "," + lesson(2, 0, 0, 0) + "," + lesson(2, 3, 1, 0) + "]}");
       },
       "100.0|0", ""},
      {"the afternoon switched off",
       [&] {
         ProjectData project = edit("get_project_data_cmd", "{}");
         SchoolInfo info = project.school_info;
         info.has_afternoon = false;
         ASSERT_TRUE(save_school_info_cmd(state_, info).ok());
       },
       "100.0|0", ""},
      {"a lesson lowered below its placed periods",
       [&] {
         ProjectData project = edit("get_project_data_cmd", "{}");
         Assignment toan_assignment = project.assignments.front();
         toan_assignment.periods_per_week = 1;
         ASSERT_TRUE(upsert_assignment_cmd(state_, toan_assignment).ok());
       },
       "100.0|0", "Lớp 10A1 - môn Toán thừa 1 tiết"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    save(toan + "," + van, 100.0);
    ASSERT_EQ(figures(), "100.0|1");
    ASSERT_TRUE(timetable_is_valid(issues()));
    c.change();
    EXPECT_EQ(figures(), c.figures);
    const std::vector<DiagnosticIssue> list = issues();
    EXPECT_EQ(one("SELECT is_valid FROM scenarios WHERE id = 1"), timetable_is_valid(list) ? "1" : "0");
    if (!c.issue_title.empty()) {
      bool named = false;
      for (const DiagnosticIssue& issue : list)
        named = named || (issue.severity == "error" && issue.title == c.issue_title);
      EXPECT_TRUE(named) << c.issue_title;
    }
    // Back to the school the next row starts from.
    exec("UPDATE school_info SET has_afternoon = 1; UPDATE assignments SET periods_per_week = 2");
  }
}

}  // namespace
}  // namespace kestrova
