// diagnostics_timetable_figures_test.cpp - the figures of a stored
// timetable: each lesson's placed and required periods, the rate that
// counts a lesson only up to its own periods, the validity that agrees
// with the issue list; and the list's error for a lesson placed more often
// than it asks.

#include <gtest/gtest.h>

#include <functional>

#include "diagnostics_fixture.hpp"
#include "kestrova/diagnostics/diagnose_timetable.hpp"
#include "kestrova/diagnostics/timetable_figures.hpp"

namespace kestrova {
namespace {

using testing::SmallSchool;

// One class with Toán and Văn, two periods each, and a combined lesson of
// 10A2 of one period; nothing placed.
SmallSchool two_subjects() {
  SmallSchool s;
  s.add_class(1, "10A1");
  s.add_class(2, "10A2");
  s.add_teacher(1, "Nguyễn", "An");
  s.add_teacher(2, "Trần", "Bình");
  s.add_subject(1, "Toán");
  s.add_subject(2, "Văn");
  // Toán and Văn ask for 2 periods each and the combined lesson for 1, so the school requires 2 +
  // 2 + 1 = 5 periods, the total the cases below expect.
  s.assign(1, 1, 1, 1, 2);
  s.assign(2, 1, 2, 2, 2);
  SmallSchool::item(s.combine(5, "GDQP", 1), 2, 1, 2);
  return s;
}

void place_combined(SmallSchool& s, int64_t id, uint8_t day) {
  // The id is 100 plus the number of slots already stored, which keeps it apart from the small ids
  // the cases write by hand: after four slots it is 104, and a second combined period gets 105.
  ScheduleSlot& slot = s.add_slot(100 + static_cast<int64_t>(s.project.schedule_slots.size()), 0, day, 0, 4);
  // A combined period is told by its combined_id alone, so the assignment that add_slot was given
  // has to be cleared.
  slot.assignment_id.reset();
  slot.combined_id = id;
}

// Runs the figures and the issue list over the same project and holds them to each other: a lesson
// adds the smaller of its placed and required periods to the total, while any shortage or excess
// makes the timetable invalid.
TEST(TimetableFigures, EachLessonCountsUpToItsOwnPeriods) {
  struct Case {
    std::string name;
    std::function<void(SmallSchool&)> place;
    uint64_t placed, required;
    bool valid;
    std::vector<std::string> errors;  // titles of the list's errors
  };
  const auto exact = [](SmallSchool& s) {
    s.add_slot(1, 1, 0, 0, 0);
    s.add_slot(2, 1, 1, 0, 0);
    s.add_slot(3, 2, 2, 0, 0);
    s.add_slot(4, 2, 3, 0, 0);
    place_combined(s, 5, 4);
  };
  const std::vector<Case> cases = {
      {"every lesson exact", exact, 5, 5, true, {}},
      {"a short lesson beside an over-placed one",
       [](SmallSchool& s) {
         // Toán has 1 of 2, Văn 3 of 2 and the combined lesson 1 of 1. Five slots are stored, but
         // the count is 1 + 2 + 1 = 4.
         s.add_slot(1, 1, 0, 0, 0);
         s.add_slot(3, 2, 2, 0, 0);
         s.add_slot(4, 2, 3, 0, 0);
         s.add_slot(6, 2, 4, 0, 0);
         place_combined(s, 5, 4);
       },
       4,
       5,
       false,
       {"Lớp 10A1 - môn Toán thiếu 1/2 tiết", "Lớp 10A1 - môn Văn thừa 1 tiết"}},
      {"an assignment of no period with a lesson placed",
       [&](SmallSchool& s) {
         // A lesson that requires 0 periods adds nothing to either total, so the rate stays at 5/5
         // = 100% while the excess still makes the timetable invalid.
         exact(s);
         s.assign(3, 2, 2, 1, 0);
         s.add_slot(7, 3, 0, 0, 2);
       },
       5,
       5,
       false,
       {"Lớp 10A2 - môn Văn thừa 1 tiết"}},
      {"a combined lesson placed twice",
       [&](SmallSchool& s) {
         exact(s);
         // The second period goes on another day, so the error comes from the excess and not from
         // two lessons in one cell.
         place_combined(s, 5, 5);
       },
       5,
       5,
       false,
       {"Nhóm ghép GDQP (lớp 10A2) thừa 1 tiết"}},
      {"nothing placed",
       [](SmallSchool&) {},
       0,
       5,
       false,
       {"Lớp 10A1 - môn Toán thiếu 2/2 tiết", "Lớp 10A1 - môn Văn thiếu 2/2 tiết",
        "Nhóm ghép GDQP (lớp 10A2) thiếu 1/1 tiết"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallSchool s = two_subjects();
    c.place(s);
    const TimetableFigures figures = timetable_figures(s.project);
    EXPECT_EQ(figures.placed, c.placed);
    EXPECT_EQ(figures.required, c.required);
    EXPECT_DOUBLE_EQ(figures.placement_rate, 100.0 * static_cast<double>(c.placed) / c.required);
    EXPECT_EQ(figures.valid, c.valid);
    std::vector<std::string> errors;
    const std::vector<DiagnosticIssue> issues = diagnose_timetable(s.project);
    for (const DiagnosticIssue& issue : issues)
      if (issue.severity == "error") errors.push_back(issue.title);
    // Comparing whole vectors fixes the order of the errors too, and an unexpected extra error
    // fails the case.
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(figures.valid, timetable_is_valid(issues));
  }
}

TEST(TimetableFigures, EveryLessonIsListedWithItsPeriods) {
  SmallSchool s = two_subjects();
  s.add_slot(1, 1, 0, 0, 0);
  s.add_slot(2, 1, 1, 0, 0);
  s.add_slot(3, 1, 2, 0, 0);
  const TimetableFigures figures = timetable_figures(s.project);
  ASSERT_EQ(figures.lessons.size(), 3u);
  EXPECT_EQ(figures.lessons[0].assignment_id, 1);
  // The lesson's own row keeps the raw count of 3; the cap at 2 applies when the rows are summed.
  EXPECT_EQ(figures.lessons[0].placed, 3u);
  EXPECT_EQ(figures.lessons[0].required, 2u);
  EXPECT_EQ(figures.lessons[1].placed, 0u);
  EXPECT_EQ(figures.lessons[2].combined_id, 5);
  EXPECT_EQ(figures.lessons[2].required, 1u);
  EXPECT_EQ(figures.placed, 2u);  // the third Toán period covers nothing missing
}

TEST(DiagnoseTimetable, OverPlacedLessonsAreErrorsNumberedInTheList) {
  SmallSchool s = two_subjects();
  s.add_slot(1, 1, 0, 0, 0);
  s.add_slot(2, 1, 1, 0, 0);
  s.add_slot(3, 1, 2, 0, 0);
  s.add_slot(4, 2, 3, 0, 0);
  s.add_slot(5, 2, 4, 0, 0);
  // Văn has its 2 periods and the combined lesson its 1, which leaves Toán, with 3 of 2, as the
  // one over-placed lesson.
  place_combined(s, 5, 5);
  const std::vector<DiagnosticIssue> issues = diagnose_timetable(s.project);
  ASSERT_FALSE(issues.empty());
  EXPECT_EQ(issues[0].id, "over-placed-1");
  EXPECT_EQ(issues[0].severity, "error");
  EXPECT_EQ(issues[0].category, "Thừa tiết");
  EXPECT_EQ(issues[0].title, "Lớp 10A1 - môn Toán thừa 1 tiết");
  EXPECT_EQ(issues[0].entity_type, "assignment");
  EXPECT_EQ(issues[0].entity_id, 1);
  EXPECT_TRUE(has_broken_rule_errors(issues));
}

}  // namespace
}  // namespace kestrova
