// lessons_under_exceptions.cpp - which placed lessons an exception covers,
// and their issues.
#include "kestrova/diagnostics/lessons_under_exceptions.hpp"

#include <unordered_map>
#include <unordered_set>

#include "message_text.hpp"

namespace kestrova {

namespace {

using diagnostics::fill_message;

// The classes and teachers of one placed lesson.
struct LessonPeople {
  // A combined lesson adds one entry per item, so an id may repeat; involves() only looks for a
  // match, so repeats change nothing.
  std::vector<int64_t> classes;
  std::vector<int64_t> teachers;
};

// Reads the assignment id first and the combined id only when there is none. An id without a
// record gives empty lists, and then only a "school" exception can cover the slot.
LessonPeople people_of(const ProjectData& project, const ScheduleSlot& slot) {
  LessonPeople people;
  if (slot.assignment_id) {
    for (const Assignment& assignment : project.assignments) {
      if (assignment.id != *slot.assignment_id) continue;
      people.classes.push_back(assignment.class_id);
      if (assignment.teacher_id) people.teachers.push_back(*assignment.teacher_id);
      break;
    }
    return people;
  }
  if (!slot.combined_id) return people;
  for (const CombinedAssignment& lesson : project.combined_assignments) {
    if (lesson.id != *slot.combined_id) continue;
    for (const CombinedAssignmentItem& item : lesson.items) {
      people.classes.push_back(item.class_id);
      // An item without a teacher still adds its class, so the two lists need not have the same
      // length or line up by index.
      if (item.teacher_id) people.teachers.push_back(*item.teacher_id);
    }
    break;
  }
  return people;
}

// Gives nullopt when no record has the id. The callers compare the result with a plain id, and an
// empty optional never equals one, so such a lesson simply does not match.
template <class Record>
std::optional<int64_t> group_of(const std::vector<Record>& records, int64_t id) {
  for (const Record& record : records)
    if (record.id == id) return record.group_id;
  return std::nullopt;
}

bool involves(const ProjectData& project, const ExceptionItem& exception, const LessonPeople& people) {
  // Tested before the target id, because an exception for the whole school matches without one.
  if (exception.target_type == "school") return true;
  if (!exception.target_id) return false;
  const int64_t target = *exception.target_id;
  for (int64_t class_id : people.classes) {
    if (exception.target_type == "class" && class_id == target) return true;
    if (exception.target_type == "class_group" && group_of(project.classes, class_id) == target) return true;
  }
  for (int64_t teacher_id : people.teachers) {
    if (exception.target_type == "teacher" && teacher_id == target) return true;
    if (exception.target_type == "teacher_group" && group_of(project.teachers, teacher_id) == target)
      return true;
  }
  // A target type other than the five tested above also ends here and covers nothing.
  return false;
}

template <class Record>
std::string name_or_question(const std::vector<Record>& records, int64_t id) {
  for (const Record& record : records)
    if (record.id == id) return record.name;
  return "?";
}

}  // namespace

// The pointers lead into project.schedule_slots, so they hold only while the project lives and
// that vector is not changed. They keep the order of the slots.
std::vector<const ScheduleSlot*> lessons_covered_by(const ProjectData& project,
                                                    const ExceptionItem& exception) {
  std::vector<const ScheduleSlot*> covered;
  for (const ScheduleSlot& slot : project.schedule_slots) {
    if (slot.day != exception.day || slot.session != exception.session || slot.period != exception.period)
      continue;
    // The cell is compared first, so the search for classes and teachers runs only for slots in
    // the exception's own cell.
    if (involves(project, exception, people_of(project, slot))) covered.push_back(&slot);
  }
  return covered;
}

std::string describe_covered_lesson(const ProjectData& project, const ScheduleSlot& slot) {
  // Periods are stored from 0 and shown from 1: a stored period 0 reads "tiết 1".
  const std::string cell = fill_message(
      "{}, {}, tiết {}",
      {diagnostics::day_word(slot.day), diagnostics::session_word_lower(slot.session), slot.period + 1});
  if (slot.assignment_id) {
    for (const Assignment& assignment : project.assignments) {
      if (assignment.id != *slot.assignment_id) continue;
      return fill_message("Lớp {} - môn {} ({})",
                          {name_or_question(project.classes, assignment.class_id),
                           name_or_question(project.subjects, assignment.subject_id), cell});
    }
  }
  // Also reached when the slot has an assignment id that matches no assignment.
  if (slot.combined_id) {
    for (const CombinedAssignment& lesson : project.combined_assignments)
      if (lesson.id == *slot.combined_id) return fill_message("Nhóm ghép {} ({})", {lesson.name, cell});
  }
  // The last resort names the slot by its own id, so each issue still gets a title.
  return fill_message("Tiết #{} ({})", {slot.id, cell});
}

namespace {

// What the printed timetables make of the cell, so the planner reads the
// same fact here: a teacher's exception leaves the lesson taught and shown
// everywhere, marked on the teacher's timetable; a class's exception keeps
// the class at the exception, so the lesson is not held where all its
// classes are there.
std::string covered_lesson_detail(const ExceptionItem& exception) {
  // Every other target type, "school" included, gets the text about classes below.
  if (exception.target_type == "teacher" || exception.target_type == "teacher_group")
    return "Tiết vẫn được giữ trong TKB và vẫn có trong bảng của lớp và của giáo viên, đánh dấu trùng "
           "ngoại lệ. Nếu giáo viên không dạy được tiết này, hãy chuyển tiết sang ô khác hoặc sửa lại "
           "ngoại lệ.";
  return "Lớp học theo ngoại lệ ở ô này: bảng của lớp ghi ngoại lệ, còn bảng của giáo viên và phòng không "
         "có tiết khi mọi lớp của tiết đều theo ngoại lệ. Hãy chuyển tiết sang ô khác hoặc sửa lại ngoại lệ.";
}

}  // namespace

// Adds one issue for each pair of exception and covered lesson, so a lesson under two exceptions
// is reported twice.
void append_lesson_under_exception_issues(const ProjectData& project, std::vector<DiagnosticIssue>& issues) {
  for (const ExceptionItem& exception : project.exceptions) {
    for (const ScheduleSlot* slot : lessons_covered_by(project, exception)) {
      DiagnosticIssue issue;
      // The number counts the whole list, with the issues already there: after 4 earlier issues
      // the first one here is "under-exception-5".
      issue.id = fill_message("under-exception-{}", {issues.size() + 1});
      issue.severity = "warning";
      issue.category = "Tiết trùng ngoại lệ";
      issue.title = fill_message("{} nằm dưới ngoại lệ \"{}\"",
                                 {describe_covered_lesson(project, *slot), exception.name});
      issue.detail = covered_lesson_detail(exception);
      issue.entity_type = slot->assignment_id ? "assignment" : "combined_assignment";
      // A slot with neither id can still be covered by a "school" exception; value_or gives 0
      // there instead of reading an empty optional.
      issue.entity_id = slot->assignment_id ? *slot->assignment_id : slot->combined_id.value_or(0);
      issue.fix_action = std::nullopt;
      issues.push_back(std::move(issue));
    }
  }
}

}  // namespace kestrova
