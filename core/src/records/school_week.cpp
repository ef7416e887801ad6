// school_week.cpp - the cell and target-type tests, with their texts.

#include "kestrova/records/school_week.hpp"

#include <array>
#include <string>

namespace kestrova {

namespace {

// Tests a timetable cell against the school's configured week, and a target-type word against one
// of two fixed lists, giving an empty success status or a failure with a Vietnamese message. Cell
// numbers are zero-based, while the messages count days and periods from one. The day is judged
// first, then the session, then the period, and the first failure ends the check.
std::string session_label(uint8_t session) {
  switch (session) {
    case 0:
      return "sáng";
    case 1:
      return "chiều";
    case 2:
      return "tối";
    default:
      return "số " + std::to_string(unsigned{session} + 1);
  }
}

// The accepted words are collected while searching, so that a miss can list them in array order.
template <size_t N>
Status check_kind(std::string_view target_type, const std::array<std::string_view, N>& kinds) {
  std::string list;
  for (std::string_view kind : kinds) {
    if (kind == target_type) return {};
    list += (list.empty() ? "" : ", ") + std::string(kind);
  }
  return fail("Loại đối tượng \"" + std::string(target_type) + "\" không hợp lệ (chỉ nhận: " + list + ").");
}

}  // namespace

Status check_cell_in_school_week(const SchoolInfo& school, uint8_t day, uint8_t session, uint8_t period) {
  if (day >= school.days_per_week)
    return fail("Ngày " + std::to_string(unsigned{day} + 1) + " nằm ngoài tuần học của trường (trường học " +
                std::to_string(unsigned{school.days_per_week}) + " ngày mỗi tuần).");
  const bool held[3] = {school.has_morning, school.has_afternoon, school.has_evening};
  // A session above 2 must be refused before held is indexed, and this also bounds the lookup in
  // periods below.
  if (session > 2 || !held[session])
    return fail("Buổi " + session_label(session) + " không có trong lịch học của trường.");
  const uint8_t periods[3] = {school.morning_periods, school.afternoon_periods, school.evening_periods};
  // With five morning periods, period 4 passes and period 5 fails, shown as 6.
  if (period >= periods[session])
    return fail("Tiết " + std::to_string(unsigned{period} + 1) + " vượt quá số tiết của buổi " +
                session_label(session) + " (" + std::to_string(unsigned{periods[session]}) + " tiết).");
  return {};
}

Status check_blocked_target_type(std::string_view target_type) {
  static constexpr std::array<std::string_view, 5> kKinds = {"teacher", "class", "room", "subject",
                                                             "subject_group"};
  return check_kind(target_type, kKinds);
}

Status check_exception_target_type(std::string_view target_type) {
  static constexpr std::array<std::string_view, 5> kKinds = {"school", "class", "class_group", "teacher",
                                                             "teacher_group"};
  return check_kind(target_type, kKinds);
}

}  // namespace kestrova
