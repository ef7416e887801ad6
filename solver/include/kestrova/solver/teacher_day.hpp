// teacher_day.hpp - one teacher's lessons on one day, read once.
//
// The hard test, the scorer, the slot cost and the explanation of an
// unplaced unit all judge a teacher by the same facts: which periods of each
// session the teacher teaches, which unit holds each of them, and over the
// week which days and sessions the teacher comes in for.  They read those
// facts here, from one view of the placement state, and each keeps only its
// own rule on top of them.
//
// The view is built from the teacher's busy cells of the day (a few bit
// operations and one look-up per taught period), holds no heap memory, and
// counts only the sessions the school has and the periods within the
// school's length of each.  The hard test leaves the unit under test out
// (`excluded`), so that a unit still in place is never counted against
// itself; a period it shares with another unit of a stored clash stays
// taught, by that unit.  The other readers see every unit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {

struct TeacherDay {
  // One taught period: the cell and the unit holding the teacher there.
  struct Lesson {
    uint32_t unit;
    uint8_t cell;
    uint8_t period;
  };
  // The taught periods of one session: lessons[first .. first+count).
  struct Session {
    CellSet periods;  // bit p: period p is taught
    uint8_t first = 0;
    uint8_t count = 0;
  };

  uint8_t day = 0;
  uint8_t count = 0;  // taught periods of the day
  std::array<Session, 3> sessions{};
  // Session by session, in period order.  Left uninitialised beyond count.
  std::array<Lesson, kMaxCells> lessons;

  std::span<const Lesson> in_session(uint8_t session) const {
    return {lessons.data() + sessions[session].first, sessions[session].count};
  }
  unsigned taught(uint8_t session) const { return sessions[session].count; }
  bool teaches(uint8_t session, uint8_t period) const { return sessions[session].periods.contains(period); }
};

// Reads the teacher's day into `view` (overwritten; nothing allocated).
void read_teacher_day(const SolverModel& model, const PlacementState& state, uint32_t teacher, uint8_t day,
                      TeacherDay& view, uint32_t excluded = kNoIndex);

// The sessions and days a teacher comes in for over the week.
struct TeacherWeekCounts {
  unsigned days = 0, sessions = 0, mornings = 0, afternoons = 0;
};

TeacherWeekCounts count_teacher_week(const SolverModel& model, const PlacementState& state, uint32_t teacher,
                                     uint32_t excluded = kNoIndex);

// Calls visit(const TeacherDay&) for each day the teacher teaches, in day
// order, with `view` as the buffer: one walk over the teacher's busy cells.
template <class Visit>
void for_each_teacher_day(const SolverModel& model, const PlacementState& state, uint32_t teacher,
                          TeacherDay& view, Visit visit);

// ----- Implementation of the walk ---------------------------------------------------

namespace teacher_day_detail {

inline bool counted(const SolverModel& model, const CellCoord& at) {
  return at.session < model.session_kinds && at.period < model.session_periods[at.session];
}

inline void start_day(TeacherDay& view, uint8_t day) {
  view.day = day;
  view.count = 0;
  view.sessions = {};
}

// Cells come in index order, which is day, session, period order.
inline void add_lesson(TeacherDay& view, const CellCoord& at, uint32_t cell, uint32_t unit) {
  TeacherDay::Session& session = view.sessions[at.session];
  if (session.count == 0) session.first = view.count;
  session.periods.insert(at.period);
  ++session.count;
  view.lessons[view.count++] = {unit, static_cast<uint8_t>(cell), at.period};
}

}  // namespace teacher_day_detail

template <class Visit>
void for_each_teacher_day(const SolverModel& model, const PlacementState& state, uint32_t teacher,
                          TeacherDay& view, Visit visit) {
  int current = -1;
  state.teacher_busy[teacher].for_each([&](std::size_t cell) {
    const CellCoord& at = model.cells[cell];
    if (!teacher_day_detail::counted(model, at)) return;
    if (at.day != current) {
      if (current != -1) visit(static_cast<const TeacherDay&>(view));
      teacher_day_detail::start_day(view, at.day);
      current = at.day;
    }
    teacher_day_detail::add_lesson(view, at, static_cast<uint32_t>(cell),
                                   state.teacher_occupant(teacher, cell));
  });
  if (current != -1) visit(static_cast<const TeacherDay&>(view));
}

}  // namespace kestrova
