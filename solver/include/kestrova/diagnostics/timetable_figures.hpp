// timetable_figures.hpp - the figures of a stored timetable, worked out
// from its lessons.
//
// Each lesson (an assignment or a combined lesson the solver would place)
// has the periods it requires and the periods the timetable holds of it.
// The placement rate counts, lesson by lesson, the placed periods up to the
// required ones, so a period too many of one lesson never covers a period
// missing from another.  The timetable is valid when every lesson holds
// exactly its periods and the issue list holds no error.  The back end
// stores these figures with every timetable it writes; the window computes
// none of them.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "kestrova/records/project_data.hpp"

namespace kestrova {

struct LessonFigure {
  std::optional<int64_t> assignment_id;
  std::optional<int64_t> combined_id;
  uint32_t required = 0;
  uint32_t placed = 0;
};

struct TimetableFigures {
  std::vector<LessonFigure> lessons;  // assignments, then combined lessons, in list order
  uint64_t required = 0;              // periods the lessons ask for
  uint64_t placed = 0;                // placed periods, each lesson counted up to its own
  double placement_rate = 100.0;      // placed over required in percent, 100 when nothing is required
  bool valid = false;                 // every lesson exactly placed and no error in the issue list
};

// The stored periods of each lesson, by id: a slot belongs to its
// assignment when it names one, otherwise to its combined lesson.  The one
// count the figures and the issue list's over-placed check both read.
struct PlacedPeriods {
  std::unordered_map<int64_t, uint32_t> by_assignment;
  std::unordered_map<int64_t, uint32_t> by_combined;
};
PlacedPeriods count_placed_periods(const ProjectData& project);

// The figures without the issue list (`valid` then says only that every
// lesson holds exactly its periods): the tally every project answer carries.
TimetableFigures timetable_tally(const ProjectData& project);

// The figures of the project's stored timetable (its schedule slots)
// against its assignments, combined lessons and rules.  Never fails.
TimetableFigures timetable_figures(const ProjectData& project);

}  // namespace kestrova
