// commands_scenarios_test.cpp - saving and reading timetables, the scenario
// commands, and the history-lock guard over every command that writes the
// active timetable.

#include <gtest/gtest.h>

#include "timetable_fixture.hpp"

namespace kestrova {
namespace {

using testing::kLockedFirstScenarioText;

// Runs the scenario commands by name with JSON arguments on a project where scenario 1 is active
// and scenario 2 stands beside it, then checks the reply and the stored rows. Tests expecting
// success go through edit and read the ProjectData it returns; those expecting a refusal go
// through run and compare the error text. Direct SQL sets up states and reads values back.
// Refusals on an open project are also checked against the rows or the audit count. The starting
// rows matter: the expected figures rest on five blocked slots, two subject constraints, one
// teacher constraint and nine periods to place.
class ScenarioCommands : public testing::SmallSchoolFile {};

// The request claims a rate of 100 and scenario 2, and neither is kept: the slot lands in scenario
// 1 and the rate is worked out from what is stored, 1 / 9 * 100 = 11.11. The quality score is
// taken as sent.
TEST_F(ScenarioCommands, SaveReplacesTheActiveTimetableWithItsFigures) {
  ProjectData project =
      edit("save_schedule_slots_cmd",
           R"({"slots":[{"id":77,"scenarioId":2,"assignmentId":2,"day":3,"session":0,"period":0,)"
           R"("isLocked":true,"colorTag":"#ff0000"}],"placementRate":100.0,"qualityScore":87.25})");
  // The slot goes to the active scenario whatever scenario id it carried.
  EXPECT_EQ(slots_of(1), "[2|NULL|3|0|0]");
  // A save that trusted the sent scenario id would put the lesson here.
  EXPECT_EQ(slots_of(2), "");
  // SQLite's || joins the values as text, so the lock and the colour come back as one string; a
  // NULL in either would make the whole result NULL.
  EXPECT_EQ(one("SELECT is_locked || color_tag FROM schedule_slots"), "1#ff0000");
  // The rate is the stored lessons' (1 of 9 periods), not the one sent.
  EXPECT_EQ(
      one("SELECT placement_rate || '|' || quality_score || '|' || is_valid FROM scenarios WHERE id = 1"),
      "11.1111111111111|87.25|0");
  EXPECT_EQ(last_audit(), "save_schedule|schedule_slots|Cập nhật 1 tiết TKB (phương án #1)|{}");
  // ASSERT ends the test when the size is wrong, so the index below cannot read past the end.
  ASSERT_EQ(project.schedule_slots.size(), 1u);
  EXPECT_EQ(project.schedule_slots[0].day, 3);
}

// Leaving out qualityScore keeps the stored 60.0, while the rate is still worked out again: 0 of 9
// periods gives 0.0. An empty list is a real save, which moves updated_at and writes an audit row.
TEST_F(ScenarioCommands, SaveWithoutAScoreKeepsItAndAnEmptyListClearsTheTimetable) {
  // Read before the save, since the test asks only that the timestamp changes and not for a
  // particular time.
  const std::string before = one("SELECT updated_at FROM scenarios WHERE id = 1");
  edit("save_schedule_slots_cmd", R"({"slots":[]})");
  EXPECT_EQ(slots_of(1), "");
  EXPECT_EQ(
      one("SELECT placement_rate || '|' || quality_score || '|' || is_valid FROM scenarios WHERE id = 1"),
      "0.0|60.0|0");
  EXPECT_NE(one("SELECT updated_at FROM scenarios WHERE id = 1"), before);
  EXPECT_EQ(last_audit(), "save_schedule|schedule_slots|Cập nhật 0 tiết TKB (phương án #1)|{}");
}

TEST_F(ScenarioCommands, LoadReadsAnyScenarioInCellOrderLockedOnesIncluded) {
  // Inserted out of cell order on purpose, so that a reply in insertion order would fail the
  // checks below.
  exec(
      "INSERT INTO schedule_slots (scenario_id, assignment_id, day, session, period) VALUES "
      "(2, 1, 4, 0, 0), (2, 2, 1, 1, 3), (2, 1, 1, 0, 2)");
  lock_history(2);
  CommandReply reply = run("load_scenario_slots_cmd", R"({"scenarioId":2})");
  ASSERT_TRUE(reply.ok()) << reply.error();
  Result<std::vector<ScheduleSlot>> slots = read_json_text<std::vector<ScheduleSlot>>(*reply);
  ASSERT_TRUE(slots.ok()) << slots.error();
  ASSERT_EQ(slots->size(), 3u);
  // Packs the cell into one number: day 1, session 0, period 2 is 100 + 0 + 2 = 102, and day 1,
  // session 1, period 3 is 113. This is unambiguous while session and period stay below 10.
  EXPECT_EQ((*slots)[0].day * 100 + (*slots)[0].session * 10 + (*slots)[0].period, 102);
  EXPECT_EQ((*slots)[1].day * 100 + (*slots)[1].session * 10 + (*slots)[1].period, 113);
  EXPECT_EQ((*slots)[2].day, 4);
  EXPECT_EQ((*slots)[2].scenario_id, 2);

  // Reading an unknown scenario is no error and gives an empty JSON array, whereas activating or
  // updating an unknown one is refused.
  CommandReply none = run("load_scenario_slots_cmd", R"({"scenarioId":999})");
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_EQ(*none, "[]");
}

// The snapshot stored here has five empty lists, so restoring it would wipe the constraints. That
// the counts stay at 5 and 2 shows it was left unread or at least unused.
TEST_F(ScenarioCommands, ActivateWithoutRestoringLeavesEveryConstraint) {
  exec(
      "UPDATE scenarios SET constraints_snapshot_json = '{\"blockedSlots\":[],\"teacherConstraints\":[],"
      "\"subjectConstraints\":[],\"subjectGroupConstraints\":[],\"concurrentLimits\":[]}' WHERE id = 2");
  ProjectData project = edit("activate_scenario_cmd", R"({"scenarioId":2,"restoreConstraints":false})");
  EXPECT_EQ(project.active_scenario_id, 2);
  // group_concat lists the ids of all active rows, so a result of exactly 2 also shows that
  // scenario 1 was switched off.
  EXPECT_EQ(one("SELECT group_concat(id) FROM scenarios WHERE is_active = 1"), "2");
  EXPECT_EQ(one("SELECT COUNT(*) FROM blocked_slots"), "5");
  EXPECT_EQ(one("SELECT COUNT(*) FROM subject_constraints"), "2");
  EXPECT_EQ(audit_count(), "0");
}

// The two entries differ in id but share target, day, session and period, which makes them the
// same cell. The restore has to absorb the repeat instead of failing on it, and it replaces the
// five earlier blocked slots, so one row is left.
TEST_F(ScenarioCommands, RestoringASnapshotThatHoldsACellTwiceStoresItOnce) {
  exec(
      "UPDATE scenarios SET constraints_snapshot_json = '{\"blockedSlots\":["
      "{\"id\":1,\"targetType\":\"teacher\",\"targetId\":1,\"day\":0,\"session\":0,\"period\":1,\"reason\":"
      "\"\"},"
      "{\"id\":2,\"targetType\":\"teacher\",\"targetId\":1,\"day\":0,\"session\":0,\"period\":1,\"reason\":"
      "\"\"}],"
      "\"teacherConstraints\":[],\"subjectConstraints\":[],\"subjectGroupConstraints\":[],"
      "\"concurrentLimits\":[]}' "
      "WHERE id = 2");
  edit("activate_scenario_cmd", R"({"scenarioId":2,"restoreConstraints":true})");
  EXPECT_EQ(one("SELECT COUNT(*) FROM blocked_slots"), "1");
}

// A scenario without a snapshot must not be treated as one whose snapshot is empty: that would
// delete the five blocked slots and the teacher constraint. The switch itself still goes through.
TEST_F(ScenarioCommands, ActivateWithRestoreOnAScenarioWithoutSnapshotOnlySwitches) {
  for (const char* stored : {"{}", ""}) {
    SCOPED_TRACE(stored);
    exec(std::string("UPDATE scenarios SET constraints_snapshot_json = '") + stored + "' WHERE id = 2");
    ProjectData project = edit("activate_scenario_cmd", R"({"scenarioId":2,"restoreConstraints":true})");
    EXPECT_EQ(project.active_scenario_id, 2);
    EXPECT_EQ(one("SELECT COUNT(*) FROM blocked_slots"), "5");
    EXPECT_EQ(one("SELECT COUNT(*) FROM teacher_constraints"), "1");
    // Scenario 1 is made active again so that the next pass tests a real switch to scenario 2.
    edit("activate_scenario_cmd", R"({"scenarioId":1,"restoreConstraints":false})");
  }
}

// A round trip: the snapshot copies the active scenario's lessons, rate and current constraints
// into a new scenario, the constraints are then deleted, and activating the copy with a restore
// has to bring them back.
TEST_F(ScenarioCommands, SnapshotThenActivateBringsItsConstraintsBack) {
  ProjectData saved =
      edit("save_scenario_snapshot_cmd", R"({"name":"Trước khi nới","description":"bản lưu"})");
  EXPECT_EQ(saved.active_scenario_id, 1);  // the active scenario stays
  ASSERT_EQ(saved.scenarios.size(), 3u);
  // The new scenario is expected last in the list. The reference points into saved, which
  // therefore has to stay unchanged until the activation below has used copy.id.
  const Scenario& copy = saved.scenarios.back();
  EXPECT_EQ(copy.name, "Trước khi nới");
  EXPECT_EQ(copy.sort_order, 2);
  EXPECT_EQ(copy.placement_rate, saved.scenarios.front().placement_rate);
  // 100 * 2 / 9 is about 22.22; the tolerance allows for rounding in the floating-point division.
  EXPECT_NEAR(copy.placement_rate, 100.0 * 2 / 9, 1e-9);  // 2 of 9 periods
  EXPECT_EQ(slots_of(copy.id), slots_of(1));
  EXPECT_EQ(last_audit(), "snapshot_scenario|scenarios|Lưu phương án TKB 'Trước khi nới'|{}");

  // Deleted by direct SQL, so the snapshot is the one source left for the five blocked slots and
  // the limit of 4 days checked afterwards.
  exec("DELETE FROM blocked_slots; DELETE FROM teacher_constraints");
  ProjectData restored = edit("activate_scenario_cmd",
                              "{\"scenarioId\":" + std::to_string(copy.id) + ",\"restoreConstraints\":true}");
  EXPECT_EQ(restored.active_scenario_id, copy.id);
  EXPECT_EQ(restored.blocked_slots.size(), 5u);
  ASSERT_EQ(restored.teacher_constraints.size(), 1u);
  EXPECT_EQ(restored.teacher_constraints[0].max_days_per_week, 4);
}

TEST_F(ScenarioCommands, SnapshotsStopAtTwentyScenarios) {
  // Adds P3 to P19, 17 rows on top of the two already there. That makes 19, so the next snapshot
  // is the twentieth and must still be accepted.
  for (int i = 3; i <= 19; ++i)
    exec("INSERT INTO scenarios (name, created_at, updated_at) VALUES ('P" + std::to_string(i) +
         "', 'x', 'x')");
  edit("save_scenario_snapshot_cmd", R"({"name":"Thứ 20","description":""})");
  EXPECT_EQ(one("SELECT COUNT(*) FROM scenarios"), "20");
  // Read after the accepted snapshot, which writes an audit row of its own, so the comparison
  // below measures the refused call alone.
  const std::string audits = audit_count();

  CommandReply refused = run("save_scenario_snapshot_cmd", R"({"name":"Thứ 21","description":""})");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Đã đạt giới hạn tối đa 20 phương án TKB. Vui lòng xóa bớt phương án cũ.");
  EXPECT_EQ(one("SELECT COUNT(*) FROM scenarios"), "20");
  EXPECT_EQ(audit_count(), audits);
}

TEST_F(ScenarioCommands, ActivatingAnUnknownScenarioIsRefused) {
  CommandReply reply = run("activate_scenario_cmd", R"({"scenarioId":42,"restoreConstraints":true})");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "Không tìm thấy phương án TKB #42 để kích hoạt.");
  // Clearing the active flag before finding out that scenario 42 does not exist would leave the
  // project with no active scenario.
  EXPECT_EQ(one("SELECT group_concat(id) FROM scenarios WHERE is_active = 1"), "1");
}

// A field left out is not the same as a field sent: the stored dates and the lock survive, while
// name, description and sort order are overwritten.
TEST_F(ScenarioCommands, MetaWithoutTheOptionalFieldsKeepsDatesAndLock) {
  exec(
      "UPDATE scenarios SET effective_from = '2026-09-05', effective_to = '2027-01-15', is_locked_history = "
      "1 "
      "WHERE id = 2");
  edit("update_scenario_meta_cmd", R"({"id":2,"name":"HK1","description":"mô tả","sortOrder":7})");
  EXPECT_EQ(one("SELECT name || '|' || description || '|' || sort_order || '|' || effective_from || '|' || "
                "effective_to || '|' || is_locked_history FROM scenarios WHERE id = 2"),
            "HK1|mô tả|7|2026-09-05|2027-01-15|1");
  // The audit text describes the request, so dates left out appear as a dash and the lock as
  // false, while the row keeps its own values.
  EXPECT_EQ(last_audit(),
            "update_scenario|scenarios|Cập nhật phương án 'HK1' (hiệu lực: - → -, khóa lịch sử: "
            "false)|{}");

  // An explicit false takes the lock off, so this command has to keep working on a history-locked
  // scenario.
  edit("update_scenario_meta_cmd",
       R"({"id":2,"name":"HK1","description":"","sortOrder":1,)"
       R"("effectiveFrom":"2026-09-05","effectiveTo":null,"isLockedHistory":false})");
  EXPECT_EQ(one("SELECT is_locked_history FROM scenarios WHERE id = 2"), "0");
  EXPECT_EQ(last_audit(),
            "update_scenario|scenarios|Cập nhật phương án 'HK1' (hiệu lực: 2026-09-05 → -, khóa lịch "
            "sử: false)|{}");
}

TEST_F(ScenarioCommands, MetaWithADayThatDoesNotExistIsRefusedAndKeepsTheDates) {
  exec("UPDATE scenarios SET effective_from = '2026-09-05', effective_to = '2027-01-15' WHERE id = 2");
  for (const char* field : {"effectiveFrom", "effectiveTo"}) {
    // 2027 is not a leap year, so 29 February is missing from it; the other two are a month 13 and
    // text that is no date. With two fields this makes six refusals.
    for (const char* day : {"2027-02-29", "2026-13-01", "abc"}) {
      // The first literal ends with an opening quote that the piece after the field name closes,
      // giving for example "effectiveTo":"abc" at the end of the object.
      const std::string args = std::string(R"({"id":2,"name":"HK1","description":"","sortOrder":0,")") +
                               field + R"(":")" + day + R"("})";
      CommandReply reply = run("update_scenario_meta_cmd", args);
      ASSERT_FALSE(reply.ok()) << args;
      EXPECT_NE(reply.error().find(std::string("\"") + day + "\" không phải một ngày có thật."),
                std::string::npos)
          << reply.error();
    }
  }
  EXPECT_EQ(one("SELECT effective_from || '|' || effective_to FROM scenarios WHERE id = 2"),
            "2026-09-05|2027-01-15");
  EXPECT_EQ(audit_count(), "0");
}

