// lessons_under_exceptions.hpp - placed lessons that an exception covers.
//
// An exception (a school event, a class trip, a teacher's meeting) may be
// added on a cell that already holds a placed lesson.  The lesson stays
// placed: the teacher's workbook and the upload to the ministry's system
// still carry it, while the class's own timetable shows the exception.  The
// planner must be told, so the exception command can name the lessons it
// covers (and refuse when the page asks it to) and the issue list reports
// each such lesson.
#pragma once

#include <string>
#include <vector>

#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova {

// The placed lessons of the active timetable on the exception's cell that
// involve its target: every lesson for "school"; a lesson of the class (or
// of a class of the group) for "class" and "class_group"; a lesson the
// teacher (or a teacher of the group) teaches for "teacher" and
// "teacher_group".  A combined lesson involves each class and teacher of
// its items.  In the order of the project's slots.
std::vector<const ScheduleSlot*> lessons_covered_by(const ProjectData& project,
                                                    const ExceptionItem& exception);

// "Lớp 10A1 - môn Toán (Thứ 2, buổi sáng, tiết 1)", or "Nhóm ghép {name}
// (…)" for a combined lesson.
std::string describe_covered_lesson(const ProjectData& project, const ScheduleSlot& slot);

// Appends one "under-exception-{n}" warning per lesson and exception that
// covers it (exceptions in list order, then slots), numbered on from the
// issues already in the list.
void append_lesson_under_exception_issues(const ProjectData& project, std::vector<DiagnosticIssue>& issues);

}  // namespace kestrova
