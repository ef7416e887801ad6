// over_placed_lessons.cpp - the issue list's errors for lessons stored with
// more periods than they ask.
//
// Counted from the stored slots alone, like the short-lesson checks: a slot
// belongs to its assignment when it names one, otherwise to its combined
// lesson.  An assignment lowered to 0 periods while its lessons stay placed
// is over-placed by all of them.
#include "kestrova/diagnostics/over_placed_lessons.hpp"
#include "kestrova/diagnostics/timetable_figures.hpp"

#include <string>
#include <unordered_map>

#include "message_text.hpp"

namespace kestrova {

namespace {

using diagnostics::fill_message;

constexpr std::string_view kOverPlacedCategory = "Thừa tiết";

// Scans the list from the start, so the first record with the id gives the name. An id that no
// record has yields "?", which keeps the issue readable instead of dropping it.
template <class Record>
std::string name_of(const std::vector<Record>& records, int64_t id) {
  for (const Record& record : records)
    if (record.id == id) return record.name;
  return "?";
}

void add_issue(std::vector<DiagnosticIssue>& issues, std::string_view id_template, std::string title,
               std::string_view entity_type, int64_t entity_id) {
  DiagnosticIssue issue;
  // The number is the list's size before the push, plus one, so it carries on from issues that
  // other checks left in the list. With 4 already present, the first one added here ends in 5, and
  // combined lessons continue the same count.
  issue.id = fill_message(id_template, {issues.size() + 1});
  issue.severity = "error";
  issue.category = std::string(kOverPlacedCategory);
  issue.title = std::move(title);
  issue.detail =
      "Thời khóa biểu đang xếp nhiều tiết hơn số tiết/tuần được phân công. Gỡ bớt tiết thừa hoặc sửa số "
      "tiết của phân công.";
  issue.entity_type = std::string(entity_type);
  issue.entity_id = entity_id;
  issues.push_back(std::move(issue));
}

}  // namespace

// Assignments are reported before combined lessons, each in project order. Only issues are
// appended; what the list already holds stays as it was.
void append_over_placed_lesson_issues(const ProjectData& project, std::vector<DiagnosticIssue>& issues) {
  const PlacedPeriods stored = count_placed_periods(project);
  const auto& by_assignment = stored.by_assignment;
  const auto& by_combined = stored.by_combined;
  for (const Assignment& assignment : project.assignments) {
    auto found = by_assignment.find(assignment.id);
    // A lesson with no counted slot cannot be over-placed. Passing this test also means the
    // difference in the title is at least 1: 5 stored periods against 3 asked reports 2.
    if (found == by_assignment.end() || found->second <= assignment.periods_per_week) continue;
    add_issue(issues, "over-placed-{}",
              fill_message("Lớp {} - môn {} thừa {} tiết", {name_of(project.classes, assignment.class_id),
                                                            name_of(project.subjects, assignment.subject_id),
                                                            found->second - assignment.periods_per_week}),
              "assignment", assignment.id);
  }
  for (const CombinedAssignment& lesson : project.combined_assignments) {
    auto found = by_combined.find(lesson.id);
    if (found == by_combined.end() || found->second <= lesson.periods_per_week) continue;
    std::vector<std::string> classes;
    for (const CombinedAssignmentItem& item : lesson.items) {
      std::string name = name_of(project.classes, item.class_id);
      bool seen = false;
      // Classes are told apart by name, not id, in the order the items first mention them. A class
      // with several items shows once, and several unknown classes share a single "?".
      for (const std::string& known : classes) seen = seen || known == name;
      if (!seen) classes.push_back(std::move(name));
    }
    add_issue(issues, "over-placed-comb-{}",
              fill_message("Nhóm ghép {} (lớp {}) thừa {} tiết",
                           {lesson.name, diagnostics::join_texts(classes, "+"),
                            found->second - lesson.periods_per_week}),
              "combined_assignment", lesson.id);
  }
}

}  // namespace kestrova
