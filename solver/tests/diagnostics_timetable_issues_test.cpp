// diagnostics_timetable_issues_test.cpp - the issue list of a stored
// timetable, the fix offered for a short lesson, and the double-period
// count.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "diagnostics_fixture.hpp"
#include "kestrova/diagnostics/diagnose_timetable.hpp"
#include "kestrova/diagnostics/fix_actions.hpp"

namespace kestrova {
namespace {

using testing::SmallSchool;

// Appends a stored period and returns a reference into the vector. A later call may reallocate the
// vector, so callers set the room on the result at once and do not keep it.
ScheduleSlot& place(SmallSchool& s, std::optional<int64_t> assignment, uint8_t day, uint8_t session,
                    uint8_t period, std::optional<int64_t> combined = std::nullopt) {
  ScheduleSlot& slot = s.project.schedule_slots.emplace_back();
  // The size is read after the append, so the ids run 1, 2, 3 in the order the periods are placed.
  slot.id = static_cast<int64_t>(s.project.schedule_slots.size());
  slot.scenario_id = 1;
  slot.assignment_id = assignment;
  slot.combined_id = combined;
  slot.day = day;
  slot.session = session;
  slot.period = period;
  return slot;
}

// Pairs are taken greedily and no period is used twice: in {1, 2, 3} the pair 1-2 leaves 3 alone,
// which gives 1, while {1, 2, 3, 4} gives 2. A repeated period, as in {2, 2, 3}, adds no pair, and
// {3, 2} shows that the input need not be sorted.
TEST(CountDoublePeriods, PairsConsecutivePeriodsFromTheFirst) {
  struct Case {
    std::vector<uint8_t> periods;
    uint8_t doubles;
  };
  const Case cases[] = {{{1, 2, 3}, 1}, {{1, 2, 3, 4}, 2}, {{1, 3}, 0},
                        {{2, 2, 3}, 1}, {{3, 2}, 1},       {{5}, 0}};
  for (const Case& c : cases) {
    PeriodGroups groups;
    groups[{0, 0}] = c.periods;
    EXPECT_EQ(count_double_periods(groups), c.doubles);
  }
  // The groups are summed: {1, 2} gives one double and {3, 4, 5} gives one more.
  PeriodGroups two_days;
  two_days[{0, 0}] = {1, 2};
  two_days[{1, 0}] = {3, 4, 5};
  EXPECT_EQ(count_double_periods(two_days), 2);
}

// One fix is offered per teacher. Cases that set two conditions at once show which one wins, and
// those with a limit already at its top show that the search passes on to the next limit.
TEST(FixActionForUnplaced, BlockedDaysWinThenTheLimitsInTheirOrder) {
  struct Case {
    const char* name;
    std::function<void(SmallSchool&)> build;
    std::optional<FixAction> expected;
  };
  const std::vector<Case> cases = {
      {"nothing to loosen", [](SmallSchool&) {}, std::nullopt},
      {"busiest blocked day",
       [](SmallSchool& s) {
         // Day 0 gets two blocked cells and day 2 gets three, so day 2 is chosen. Day numbers
         // start at Monday = 0, so the title calls it Thứ 4.
         s.block("teacher", 7, 0, 0, 0);
         s.block("teacher", 7, 0, 0, 1);
         // These cells are in the afternoon; the count goes by day and is not tied to one session.
         for (uint8_t p = 0; p < 3; ++p) s.block("teacher", 7, 2, 1, p);
         s.block("class", 7, 1, 0, 0);  // another target type: not counted
         // This limit could be loosened as well, but the blocked day takes precedence over it.
         s.teacher_limits(7).one_session_per_day = true;
       },
       FixAction{"Gỡ 3 tiết nghỉ cố định ngày Thứ 4 của GV An", "remove_blocked_day",
                 R"({"day":2,"targetId":7,"targetType":"teacher"})"}},
      {"sunday", [](SmallSchool& s) { s.block("teacher", 7, 6, 0, 0); },
       FixAction{"Gỡ 1 tiết nghỉ cố định ngày Chủ nhật của GV An", "remove_blocked_day",
                 R"({"day":6,"targetId":7,"targetType":"teacher"})"}},
      {"one session a day first",
       [](SmallSchool& s) {
         // Both limits could be loosened, and the on/off rule comes before the numeric one. Its
         // payload has no newValue because the fix switches the field off.
         TeacherConstraint& row = s.teacher_limits(7);
         row.one_session_per_day = true;
         row.max_periods_per_session = 3;
       },
       FixAction{"Tắt 'Chỉ dạy 1 buổi/ngày' cho GV An", "relax_teacher_field",
                 R"({"field":"one_session_per_day","teacherId":7})"}},
      {"periods per session", [](SmallSchool& s) { s.teacher_limits(7).max_periods_per_session = 4; },
       FixAction{"Tăng số tiết/buổi của GV An lên 5", "relax_teacher_field",
                 R"({"field":"max_periods_per_session","newValue":5,"teacherId":7})"}},
      {"days per week after a full session",
       [](SmallSchool& s) {
         // At 5 periods a session there is nothing left to raise, so the search moves on and
         // offers 5 + 1 = 6 days a week.
         TeacherConstraint& row = s.teacher_limits(7);
         row.max_periods_per_session = 5;
         row.max_days_per_week = 5;
       },
       FixAction{"Tăng số ngày dạy/tuần của GV An lên 6", "relax_teacher_field",
                 R"({"field":"max_days_per_week","newValue":6,"teacherId":7})"}},
      {"consecutive periods",
       [](SmallSchool& s) {
         // Six days a week is likewise passed over, which leaves the run of consecutive periods to
         // go from 3 to 4.
         TeacherConstraint& row = s.teacher_limits(7);
         row.max_days_per_week = 6;
         row.max_consecutive_periods = 3;
       },
       FixAction{"Tăng số tiết liên tiếp của GV An lên 4", "relax_teacher_field",
                 R"({"field":"max_consecutive_periods","newValue":4,"teacherId":7})"}},
      {"one site a session", [](SmallSchool& s) { s.teacher_limits(7).one_location_per_session = true; },
       FixAction{"Tắt ràng buộc 1 địa điểm/buổi cho GV An", "relax_teacher_field",
                 R"({"field":"one_location_per_session","teacherId":7})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallSchool s;
    s.add_teacher(7, "Nguyễn Văn", "An");
    c.build(s);
    EXPECT_EQ(fix_action_for_unplaced(s.project, s.project.teachers[0]), c.expected);
  }
}

// One class, one teacher, mathematics of 4 periods with 1 stored.
SmallSchool short_school() {
  SmallSchool s;
  s.add_class(1, "10A1");
  s.add_class(2, "10A2");
  s.add_teacher(1, "Nguyễn Văn", "An");
  s.add_subject(1, "Toán");
  s.assign(1, 1, 1, 1, 4);
  // One of the 4 required periods is stored, so the lesson starts out 3 short.
  place(s, 1, 0, 0, 1);
  return s;
}

TEST(DiagnoseTimetable, AnEmptyProjectHasNoIssue) { EXPECT_TRUE(diagnose_timetable(ProjectData{}).empty()); }

// Covers the three kinds of short lesson, with a teacher, without one and combined, beside two
// lessons that must not be reported.
TEST(DiagnoseTimetable, ShortLessonsWithTheirTeachersAndFixes) {
  SmallSchool s = short_school();
  // Gives teacher 1 a limit that can be raised, so the lessons he takes part in have a fix to
  // offer.
  s.teacher_limits(1).max_periods_per_session = 4;
  s.assign(2, 2, 1, std::nullopt, 2);
  s.assign(3, 2, 1, 1, 0);  // no period asked: never short
  // The stray spaces are deliberate: the combined lesson's detail below expects the trimmed name
  // "Trần Bình".
  s.add_teacher(2, " Trần ", "Bình ");
  CombinedAssignment& lesson = s.combine(5, "GDQP", 2);
  // Items are given as class, subject, teacher. Class 1 and teacher 2 both occur twice, yet the
  // issue names each once, in the order they first appear: 10A1+10A2, and Trần Bình before Nguyễn
  // Văn An.
  SmallSchool::item(lesson, 1, 1, 2);
  SmallSchool::item(lesson, 2, 1, 2);
  SmallSchool::item(lesson, 1, 1, 1);
  s.combine(6, "Trống", 2);  // no items: never short

  const std::vector<DiagnosticIssue> issues = diagnose_timetable(s.project);
  ASSERT_EQ(issues.size(), 3u);
  EXPECT_EQ(issues[0].id, "unplaced-1");
  EXPECT_EQ(issues[0].title, "Lớp 10A1 - môn Toán thiếu 3/4 tiết");
  EXPECT_EQ(issues[0].detail,
            "Giáo viên phụ trách: Nguyễn Văn An. Kiểm tra tiết nghỉ cố định, phòng bộ môn hoặc giới hạn số "
            "tiết cùng "
            "thời điểm.");
  ASSERT_TRUE(issues[0].fix_action);
  // The payload is compared as text, so the order of its keys and its spacing are part of what is
  // checked.
  EXPECT_EQ(issues[0].fix_action->payload_json,
            R"({"field":"max_periods_per_session","newValue":5,"teacherId":1})");
  EXPECT_EQ(issues[1].id, "unplaced-2");
  // substr counts bytes, not letters. The Vietnamese letters take two or three bytes in UTF-8,
  // which makes the text up to the full stop 40 bytes long, so the advice after the teacher is not
  // compared.
  EXPECT_EQ(issues[1].detail.substr(0, 40), std::string("Giáo viên phụ trách: Chưa gán GV.").substr(0, 40));
  // With no teacher there are no limits to loosen, so the issue comes without a fix.
  EXPECT_FALSE(issues[1].fix_action);
  // The number is the issue's place in the whole list and does not restart for combined lessons,
  // hence 3 and not 1.
  EXPECT_EQ(issues[2].id, "unplaced-comb-3");
  EXPECT_EQ(issues[2].title, "Nhóm ghép GDQP (lớp 10A1+10A2) thiếu 2/2 tiết");
  EXPECT_EQ(
      issues[2].detail,
      "Giáo viên phụ trách: Trần Bình, Nguyễn Văn An. Kiểm tra tiết nghỉ cố định, phòng bộ môn hoặc giới hạn "
      "đồng thời của các lớp/GV trong nhóm.");
  ASSERT_TRUE(issues[2].fix_action);  // teacher 2 has none, teacher 1 has one
  EXPECT_EQ(issues[2].entity_type, "combined_assignment");
}

TEST(DiagnoseTimetable, MissingDoublePeriodsOfClassesAndCombinedLessons) {
  struct Case {
    std::vector<std::pair<uint8_t, uint8_t>> cells;  // (day, period) of the morning
    bool reported;
  };
  // Two doubles are asked for. The first case has 0-1 on one day and 2-3 on the next, with 4 left
  // over; the second finds both pairs, 0-1 and 2-3, in one morning. The third has a gap on day 0
  // and the pair 3-4, stored backwards, on day 1, which makes 1 of 2.
  const Case cases[] = {{{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}, false},
                        {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}, false},
                        {{{0, 0}, {0, 2}, {1, 4}, {1, 3}}, true}};
  for (const Case& c : cases) {
    SmallSchool s;
    s.add_class(1, "10A1");
    s.add_subject(1, "Toán");
    // Requiring exactly as many periods as are stored keeps shortage and excess errors out of the
    // list.
    s.assign(1, 1, 1, std::nullopt, static_cast<uint8_t>(c.cells.size()));
    s.assign(2, 1, 1, std::nullopt, 1);  // one period: never examined
    for (auto [day, period] : c.cells) place(s, 1, day, 0, period);
    place(s, 2, 5, 0, 0);
    // The stored sessions keep the hard rules: four periods of a session may
    // run on across the break.
    SubjectConstraint& rule = s.doubles(9, 1, 2);
    // Without the higher limit and the relaxed break rule, the second case, with periods 0 to 3 in
    // one morning, would add hard-rule errors to a list that is expected to be empty.
    rule.max_periods_per_session = 4;
    rule.avoid_double_across_break = false;
    const std::vector<DiagnosticIssue> issues = diagnose_timetable(s.project);
    // The double stored as two periods apart is also a broken hard rule.
    ASSERT_EQ(issues.size(), c.reported ? 2u : 0u);
    if (!c.reported) continue;
    EXPECT_EQ(issues[0].id, "hard-1");
    EXPECT_EQ(issues[0].title,
              "Lớp 10A1 - môn Toán (Thứ 2, buổi sáng, tiết 1): Tiết đôi bắt buộc bị tách thành 2 tiết không "
              "liền nhau.");
    // The broken hard rule comes first in the list, so the missing double is number 2.
    EXPECT_EQ(issues[1].id, "double-2");
    EXPECT_EQ(issues[1].title, "Lớp 10A1 - môn Toán mới có 1/2 buổi tiết đôi");
    ASSERT_TRUE(issues[1].fix_action);
    // The id in the payload is that of the subject constraint, 9, and not that of the assignment
    // or the subject.
    EXPECT_EQ(issues[1].fix_action->payload_json, R"({"field":"double_period_sessions","id":9})");
  }

  SmallSchool s;
  s.combine(4, "Ghép", 2).double_sessions = 1;  // items are not needed here
  // Periods 0 and 2 of one morning are not adjacent, so the lesson has 0 of its 1 double although
  // both its periods are placed.
  place(s, std::nullopt, 0, 0, 0, 4);
  place(s, std::nullopt, 0, 0, 2, 4);
  const std::vector<DiagnosticIssue> issues = diagnose_timetable(s.project);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].id, "double-comb-1");
  EXPECT_EQ(issues[0].title, "Nhóm ghép Ghép mới có 0/1 buổi tiết đôi");
  EXPECT_FALSE(issues[0].fix_action);
}

// A teacher of one class at cells given per (day, session, period).
SmallSchool teacher_week(const std::vector<std::array<uint8_t, 3>>& cells) {
  SmallSchool s;
  s.add_class(1, "10A1");
  s.add_teacher(1, "Lê", "Cường");
  s.add_subject(1, "Toán");
  // The required periods equal the number of cells, so no week built here is short or over-placed
  // and the tests see just the teacher issues.
  s.assign(1, 1, 1, 1, static_cast<uint8_t>(cells.size()));
  for (const auto& cell : cells) place(s, 1, cell[0], cell[1], cell[2]);
  // Several periods of a session are allowed, so the weeks keep the hard rules.
  SubjectConstraint& spread = s.project.subject_constraints.emplace_back();
  spread.id = 1;
  spread.subject_id = 1;
  // A subject without a rule of its own is held to one period a session, which a week such as
  // periods 0, 1 and 4 of one morning would break.
  spread.max_periods_per_session = 5;
  return s;
}

TEST(DiagnoseTimetable, TeacherGapsAndEdgePeriods) {
  // Periods 0, 1 and 4 of Monday morning: 2 idle periods in one session.
  std::vector<DiagnosticIssue> issues =
      diagnose_timetable(teacher_week({{0, 0, 0}, {0, 0, 1}, {0, 0, 4}}).project);
  // Periods 2 and 3 are idle between 1 and 4. Periods 0 and 4 are also the first and last of the
  // session, but two such turns are too few to be reported.
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].id, "gap2-1");
  EXPECT_EQ(issues[0].title, "GV Lê Cường có 1 buổi bị trống từ 2 tiết trở lên");

  // One more session with a single idle period.
  issues = diagnose_timetable(teacher_week({{0, 0, 0}, {0, 0, 1}, {0, 0, 4}, {1, 1, 1}, {1, 1, 3}}).project);
  // The new session has periods 1 and 3 with one idle period between them. That makes two sessions
  // with gaps and 2 + 1 = 3 idle periods, reported as a second issue beside the one for long gaps.
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[1].title, "GV Lê Cường có 2 buổi bị trống tiết (tổng 3 tiết trống)");

  // A single idle period in one session is no issue.
  EXPECT_TRUE(diagnose_timetable(teacher_week({{0, 0, 1}, {0, 0, 3}}).project).empty());

  // First periods on five days; on four, nothing.
  issues = diagnose_timetable(teacher_week({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 1, 0}}).project);
  // Each lesson is alone in its session, so there are no gaps and the five first periods are the
  // single issue.
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].title, "GV Lê Cường dạy 5 lượt tiết đầu / tiết cuối buổi");
  EXPECT_FALSE(issues[0].fix_action);
  EXPECT_TRUE(diagnose_timetable(teacher_week({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}}).project).empty());

  // The grade's own afternoon of 4 periods: period 3 is its last.
  SmallSchool graded = teacher_week({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 1, 3}});
  GradeInfo grade;
  // The row reaches the class through its grade number, so this has to match the grade of 10A1.
  grade.grade_number = 10;
  grade.afternoon_periods = 4;
  graded.project.grades.push_back(grade);
  issues = diagnose_timetable(graded.project);
  // Four first periods and the last period of the shortened afternoon make five turns, just enough
  // to be reported.
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].id, "p1p5-1");
}