// An SQL UPDATE that matches no row still succeeds, so the command has to detect the missing
// scenario itself, and must do so without leaving an audit row.
TEST_F(ScenarioCommands, MetaOfAnUnknownScenarioIsRefusedAndWritesNoAudit) {
  CommandReply reply =
      run("update_scenario_meta_cmd", R"({"id":404,"name":"X","description":"","sortOrder":0})");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "Không tìm thấy phương án TKB #404 để cập nhật.");
  EXPECT_EQ(audit_count(), "0");
}

// A period of validity that ends before it starts was saved as sent.
TEST_F(ScenarioCommands, MetaEndingBeforeItStartsIsRefusedAndChangesNothing) {
  exec("UPDATE scenarios SET effective_from = '2026-09-05', effective_to = '2027-01-15' WHERE id = 2");
  // Both days exist, so their order alone can cause the refusal: the end is one day before the
  // start. An end equal to the start is accepted further down.
  CommandReply reply =
      run("update_scenario_meta_cmd", R"({"id":2,"name":"HK1","description":"","sortOrder":1,)"
                                      R"("effectiveFrom":"2026-09-05","effectiveTo":"2026-09-04"})");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(),
            "Ngày hết hiệu lực 2026-09-04 trước ngày bắt đầu hiệu lực 2026-09-05 của phương án.");
  EXPECT_EQ(one("SELECT effective_from || '|' || effective_to FROM scenarios WHERE id = 2"),
            "2026-09-05|2027-01-15");
  EXPECT_EQ(audit_count(), "0");
  // One day long is a period.
  edit("update_scenario_meta_cmd", R"({"id":2,"name":"HK1","description":"","sortOrder":1,)"
                                   R"("effectiveFrom":"2026-09-05","effectiveTo":"2026-09-05"})");
  EXPECT_EQ(one("SELECT effective_to FROM scenarios WHERE id = 2"), "2026-09-05");
}

