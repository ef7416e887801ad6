// teacher_day.cpp - reading a teacher's day and week from the placement state.
#include "kestrova/solver/teacher_day.hpp"

namespace kestrova {
namespace {

// The unit teaching the teacher's lesson at the cell, leaving `excluded`
// out: the occupant entry, or, where it names the excluded unit, another
// unit of a stored clash there (kNoIndex when there is none).
uint32_t taught_by_other(const SolverModel& model, const PlacementState& state, uint32_t teacher,
                         std::size_t cell, uint32_t excluded) {
  const uint32_t unit = state.teacher_occupant(teacher, cell);
  if (excluded == kNoIndex || unit != excluded) return unit;
  uint32_t other = kNoIndex;
  for_each_holder(state, model, ResourceKind::Teacher, teacher, cell, [&](uint32_t holder) {
    if (other == kNoIndex && holder != excluded) other = holder;
  });
  return other;
}

}  // namespace

void read_teacher_day(const SolverModel& model, const PlacementState& state, uint32_t teacher, uint8_t day,
                      TeacherDay& view, uint32_t excluded) {
  teacher_day_detail::start_day(view, day);
  const CellSet busy_today = state.teacher_busy[teacher] & model.day_cells[day];
  busy_today.for_each([&](std::size_t cell) {
    const CellCoord& at = model.cells[cell];
    if (!teacher_day_detail::counted(model, at)) return;
    const uint32_t unit = taught_by_other(model, state, teacher, cell, excluded);
    if (unit == kNoIndex) return;
    teacher_day_detail::add_lesson(view, at, static_cast<uint32_t>(cell), unit);
  });
}

TeacherWeekCounts count_teacher_week(const SolverModel& model, const PlacementState& state, uint32_t teacher,
                                     uint32_t excluded) {
  TeacherWeekCounts week;
  int last_day = -1, last_session = -1;
  state.teacher_busy[teacher].for_each([&](std::size_t cell) {
    const CellCoord& at = model.cells[cell];
    if (!teacher_day_detail::counted(model, at)) return;
    if (excluded != kNoIndex && taught_by_other(model, state, teacher, cell, excluded) == kNoIndex) return;
    if (at.day != last_day) {
      ++week.days;
      last_day = at.day;
      last_session = -1;
    }
    if (at.session != last_session) {
      ++week.sessions;
      if (at.session == 0) ++week.mornings;
      if (at.session == 1) ++week.afternoons;
      last_session = at.session;
    }
  });
  return week;
}

}  // namespace kestrova
