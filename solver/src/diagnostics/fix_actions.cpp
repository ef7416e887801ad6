// fix_actions.cpp - the fix offered for a lesson short of periods, and the
// payload texts of the three relaxing actions.
//
// Blocked days win over every limit: they are the planner's own choice of
// days off and freeing one opens the most cells at once.  Limits are then
// tried from the most to the least restrictive.
#include "kestrova/diagnostics/fix_actions.hpp"

#include <array>

#include "message_text.hpp"

namespace kestrova {

// The payload values are fixed ASCII codes and integers, so the texts are
// written directly, keys already in ascending byte order.
std::string relax_subject_constraint_payload(std::string_view field, int64_t constraint_id) {
  return "{\"field\":\"" + std::string(field) + "\",\"id\":" + std::to_string(constraint_id) + "}";
}

// Names the limit by class and subject instead of by a constraint id: class 3, value 2 and subject
// 8 give {"classId":3,"field":"max_periods_per_session","newValue":2,"subjectId":8}.
std::string class_periods_per_session_payload(int64_t class_id, uint32_t new_value, int64_t subject_id) {
  return "{\"classId\":" + std::to_string(class_id) +
         ",\"field\":\"max_periods_per_session\",\"newValue\":" + std::to_string(new_value) +
         ",\"subjectId\":" + std::to_string(subject_id) + "}";
}

std::string relax_teacher_field_payload(std::string_view field, std::optional<uint32_t> new_value,
                                        int64_t teacher_id) {
  std::string text = "{\"field\":\"" + std::string(field) + "\"";
  // Without a value the key is left out rather than written as null; the on/off limits are turned
  // off this way and carry no number.
  if (new_value) text += ",\"newValue\":" + std::to_string(*new_value);
  return text + ",\"teacherId\":" + std::to_string(teacher_id) + "}";
}

std::string remove_blocked_day_payload(uint8_t day, int64_t teacher_id) {
  // std::to_string widens the uint8_t day to int, so it prints digits and not a character.
  return "{\"day\":" + std::to_string(day) + ",\"targetId\":" + std::to_string(teacher_id) +
         ",\"targetType\":\"teacher\"}";
}

// Counts the teacher's blocked cells by day and returns the fullest day beside the total over all
// days. Two cells on day 1 and three on day 4 give day 4, cells 3, total 5.
std::optional<BusiestBlockedDay> busiest_blocked_day(const ProjectData& project, int64_t teacher_id) {
  // One counter for each uint8_t value, so the index found below fits the cast back to uint8_t.
  std::array<uint32_t, 256> per_day{};
  uint32_t total = 0;
  for (const BlockedSlot& blocked : project.blocked_slots) {
    if (blocked.target_type != "teacher" || blocked.target_id != teacher_id) continue;
    ++per_day[blocked.day];
    ++total;
  }
  if (total == 0) return std::nullopt;
  BusiestBlockedDay busiest;
  busiest.total = total;
  for (size_t day = 0; day < per_day.size(); ++day) {
    // The strict comparison keeps the lowest day number when two days tie.
    if (per_day[day] > busiest.cells) {
      busiest.cells = per_day[day];
      busiest.day = static_cast<uint8_t>(day);
    }
  }
  return busiest;
}

// Returns the first change that applies, and nullopt if the teacher has no blocked cell and no
// limit left to relax. Whether the lesson then fits is not tested here.
std::optional<FixAction> fix_action_for_unplaced(const ProjectData& project, const Teacher& teacher) {
  using diagnostics::fill_message;
  const std::string& name = teacher.short_name;
  if (std::optional<BusiestBlockedDay> busiest = busiest_blocked_day(project, teacher.id)) {
    return FixAction{fill_message("Gỡ {} tiết nghỉ cố định ngày {} của GV {}",
                                  {busiest->cells, diagnostics::day_word(busiest->day), name}),
                     std::string(kActionRemoveBlockedDay),
                     remove_blocked_day_payload(busiest->day, teacher.id)};
  }

  const TeacherConstraint* limits = nullptr;
  // The first row for the teacher decides; later rows for the same teacher are not read.
  for (const TeacherConstraint& row : project.teacher_constraints) {
    if (row.teacher_id == teacher.id) {
      limits = &row;
      break;
    }
  }
  if (!limits) return std::nullopt;

  const auto teacher_fix = [&](std::string label, std::string_view field, std::optional<uint32_t> value) {
    return FixAction{std::move(label), std::string(kActionRelaxTeacherField),
                     relax_teacher_field_payload(field, value, teacher.id)};
  };
  if (limits->one_session_per_day)
    return teacher_fix(fill_message("Tắt 'Chỉ dạy 1 buổi/ngày' cho GV {}", {name}), "one_session_per_day",
                       std::nullopt);
  // An unset limit and one of 5 or more fall through to the next check. A limit of 4 is offered as
  // 5.
  if (limits->max_periods_per_session && *limits->max_periods_per_session < 5) {
    const uint32_t raised = *limits->max_periods_per_session + 1u;
    return teacher_fix(fill_message("Tăng số tiết/buổi của GV {} lên {}", {name, raised}),
                       "max_periods_per_session", raised);
  }
  // Here the ceiling is the school's own week: with 6 days, a limit of 5 is raised to 6 and a
  // limit of 6 is skipped.
  if (limits->max_days_per_week && *limits->max_days_per_week < project.school_info.days_per_week) {
    const uint32_t raised = *limits->max_days_per_week + 1u;
    return teacher_fix(fill_message("Tăng số ngày dạy/tuần của GV {} lên {}", {name, raised}),
                       "max_days_per_week", raised);
  }
  if (limits->max_consecutive_periods && *limits->max_consecutive_periods < 5) {
    const uint32_t raised = *limits->max_consecutive_periods + 1u;
    return teacher_fix(fill_message("Tăng số tiết liên tiếp của GV {} lên {}", {name, raised}),
                       "max_consecutive_periods", raised);
  }
  if (limits->one_location_per_session)
    return teacher_fix(fill_message("Tắt ràng buộc 1 địa điểm/buổi cho GV {}", {name}),
                       "one_location_per_session", std::nullopt);
  return std::nullopt;
}

}  // namespace kestrova
