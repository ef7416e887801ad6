// staff_context.cpp - building the timetable facts and the shared time tests.

#include "kestrova/exam/staff_context.hpp"
#include "kestrova/util/unicode_text.hpp"

#include "kestrova/exam/text_fold.hpp"
#include "kestrova/records/calendar.hpp"

namespace kestrova::exam {
namespace {

// Turns the weekly timetable into per-teacher lookups and offers the time tests that compare them
// with exams. The context is built once from the project; the query functions afterwards only read
// it. Clock times are minutes since midnight, and an exam's window is widened by its buffer on
// both sides before it is compared. An exam date is reduced to a weekday to reach the timetable,
// so the timetable's day numbers must count from Monday as 0. Several tests come in two forms: one
// takes an exam slot and derives its window or weekday, the other takes these ready-made, which
// spares callers with many staff the repeated parsing.
struct Lesson {
  int64_t class_id = 0;
  int64_t teacher_id = 0;
};

// The weekday fills the high byte and the session the low byte, so no two pairs share a key:
// weekday 2 with session 1 gives 2 * 256 + 1 = 513.
uint16_t load_key(uint8_t weekday, uint8_t session) { return static_cast<uint16_t>(weekday << 8 | session); }

// The clock times of one period; when the settings give none, the usual
// rhythm of the school day: 40-minute steps of 35-minute periods in primary
// school, 50-minute steps of 45-minute periods above it.
TeachingWindow period_window(const ProjectData& project, int grade, uint8_t session, uint8_t period) {
  std::optional<PeriodMinutes> resolved =
      resolve_period_time(project.school_info, project.grades, static_cast<uint8_t>(grade), session, period);
  if (resolved) return TeachingWindow{resolved->start, resolved->end, session};
  // Periods count from 0 here. Grade 3, session 1, period 2 starts at 810 + 40 * 2 = 890 (14:50)
  // and ends at 925 (15:25).
  const int32_t base = session == 0 ? 450 : session == 1 ? 810 : 1080;
  const bool primary = grade < 6;
  const int32_t start = base + (primary ? 40 : 50) * period;
  return TeachingWindow{start, start + (primary ? 35 : 45), session};
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's method).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // The year is taken to begin in March, which puts the leap day at its end; January and February
  // therefore belong to the year before. For 1970-01-01 the year becomes 1969, the era 4 and the
  // day of the era 135080, and 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Reads 1..max_digits decimal digits at `pos`.
std::optional<int> read_number(std::string_view text, size_t& pos, size_t min_digits, size_t max_digits) {
  size_t begin = pos;
  int value = 0;
  while (pos < text.size() && pos - begin < max_digits && text[pos] >= '0' && text[pos] <= '9')
    value = value * 10 + (text[pos++] - '0');
  // On failure `pos` may already have moved past some digits, so a caller has to give up rather
  // than try another reading from there.
  if (pos - begin < min_digits) return std::nullopt;
  return value;
}

}  // namespace

ExamStaffContext build_exam_staff_context(const ProjectData& project) {
  // emplace keeps the first entry if a class id occurs twice.
  std::unordered_map<int64_t, int> grade_of_class;
  for (const SchoolClass& c : project.classes) grade_of_class.emplace(c.id, c.grade);
  // Only assignments with a teacher: one without falls through to the
  // combined lesson of the same timetable slot, like one not found.
  std::unordered_map<int64_t, Lesson> plain;
  for (const Assignment& a : project.assignments)
    if (a.teacher_id) plain.emplace(a.id, Lesson{a.class_id, *a.teacher_id});
  std::unordered_map<int64_t, std::vector<Lesson>> combined;
  for (const CombinedAssignment& c : project.combined_assignments) {
    std::vector<Lesson>& items = combined[c.id];
    for (const CombinedAssignmentItem& item : c.items)
      if (item.teacher_id) items.push_back(Lesson{item.class_id, *item.teacher_id});
  }

  ExamStaffContext context;
  std::vector<Lesson> pairs;
  std::vector<int64_t> taken;
  for (const ScheduleSlot& slot : project.schedule_slots) {
    pairs.clear();
    taken.clear();
    // Tells whether the plain assignment supplied the lesson. If it did, the combined lesson of
    // the same slot is ignored, so one timetable slot is never counted from both sources.
    bool from_assignment = false;
    if (slot.assignment_id) {
      auto found = plain.find(*slot.assignment_id);
      if (found != plain.end()) {
        pairs.push_back(found->second);
        from_assignment = true;
      }
    }
    if (!from_assignment && slot.combined_id) {
      auto found = combined.find(*slot.combined_id);
      if (found != combined.end()) pairs = found->second;
    }
    for (const Lesson& lesson : pairs) {
      bool seen = false;
      // A teacher who takes several classes together in one combined lesson works one period, not
      // several. Only the first of those items is used, and its class decides the grade for the
      // period times.
      for (int64_t t : taken) seen = seen || t == lesson.teacher_id;
      if (seen) continue;
      taken.push_back(lesson.teacher_id);
      auto grade = grade_of_class.find(lesson.class_id);
      // A class missing from the project is treated as grade 10, which selects the longer periods
      // if the fallback times are needed.
      const int grade_number = grade != grade_of_class.end() ? grade->second : 10;
      context.teaching_windows[lesson.teacher_id][slot.day].push_back(
          period_window(project, grade_number, slot.session, slot.period));
      uint8_t& load = context.session_loads[lesson.teacher_id][load_key(slot.day, slot.session)];
      // Stops at 255, because one more step would wrap the 8-bit count back to 0 and make a full
      // load look like none.
      if (load < 255) ++load;
    }
  }

  for (const SchoolClass& c : project.classes) {
    if (!c.homeroom_teacher_id) continue;
    context.homeroom_by_class[c.id] = *c.homeroom_teacher_id;
    // If two classes share a default room, the later one in project order wins.
    if (c.default_room_id) context.homeroom_by_default_room[*c.default_room_id] = *c.homeroom_teacher_id;
  }
  for (const Room& r : project.rooms) context.location_by_room[r.id] = r.location_id;
  for (const Subject& s : project.subjects) context.group_by_subject[s.id] = s.group_id;
  return context;
}

// Each missing or unreadable time gets its own fallback: the start from the session (8:00 or
// 13:30), the end from start plus duration. With start 8:00, 90 minutes and a buffer of 10, the
// window is 480 to 570 and the buffered one 470 to 580.
ExamSlotWindow exam_slot_window(const ExamSlot& slot) {
  ExamSlotWindow w;
  std::optional<uint16_t> start = parse_clock_minutes(slot.start_time);
  w.start = start ? *start : (slot.session == 0 ? 480 : 810);
  std::optional<uint16_t> end = parse_clock_minutes(slot.end_time);
  w.end = end ? *end : w.start + slot.duration_minutes;
  w.buffered_start = w.start - slot.buffer_minutes;
  w.buffered_end = w.end + slot.buffer_minutes;
  return w;
}

// Accepts a four-digit year, then month and day of one or two digits, so "2024-3-5" is read like
// "2024-03-05". Surrounding space is dropped; trailing text or a day that does not exist in that
// month gives no weekday.
std::optional<uint8_t> exam_date_weekday(std::string_view date) {
  const std::string text = trim_unicode_space(date);
  size_t pos = 0;
  std::optional<int> year = read_number(text, pos, 4, 4);
  if (!year || pos >= text.size() || text[pos++] != '-') return std::nullopt;
  std::optional<int> month = read_number(text, pos, 1, 2);
  if (!month || pos >= text.size() || text[pos++] != '-') return std::nullopt;
  std::optional<int> day = read_number(text, pos, 1, 2);
  if (!day || pos != text.size()) return std::nullopt;
  static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (*month < 1 || *month > 12 || *day < 1) return std::nullopt;
  const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
  const int days_in_month = kDaysInMonth[*month - 1] + (*month == 2 && leap ? 1 : 0);
  if (*day > days_in_month) return std::nullopt;
  // 1970-01-01 was a Thursday (weekday 3).
  const int64_t days = days_from_civil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
  // The remainder is negative for dates before 1970, so 7 is added first. 1969-12-31 is day -1:
  // (-1 + 7 + 3) % 7 = 2, a Wednesday.
  return static_cast<uint8_t>(((days % 7) + 7 + 3) % 7);
}

// Without a weekday, or for a teacher with no lessons that day, the answer is false: an unreadable
// exam date blocks nobody.
bool teaches_during_window(const ExamStaffContext& context, int64_t teacher_id,
                           std::optional<uint8_t> weekday, const ExamSlotWindow& window) {
  if (!weekday) return false;
  auto teacher = context.teaching_windows.find(teacher_id);
  if (teacher == context.teaching_windows.end()) return false;
  auto day = teacher->second.find(*weekday);
  if (day == teacher->second.end()) return false;
  for (const TeachingWindow& lesson : day->second) {
    // Both comparisons are strict, so a lesson that ends at 600 does not clash with a buffered
    // window that starts at 600.
    if (window.buffered_start < lesson.end && lesson.start < window.buffered_end) return true;
  }
  return false;
}

bool teaches_during_slot(const ExamStaffContext& context, int64_t teacher_id, const ExamSlot& slot) {
  return teaches_during_window(context, teacher_id, exam_date_weekday(slot.date), exam_slot_window(slot));
}

// Returns 0 both for a teacher without lessons in that session and for an unknown weekday; a
// caller cannot tell the two apart.
uint8_t session_periods_taught_on(const ExamStaffContext& context, int64_t teacher_id,
                                  std::optional<uint8_t> weekday, uint8_t session) {
  if (!weekday) return 0;
  auto teacher = context.session_loads.find(teacher_id);
  if (teacher == context.session_loads.end()) return 0;
  auto load = teacher->second.find(load_key(*weekday, session));
  return load == teacher->second.end() ? 0 : load->second;
}

uint8_t session_periods_taught(const ExamStaffContext& context, int64_t teacher_id, const ExamSlot& slot) {
  return session_periods_taught_on(context, teacher_id, exam_date_weekday(slot.date), slot.session);
}

// The date is matched as trimmed text, not parsed, so both sides must write it the same way.
bool overlaps_busy_window_at(const std::vector<ExamBusyWindow>& windows, const ExamSlot& slot,
                             const ExamSlotWindow& window) {
  if (windows.empty()) return false;
  const std::string exam_date = trim_unicode_space(slot.date);
  for (const ExamBusyWindow& busy : windows) {
    if (trim_unicode_space(busy.date) != exam_date) continue;
    const std::string start_text = trim_unicode_space(busy.start_time);
    const std::string end_text = trim_unicode_space(busy.end_time);
    // An entry with a missing start or end blocks the whole day, whatever the exam's hours.
    if (start_text.empty() || end_text.empty()) return true;
    std::optional<uint16_t> start = parse_clock_minutes(start_text);
    std::optional<uint16_t> end = parse_clock_minutes(end_text);
    if (start && end && window.buffered_start < *end && *start < window.buffered_end) return true;
  }
  return false;
}

bool overlaps_busy_window(const std::vector<ExamBusyWindow>& windows, const ExamSlot& slot) {
  return overlaps_busy_window_at(windows, slot, exam_slot_window(slot));
}

// Both sides are widened by their own buffers, so the gap between two exams must be at least the
// sum of the two. With buffers of 10, exams ending at 570 and starting at 585 overlap (580 > 575);
// a start at 590 does not.
bool exam_windows_overlap(const ExamSlotWindow& a, const ExamSlotWindow& b) {
  return a.buffered_start < b.buffered_end && b.buffered_start < a.buffered_end;
}

bool exam_slots_overlap(const ExamSlot& a, const ExamSlot& b) {
  if (a.date != b.date) return false;
  return exam_windows_overlap(exam_slot_window(a), exam_slot_window(b));
}

}  // namespace kestrova::exam
