// lesson_places.hpp - how many periods of a lesson any timetable can hold.
//
// A lesson may lie only in its cells (its class's sessions, blocked
// periods, exceptions, rooms, its teacher's free cells) and at most its
// per-session limit in any one session; its teachers' hard limits (periods
// per session and per day, one session a day, days and sessions a week)
// bound it further.  Counting those places, with every other lesson left
// out, gives an upper bound that no search can beat: a lesson with fewer
// places than periods is short in every timetable.  The pre-check names
// such lessons, the solver's explanation names the rule, and a solve stops
// searching for periods that cannot exist.
//
// Every count here is an upper bound, never a guess: a placeable lesson is
// never called impossible.  Doubles are not asked to sit side by side in
// the counts; a double without any valid pair of cells is counted apart.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

// The units of one lesson group (one assignment or combined lesson, or one
// class's subject over several lessons).
using LessonUnits = std::vector<const LessonUnit*>;

// The places of a group by its cell sets and its per-session limit alone.
struct LessonPlaces {
  uint32_t periods = 0;       // the group's periods, doubles counting two
  uint32_t places = 0;        // the most periods any timetable can hold
  uint8_t session_limit = 0;  // the largest per-session limit of the units
  // (day, session) of each session with a cell for the group, in order.
  std::vector<std::pair<uint8_t, uint8_t>> sessions;
};

// Over every (day, session): the smaller of the per-session limit and the
// cells the group may use there (a fixed unit's cells always count); with
// a weekly limit of sessions, only that many of the best sessions count.
LessonPlaces count_lesson_places(const SolverModel& model, const LessonUnits& units);

// A teacher's hard limit that leaves the group fewer places than the cells
// and the per-session limit do.
struct TeacherPlacesBound {
  uint32_t places = 0;
  uint32_t teacher = 0;    // model index
  const char* field = "";  // the TeacherConstraint field, as the constraint pages name it
  uint8_t value = 0;       // the limit's value (1 for one_session_per_day)
};

// The tightest bound the teachers' rows put on the group's places, when it
// is lower than `places.places`.  Each limit is applied to the group's own
// periods only (the teacher's other lessons can only lower what is left).
std::optional<TeacherPlacesBound> teacher_places_bound(const SolverModel& model, const LessonUnits& units,
                                                       const LessonPlaces& places);

// The group's double units (not fixed) that have no valid pair of cells at
// all: no allowed start, or a teacher whose limits forbid two periods in a
// row (periods per session, per day, per class in a session, consecutive
// periods below 2).
uint32_t doubles_without_pairs(const SolverModel& model, const LessonUnits& units);

// The periods of a group that no timetable can hold: the larger of the
// shortfall of its places (cells, per-session limit, teachers' limits) and
// the periods of its doubles without a valid pair.
uint32_t proven_short_periods(const SolverModel& model, const LessonUnits& units);

// The periods of each teacher's movable lessons beyond the cells the
// teacher can teach them in at all (their cells, less those the teacher's
// locked lessons hold), summed over the teachers.  Only lessons of one
// teacher count, so no lesson counts twice and the sum is a lower bound of
// the periods every timetable leaves out: an overloaded teacher (35
// periods in 30 free cells) leaves 5 out, whatever the search does.
uint64_t teacher_short_periods(const SolverModel& model);

// A lower bound of the periods every timetable leaves out: the larger of
// proven_short_periods summed over the model's lesson groups (one group
// per assignment and per combined lesson, disjoint) and
// teacher_short_periods.
uint64_t proven_short_periods(const SolverModel& model);

// The units of the same lesson group as `unit` (same assignment or
// combined lesson), in model order.
LessonUnits lesson_group_of(const SolverModel& model, std::size_t unit);

}  // namespace kestrova