// The same stored week is checked with the rule on and off, so the issue depends on the teacher's
// limit and not merely on two sites being used.
TEST(DiagnoseTimetable, TwoSitesInOneSessionOnlyWithTheRule) {
  for (bool rule : {true, false}) {
    SmallSchool s = teacher_week({{0, 0, 1}});
    s.add_class(2, "10A2");
    s.assign(2, 2, 1, 1, 1);
    // The same teacher takes another class in the very next period of that morning, which leaves
    // no gap and no clash to report.
    place(s, 2, 0, 0, 2);
    s.add_room(1, "A1").location_id = 100;
    s.add_room(2, "B1").location_id = 200;
    // Slot 0 comes from teacher_week and slot 1 from the place call above, so these indexes depend
    // on the order of the two.
    s.project.schedule_slots[0].room_id = 1;
    s.project.schedule_slots[1].room_id = 2;
    s.teacher_limits(1).one_location_per_session = rule;
    const std::vector<DiagnosticIssue> issues = diagnose_timetable(s.project);
    ASSERT_EQ(issues.size(), rule ? 1u : 0u);
    if (!rule) continue;
    EXPECT_EQ(issues[0].id, "loc-1");
    EXPECT_EQ(issues[0].title, "GV Lê Cường bị xếp 2 địa điểm trong cùng 1 buổi (1 buổi)");
    ASSERT_TRUE(issues[0].fix_action);
    EXPECT_EQ(issues[0].fix_action->payload_json, R"({"field":"one_location_per_session","teacherId":1})");
  }
}

