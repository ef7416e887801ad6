// pcgd_teacher_load.cpp - each teacher's load against the cells the teacher
// can teach in, the teaching quota and the teacher's own limits, and the
// teacher rows of the report.
//
// The load test and the quota use the total, which includes exceptions that
// count as periods; the session and day limits bound lessons only, so they
// use the lesson load without those exceptions.
#include "kestrova/diagnostics/school_facts.hpp"
#include "kestrova/util/unicode_text.hpp"
#include "message_text.hpp"
#include "pcgd_run.hpp"

namespace kestrova::diagnostics {
namespace {

constexpr std::string_view kLimitConflict = "Xung đột ràng buộc GV";

void check_teacher(PcgdRun& run, const Teacher& teacher, const TeacherConstraint* limits) {
  const uint16_t assigned = count_of(run.teacher_assigned, teacher.id);
  const uint16_t combined = count_of(run.teacher_combined, teacher.id);
  auto counting = run.teacher_counting_cells.find(teacher.id);
  const uint16_t exception =
      counting == run.teacher_counting_cells.end() ? uint16_t{0} : capped16(counting->second.size());
  uint16_t lesson_load = assigned;
  add_capped(lesson_load, combined);
  uint16_t total = lesson_load;
  add_capped(total, exception);
  const uint8_t quota = effective_quota(teacher);

  CellSetOfKeys closed;
  if (auto blocks = run.teacher_blocks.find(teacher.id); blocks != run.teacher_blocks.end()) {
    for (const BlockedSlot* blocked : blocks->second)
      if (run.school_cell_in_calendar(blocked->day, blocked->session, blocked->period))
        closed.insert(cell_key(blocked->day, blocked->session, blocked->period));
  }
  if (auto exceptions = run.teacher_exception_cells.find(teacher.id);
      exceptions != run.teacher_exception_cells.end())
    closed.insert(exceptions->second.begin(), exceptions->second.end());
  if (counting != run.teacher_counting_cells.end())
    for (CellKey key : counting->second) closed.erase(key);
  const uint16_t free_cells =
      capped16(run.school_week_cells > closed.size() ? run.school_week_cells - closed.size() : 0);

  if (total > free_cells) {
    run.raise(kError, "Quá tải giáo viên",
              fill_message("GV {} {} có {} tiết dạy nhưng chỉ còn {} tiết khả dụng (sau khi trừ tiết nghỉ).",
                           {teacher.last_name, teacher.first_name, total, free_cells}),
              "teacher", teacher.id);
  } else if (quota > 0 && total > quota) {
    // Over quota from the first period above it, as every page of the
    // window counts it (the published excess): a check that waited for a
    // margin of its own called a school valid beside a dashboard naming
    // its over-quota teachers.  The text names the margin it found.
    run.raise(
        kWarning, "Vượt định mức",
        fill_message("GV {} {} dạy {} tiết, vượt định mức {} tiết (định mức chuẩn {} - kiêm nhiệm {} = {} "
                     "tiết/tuần).",
                     {teacher.last_name, teacher.first_name, total, total - quota, teacher.quota_periods,
                      teacher.concurrent_duty_periods, quota}),
        "teacher", teacher.id);
  }

  if (limits) {
    if (limits->max_sessions_per_week && limits->max_periods_per_session) {
      const uint16_t cap =
          capped16(uint32_t{*limits->max_sessions_per_week} * *limits->max_periods_per_session);
      if (lesson_load > cap)
        run.raise(kError, kLimitConflict,
                  fill_message("GV {} {} có {} tiết nhưng giới hạn tối đa {} buổi × {} tiết/buổi = {} tiết.",
                               {teacher.last_name, teacher.first_name, lesson_load,
                                *limits->max_sessions_per_week, *limits->max_periods_per_session, cap}),
                  "teacher", teacher.id);
    }
    if (limits->max_days_per_week && limits->max_periods_per_day) {
      const uint16_t cap = capped16(uint32_t{*limits->max_days_per_week} * *limits->max_periods_per_day);
      if (lesson_load > cap)
        run.raise(kError, kLimitConflict,
                  fill_message("GV {} {} có {} tiết nhưng giới hạn tối đa {} ngày × {} tiết/ngày = {} tiết.",
                               {teacher.last_name, teacher.first_name, lesson_load,
                                *limits->max_days_per_week, *limits->max_periods_per_day, cap}),
                  "teacher", teacher.id);
    }
  }

  TeacherLoadStat row;
  row.teacher_id = teacher.id;
  row.teacher_code = teacher.code;
  row.teacher_name = trim_unicode_space(teacher.last_name + " " + teacher.first_name);
  if (teacher.group_id) {
    auto group = run.teacher_group_name_by_id.find(*teacher.group_id);
    if (group != run.teacher_group_name_by_id.end()) row.group_name = *group->second;
  }
  row.quota_periods = teacher.quota_periods;
  row.concurrent_duty_periods = teacher.concurrent_duty_periods;
  row.assigned_periods = assigned;
  row.combined_periods = combined;
  row.exception_periods = exception;
  row.total_periods = total;
  auto classes = run.teacher_classes.find(teacher.id);
  row.class_count = classes == run.teacher_classes.end() ? uint16_t{0} : capped16(classes->second.size());
  run.teacher_stats.push_back(std::move(row));
}

}  // namespace

void check_teacher_load(PcgdRun& run) {
  std::unordered_map<int64_t, const TeacherConstraint*> limits_by_teacher;
  for (const TeacherConstraint& row : run.project.teacher_constraints)
    limits_by_teacher[row.teacher_id] = &row;
  for (const Teacher& teacher : run.project.teachers) {
    auto limits = limits_by_teacher.find(teacher.id);
    check_teacher(run, teacher, limits == limits_by_teacher.end() ? nullptr : limits->second);
  }
}

}  // namespace kestrova::diagnostics
