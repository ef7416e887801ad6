// diagnostics_school_facts_test.cpp - the facts the pages read: the
// sessions each class attends with their lengths, and each teacher's load
// against the effective quota, as one table of small schools each.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "diagnostics_fixture.hpp"
#include "kestrova/diagnostics/school_facts.hpp"
#include "kestrova/diagnostics/validate_pcgd.hpp"

namespace kestrova {
namespace {

using testing::SmallSchool;

// "0:5 1:4": session and periods of each session the class attends.
std::string sessions_text(const ClassFacts& facts) {
  std::string text;
  for (const ClassSession& s : facts.sessions)
    text += (text.empty() ? "" : " ") + std::to_string(s.session) + ":" + std::to_string(s.periods);
  return text;
}

GradeInfo& add_grade(SmallSchool& s, uint8_t number) {
  GradeInfo& grade = s.project.grades.emplace_back();
  grade.id = number;
  grade.grade_number = number;
  return grade;
}

struct ClassCase {
  const char* name;
  std::function<void(SmallSchool&)> build;  // adds class 1 and what it needs
  std::string sessions;
};

TEST(SchoolFacts, SessionsEachClassAttends) {
  const std::vector<ClassCase> cases = {
      {"a class attending the morning only", [](SmallSchool& s) { s.add_class(1, "6A", "morning"); }, "0:5"},
      {"a class attending both sessions", [](SmallSchool& s) { s.add_class(1, "6A", "both"); }, "0:5 1:5"},
      {"the afternoon only", [](SmallSchool& s) { s.add_class(1, "6A", "afternoon"); }, "1:5"},
      {"a grade with its own counts",
       [](SmallSchool& s) {
         add_grade(s, 10).morning_periods = 4;
         s.add_class(1, "10A", "both", 10);
       },
       "0:4 1:5"},
      {"a grade that gives the afternoon no periods",
       [](SmallSchool& s) {
         add_grade(s, 10).afternoon_periods = 0;
         s.add_class(1, "10A", "both", 10);
       },
       "0:5"},
      {"another grade's counts do not apply",
       [](SmallSchool& s) {
         add_grade(s, 11).morning_periods = 3;
         s.add_class(1, "10A", "both", 10);
       },
       "0:5 1:5"},
      {"a session the school does not hold",
       [](SmallSchool& s) {
         s.project.school_info.has_afternoon = false;
         s.add_class(1, "6A", "both");
       },
       "0:5"},
      {"an afternoon class in a morning school",
       [](SmallSchool& s) {
         s.project.school_info.has_afternoon = false;
         s.add_class(1, "6A", "afternoon");
       },
       ""},
      {"all sessions with an evening",
       [](SmallSchool& s) {
         s.project.school_info.has_evening = true;
         s.project.school_info.evening_periods = 3;
         s.add_class(1, "6A", "all");
       },
       "0:5 1:5 2:3"},
      {"both leaves the evening out",
       [](SmallSchool& s) {
         s.project.school_info.has_evening = true;
         s.add_class(1, "6A", "both");
       },
       "0:5 1:5"},
      {"an unknown mode confines nothing", [](SmallSchool& s) { s.add_class(1, "6A", "ca_ngay"); },
       "0:5 1:5"},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.name);
    SmallSchool s;
    c.build(s);
    const SchoolFacts facts = school_facts(s.project);
    ASSERT_EQ(facts.classes.size(), 1u);
    EXPECT_EQ(facts.classes[0].class_id, 1);
    EXPECT_EQ(sessions_text(facts.classes[0]), c.sessions);
  }
}

struct TeacherCase {
  const char* name;
  std::function<void(SmallSchool&)> build;  // teacher 1 in group 3, quota 17, classes 1-3
  TeacherFacts expected;
};

TEST(SchoolFacts, EachTeachersLoadQuotaAndExcess) {
  const std::vector<TeacherCase> cases = {
      {"plain assignments",
       [](SmallSchool& s) {
         s.assign(1, 1, 1, 1, 4);
         s.assign(2, 2, 1, 1, 4);
       },
       {1, 8, 17, 0}},
      {"a combined lesson counted once",
       [](SmallSchool& s) {
         s.assign(1, 1, 1, 1, 4);
         CombinedAssignment& lesson = s.combine(7, "GDTC ghép", 3);
         SmallSchool::item(lesson, 1, 1, 1);
         SmallSchool::item(lesson, 2, 1, 1);
         SmallSchool::item(lesson, 3, 1, 1);
       },
       {1, 7, 17, 0}},
      {"a combined lesson of another teacher",
       [](SmallSchool& s) { SmallSchool::item(s.combine(7, "Ghép", 3), 1, 1, 2); },
       {1, 0, 17, 0}},
      {"over quota after concurrent duty",
       [](SmallSchool& s) {
         s.project.teachers[0].concurrent_duty_periods = 2;
         s.assign(1, 1, 1, 1, 18);
       },
       {1, 18, 15, 3}},
      {"a load at the quota is not over", [](SmallSchool& s) { s.assign(1, 1, 1, 1, 17); }, {1, 17, 17, 0}},
      {"a counted exception of the teacher's group",
       [](SmallSchool& s) {
         s.assign(1, 1, 1, 1, 16);
         s.exception("teacher_group", 3, 2, 1, 4, true);
         s.exception("teacher_group", 4, 2, 1, 3, true);  // another group's
       },
       {1, 17, 17, 0}},
      {"one period over is over", [](SmallSchool& s) { s.assign(1, 1, 1, 1, 18); }, {1, 18, 17, 1}},
      {"no quota is never over",
       [](SmallSchool& s) {
         s.project.teachers[0].quota_periods = 0;
         s.assign(1, 1, 1, 1, 30);
       },
       {1, 30, 0, 0}},
      {"duty not below the quota",
       [](SmallSchool& s) {
         s.project.teachers[0].quota_periods = 2;
         s.project.teachers[0].concurrent_duty_periods = 5;
         s.assign(1, 1, 1, 1, 6);
       },
       {1, 6, 0, 0}},
      // A homeroom or duty period the school counts is one period of his
      // week however many exceptions name its cell; one outside the week
      // is no period at all.
      {"counted exceptions: one per cell of the week",
       [](SmallSchool& s) {
         s.assign(1, 1, 1, 1, 17);
         s.exception("teacher", 1, 0, 0, 0, true);
         s.exception("teacher_group", 3, 0, 0, 0, true);
         s.exception("teacher", 1, 0, 2, 0, true);  // the school holds no evening
         s.exception("teacher", 1, 1, 0, 0, false);
       },
       {1, 18, 17, 1}},
  };
  for (const TeacherCase& c : cases) {
    SCOPED_TRACE(c.name);
    SmallSchool s;
    for (int64_t id = 1; id <= 3; ++id) s.add_class(id, "10A" + std::to_string(id));
    s.add_subject(1, "Toán");
    s.add_teacher(1, "Nguyễn Văn", "An").group_id = 3;
    s.add_teacher(2, "Trần Thị", "Bình");
    c.build(s);
    const SchoolFacts facts = school_facts(s.project);
    ASSERT_EQ(facts.teachers.size(), 2u);
    EXPECT_EQ(facts.teachers[0], c.expected);
    // The check of the assignment reports the same load.
    EXPECT_EQ(validate_pcgd(s.project).teacher_stats[0].total_periods, c.expected.load);
  }
}

// A class's load and capacity as the check of the assignment counts them: a
// whole morning closed by an exception that does not count leaves 25 of 30
// cells; a counted one on a cell is part of the load.
TEST(SchoolFacts, EachClassHasTheCheckedLoadAndCapacity) {
  SmallSchool s;
  s.project.school_info.has_afternoon = false;
  s.project.school_info.days_per_week = 6;
  s.add_class(1, "10A", "morning");
  s.add_subject(1, "Toán");
  s.assign(1, 1, 1, std::nullopt, 26);
  for (uint8_t period = 0; period < 5; ++period) {
    ExceptionItem& trip = s.project.exceptions.emplace_back();
    trip.name = "Dã ngoại";
    trip.target_type = "class";
    trip.target_id = 1;
    trip.day = 5;
    trip.period = period;
    trip.counts_as_period = false;
  }
  ExceptionItem& salute = s.project.exceptions.emplace_back();
  salute.name = "Chào cờ";
  salute.target_type = "school";
  salute.counts_as_period = true;
  const SchoolFacts facts = school_facts(s.project);
  ASSERT_EQ(facts.classes.size(), 1u);
  EXPECT_EQ(facts.classes[0].load, 27);
  EXPECT_EQ(facts.classes[0].capacity, 25);
  const PcgdReport report = validate_pcgd(s.project);
  ASSERT_FALSE(report.class_stats.empty());
  const ClassLoadStat& checked = report.class_stats[0];
  EXPECT_EQ(facts.classes[0].load, checked.total_periods);
  EXPECT_EQ(facts.classes[0].capacity, checked.max_available_periods);
}

// The placement the pages show is counted lesson by lesson: a period too
// many of one lesson does not cover a period missing from another.
TEST(SchoolFacts, ThePlacementCountsEachLessonUpToItsOwnPeriods) {
  SmallSchool s;
  s.add_class(1, "10A");
  s.add_subject(1, "Toán");
  s.add_subject(2, "Văn");
  s.assign(1, 1, 1, std::nullopt, 3);
  s.assign(2, 1, 2, std::nullopt, 2);
  s.add_slot(1, 1, 0, 0, 0);
  s.add_slot(2, 1, 1, 0, 0);
  s.add_slot(3, 2, 2, 0, 0);
  s.add_slot(4, 2, 3, 0, 0);
  s.add_slot(5, 2, 4, 0, 0);  // one too many of Văn, one short of Toán
  const PlacementFacts placement = school_facts(s.project).placement;
  EXPECT_EQ(placement.required_periods, 5u);
  EXPECT_EQ(placement.placed_periods, 4u);
  EXPECT_DOUBLE_EQ(placement.placement_rate, 80.0);
}

TEST(SchoolFacts, OneRowPerRecordInListOrder) {
  SmallSchool s;
  s.add_class(9, "12A");
  s.add_class(4, "10A");
  s.add_teacher(8, "Lê", "Cường");
  s.add_teacher(2, "Phạm", "Dũng");
  const SchoolFacts facts = school_facts(s.project);
  ASSERT_EQ(facts.classes.size(), 2u);
  EXPECT_EQ(facts.classes[0].class_id, 9);
  EXPECT_EQ(facts.classes[1].class_id, 4);
  ASSERT_EQ(facts.teachers.size(), 2u);
  EXPECT_EQ(facts.teachers[0].teacher_id, 8);
  EXPECT_EQ(facts.teachers[1].teacher_id, 2);
  EXPECT_EQ(school_facts(ProjectData{}), SchoolFacts{});
}

}  // namespace
}  // namespace kestrova