TEST(DiagnoseTimetable, IdenticalCallsGiveIdenticalLists) {
  SmallSchool s = short_school();
  s.block("teacher", 1, 3, 0, 0);
  // The list compared must not be empty. Here 3 of the 4 required periods are stored, so the
  // lesson is one short, and periods 1 and 4 of Monday morning leave two idle periods between
  // them.
  place(s, 1, 0, 0, 4);
  place(s, 1, 1, 0, 0);
  EXPECT_EQ(diagnose_timetable(s.project), diagnose_timetable(s.project));
}

// Every class, teacher or room held by two stored lessons at one cell is
// one error, so a hand-edited timetable with a clash is never called valid.
TEST(DiagnoseTimetable, StoredClashesAreErrors) {
  struct Expected {
    std::string title, entity_type;
    int64_t entity_id;
  };
  struct Case {
    const char* name;
    std::function<void(SmallSchool&)> build;
    // Listed in the expected order, which for a single cell is class, teacher, room.
    std::vector<Expected> clashes;
  };
  // Classes 10A1 (1) and 10A2 (2); teachers Lê Cường (1) and Phạm Dũng (2);
  // rooms A1 and B1; Toán and Văn for each class.
  auto school = [] {
    SmallSchool s;
    s.add_class(1, "10A1");
    s.add_class(2, "10A2");
    s.add_teacher(1, "Lê", "Cường");
    s.add_teacher(2, "Phạm", "Dũng");
    s.add_subject(1, "Toán");
    s.add_subject(2, "Văn");
    s.add_room(1, "A1");
    s.add_room(2, "B1");
    // Assignments 1 and 2 share a class, 1 and 3 share a teacher, and 1 and 4 share neither. Each
    // case below picks the pair that meets in exactly the resource it tests.
    s.assign(1, 1, 1, 1, 2);
    s.assign(2, 1, 2, 2, 2);
    s.assign(3, 2, 1, 1, 2);
    s.assign(4, 2, 2, 2, 2);
    return s;
  };
  const std::vector<Case> cases = {
      {"no clash",
       [](SmallSchool& s) {
         // Two lessons in one cell are fine when class, teacher and room all differ.
         place(s, 1, 0, 0, 0).room_id = 1;
         place(s, 4, 0, 0, 0).room_id = 2;
       },
       {}},
      {"a class in two lessons",
       [](SmallSchool& s) {
         // The teachers differ and no room is set, so the class is the only thing held twice.
         place(s, 1, 0, 0, 0);
         place(s, 2, 0, 0, 0);
       },
       {{"Lớp 10A1 có 2 tiết học cùng lúc vào Thứ 2 buổi sáng tiết 1", "class", 1}}},
      {"a teacher in two classes",
       [](SmallSchool& s) {
         // Session 1 and period 2 are counted from zero; the title shows them as afternoon and
         // period 3.
         place(s, 1, 1, 1, 2);
         place(s, 3, 1, 1, 2);
       },
       {{"GV Lê Cường dạy 2 tiết cùng lúc vào Thứ 3 buổi chiều tiết 3", "teacher", 1}}},
      {"a room booked twice",
       [](SmallSchool& s) {
         // Classes and teachers differ, so the shared room alone makes the clash.
         place(s, 1, 0, 0, 3).room_id = 1;
         place(s, 4, 0, 0, 3).room_id = 1;
       },
       {{"Phòng A1 có 2 tiết cùng lúc vào Thứ 2 buổi sáng tiết 4", "room", 1}}},
      {"one slot in another's class, teacher and room",
       [](SmallSchool& s) {
         // The same assignment stored twice in one cell collides with itself in every resource,
         // and each resource is an error of its own.
         place(s, 1, 2, 0, 0).room_id = 2;
         place(s, 1, 2, 0, 0).room_id = 2;
       },
       {{"Lớp 10A1 có 2 tiết học cùng lúc vào Thứ 4 buổi sáng tiết 1", "class", 1},
        {"GV Lê Cường dạy 2 tiết cùng lúc vào Thứ 4 buổi sáng tiết 1", "teacher", 1},
        {"Phòng B1 có 2 tiết cùng lúc vào Thứ 4 buổi sáng tiết 1", "room", 2}}},
  };
  for (const Case& c : cases) {
    SmallSchool s = school();
    c.build(s);
    std::vector<DiagnosticIssue> clashes;
    // The lessons require 2 periods each and most are short, so the list also holds other issues;
    // filtering by category leaves the clashes.
    for (const DiagnosticIssue& issue : diagnose_timetable(s.project))
      if (issue.category == "Trùng lịch") clashes.push_back(issue);
    // Stops the test on a different count, since the loop below indexes both vectors by the same
    // i.
    ASSERT_EQ(clashes.size(), c.clashes.size()) << c.name;
    for (std::size_t i = 0; i < clashes.size(); ++i) {
      EXPECT_EQ(clashes[i].id, "clash-" + std::to_string(i + 1)) << c.name;
      EXPECT_EQ(clashes[i].severity, "error") << c.name;
      EXPECT_EQ(clashes[i].title, c.clashes[i].title) << c.name;
      EXPECT_EQ(clashes[i].entity_type, c.clashes[i].entity_type) << c.name;
      EXPECT_EQ(clashes[i].entity_id, c.clashes[i].entity_id) << c.name;
      // Assignment 1 takes part in each clash above, so its class and subject must appear in every
      // detail text.
      EXPECT_NE(clashes[i].detail.find("10A1 - Toán"), std::string::npos) << c.name;
    }
  }
}

