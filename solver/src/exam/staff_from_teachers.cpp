// staff_from_teachers.cpp - deriving staff profiles from the teaching data.

#include "kestrova/exam/staff_from_teachers.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>

namespace kestrova::exam {
namespace {

// Derives one staff profile for each teacher who is not yet staffed in the campaign, in project
// order. A first pass over plain and combined assignments gathers the subjects and school levels
// each teacher teaches; a second pass over the teachers turns these into role, level and subjects.
// A homeroom teacher of a primary class gets the primary role whatever else they teach.
struct TeachingFacts {
  std::vector<int64_t> subject_ids;  // first appearance order
  std::set<std::string_view> levels;
};

// The subject is kept even if the class is unknown; only the level needs the class's grade.
void note_lesson(TeachingFacts& facts, int64_t class_id, int64_t subject_id,
                 const std::unordered_map<int64_t, int>& grade_of_class) {
  if (std::find(facts.subject_ids.begin(), facts.subject_ids.end(), subject_id) == facts.subject_ids.end())
    facts.subject_ids.push_back(subject_id);
  auto grade = grade_of_class.find(class_id);
  if (grade != grade_of_class.end()) facts.levels.insert(school_level_of_grade(grade->second));
}

}  // namespace

// The limits are exclusive: grade 5 is primary, 6 to 9 lower secondary, 10 and up upper secondary.
// The returned views are kept in sets, so they must refer to constants that stay alive.
std::string_view school_level_of_grade(int grade) {
  if (grade < 6) return exam_level::kPrimary;
  if (grade < 10) return exam_level::kLowerSecondary;
  return exam_level::kUpperSecondary;
}

std::vector<ExamStaffProfile> staff_profiles_from_teachers(
    const ProjectData& project, int64_t campaign_id, const std::unordered_set<int64_t>& already_staffed) {
  std::unordered_set<int64_t> primary_homeroom;
  std::unordered_map<int64_t, int> grade_of_class;
  for (const SchoolClass& c : project.classes) {
    if (c.homeroom_teacher_id && c.grade <= 5) primary_homeroom.insert(*c.homeroom_teacher_id);
    grade_of_class.emplace(c.id, c.grade);
  }

  std::unordered_map<int64_t, TeachingFacts> facts;
  for (const Assignment& a : project.assignments) {
    if (a.teacher_id) note_lesson(facts[*a.teacher_id], a.class_id, a.subject_id, grade_of_class);
  }
  for (const CombinedAssignment& combined : project.combined_assignments) {
    for (const CombinedAssignmentItem& item : combined.items) {
      if (item.teacher_id)
        note_lesson(facts[*item.teacher_id], item.class_id, item.subject_id, grade_of_class);
    }
  }

  std::vector<ExamStaffProfile> profiles;
  for (const Teacher& teacher : project.teachers) {
    if (already_staffed.count(teacher.id)) continue;
    // operator[] creates empty facts for a teacher without lessons, who then gets no subjects.
    const TeachingFacts& taught = facts[teacher.id];
    ExamStaffProfile p;
    p.campaign_id = campaign_id;
    p.teacher_id = teacher.id;
    p.code = teacher.code;
    p.full_name = teacher.last_name + " " + teacher.first_name;  // the store trims it
    if (primary_homeroom.count(teacher.id)) {
      p.role = std::string(exam_role::kPrimaryHomeroom);
      p.level = std::string(exam_level::kPrimary);
    } else {
      p.role = std::string(exam_role::kSubjectTeacher);
      // Only a teacher with exactly one level is tied to it. Grades 7 and 8 give one level; grades
      // 5 and 7 give two and so "all", as does having no level known.
      p.level =
          taught.levels.size() == 1 ? std::string(*taught.levels.begin()) : std::string(exam_level::kAll);
    }
    p.subject_ids = taught.subject_ids;
    profiles.push_back(std::move(p));
  }
  return profiles;
}

}  // namespace kestrova::exam
