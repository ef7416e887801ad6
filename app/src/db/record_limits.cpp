// record_limits.cpp - the checks and their texts.

#include "kestrova/db/record_limits.hpp"

#include <string>

#include "kestrova/records/calendar.hpp"
#include "kestrova/util/unicode_text.hpp"

namespace kestrova::db {

const std::array<std::string_view, 7> kSchoolLevels = {"tieu_hoc", "thcs",      "thpt",   "gdtx",
                                                       "lien_cap", "trung_tam", "dai_hoc"};

namespace {

std::string grade_range_text() {
  return "(chỉ nhận khối từ " + std::to_string(kLowestGrade) + " đến " + std::to_string(kHighestGrade) + ").";
}

bool grade_in_range(uint8_t grade) { return grade >= kLowestGrade && grade <= kHighestGrade; }

}  // namespace

Status check_class_grade(const SchoolClass& school_class) {
  if (grade_in_range(school_class.grade)) return {};
  return fail("Lớp \"" + school_class.name + "\" có khối " + std::to_string(school_class.grade) +
              " không hợp lệ " + grade_range_text());
}

Status check_grade_number(const GradeInfo& grade) {
  if (grade_in_range(grade.grade_number)) return {};
  return fail("Khối " + std::to_string(grade.grade_number) + " không hợp lệ " + grade_range_text());
}

Status check_assignment_periods(const Assignment& assignment) {
  if (assignment.periods_per_week >= 1) return {};
  return fail("Phân công có 0 tiết mỗi tuần (phải có ít nhất 1 tiết).");
}

// Every page and export names the school and its level, and the week has
// one to seven school days with at least one session of lessons.
Status check_school_info(const SchoolInfo& s) {
  if (trim_unicode_space(s.name).empty()) return fail("Tên trường không được để trống.");
  if (trim_unicode_space(s.level).empty()) return fail("Cấp học của trường không được để trống.");
  bool known_level = false;
  for (std::string_view level : kSchoolLevels) known_level = known_level || level == s.level;
  if (!known_level)
    return fail("Cấp học \"" + s.level +
                "\" không hợp lệ (chỉ nhận Tiểu học, THCS, THPT, GDTX, Liên cấp, Trung tâm, Đại học / Cao "
                "đẳng).");
  if (s.days_per_week < 1 || s.days_per_week > 7)
    return fail("Số ngày học mỗi tuần phải từ 1 đến 7, không nhận " + std::to_string(s.days_per_week) + ".");
  const bool has_session = (s.has_morning && s.morning_periods >= 1) ||
                           (s.has_afternoon && s.afternoon_periods >= 1) ||
                           (s.has_evening && s.evening_periods >= 1);
  if (!has_session)
    return fail("Tuần học phải có ít nhất một buổi có tiết học (sáng, chiều hoặc tối); chưa lưu thay đổi.");
  // Empty is allowed (the printed sheets leave dots to fill in); an
  // impossible day is not, since the outputs would move it into another
  // month or print it as typed.
  if (!trim_unicode_space(s.effective_date).empty() && !is_school_date(s.effective_date))
    return fail("Ngày thực hiện \"" + s.effective_date +
                "\" không phải một ngày có thật. Vui lòng nhập theo dạng dd/mm/yyyy (ví dụ 07/09/2026).");
  return {};
}

}  // namespace kestrova::db