// A stored lesson the solver's hard test refuses where it stands is one
// error naming the rule, and the timetable is not valid; a clash is left to
// the clash check and a sound timetable has no such error.
TEST(DiagnoseTimetable, StoredLessonsThatBreakAHardRuleAreErrors) {
  struct Case {
    const char* name;
    std::function<void(SmallSchool&)> build;
    std::vector<std::string> titles;  // of the "hard-" errors, in list order
  };
  // Class 10A1 (both sessions), teacher Lê Cường (GV1), Toán and Văn.
  auto school = [] {
    SmallSchool s;
    s.add_class(1, "10A1");
    s.add_teacher(1, "Lê", "Cường");
    s.add_subject(1, "Toán");
    s.add_subject(2, "Văn");
    return s;
  };
  const std::vector<Case> cases = {
      {"sound",
       [](SmallSchool& s) {
         // The two periods are in different sessions, which satisfies the limit of one a session
         // that applies when the subject has no rule.
         s.assign(1, 1, 1, 1, 2);
         place(s, 1, 0, 0, 0);
         place(s, 1, 1, 1, 3);
       },
       {}},
      {"a session the class no longer attends",
       [](SmallSchool& s) {
         // The mode is changed after the class was added, the way a setting can change while
         // stored periods stay where they are.
         s.project.classes[0].session_mode = "morning";
         s.assign(1, 1, 1, 1, 1);
         place(s, 1, 0, 1, 0);
       },
       {"Lớp 10A1 - môn Toán (Thứ 2, buổi chiều, tiết 1): Lớp 10A1 không học buổi chiều."}},
      {"an afternoon the school switched off",
       [](SmallSchool& s) {
         // The class still has both sessions, but a session the school does not hold gives the
         // same message as one the class does not attend.
         s.project.school_info.has_afternoon = false;
         s.assign(1, 1, 1, 1, 1);
         place(s, 1, 2, 1, 3);
       },
       {"Lớp 10A1 - môn Toán (Thứ 4, buổi chiều, tiết 4): Lớp 10A1 không học buổi chiều."}},
      {"a teacher over a hard limit",
       [](SmallSchool& s) {
         // Each lesson is judged against the rest of the stored week, so the morning and the
         // afternoon lesson both break the rule and both are listed.
         s.teacher_limits(1).one_session_per_day = true;
         s.assign(1, 1, 1, 1, 1);
         s.assign(2, 1, 2, 1, 1);
         place(s, 1, 0, 0, 0);
         place(s, 2, 0, 1, 0);
       },
       {"Lớp 10A1 - môn Toán (Thứ 2, buổi sáng, tiết 1): Ràng buộc GV GV1: Chỉ dạy 1 buổi/ngày.",
        "Lớp 10A1 - môn Văn (Thứ 2, buổi chiều, tiết 1): Ràng buộc GV GV1: Chỉ dạy 1 buổi/ngày."}},
      {"a subject over its per-session limit (the one-per-session spread)",
       [](SmallSchool& s) {
         // No subject rule is added, so the limit of one a session applies; periods 0 and 2 each
         // find the other one there.
         s.assign(1, 1, 1, 1, 2);
         place(s, 1, 3, 0, 0);
         place(s, 1, 3, 0, 2);
       },
       {"Lớp 10A1 - môn Toán (Thứ 5, buổi sáng, tiết 1): Ràng buộc môn Toán: Vượt tối đa 1 tiết/buổi.",
        "Lớp 10A1 - môn Toán (Thứ 5, buổi sáng, tiết 3): Ràng buộc môn Toán: Vượt tối đa 1 tiết/buổi."}},
      {"a required double split",
       [](SmallSchool& s) {
         s.assign(1, 1, 1, 1, 2);
         // One double is required and the two periods are on different days. The split is reported
         // once, at the earlier period, and not once per period.
         s.doubles(9, 1, 1);
         place(s, 1, 0, 0, 0);
         place(s, 1, 1, 0, 0);
       },
       {"Lớp 10A1 - môn Toán (Thứ 2, buổi sáng, tiết 1): Tiết đôi bắt buộc bị tách thành 2 tiết không liền "
        "nhau."}},
      {"two doubles in a row across the break",
       [](SmallSchool& s) {
         s.assign(1, 1, 1, 1, 4);
         // Raising the limit to 4 leaves the break rule as the only one broken. The periods form
         // the doubles 0-1 and 2-3, and each is reported at its first period, hence tiết 1 and
         // tiết 3.
         s.doubles(9, 1, 2).max_periods_per_session = 4;  // the break rule stays on
         for (uint8_t period = 0; period < 4; ++period) place(s, 1, 0, 0, period);
       },
       {"Lớp 10A1 - môn Toán (Thứ 2, buổi sáng, tiết 1): Ràng buộc môn Toán: Tránh tiết đôi vắt qua giờ ra "
        "chơi.",
        "Lớp 10A1 - môn Toán (Thứ 2, buổi sáng, tiết 3): Ràng buộc môn Toán: Tránh tiết đôi vắt qua giờ ra "
        "chơi."}},
      {"a room of the wrong kind",
       [](SmallSchool& s) {
         s.project.room_groups.push_back(RoomGroup{5, "Phòng Tin", ""});
         s.add_room(1, "Tin1", 5);
         s.add_room(2, "A2");
         // The subject needs a room of group 5. Tin1 belongs to it, but the slot is stored in A2,
         // which has no group, and the stored room is the one judged.
         s.project.subjects[0].requires_room_group_id = 5;
         s.assign(1, 1, 1, 1, 1);
         place(s, 1, 0, 0, 0).room_id = 2;
       },
       {"Lớp 10A1 - môn Toán (Thứ 2, buổi sáng, tiết 1): Phòng A2 không thuộc nhóm phòng \"Phòng Tin\" mà "
        "tiết học cần."}},
      {"a blocked cell",
       [](SmallSchool& s) {
         // The block is on the very cell the lesson holds: day 4, morning, period index 2, shown
         // as Thứ 6, tiết 3.
         s.block("teacher", 1, 4, 0, 2);
         s.assign(1, 1, 1, 1, 1);
         place(s, 1, 4, 0, 2);
       },
       {"Lớp 10A1 - môn Toán (Thứ 6, buổi sáng, tiết 3): GV GV1 có tiết nghỉ cố định tại ô này."}},
      {"a clash is the clash check's",
       [](SmallSchool& s) {
         // Both lessons have the same class and teacher in one cell. The clash check reports that,
         // so no hard-rule title is expected, yet the timetable is still invalid.
         s.assign(1, 1, 1, 1, 1);
         s.assign(2, 1, 2, 1, 1);
         place(s, 1, 0, 0, 0);
         place(s, 2, 0, 0, 0);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallSchool s = school();
    c.build(s);
    const std::vector<DiagnosticIssue> issues = diagnose_timetable(s.project);
    std::vector<std::string> titles;
    for (const DiagnosticIssue& issue : issues) {
      if (issue.category != "Vi phạm ràng buộc cứng") continue;
      EXPECT_EQ(issue.severity, "error");
      // The pointer difference gives the issue's index in the whole list, so the number in the id
      // is checked against its real place. This relies on issue being a reference into the vector;
      // with a copy the subtraction would be meaningless.
      EXPECT_EQ(issue.id, "hard-" + std::to_string(&issue - issues.data() + 1));
      EXPECT_EQ(issue.entity_type, "assignment");
      titles.push_back(issue.title);
    }
    EXPECT_EQ(titles, c.titles);
    // The expected validity hangs on the case name: a case that is invalid through a clash alone
    // must have a name starting with "a clash".
    const bool clash = std::string(c.name).starts_with("a clash");
    // Every case stores exactly the periods its assignments require, so no shortage or excess can
    // make the timetable invalid in place of the rule under test.
    EXPECT_EQ(timetable_is_valid(issues), c.titles.empty() && !clash);
  }
}

// A lesson beside a stored clash is judged by every lesson of the clash:
// its broken rule is listed whichever of the two clashing lessons was
// stored first (the lessons and their periods stored in either order), and
// a lesson of the clash itself is left to the clash check.
TEST(DiagnoseTimetable, ALessonBesideAStoredClashIsJudgedTheSameInBothOrders) {
  struct Case {
    const char* name;
    std::function<void(SmallSchool&)> build;
    std::vector<std::string> titles;  // of the "hard-" errors, sorted
  };
  // Classes 10A1 and 10A2 (both sessions), teachers Lê Cường (GV1) and
  // Trần Dũng (GV2), Toán and Văn.
  auto school = [] {
    SmallSchool s;
    s.add_class(1, "10A1");
    s.add_class(2, "10A2");
    s.add_teacher(1, "Lê", "Cường");
    s.add_teacher(2, "Trần", "Dũng");
    s.add_subject(1, "Toán");
    s.add_subject(2, "Văn");
    return s;
  };
  const std::vector<Case> cases = {
      {"class clash: the Toán period in the clash counts for the other one",
       [](SmallSchool& s) {
         // Toán at period 0 shares its cell with Văn. It still counts towards the limit of one a
         // session, so Toán at period 2 is the second and is listed; the one at period 0 is not.
         s.assign(1, 1, 1, 1, 2);  // at most one a session (the spread)
         s.assign(2, 1, 2, 2, 1);
         place(s, 1, 0, 0, 0);
         place(s, 2, 0, 0, 0);
         place(s, 1, 0, 0, 2);
       },
       {"Lớp 10A1 - môn Toán (Thứ 2, buổi sáng, tiết 3): Ràng buộc môn Toán: Vượt tối đa 1 tiết/buổi."}},
      {"teacher clash: the period with the class in the clash counts",
       [](SmallSchool& s) {
         // Teacher 1 has both classes at period 0 and 10A1 again at period 2. The lesson with 10A1
         // inside the clash has to count, which makes 2 periods with that class against a limit of
         // 1.
         s.teacher_limits(1).max_periods_per_session_per_class = 1;
         s.assign(1, 1, 1, 1, 1);
         s.assign(2, 2, 2, 1, 1);
         s.assign(3, 1, 2, 1, 1);
         place(s, 1, 0, 0, 0);
         place(s, 2, 0, 0, 0);
         place(s, 3, 0, 0, 2);
       },
       {"Lớp 10A1 - môn Văn (Thứ 2, buổi sáng, tiết 3): Ràng buộc GV GV1: Vượt tối đa 1 tiết/buổi tại cùng "
        "một lớp."}},
      {"a double whose second period clashes: both its periods count",
       [](SmallSchool& s) {
         // Toán is stored at periods 0, 1 and 3 with a limit of 2, and Văn clashes at period 1.
         // The period at 3 is over the limit only if both halves of the double count: 2 + 1 = 3.
         // The double itself belongs to the clash and is not listed.
         s.assign(1, 1, 1, 1, 3);
         s.doubles(9, 1, 1).max_periods_per_session = 2;
         s.assign(2, 1, 2, 2, 1);
         place(s, 1, 0, 0, 0);
         place(s, 1, 0, 0, 1);
         place(s, 2, 0, 0, 1);
         place(s, 1, 0, 0, 3);
       },
       {"Lớp 10A1 - môn Toán (Thứ 2, buổi sáng, tiết 4): Ràng buộc môn Toán: Vượt tối đa 2 tiết/buổi."}},
      {"three lessons of one class in one cell: each is the clash check's",
       [](SmallSchool& s) {
         // A third subject is needed to put three different lessons of one class in the same cell;
         // the clash is not limited to pairs.
         s.add_subject(3, "Anh");
         s.assign(1, 1, 1, 1, 1);
         s.assign(2, 1, 2, 2, 1);
         s.assign(3, 1, 3, std::nullopt, 1);
         place(s, 1, 0, 0, 0);
         place(s, 2, 0, 0, 0);
         place(s, 3, 0, 0, 0);
       },
       {}},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reversed ? ", stored in the other order" : ""));
      SmallSchool s = school();
      c.build(s);
      if (reversed) {
        // Assignments and slots are both reversed, with their ids unchanged, so a result that
        // depended on the order of either list would show up here.
        std::reverse(s.project.assignments.begin(), s.project.assignments.end());
        std::reverse(s.project.schedule_slots.begin(), s.project.schedule_slots.end());
      }
      const std::vector<DiagnosticIssue> issues = diagnose_timetable(s.project);
      std::vector<std::string> titles;
      for (const DiagnosticIssue& issue : issues)
        if (issue.category == "Vi phạm ràng buộc cứng") titles.push_back(issue.title);
      // The list may follow the storage order, so the titles are sorted before both runs are held
      // to the same expectation.
      std::sort(titles.begin(), titles.end());
      EXPECT_EQ(titles, c.titles);
    }
  }
}

}  // namespace
}  // namespace kestrova
