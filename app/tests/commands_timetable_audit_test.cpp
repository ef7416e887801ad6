// commands_timetable_audit_test.cpp - the audit summaries of the timetable
// commands: one digit after the point for rates and scores, plain counts,
// true and false for switches.

#include <gtest/gtest.h>

#include "kestrova/commands/timetable_audit.hpp"
#include "kestrova/records/completeness.hpp"

namespace kestrova {
namespace {

// The expected texts follow the stored binary value. 87.25 is held exactly, so it is a true tie
// and gives 87.2. 99.95 does reach "100.0" here, so one_decimal itself has no cap below 100; the
// 99.9 that an incomplete solve shows has to come from the placement figures or the summary code.
TEST(TimetableAudit, OneDecimalTable) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {100.0, "100.0"}, {0.0, "0.0"},     {87.25, "87.2"},  // a tie on the exact value goes to the even digit
      {87.35, "87.3"},                                      // 87.35 is stored as 87.3499...
      {87.26, "87.3"},  {99.95, "100.0"}, {99.94, "99.9"}, {66.666666, "66.7"}, {5e-7, "0.0"},
  };
  // The value is streamed into the failure text because the rows carry no name of their own.
  for (const Case& c : cases) EXPECT_EQ(one_decimal(c.value), c.text) << c.value;
}

// Builds a solve result whose rate comes from set_placement_figures, not from a number typed in by
// the test, so the summaries are checked together with the code that works out the rate. The
// elapsed time and gap count are fixed: 15321 reappears in the background solve's summary and 17
// in the optimiser's.
SolveResult result_of(uint64_t placed, uint64_t total, double score) {
  SolveResult result;
  set_placement_figures(result, placed, total);
  result.quality_score = score;
  result.elapsed_ms = 15321;
  result.quality_breakdown.teacher_gaps = 17;
  return result;
}

