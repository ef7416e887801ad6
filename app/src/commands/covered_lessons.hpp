// covered_lessons.hpp - the refusal of an exception that would cover
// placed lessons, shared by the exception form and the Excel import.
//
// Both name every placed lesson the exception lands on, in the same words,
// so the planner decides on an imported exception as on a typed one; a
// confirmed save keeps those lessons placed (the issue list reports them).
#pragma once

#include <string>

#include "kestrova/diagnostics/lessons_under_exceptions.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

inline Status refuse_covered_lessons(const ProjectData& project, const ExceptionItem& exception) {
  std::vector<const ScheduleSlot*> covered = lessons_covered_by(project, exception);
  if (covered.empty()) return {};
  std::string lessons;
  for (const ScheduleSlot* slot : covered)
    lessons += (lessons.empty() ? "" : "; ") + describe_covered_lesson(project, *slot);
  return fail("Ngoại lệ \"" + exception.name + "\" trùng " + std::to_string(covered.size()) +
              " tiết đã xếp: " + lessons + ". Nếu vẫn lưu, các tiết này vẫn được giữ trong TKB.");
}

}  // namespace kestrova
