// Tests of which placed lessons an exception covers, by kind of target, and
// of the issue the list reports for each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics_fixture.hpp"
#include "kestrova/diagnostics/diagnose_timetable.hpp"
#include "kestrova/diagnostics/lessons_under_exceptions.hpp"

namespace kestrova {
namespace {

using testing::SmallSchool;

// Builds a slot outside any project, for a plain or a combined lesson; callers fill exactly one of
// the two ids. Unlike add_slot it leaves scenario_id at its default.
ScheduleSlot placed(int64_t id, std::optional<int64_t> assignment, std::optional<int64_t> combined,
                    uint8_t day, uint8_t session, uint8_t period) {
  ScheduleSlot slot;
  slot.id = id;
  slot.assignment_id = assignment;
  slot.combined_id = combined;
  slot.day = day;
  slot.session = session;
  slot.period = period;
  return slot;
}

// Class 1 (group 5) with teacher 1 (group 7), class 2 with teacher 2; both
// lessons on Monday's first period, and a combined lesson of class 2 with
// teacher 1 on the second.
SmallSchool two_classes() {
  // The groups are set on class 1 and teacher 1 only, so a group target and a direct target can be
  // told apart. Teacher 1 also takes the combined lesson, which links group 7 to a lesson of class
  // 2.
  SmallSchool school;
  school.add_class(1, "10A1").group_id = 5;
  school.add_class(2, "10A2");
  school.add_teacher(1, "Nguyễn", "An").group_id = 7;
  school.add_teacher(2, "Trần", "Bình");
  school.add_subject(1, "Toán");
  school.assign(11, 1, 1, 1, 3);
  school.assign(12, 2, 1, 2, 3);
  // The combined lesson knows its class and teacher only through this item; slot 103 itself names
  // just the lesson.
  SmallSchool::item(school.combine(21, "Thể dục ghép", 2), 2, 1, 1);
  school.project.schedule_slots = {placed(101, 11, std::nullopt, 0, 0, 0),
                                   placed(102, 12, std::nullopt, 0, 0, 0),
                                   placed(103, std::nullopt, 21, 0, 0, 1)};
  return school;
}

// An exception covers a lesson when the cell is the same and the target is the school or a class,
// teacher or group of the lesson. For example, teacher group 7 in period 1 leads to teacher 1,
// then to the item of lesson 21, and so to slot 103. A class target without an id and a room
// target cover nothing.
TEST(LessonsUnderExceptions, CoveredLessonsByKindOfTarget) {
  struct Case {
    const char* type;
    std::optional<int64_t> target;
    uint8_t period;
    std::vector<int64_t> slots;
  };
  const Case cases[] = {
      {"school", std::nullopt, 0, {101, 102}},
      {"class", 1, 0, {101}},
      {"class_group", 5, 0, {101}},
      {"teacher", 2, 0, {102}},
      {"teacher_group", 7, 1, {103}},
      {"class", 2, 1, {103}},
      {"teacher", 2, 1, {}},
      {"class", std::nullopt, 0, {}},
      {"room", 1, 0, {}},
  };
  for (const Case& c : cases) {
    // A new school for each row, so that it holds only the exception being tested.
    SmallSchool school = two_classes();
    ExceptionItem& exception = school.exception(c.type, c.target, 0, 0, c.period, true);
    std::vector<int64_t> covered;
    for (const ScheduleSlot* slot : lessons_covered_by(school.project, exception))
      covered.push_back(slot->id);
    // The comparison includes order: for the whole school, slot 101 must come before 102, as they
    // are stored.
    EXPECT_EQ(covered, c.slots) << c.type << " " << c.target.value_or(0) << " period " << int{c.period};
  }
  // Another cell covers nothing.
  SmallSchool school = two_classes();
  EXPECT_TRUE(
      lessons_covered_by(school.project, school.exception("school", std::nullopt, 1, 0, 0, true)).empty());
}

TEST(LessonsUnderExceptions, TheIssueListReportsEachCoveredLesson) {
  SmallSchool school = two_classes();
  // The exception doesn't count as a period, and the lesson beneath it is reported all the same.
  school.exception("class", 2, 0, 0, 1, false).name = "Tham quan";
  std::vector<DiagnosticIssue> issues = diagnose_timetable(school.project);
  std::vector<const DiagnosticIssue*> under;
  // The list may hold other issues as well, so the test selects by category. The pointers stay
  // valid because issues is not changed afterwards.
  for (const DiagnosticIssue& issue : issues)
    if (issue.category == "Tiết trùng ngoại lệ") under.push_back(&issue);
  ASSERT_EQ(under.size(), 1u);
  // The number in the id equals the length of the whole list, so this expectation also depends on
  // how many other issues the school produces.
  EXPECT_EQ(under[0]->id, "under-exception-" + std::to_string(issues.size()));
  EXPECT_EQ(under[0]->severity, "warning");
  EXPECT_EQ(under[0]->title,
            "Nhóm ghép Thể dục ghép (Thứ 2, buổi sáng, tiết 2) nằm dưới ngoại lệ \"Tham quan\"");
  EXPECT_EQ(under[0]->entity_type, "combined_assignment");
  // The issue points to the combined lesson 21, not to slot 103 or to the item.
  EXPECT_EQ(under[0]->entity_id, 21);
  EXPECT_FALSE(under[0]->fix_action.has_value());
}

// The issue says what the printed timetables show at the cell: a teacher's
// exception leaves the lesson in the class's and the teacher's timetable, a
// class's exception keeps the class at the exception.
TEST(LessonsUnderExceptions, TheIssueSaysWhatTheTimetablesShow) {
  struct Case {
    const char* type;
    int64_t target;
    const char* detail;
  };
  const Case cases[] = {
      {"teacher", 1,
       "Tiết vẫn được giữ trong TKB và vẫn có trong bảng của lớp và của giáo viên, đánh dấu trùng ngoại lệ. "
       "Nếu giáo viên không dạy được tiết này, hãy chuyển tiết sang ô khác hoặc sửa lại ngoại lệ."},
      {"teacher_group", 7,
       "Tiết vẫn được giữ trong TKB và vẫn có trong bảng của lớp và của giáo viên, đánh dấu trùng ngoại lệ. "
       "Nếu giáo viên không dạy được tiết này, hãy chuyển tiết sang ô khác hoặc sửa lại ngoại lệ."},
      {"class", 1,
       "Lớp học theo ngoại lệ ở ô này: bảng của lớp ghi ngoại lệ, còn bảng của giáo viên và phòng không có "
       "tiết khi mọi lớp của tiết đều theo ngoại lệ. Hãy chuyển tiết sang ô khác hoặc sửa lại ngoại lệ."},
  };
  for (const Case& c : cases) {
    SmallSchool school = two_classes();
    // In period 0 each of the three targets covers slot 101 alone, which is why exactly one detail
    // is expected per row.
    school.exception(c.type, c.target, 0, 0, 0, true).name = "Họp tổ";
    std::vector<std::string> details;
    for (const DiagnosticIssue& issue : diagnose_timetable(school.project))
      if (issue.category == "Tiết trùng ngoại lệ") details.push_back(issue.detail);
    ASSERT_EQ(details.size(), 1u) << c.type;
    EXPECT_EQ(details[0], c.detail) << c.type;
  }
}

}  // namespace
}  // namespace kestrova