TEST(TimetableAudit, SummariesOfTheSolvesAndSaves) {
  struct Case {
    AuditEntry entry;
    const char* action;
    const char* entity;
    const char* summary;
  };
  // The score is the 87.25 tie, so the "87.2/100" in the summaries shows that scores are rounded
  // the same way as in the table above.
  const SolveResult full = result_of(420, 420, 87.25);
  // 7 of 9 is 77.77..., which must read 77.8. The score of 0.0 appears in no expected text,
  // because the two summaries built from this result print no quality.
  const SolveResult partial = result_of(7, 9, 0.0);
  // The two update_scenario rows fix how absent and empty differ: a nullopt date prints "-", an
  // empty string prints nothing after the arrow, and an unset lock switch reads false. Names go in
  // as they are, so quotes inside a scenario name are not escaped. In the swap row, 4 is the
  // number of constraints removed and 12 the scenario.
  const Case cases[] = {
      {auto_solve_audit(full), "auto_solve", "schedule_slots",
       "Xếp TKB tự động: 420/420 tiết (100.0%), chất lượng 87.2/100"},
      {auto_optimize_audit(full), "auto_optimize", "schedule_slots",
       "Tối ưu TKB tự động: chất lượng 87.2/100, 17 tiết trống GV"},
      {solve_for_subjects_audit(2, true, partial), "solve_for_subjects", "schedule_slots",
       "Xếp tự động theo 2 môn học (cố định sau xếp: true): 7/9 tiết (77.8%)"},
      {solve_for_homeroom_audit(false, true, partial), "solve_for_homeroom", "schedule_slots",
       "Xếp tự động tiết GVCN (ưu tiên đầu/cuối: false, cố định: true): 7/9 tiết (77.8%)"},
      {background_solve_audit(full), "background_solve", "schedule_slots",
       "Xếp TKB chạy nền: 420/420 tiết (100.0%), chất lượng 87.2/100 (15321 ms)"},
      {save_schedule_audit(0, 3), "save_schedule", "schedule_slots", "Cập nhật 0 tiết TKB (phương án #3)"},
      {snapshot_scenario_audit("HK2 'dự phòng'"), "snapshot_scenario", "scenarios",
       "Lưu phương án TKB 'HK2 'dự phòng''"},
      {update_scenario_audit("HK2", std::nullopt, std::nullopt, std::nullopt), "update_scenario", "scenarios",
       "Cập nhật phương án 'HK2' (hiệu lực: - → -, khóa lịch sử: false)"},
      {update_scenario_audit("HK2", std::string("2027-01-18"), std::string(""), true), "update_scenario",
       "scenarios", "Cập nhật phương án 'HK2' (hiệu lực: 2027-01-18 → , khóa lịch sử: true)"},
      {apply_swap_audit(4, 12), "apply_swap_with_constraints", "schedule_slots",
       "Áp dụng dịch chuyển tiết và gỡ 4 ràng buộc (phương án #12)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    EXPECT_EQ(c.entry.action, c.action);
    EXPECT_EQ(c.entry.entity_type, c.entity);
    EXPECT_EQ(c.entry.summary, c.summary);
    // None of these entries carries detail, which is stored as an empty JSON object and not as an
    // empty string.
    EXPECT_EQ(c.entry.detail_json, "{}");
  }
}

// The last missing period shows in every solve's summary: a rate that
// rounds to 100.0 reads 99.9 until the timetable is complete.
TEST(TimetableAudit, ASolveShortOfCompleteNeverReadsHundred) {
  struct Case {
    uint64_t placed, total;
    const char* figures;
  };
  // 2999/3000 is 99.966..., which plain rounding would turn into 100.0, while 1799/1800 is
  // 99.944... and gives 99.9 anyway. An empty timetable (0 of 0) counts as complete and must not
  // divide by zero.
  const Case cases[] = {
      {2999, 3000, "2999/3000 tiết (99.9%)"},
      {1799, 1800, "1799/1800 tiết (99.9%)"},
      {3000, 3000, "3000/3000 tiết (100.0%)"},
      {0, 0, "0/0 tiết (100.0%)"},
      {0, 5, "0/5 tiết (0.0%)"},
  };
  for (const Case& c : cases) {
    const SolveResult result = result_of(c.placed, c.total, 80.0);
    const std::string figures = c.figures;
    EXPECT_EQ(auto_solve_audit(result).summary, "Xếp TKB tự động: " + figures + ", chất lượng 80.0/100");
    EXPECT_EQ(solve_for_subjects_audit(1, false, result).summary,
              "Xếp tự động theo 1 môn học (cố định sau xếp: false): " + figures);
    EXPECT_EQ(solve_for_homeroom_audit(true, false, result).summary,
              "Xếp tự động tiết GVCN (ưu tiên đầu/cuối: true, cố định: false): " + figures);
    EXPECT_EQ(background_solve_audit(result).summary,
              "Xếp TKB chạy nền: " + figures + ", chất lượng 80.0/100 (15321 ms)");
  }
}

// A save's row said only how many lessons it wrote: a planner's move is
// named with its lesson, the cell it left and the cell it took.
TEST(TimetableAudit, ASaveNamesTheLessonsItMoves) {
  // The ids of the class, subject, assignment and combined lesson are all different (1 to 4), so a
  // lookup in the wrong list shows up. An assignment is named by its class and subject, "10A1
  // Toán"; a combined lesson by its own name.
  ProjectData before;
  SchoolClass school_class;
  school_class.id = 1;
  school_class.name = "10A1";
  before.classes.push_back(school_class);
  Subject subject;
  subject.id = 2;
  subject.name = "Toán";
  before.subjects.push_back(subject);
  Assignment assignment;
  assignment.id = 3;
  assignment.class_id = 1;
  assignment.subject_id = 2;
  before.assignments.push_back(assignment);
  CombinedAssignment combined;
  combined.id = 4;
  combined.name = "GDTC ghép";
  before.combined_assignments.push_back(combined);
  // Calls pass either an assignment or a combined id and leave the other nullopt. Day, session and
  // period count from 0.
  auto slot = [](int64_t id, std::optional<int64_t> assignment, std::optional<int64_t> combined, uint8_t day,
                 uint8_t session, uint8_t period) {
    ScheduleSlot s;
    s.id = id;
    s.assignment_id = assignment;
    s.combined_id = combined;
    s.day = day;
    s.session = session;
    s.period = period;
    return s;
  };
  before.schedule_slots = {slot(10, 3, std::nullopt, 0, 0, 0), slot(11, std::nullopt, 4, 1, 1, 2),
                           slot(12, 3, std::nullopt, 2, 0, 1)};
  // Unchanged, new (id 0) and dropped slots are no moves.
  EXPECT_EQ(moved_lessons_text(before, before.schedule_slots), "");
  // Slots are matched by id: slot 10 is sent back in its old cell, 11 and 12 are left out, and the
  // slot with id 0 has no earlier cell to have moved from.
  EXPECT_EQ(moved_lessons_text(before, {slot(0, 3, std::nullopt, 4, 0, 0), before.schedule_slots[0]}), "");
  // Slot 10 goes from (0, 0, 0) to (1, 1, 1), which reads Thứ 2 Sáng tiết 1 → Thứ 3 Chiều tiết 2:
  // day 0 is Thứ 2 and periods are shown one higher than stored. Slot 12 is sent unchanged and
  // must not be mentioned.
  const std::string moved = moved_lessons_text(
      before,
      {slot(10, 3, std::nullopt, 1, 1, 1), slot(11, std::nullopt, 4, 5, 0, 4), before.schedule_slots[2]});
  EXPECT_EQ(
      moved,
      "; chuyển 10A1 Toán: Thứ 2 Sáng tiết 1 → Thứ 3 Chiều tiết 2; chuyển GDTC ghép: Thứ 3 Chiều tiết 3 → "
      "Thứ 7 Sáng tiết 5");
  // The moved text already starts with "; ", so the summary appends it without adding a separator.
  EXPECT_EQ(save_schedule_audit(3, 1, moved).summary, "Cập nhật 3 tiết TKB (phương án #1)" + moved);
  // Beyond three, the rest are counted.
  std::vector<ScheduleSlot> many;
  // Slots 20 to 24 all move from day 0 to day 3. Three are spelled out, which leaves 5 - 3 = 2 for
  // the closing count. Slots 10 to 12 are missing from the new list and, being dropped, do not add
  // to it.
  for (int64_t i = 0; i < 5; ++i) {
    before.schedule_slots.push_back(slot(20 + i, 3, std::nullopt, 0, 1, static_cast<uint8_t>(i)));
    many.push_back(slot(20 + i, 3, std::nullopt, 3, 1, static_cast<uint8_t>(i)));
  }
  EXPECT_TRUE(moved_lessons_text(before, many).ends_with("; và 2 tiết khác được chuyển"));
}

// The payload must come back character for character, including the space after its comma, so
// parsing it and writing it out again would fail this test. The summary shows just the kind of
// relaxation.
TEST(TimetableAudit, ARelaxationKeepsItsPayloadAsDetail) {
  const AuditEntry entry = apply_relaxation_audit("remove_blocked_day", "{\"day\":2, \"targetId\":7}");
  EXPECT_EQ(entry.action, "apply_relaxation");
  EXPECT_EQ(entry.entity_type, "constraints");
  EXPECT_EQ(entry.summary, "Áp dụng gợi ý nới lỏng tối thiểu (remove_blocked_day)");
  EXPECT_EQ(entry.detail_json, "{\"day\":2, \"targetId\":7}");
}

}  // namespace
}  // namespace kestrova
