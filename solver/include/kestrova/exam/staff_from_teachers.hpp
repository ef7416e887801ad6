// staff_from_teachers.hpp - the staff profiles a campaign takes over from the
// project's teachers.
//
// A teacher's role, level and subject list are worked out from the teaching
// data once, when the profile is made; the eligibility rules later read these
// facts from the profile, not from the teachers, so a planner can correct
// them by hand without touching the timetable.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "kestrova/records/exam.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova::exam {

// "tieu_hoc" below grade 6, "thcs" below grade 10, "thpt" otherwise.
std::string_view school_level_of_grade(int grade);

// One new profile (id 0) for every teacher of `project`, in the teacher
// list's order, whose id is not in `already_staffed`:
//   role      primary_homeroom when he is homeroom teacher of a class of
//             grade 5 or lower, else subject_teacher;
//   level     tieu_hoc for primary_homeroom; else the one level of all the
//             classes he teaches, or all (several levels, or none);
//   subjects  each subject he teaches once, in order of first appearance,
//             plain assignments before combined-lesson items.
// A class id missing from the class list adds no level; its subject counts.
// The full name is last name, one blank, first name, untrimmed: the store
// trims it with the same Unicode rule as every other name it saves.
std::vector<ExamStaffProfile> staff_profiles_from_teachers(
    const ProjectData& project, int64_t campaign_id, const std::unordered_set<int64_t>& already_staffed);

}  // namespace kestrova::exam
