// record_limits.hpp - what no school's record can hold, refused on every
// path that writes the record.
//
// A class or a grade is of grade 1 to 12, an assignment is taught at least
// one period a week, a school is of a known level and its week has a
// session.  The store's upserts and the settings save run these checks, so
// a one-record edit, a bulk list, the school import batch and the samples
// refuse alike, with the same Vietnamese text, before anything is written.
#pragma once

#include <array>
#include <string_view>

#include "kestrova/records/assignment.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/school.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::db {

inline constexpr uint8_t kLowestGrade = 1;
inline constexpr uint8_t kHighestGrade = 12;

// The level codes a school may be of, as the settings page offers them.
extern const std::array<std::string_view, 7> kSchoolLevels;

// "Lớp "10A9" có khối 250 không hợp lệ (chỉ nhận khối từ 1 đến 12)."
Status check_class_grade(const SchoolClass& school_class);

// "Khối 250 không hợp lệ (chỉ nhận khối từ 1 đến 12)."
Status check_grade_number(const GradeInfo& grade);

// "Phân công có 0 tiết mỗi tuần (phải có ít nhất 1 tiết)."
Status check_assignment_periods(const Assignment& assignment);

// A name, a known level, one to seven days and at least one session with
// a period.
Status check_school_info(const SchoolInfo& info);

}  // namespace kestrova::db
