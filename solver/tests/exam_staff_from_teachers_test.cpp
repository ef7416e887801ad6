// exam_staff_from_teachers_test.cpp - the role, level and subject list a
// teacher's staff profile gets from the teaching data.

#include "kestrova/exam/staff_from_teachers.hpp"

#include <gtest/gtest.h>

namespace kestrova::exam {
namespace {

// Builds small schools in memory, turns their teachers into exam staff profiles and checks the
// role, level, subjects and names that result. The classes and lessons decide the outcome: a class
// gives the grade and perhaps a homeroom teacher, a lesson ties a teacher to a class and a
// subject. Each test starts from the same five classes and adds its own teachers and lessons
// before the conversion runs. Teachers whose ids are passed as already staffed get no profile.
Teacher teacher(int64_t id, std::string last, std::string first) {
  Teacher t;
  t.id = id;
  t.code = "GV" + std::to_string(id);
  t.last_name = std::move(last);
  t.first_name = std::move(first);
  return t;
}

SchoolClass school_class(int64_t id, uint8_t grade, std::optional<int64_t> homeroom = std::nullopt) {
  SchoolClass c;
  c.id = id;
  c.grade = grade;
  c.homeroom_teacher_id = homeroom;
  return c;
}

Assignment lesson(int64_t class_id, int64_t subject_id, std::optional<int64_t> teacher_id) {
  Assignment a;
  a.class_id = class_id;
  a.subject_id = subject_id;
  a.teacher_id = teacher_id;
  return a;
}

// Classes 3 (grade 3), 6 and 7 (grades 6, 7), 8 (grade 8), 11 (grade 11).
ProjectData school() {
  ProjectData p;
  // Teacher 4 is the homeroom teacher of the grade 3 class; the other classes have none.
  p.classes = {school_class(3, 3, 4), school_class(6, 6), school_class(7, 7), school_class(8, 8),
               school_class(11, 11)};
  return p;
}

struct LevelCase {
  const char* what;
  std::vector<Assignment> lessons;
  const char* role;
  const char* level;
};

TEST(ExamStaffFromTeachers, RoleAndLevelFollowTheClassesTaught) {
  const LevelCase cases[] = {
      {"no lessons", {}, "subject_teacher", "all"},
      {"grades 6 to 9 only", {lesson(6, 1, 1), lesson(7, 1, 1), lesson(8, 2, 1)}, "subject_teacher", "thcs"},
      {"grade 8 and grade 11", {lesson(8, 1, 1), lesson(11, 1, 1)}, "subject_teacher", "all"},
      {"grade 11 only", {lesson(11, 1, 1)}, "subject_teacher", "thpt"},
      {"a class not in the list adds no level",
       {lesson(6, 1, 1), lesson(99, 2, 1)},
       "subject_teacher",
       "thcs"},
  };
  for (const LevelCase& c : cases) {
    ProjectData p = school();
    p.teachers = {teacher(1, "Nguyễn Văn", "An")};
    p.assignments = c.lessons;
    // The 7 is the campaign id that each profile must carry, and the empty list says that no
    // teacher is staffed yet.
    auto profiles = staff_profiles_from_teachers(p, 7, {});
    // A failure here leaves the whole test, so the cases after it do not run; the label names the
    // one that stopped it.
    ASSERT_EQ(profiles.size(), 1u) << c.what;
    EXPECT_EQ(profiles[0].role, c.role) << c.what;
    EXPECT_EQ(profiles[0].level, c.level) << c.what;
    EXPECT_EQ(profiles[0].campaign_id, 7) << c.what;
  }
}

TEST(ExamStaffFromTeachers, PrimaryHomeroomTeacherIsPrimaryWhateverElseHeTeaches) {
  ProjectData p = school();
  p.teachers = {teacher(4, "Trần Thị", "Bình")};
  // His only lesson is in grade 7, which alone would make him a thcs subject teacher. The homeroom
  // of the grade 3 class overrides both role and level, but the subject list still comes from the
  // lesson.
  p.assignments = {lesson(7, 5, 4)};
  auto profiles = staff_profiles_from_teachers(p, 1, {});
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0].role, "primary_homeroom");
  EXPECT_EQ(profiles[0].level, "tieu_hoc");
  EXPECT_EQ(profiles[0].subject_ids, std::vector<int64_t>{5});
}

TEST(ExamStaffFromTeachers, HomeroomOfASecondaryClassIsNoPrimaryHomeroom) {
  ProjectData p = school();
  // Being a homeroom teacher is not enough; the grade of the class decides, and grade 6 is no
  // longer primary.
  p.classes.push_back(school_class(20, 6, 1));
  p.teachers = {teacher(1, "Lê", "Cường")};
  auto profiles = staff_profiles_from_teachers(p, 1, {});
  EXPECT_EQ(profiles[0].role, "subject_teacher");
}

TEST(ExamStaffFromTeachers, SubjectsOnceInOrderOfFirstAppearanceCombinedAfterPlain) {
  ProjectData p = school();
  p.teachers = {teacher(1, "Phạm", "Dũng")};
  // The plain lessons of teacher 1 give 9, 9, 3, 9 and so 9, 3. The combined items then offer 2,
  // which is new, and 3, which is already present, making 9, 3, 2. Subject 4 belongs to another
  // teacher and subject 8 has no teacher in either list, so neither may appear.
  p.assignments = {lesson(6, 9, 1),  lesson(7, 9, 1), lesson(8, 3, 1),
                   lesson(11, 9, 1), lesson(6, 4, 2), lesson(7, 8, std::nullopt)};
  CombinedAssignment combined;
  CombinedAssignmentItem item;
  item.class_id = 6;
  item.subject_id = 2;
  item.teacher_id = 1;
  combined.items.push_back(item);
  // Only the subject changes; the item keeps teacher 1 from above until the teacher is cleared for
  // subject 8.
  item.subject_id = 3;
  combined.items.push_back(item);
  item.subject_id = 8;
  item.teacher_id = std::nullopt;
  combined.items.push_back(item);
  p.combined_assignments = {combined};
  auto profiles = staff_profiles_from_teachers(p, 1, {});
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0].subject_ids, (std::vector<int64_t>{9, 3, 2}));
}

TEST(ExamStaffFromTeachers, SkipsStaffedTeachersAndKeepsTheTeacherOrder) {
  ProjectData p = school();
  p.teachers = {teacher(5, "", "Em"), teacher(2, "Võ", "Giang"), teacher(9, "Hồ", "Hà")};
  auto profiles = staff_profiles_from_teachers(p, 3, {2});
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(profiles[0].teacher_id, 5);
  EXPECT_EQ(profiles[0].code, "GV5");
  // The names are joined with a blank even when the last name is empty, so the profile itself is
  // not yet trimmed.
  EXPECT_EQ(profiles[0].full_name, " Em");  // the store trims it
  EXPECT_EQ(profiles[1].teacher_id, 9);
  EXPECT_EQ(profiles[1].full_name, "Hồ Hà");
  // Teaching data says nothing about exemptions or busy times, so a new profile starts available
  // and without windows.
  EXPECT_FALSE(profiles[1].is_exempt);
  EXPECT_TRUE(profiles[1].busy_windows.empty());
}

}  // namespace
}  // namespace kestrova::exam
