// staff_context.hpp - the facts of the main timetable that the exam rules
// look up, and the time tests they share.
//
// The context is built once per command from the whole project, in one pass
// over the active scenario's lessons, so every rule test of every staff
// member and post is a keyed look-up instead of a scan of the timetable.  It
// holds no exam data.
//
// Times are minutes since midnight as signed numbers: a buffered exam window
// may begin before midnight, and comparisons stay correct.  Overlaps are
// strict: windows that only touch do not overlap.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kestrova/records/exam.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova::exam {

// One period a teacher teaches in the main timetable.
struct TeachingWindow {
  int32_t start = 0;
  int32_t end = 0;
  uint8_t session = 0;
};

struct ExamStaffContext {
  // teacher id -> weekday (0 Monday .. 6 Sunday) -> periods in lesson order.
  std::unordered_map<int64_t, std::unordered_map<uint8_t, std::vector<TeachingWindow>>> teaching_windows;
  // (teacher id, weekday, timetable session) -> periods taught, at most 255.
  std::unordered_map<int64_t, std::unordered_map<uint16_t, uint8_t>> session_loads;
  std::unordered_map<int64_t, int64_t> homeroom_by_class;         // class id -> teacher id
  std::unordered_map<int64_t, int64_t> homeroom_by_default_room;  // room id -> teacher id
  std::unordered_map<int64_t, std::optional<int64_t>> location_by_room;
  std::unordered_map<int64_t, std::optional<int64_t>> group_by_subject;
};

ExamStaffContext build_exam_staff_context(const ProjectData& project);

// The exam's own times and the window widened by its buffer on both sides.
// A start that does not read falls back to 08:00 (session 0) or 13:30; an
// end that does not read is the start plus the duration.
struct ExamSlotWindow {
  int32_t start = 0;
  int32_t end = 0;
  int32_t buffered_start = 0;
  int32_t buffered_end = 0;
};
ExamSlotWindow exam_slot_window(const ExamSlot& slot);

// The weekday of a "%Y-%m-%d" date (trimmed), 0 Monday .. 6 Sunday; none for
// a text that is no calendar date.
std::optional<uint8_t> exam_date_weekday(std::string_view date);

// Does the teacher teach in the main timetable during the buffered exam
// window on the exam's weekday?
bool teaches_during_slot(const ExamStaffContext& context, int64_t teacher_id, const ExamSlot& slot);
bool teaches_during_window(const ExamStaffContext& context, int64_t teacher_id,
                           std::optional<uint8_t> weekday, const ExamSlotWindow& window);

// Periods the teacher teaches on the exam's weekday in the timetable session
// numbered like the exam's session; 0 when the date does not read.
uint8_t session_periods_taught(const ExamStaffContext& context, int64_t teacher_id, const ExamSlot& slot);
uint8_t session_periods_taught_on(const ExamStaffContext& context, int64_t teacher_id,
                                  std::optional<uint8_t> weekday, uint8_t session);

// Is the staff member busy during the buffered exam window?  Dates compare
// after trimming; a window without a start or an end blocks the whole date,
// one whose times do not read blocks nothing.
bool overlaps_busy_window(const std::vector<ExamBusyWindow>& windows, const ExamSlot& slot);
bool overlaps_busy_window_at(const std::vector<ExamBusyWindow>& windows, const ExamSlot& slot,
                             const ExamSlotWindow& window);

// Do two exams clash?  Same date text (as stored, byte for byte) and
// overlapping buffered windows.  An exam clashes with itself.
bool exam_slots_overlap(const ExamSlot& a, const ExamSlot& b);
bool exam_windows_overlap(const ExamSlotWindow& a, const ExamSlotWindow& b);

}  // namespace kestrova::exam