// Every command that writes the active timetable refuses a history-locked
// active scenario with the same text and changes nothing; reading, the
// relaxations (constraints only) and switching scenarios still work.
TEST_F(ScenarioCommands, HistoryLockGuardOverTheTimetableCommands) {
  // The raw string needs the j delimiter because the name ends in a bracket followed by a quote,
  // which would close a plain raw string early. Locking through the command also writes an audit
  // row, so the counts below are read after it.
  edit("update_scenario_meta_cmd",
       R"j({"id":1,"name":"Phương án 1 (Chính)","description":"","sortOrder":0,"isLockedHistory":true})j");
  const std::string slots_before = slots_of(1);
  const std::string audits_before = audit_count();
  struct Case {
    const char* name;
    const char* args;
  };
  // Both commands come with empty and with filled lists, so the refusal must not depend on what
  // the payload would change.
  const Case guarded[] = {
      {"save_schedule_slots_cmd", R"({"slots":[],"placementRate":10.0})"},
      {"save_schedule_slots_cmd",
       R"({"slots":[{"id":0,"scenarioId":0,"isLocked":false,"assignmentId":1,"day":1,"session":0,"period":0}]})"},
      {"apply_swap_with_constraints_cmd", R"({"slots":[],"brokenConstraints":[]})"},
      {"apply_swap_with_constraints_cmd",
       R"({"slots":[],"brokenConstraints":[{"kind":"blocked_slot","recordId":1,"message":""}]})"},
  };
  for (const Case& c : guarded) {
    SCOPED_TRACE(c.name);
    CommandReply reply = run(c.name, c.args);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), kLockedFirstScenarioText);
  }
  EXPECT_EQ(slots_of(1), slots_before);
  // The last guarded case names blocked slot 1 as broken; a count of 5 shows that the guard acts
  // before any constraint is removed.
  EXPECT_EQ(one("SELECT COUNT(*) FROM blocked_slots"), "5");
  EXPECT_EQ(audit_count(), audits_before);

  // payloadJson is JSON text carried inside a JSON string, hence the escaped inner quotes.
  const Case unguarded[] = {
      {"load_scenario_slots_cmd", R"({"scenarioId":1})"},
      {"apply_relaxation_cmd", R"({"actionType":"remove_blocked_day","payloadJson":"{\"targetId\":2}"})"},
      {"activate_scenario_cmd", R"({"scenarioId":1,"restoreConstraints":false})"},
  };
  for (const Case& c : unguarded) {
    SCOPED_TRACE(c.name);
    CommandReply reply = run(c.name, c.args);
    EXPECT_TRUE(reply.ok()) << reply.error();
  }

  // Another active scenario lifts the guard.
  edit("activate_scenario_cmd", R"({"scenarioId":2,"restoreConstraints":false})");
  // The empty save now clears scenario 2. Scenario 1 keeps its lessons, since the save follows
  // whichever scenario is active.
  edit("save_schedule_slots_cmd", R"({"slots":[]})");
  EXPECT_EQ(slots_of(1), slots_before);
}

// A plain TEST with a fresh AppState, so no project file is open. The same text is expected from
// all the commands, which lets a caller recognise this state whatever it asked for.
TEST(ScenarioCommandsClosed, RefuseWithoutAnOpenProject) {
  AppState state;
  const char* calls[][2] = {
      {"save_schedule_slots_cmd", R"({"slots":[]})"},
      {"load_scenario_slots_cmd", R"({"scenarioId":1})"},
      {"save_scenario_snapshot_cmd", R"({"name":"a","description":""})"},
      {"activate_scenario_cmd", R"({"scenarioId":1,"restoreConstraints":false})"},
      {"update_scenario_meta_cmd", R"({"id":1,"name":"a","description":"","sortOrder":0})"},
      {"apply_relaxation_cmd", R"({"actionType":"x","payloadJson":"{}"})"},
      {"apply_swap_with_constraints_cmd", R"({"slots":[],"brokenConstraints":[]})"},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c[0]);
    CommandReply reply = testing::call(state, c[0], c[1]);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), kNoProjectOpenText);
  }
}

}  // namespace
}  // namespace kestrova
