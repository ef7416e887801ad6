// timetable_figures.cpp - each lesson's placed and required periods, the
// placement rate and the validity of a stored timetable.
//
// The lessons are those the issue list checks for missing periods: an
// assignment with periods to teach, a combined lesson with periods and at
// least one item.  Validity asks the issue list itself, so a timetable is
// stored as valid exactly when the list the planner reads has no error.
#include "kestrova/diagnostics/timetable_figures.hpp"

#include <algorithm>
#include <unordered_map>

#include "kestrova/diagnostics/diagnose_timetable.hpp"
#include "kestrova/records/completeness.hpp"

namespace kestrova {

PlacedPeriods count_placed_periods(const ProjectData& project) {
  PlacedPeriods placed;
  for (const ScheduleSlot& slot : project.schedule_slots) {
    if (slot.assignment_id)
      ++placed.by_assignment[*slot.assignment_id];
    else if (slot.combined_id)
      ++placed.by_combined[*slot.combined_id];
  }
  return placed;
}

TimetableFigures timetable_tally(const ProjectData& project) {
  const PlacedPeriods stored = count_placed_periods(project);
  const auto& by_assignment = stored.by_assignment;
  const auto& by_combined = stored.by_combined;
  const auto placed_of = [](const std::unordered_map<int64_t, uint32_t>& counts, int64_t id) {
    auto found = counts.find(id);
    return found == counts.end() ? uint32_t{0} : found->second;
  };

  TimetableFigures figures;
  bool every_lesson_exact = true;
  const auto count = [&](LessonFigure lesson) {
    figures.required += lesson.required;
    figures.placed += std::min(lesson.placed, lesson.required);
    every_lesson_exact = every_lesson_exact && lesson.placed == lesson.required;
    figures.lessons.push_back(lesson);
  };
  for (const Assignment& assignment : project.assignments) {
    const uint32_t placed = placed_of(by_assignment, assignment.id);
    if (assignment.periods_per_week == 0 && placed == 0) continue;
    count({assignment.id, std::nullopt, assignment.periods_per_week, placed});
  }
  for (const CombinedAssignment& lesson : project.combined_assignments) {
    const uint32_t placed = placed_of(by_combined, lesson.id);
    const uint32_t required = lesson.items.empty() ? 0 : lesson.periods_per_week;
    if (required == 0 && placed == 0) continue;
    count({std::nullopt, lesson.id, required, placed});
  }
  figures.placement_rate = placement_rate_of(figures.placed, figures.required);
  figures.valid = every_lesson_exact;  // the issue list is not asked here
  return figures;
}

TimetableFigures timetable_figures(const ProjectData& project) {
  TimetableFigures figures = timetable_tally(project);
  figures.valid = figures.valid && timetable_is_valid(diagnose_timetable(project));
  return figures;
}

}  // namespace kestrova
