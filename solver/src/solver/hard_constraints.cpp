// hard_constraints.cpp - the hard rules of a placement, one function each.
//
// can_place_lesson checks the rules in this order, from single bit tests to
// week scans; each rule is a function named after what it forbids:
//
//   the unit and its cells
//     starts_outside_allowed_cells            a start the unit's own cell set excludes
//     breaks_double_period_rules              a double outside one session, across a break or on a
//                                             period pair or day the subject keeps free of doubles
//   occupancy
//     clashes_with_class_or_teacher           a class or teacher already taught in a covered cell
//     clashes_in_teacher_clock_time           a teacher's lessons of two grades whose bells overlap
//     own_room_unusable                       a room the unit always uses that is closed, taken or
//                                             taken at an overlapping clock time
//     (room options)                          no candidate room is usable
//   subject rules of each class
//     exceeds_subject_periods_per_session     too many periods of the subject in the session
//     exceeds_subject_week_limits             too many sessions, morning or afternoon periods a week
//     forms_avoided_double_with_neighbour     next to a period of the subject, a pair that makes a
//                                             forbidden double
//     breaks_alternate_days                   the subject on a neighbouring day
//   rules of each teacher with a constraint row
//     teaches_last_morning_and_first_afternoon   the last morning and the first afternoon period
//     teaches_two_sessions_a_day              a second session on one day
//     exceeds_teacher_periods_per_session     too many periods in the session
//     exceeds_teacher_consecutive_periods     too long a run of periods
//     exceeds_teacher_periods_per_day         too many periods in the day
//     exceeds_teacher_periods_per_class       too many periods with one class in the session
//     exceeds_teacher_lesson_plans            too many lesson plans in the session
//     exceeds_teacher_week_limits             too many days, sessions, morning or afternoon sessions
//   subject-group rules of each class
//     exceeds_group_session_limits            too many group periods or subjects in the session
//     exceeds_group_periods_per_day           too many group periods in the day
//     exceeds_group_week_limits               too many group sessions, morning or afternoon periods
//   the room options, first acceptable one wins
//     breaks_location_rules                   a teacher's one-location, free-period or two-move rule
//     concurrent_limit_ok                     a limit on lessons of a kind at one time
//
// "Another unit" is always a placed unit other than the tested one: the
// tested unit's own occupant entries never count against it.  A cell of a
// stored clash holds more than one unit; every one of them counts (each in
// unit order), so the verdict never depends on which of them was placed
// first, nor on whether the tested unit is one of them and still in place.
#include "kestrova/solver/hard_constraints.hpp"

#include <algorithm>
#include <climits>
#include <span>
#include <utility>
#include <vector>

#include "kestrova/solver/teacher_day.hpp"

namespace kestrova {
namespace {

bool has(const std::vector<uint32_t>& list, uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool has_day(const std::vector<uint8_t>& days, uint8_t day) {
  return std::find(days.begin(), days.end(), day) != days.end();
}

uint8_t saturating_add(uint8_t value, unsigned amount) {
  unsigned sum = value + amount;
  return sum > 255 ? 255 : static_cast<uint8_t>(sum);
}

// Everything the rules need to know about the placement under test.
struct Probe {
  const PlacementState& state;
  const SolverModel& model;
  uint32_t unit;
  const LessonUnit& lesson;
  CoveredCells covered;
  uint8_t day, session, period, periods;

  // Calls visit(holder) for each other unit holding the resource at the cell.
  template <class Visit>
  void for_each_other(ResourceKind kind, uint32_t resource, uint32_t cell, Visit visit) const {
    for_each_holder(state, model, kind, resource, cell, [&](uint32_t holder) {
      if (holder != unit) visit(holder);
    });
  }
  template <class Visit>
  void for_each_other_in_class(uint32_t class_index, uint32_t cell, Visit visit) const {
    for_each_other(ResourceKind::Class, class_index, cell, visit);
  }
  template <class Visit>
  void for_each_other_in_teacher(uint32_t teacher, uint32_t cell, Visit visit) const {
    for_each_other(ResourceKind::Teacher, teacher, cell, visit);
  }
  // Whether another unit holding the item's class at the cell teaches it
  // the item's subject.
  bool other_in_class_teaches(const LessonItem& item, uint32_t cell) const;
};

// Calls visit(period, cell) for every period of a session of the school's
// length that is a cell.
template <class Visit>
void for_each_session_cell(const SolverModel& model, uint8_t day, uint8_t session, Visit visit) {
  for (uint8_t period = 0; period < model.session_periods[session]; ++period) {
    if (std::optional<uint32_t> cell = model.cell_index(day, session, period)) visit(period, *cell);
  }
}

bool Probe::other_in_class_teaches(const LessonItem& item, uint32_t cell) const {
  bool found = false;
  for_each_other_in_class(item.class_index, cell, [&](uint32_t holder) {
    found = found || unit_teaches(model.lessons[holder], item.class_index, item.subject);
  });
  return found;
}

// ----- Cells and doubles ----------------------------------------------------------

// The unit may only start where its own cell set allows.
bool starts_outside_allowed_cells(const LessonUnit& lesson, std::size_t start) {
  return !lesson.allowed_starts.contains(start);
}

// A double needs both cells allowed, in one session, and away from the
// break, periods and days where the subject forbids doubles.
bool breaks_double_period_rules(const Probe& probe) {
  const LessonUnit& lesson = probe.lesson;
  if (probe.periods != 2) return false;
  if (!lesson.allowed_cells.covers(probe.covered.set)) return true;
  const CellCoord& second = probe.model.cells[probe.covered.cells[1]];
  if (second.day != probe.day || second.session != probe.session || second.period != probe.period + 1)
    return true;
  if (lesson.avoid_double_across_break && probe.model.break_cells.contains(probe.covered.first()))
    return true;
  if (probe.period == 1 && lesson.avoid_double_23) return true;
  if (probe.period == 2 && lesson.avoid_double_34) return true;
  return has_day(lesson.avoid_double_days, probe.day);
}

// A class or teacher can be in one lesson at a time.
bool clashes_with_class_or_teacher(const Probe& probe) {
  for (uint32_t class_index : probe.lesson.classes) {
    if (probe.state.class_busy[class_index].intersects(probe.covered.set)) return true;
  }
  for (uint32_t teacher : probe.lesson.teachers) {
    if (probe.state.teacher_busy[teacher].intersects(probe.covered.set)) return true;
  }
  return false;
}

// Grades with different bell times: a teacher cannot teach two lessons whose
// clock times overlap, even in different cells.
bool clashes_in_teacher_clock_time(const Probe& probe) {
  const SolverModel& model = probe.model;
  if (!model.clock_checks || probe.lesson.teachers.empty() || model.cells_by_day[probe.day].empty())
    return false;
  for (uint32_t teacher : probe.lesson.teachers) {
    const CellSet busy_today = probe.state.teacher_busy[teacher] & model.day_cells[probe.day];
    bool clash = false;
    busy_today.for_each([&](std::size_t cell) {
      probe.for_each_other_in_teacher(teacher, static_cast<uint32_t>(cell), [&](uint32_t holder) {
        if (!clash && clock_clash(model, probe.lesson, probe.covered, model.lessons[holder],
                                  static_cast<uint32_t>(cell)))
          clash = true;
      });
    });
    if (clash) return true;
  }
  return false;
}

// The room is allowed and free at every covered cell, also by clock time.
bool room_usable(const Probe& probe, uint32_t room) {
  if (!probe.model.room_allowed[room].covers(probe.covered.set)) return false;
  if (probe.state.room_busy[room].intersects(probe.covered.set)) return false;
  return !room_clock_overlap(probe.state, probe.model, probe.unit, room, probe.covered);
}

// Rooms the unit always occupies must all be usable.
bool own_room_unusable(const Probe& probe) {
  for (uint32_t room : probe.lesson.rooms) {
    if (!room_usable(probe, room)) return true;
  }
  return false;
}

// ----- Subject rules of a class -----------------------------------------------------

// The class has at most so many periods of the subject in a session: the
// class's one limit of the subject, whichever of its lessons is placed.
bool exceeds_subject_periods_per_session(const Probe& probe, const LessonItem& item) {
  const SubjectLimit& limit = probe.model.subject_limits[item.limit];
  if (!limit.rule.max_periods_per_session) return false;
  unsigned total = probe.periods;
  unsigned first = probe.period, last = probe.period + probe.periods - 1;
  for_each_session_cell(probe.model, probe.day, probe.session, [&](uint8_t period, uint32_t cell) {
    probe.for_each_other_in_class(item.class_index, cell, [&](uint32_t holder) {
      if (!unit_teaches(probe.model.lessons[holder], item.class_index, item.subject)) return;
      ++total;
      first = std::min<unsigned>(first, period);
      last = std::max<unsigned>(last, period);
    });
  });
  return !within_session_limit(limit, total, first, last);
}

// Weekly limits of a subject in a class: sessions, morning periods,
// afternoon periods.
bool exceeds_subject_week_limits(const Probe& probe, const LessonItem& item) {
  const SolverModel& model = probe.model;
  const SubjectConstraint& limit = model.item_rule(item);
  const bool morning_limit = probe.session == 0 && limit.max_morning_periods_per_week;
  const bool afternoon_limit = probe.session == 1 && limit.max_afternoon_periods_per_week;
  if (!limit.max_sessions_per_week && !morning_limit && !afternoon_limit) return false;
  unsigned sessions = 0;
  uint8_t morning = probe.session == 0 ? probe.periods : 0;
  uint8_t afternoon = probe.session == 1 ? probe.periods : 0;
  for (uint8_t day = 0; day < model.days_per_week; ++day) {
    for (uint8_t session = 0; session < model.session_kinds; ++session) {
      bool counted = day == probe.day && session == probe.session;
      for_each_session_cell(model, day, session, [&](uint8_t, uint32_t cell) {
        probe.for_each_other_in_class(item.class_index, cell, [&](uint32_t holder) {
          if (!unit_teaches(model.lessons[holder], item.class_index, item.subject)) return;
          counted = true;
          if (session == 0) morning = saturating_add(morning, 1);
          if (session == 1) afternoon = saturating_add(afternoon, 1);
        });
      });
      if (counted) ++sessions;
    }
  }
  if (limit.max_sessions_per_week && sessions > *limit.max_sessions_per_week) return true;
  if (morning_limit && morning > *limit.max_morning_periods_per_week) return true;
  return afternoon_limit && afternoon > *limit.max_afternoon_periods_per_week;
}

bool has_double_position_rules(const LessonUnit& lesson) {
  return lesson.avoid_double_23 || lesson.avoid_double_34 || lesson.avoid_double_across_break ||
         !lesson.avoid_double_days.empty();
}

// Whether a unit's rules keep a double off the two periods in a row that
// start at `first` (its cell `first_cell`) on the day.
bool rules_avoid_double_at(const SolverModel& model, const LessonUnit& rules, uint8_t day, uint8_t first,
                           uint32_t first_cell) {
  if (has_day(rules.avoid_double_days, day)) return true;
  if (first == 1 && rules.avoid_double_23) return true;
  if (first == 2 && rules.avoid_double_34) return true;
  return rules.avoid_double_across_break && model.break_cells.contains(first_cell);
}

// Two periods of a subject in a row are a double however they came about:
// the unit's first period with the class's period before it, and its last
// period with the one after it, each of the subject, form one.  The rules of
// either lesson then apply to that pair, so the answer does not depend on
// which of the two was placed first.
bool forms_avoided_double_with_neighbour(const Probe& probe, const LessonItem& item) {
  const SolverModel& model = probe.model;
  const bool own_rules = has_double_position_rules(probe.lesson);
  const int first = probe.period;
  const int last = probe.period + probe.periods - 1;
  for (int neighbour : {first - 1, last + 1}) {
    if (neighbour < 0 || neighbour > 255) continue;
    std::optional<uint32_t> cell =
        model.cell_index(probe.day, probe.session, static_cast<uint8_t>(neighbour));
    if (!cell) continue;
    const uint8_t pair_first = static_cast<uint8_t>(neighbour < first ? neighbour : last);
    const uint32_t pair_first_cell = neighbour < first ? *cell : probe.covered.last();
    bool avoided = false;
    probe.for_each_other_in_class(item.class_index, *cell, [&](uint32_t holder) {
      if (avoided || !unit_teaches(model.lessons[holder], item.class_index, item.subject)) return;
      const LessonUnit& other = model.lessons[holder];
      if (!own_rules && !has_double_position_rules(other)) return;
      avoided = rules_avoid_double_at(model, probe.lesson, probe.day, pair_first, pair_first_cell) ||
                rules_avoid_double_at(model, other, probe.day, pair_first, pair_first_cell);
    });
    if (avoided) return true;
  }
  return false;
}

// With alternate days, a subject never falls on two neighbouring days.
bool breaks_alternate_days(const Probe& probe, const LessonItem& item) {
  if (!probe.model.item_rule(item).alternate_days) return false;
  const SolverModel& model = probe.model;
  for (int offset : {-1, 1}) {
    int day = probe.day + offset;
    if (day < 0 || day >= model.days_per_week) continue;
    for (uint32_t cell : model.cells_by_day[day]) {
      if (probe.other_in_class_teaches(item, cell)) return true;
    }
  }
  return false;
}

// Each item's limits count that subject's periods in that class, the unit's
// own among them: a combined lesson of C1's HDTN and C2's TIN is a period
// of HDTN for C1 and of TIN for C2, never of HDTN for C2.
bool breaks_subject_rules(const Probe& probe) {
  for (const LessonItem& item : probe.lesson.items) {
    if (exceeds_subject_periods_per_session(probe, item)) return true;
    if (exceeds_subject_week_limits(probe, item)) return true;
    if (forms_avoided_double_with_neighbour(probe, item)) return true;
    if (breaks_alternate_days(probe, item)) return true;
  }
  return false;
}

// ----- Teacher rules ---------------------------------------------------------------

// A teacher's other lessons on the probe's day: the shared teacher-day view
// without the unit under test.
struct TeacherToday {
  const TeacherDay& view;
  uint32_t teacher;
  unsigned in_session = 0;      // periods of this session held by another unit
  unsigned other_sessions = 0;  // periods of the day's other sessions
};

// Calls visit(unit) for each other unit the teacher teaches in the taught
// period: one, or each of a stored clash.
template <class Visit>
void for_each_taught_unit(const Probe& probe, uint32_t teacher, const TeacherDay::Lesson& taught,
                          Visit visit) {
  probe.for_each_other_in_teacher(teacher, taught.cell, visit);
}

TeacherToday teacher_today(const Probe& probe, const TeacherDay& view, uint32_t teacher) {
  TeacherToday today{view, teacher};
  today.in_session = view.taught(probe.session);
  for (uint8_t session = 0; session < probe.model.session_kinds; ++session) {
    if (session != probe.session) today.other_sessions += view.taught(session);
  }
  return today;
}

void add_plan(std::vector<std::pair<uint8_t, uint32_t>>& plans, uint8_t grade, uint32_t subject) {
  std::pair<uint8_t, uint32_t> plan{grade, subject};
  if (std::find(plans.begin(), plans.end(), plan) == plans.end()) plans.push_back(plan);
}

// No lesson in the last morning period and the first afternoon period of one day.
bool teaches_last_morning_and_first_afternoon(const Probe& probe, const TeacherToday& today) {
  const SolverModel& model = probe.model;
  if (model.session_periods[0] == 0 || model.session_periods[1] == 0) return false;
  if (probe.session == 1 && probe.period == 0) {
    bool last = false;
    for (const TeacherDay::Lesson& other : today.view.in_session(0)) {
      for_each_taught_unit(probe, today.teacher, other, [&](uint32_t unit) {
        last = last || is_last_period_of_session(model, model.lessons[unit], 0, other.period);
      });
    }
    return last;
  }
  if (probe.session != 0) return false;
  if (!is_last_period_of_session(model, probe.lesson, 0, probe.period + probe.periods - 1)) return false;
  return today.view.teaches(1, 0);
}

// The longest run of taught periods in one session.
unsigned longest_run(const CellSet& mask, uint8_t length) {
  unsigned best = 0, run = 0;
  for (unsigned period = 0; period < length; ++period) {
    run = mask.contains(period) ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

// Days, sessions, morning and afternoon sessions a teacher comes in for.
bool exceeds_teacher_week_limits(const Probe& probe, uint32_t teacher, const TeacherConstraint& row,
                                 const TeacherToday& today) {
  if (today.in_session != 0) return false;
  if (!row.max_days_per_week && !row.max_sessions_per_week && !row.max_morning_sessions &&
      !row.max_afternoon_sessions)
    return false;
  const TeacherWeekCounts week = count_teacher_week(probe.model, probe.state, teacher, probe.unit);
  if (row.max_days_per_week && today.other_sessions == 0 && week.days + 1 > *row.max_days_per_week)
    return true;
  if (row.max_sessions_per_week && week.sessions + 1 > *row.max_sessions_per_week) return true;
  if (probe.session == 0 && row.max_morning_sessions && week.mornings + 1 > *row.max_morning_sessions)
    return true;
  return probe.session == 1 && row.max_afternoon_sessions &&
         week.afternoons + 1 > *row.max_afternoon_sessions;
}

// A teacher whose location rules must be checked against the room options,
// with the teacher's day as read for the other rules.
struct LocationCheck {
  const TeacherConstraint* row = nullptr;
  const TeacherDay* day = nullptr;
  uint32_t teacher = kNoIndex;
};

// A teacher who comes in once a day has no lesson in another session of it.
bool teaches_two_sessions_a_day(const TeacherConstraint& row, const TeacherToday& today) {
  return row.one_session_per_day && today.other_sessions > 0;
}

// At most so many periods of a teacher in one session.
bool exceeds_teacher_periods_per_session(const Probe& probe, const TeacherConstraint& row,
                                         const TeacherToday& today) {
  return row.max_periods_per_session && probe.periods + today.in_session > *row.max_periods_per_session;
}

// At most so many periods of a teacher in a row.
bool exceeds_teacher_consecutive_periods(const Probe& probe, const TeacherConstraint& row,
                                         const TeacherToday& today) {
  if (!row.max_consecutive_periods) return false;
  CellSet taught = today.view.sessions[probe.session].periods;
  for (uint8_t i = 0; i < probe.periods; ++i) taught.insert(probe.period + i);
  return longest_run(taught, probe.model.session_periods[probe.session]) > *row.max_consecutive_periods;
}

// At most so many periods of a teacher in one day.
bool exceeds_teacher_periods_per_day(const Probe& probe, const TeacherConstraint& row,
                                     const TeacherToday& today) {
  return row.max_periods_per_day &&
         today.other_sessions + today.in_session + probe.periods > *row.max_periods_per_day;
}

// At most so many periods of a teacher with one class in one session.
bool exceeds_teacher_periods_per_class(const Probe& probe, const TeacherConstraint& row,
                                       const TeacherToday& today) {
  if (!row.max_periods_per_session_per_class) return false;
  for (uint32_t class_index : probe.lesson.classes) {
    unsigned count = 0;
    for (const TeacherDay::Lesson& other : today.view.in_session(probe.session)) {
      for_each_taught_unit(probe, today.teacher, other, [&](uint32_t unit) {
        if (has(probe.model.lessons[unit].classes, class_index)) ++count;
      });
    }
    if (count + probe.periods > *row.max_periods_per_session_per_class) return true;
  }
  return false;
}

// At most so many (grade, subject) lesson plans for a teacher in one session.
bool exceeds_teacher_lesson_plans(const Probe& probe, const TeacherConstraint& row,
                                  const TeacherToday& today) {
  if (!row.max_lesson_plans_per_session) return false;
  const SolverModel& model = probe.model;
  thread_local std::vector<std::pair<uint8_t, uint32_t>> plans;  // reused, as the probe's other buffers
  plans.clear();
  for (const TeacherDay::Lesson& other : today.view.in_session(probe.session)) {
    for_each_taught_unit(probe, today.teacher, other, [&](uint32_t unit) {
      const LessonUnit& lesson = model.lessons[unit];
      for (uint32_t class_index : lesson.classes) {
        for (uint32_t subject : lesson.subjects) add_plan(plans, model.class_grade[class_index], subject);
      }
    });
  }
  for (uint32_t class_index : probe.lesson.classes) {
    for (uint32_t subject : probe.lesson.subjects) add_plan(plans, model.class_grade[class_index], subject);
  }
  return plans.size() > *row.max_lesson_plans_per_session;
}

bool breaks_teacher_rules(const Probe& probe, std::vector<LocationCheck>& location_checks) {
  // One view per teacher of the unit, kept while the room options are
  // judged; the buffers only grow.
  thread_local std::vector<TeacherDay> days;
  if (days.size() < probe.lesson.teachers.size()) days.resize(probe.lesson.teachers.size());
  for (std::size_t i = 0; i < probe.lesson.teachers.size(); ++i) {
    const uint32_t teacher = probe.lesson.teachers[i];
    const std::optional<TeacherConstraint>& constraint = probe.model.teacher_constraints[teacher];
    if (!constraint) continue;
    const TeacherConstraint& row = *constraint;
    read_teacher_day(probe.model, probe.state, teacher, probe.day, days[i], probe.unit);
    const TeacherToday today = teacher_today(probe, days[i], teacher);
    if (row.no_morning_last_and_afternoon_first && teaches_last_morning_and_first_afternoon(probe, today))
      return true;
    if (teaches_two_sessions_a_day(row, today)) return true;
    if (exceeds_teacher_periods_per_session(probe, row, today)) return true;
    if (exceeds_teacher_consecutive_periods(probe, row, today)) return true;
    if (exceeds_teacher_periods_per_day(probe, row, today)) return true;
    if (exceeds_teacher_periods_per_class(probe, row, today)) return true;
    if (exceeds_teacher_lesson_plans(probe, row, today)) return true;
    // The location rules depend on the room, so they wait for the room options.
    if (row.one_location_per_session || row.gap_between_locations || row.no_two_location_moves)
      location_checks.push_back({&row, &days[i], teacher});
    if (exceeds_teacher_week_limits(probe, teacher, row, today)) return true;
  }
  return false;
}

// ----- Subject-group rules ---------------------------------------------------------

// One subject-group row as it applies to one class of the probe.
struct GroupProbe {
  const Probe& probe;
  uint32_t class_index;
  const SubjectGroupConstraint& rule;

  // Calls visit(subject) for each subject of the group that another unit
  // holding the class teaches at the cell (each one is a group period).
  template <class Visit>
  void for_each_group_period(uint32_t cell, Visit visit) const {
    probe.for_each_other_in_class(class_index, cell, [&](uint32_t holder) {
      for (uint32_t subject : probe.model.lessons[holder].subjects) {
        if (probe.model.subject_group_of[subject] == rule.subject_group_id) visit(subject);
      }
    });
  }
};

// At most so many periods, and so many distinct subjects, of a group in one
// session of the class.
bool exceeds_group_session_limits(const GroupProbe& g, std::vector<uint32_t>& group_subjects) {
  const SubjectGroupConstraint& rule = g.rule;
  if (!rule.max_periods_per_session && !rule.max_subjects_per_session) return false;
  unsigned total = g.probe.periods;
  for_each_session_cell(g.probe.model, g.probe.day, g.probe.session, [&](uint8_t, uint32_t cell) {
    g.for_each_group_period(cell, [&](uint32_t subject) {
      ++total;
      if (!has(group_subjects, subject)) group_subjects.push_back(subject);
    });
  });
  if (rule.max_periods_per_session && total > *rule.max_periods_per_session) return true;
  return rule.max_subjects_per_session && group_subjects.size() > *rule.max_subjects_per_session;
}

// At most so many periods of a group in one day of the class.
bool exceeds_group_periods_per_day(const GroupProbe& g) {
  if (!g.rule.max_periods_per_day) return false;
  unsigned total = g.probe.periods;
  for (uint8_t session = 0; session < g.probe.model.session_kinds; ++session) {
    for_each_session_cell(g.probe.model, g.probe.day, session, [&](uint8_t, uint32_t cell) {
      g.for_each_group_period(cell, [&](uint32_t) { ++total; });
    });
  }
  return total > *g.rule.max_periods_per_day;
}

// At most so many sessions, morning periods and afternoon periods of a
// group in the class's week.
bool exceeds_group_week_limits(const GroupProbe& g) {
  const Probe& probe = g.probe;
  const SubjectGroupConstraint& rule = g.rule;
  const bool morning_limit = probe.session == 0 && rule.max_morning_periods_per_week;
  const bool afternoon_limit = probe.session == 1 && rule.max_afternoon_periods_per_week;
  if (!rule.max_sessions_per_week && !morning_limit && !afternoon_limit) return false;
  unsigned sessions = 0;
  uint8_t morning = probe.session == 0 ? probe.periods : 0;
  uint8_t afternoon = probe.session == 1 ? probe.periods : 0;
  for (uint8_t day = 0; day < probe.model.days_per_week; ++day) {
    for (uint8_t session = 0; session < probe.model.session_kinds; ++session) {
      bool counted = day == probe.day && session == probe.session;
      for_each_session_cell(probe.model, day, session, [&](uint8_t, uint32_t cell) {
        g.for_each_group_period(cell, [&](uint32_t) {
          counted = true;
          if (session == 0) morning = saturating_add(morning, 1);
          if (session == 1) afternoon = saturating_add(afternoon, 1);
        });
      });
      if (counted) ++sessions;
    }
  }
  if (rule.max_sessions_per_week && sessions > *rule.max_sessions_per_week) return true;
  if (morning_limit && morning > *rule.max_morning_periods_per_week) return true;
  return afternoon_limit && afternoon > *rule.max_afternoon_periods_per_week;
}

bool breaks_subject_group_rule(const Probe& probe, uint32_t class_index, const SubjectGroupConstraint& rule) {
  // The unit's own subjects of the group; a row about another group does
  // not apply to it.
  thread_local std::vector<uint32_t> group_subjects;  // reused, as the probe's other buffers
  group_subjects.clear();
  for (uint32_t subject : probe.lesson.subjects) {
    if (probe.model.subject_group_of[subject] == rule.subject_group_id && !has(group_subjects, subject))
      group_subjects.push_back(subject);
  }
  if (group_subjects.empty()) return false;
  const GroupProbe g{probe, class_index, rule};
  return exceeds_group_session_limits(g, group_subjects) || exceeds_group_periods_per_day(g) ||
         exceeds_group_week_limits(g);
}

bool breaks_subject_group_rules(const Probe& probe) {
  for (uint32_t class_index : probe.lesson.classes) {
    for (uint32_t row : probe.model.class_group_rules[class_index]) {
      if (breaks_subject_group_rule(probe, class_index, probe.model.subject_group_constraints[row]))
        return true;
    }
  }
  return false;
}

// ----- Room options ------------------------------------------------------------------

// A teacher's location rules with the unit at a location: the teacher's
// other lessons of the session where their rooms put them, and the unit's
// periods at `location`.
bool breaks_location_rules(const Probe& probe, const LocationCheck& check, int64_t location) {
  const TeacherConstraint& row = *check.row;
  const std::span<const TeacherDay::Lesson> others = check.day->in_session(probe.session);
  if (row.one_location_per_session) {
    bool elsewhere = false;
    for (const TeacherDay::Lesson& other : others) {
      for_each_taught_unit(probe, check.teacher, other, [&](uint32_t unit) {
        std::optional<int64_t> at = placed_location(probe.state, probe.model, unit);
        elsewhere = elsewhere || (at && *at != location);
      });
    }
    if (elsewhere) return true;
  }
  if (!row.gap_between_locations && !row.no_two_location_moves) return false;
  // The day's walk in period order: the other lessons come in period order,
  // and the unit's periods go in before the first later one (a sort would
  // allocate its buffer on every probe).
  thread_local std::vector<std::pair<uint8_t, int64_t>> walk;  // reused, as the probe's other buffers
  walk.clear();
  unsigned own = 0;
  auto add_own_before = [&](unsigned period) {
    for (; own < probe.periods && probe.period + own < period; ++own)
      walk.emplace_back(static_cast<uint8_t>(probe.period + own), location);
  };
  for (const TeacherDay::Lesson& other : others) {
    for_each_taught_unit(probe, check.teacher, other, [&](uint32_t unit) {
      std::optional<int64_t> at = placed_location(probe.state, probe.model, unit);
      if (!at) return;
      add_own_before(other.period);
      walk.emplace_back(other.period, *at);
    });
  }
  add_own_before(UINT_MAX);
  unsigned moves = 0;
  for (std::size_t i = 1; i < walk.size(); ++i) {
    if (walk[i].second == walk[i - 1].second) continue;
    ++moves;
    if (row.gap_between_locations && walk[i].first <= walk[i - 1].first + 1) return true;
  }
  return row.no_two_location_moves && moves >= 2;
}

PlacementVerdict choose_room(const Probe& probe, const std::vector<uint32_t>& options,
                             const std::vector<LocationCheck>& location_checks) {
  const SolverModel& model = probe.model;
  for (uint32_t room : options) {
    std::optional<int64_t> location =
        room != kNoIndex && model.room_location[room] ? model.room_location[room] : probe.lesson.location;
    bool rejected = false;
    if (location) {
      for (const LocationCheck& check : location_checks) {
        if (breaks_location_rules(probe, check, *location)) {
          rejected = true;
          break;
        }
      }
    }
    for (std::size_t i = 0; !rejected && i < model.concurrent_rules.size(); ++i) {
      if (!concurrent_limit_ok(probe.state, model, model.concurrent_rules[i], probe.unit, probe.covered,
                               room))
        rejected = true;
    }
    if (rejected) continue;
    return room == kNoIndex ? PlacementVerdict::no_room() : PlacementVerdict::with_room(room);
  }
  return PlacementVerdict::not_placeable();
}

bool has_group(const std::vector<std::optional<int64_t>>& groups_of, const std::vector<uint32_t>& members,
               int64_t group) {
  for (uint32_t member : members) {
    if (groups_of[member] == group) return true;
  }
  return false;
}

// Distinct other units holding any class at the cell to which the limit applies.
unsigned count_units_under_limit(const PlacementState& state, const SolverModel& model,
                                 const ConcurrentRule& rule, std::size_t unit, uint32_t cell,
                                 std::vector<uint32_t>& seen) {
  seen.clear();
  for (std::size_t class_index = 0; class_index < model.class_count; ++class_index) {
    for_each_holder(state, model, ResourceKind::Class, class_index, cell, [&](uint32_t holder) {
      if (holder != unit && !has(seen, holder)) seen.push_back(holder);
    });
  }
  unsigned count = 0;
  for (uint32_t holder : seen) {
    if (concurrent_limit_applies(model, rule, model.lessons[holder], state.lesson_room[holder])) ++count;
  }
  return count;
}

}  // namespace

bool clock_clash(const SolverModel& model, const LessonUnit& unit, const CoveredCells& covered,
                 const LessonUnit& other, uint32_t other_cell) {
  for (uint8_t i = 0; i < covered.count; ++i) {
    for (uint32_t class_index : unit.classes) {
      const std::optional<PeriodMinutes>& mine = model.class_window(class_index, covered.cells[i]);
      if (!mine) continue;
      for (uint32_t other_class : other.classes) {
        if (windows_overlap(mine, model.class_window(other_class, other_cell))) return true;
      }
    }
  }
  return false;
}

bool room_clock_overlap(const PlacementState& state, const SolverModel& model, std::size_t unit,
                        uint32_t room, const CoveredCells& covered) {
  if (!model.clock_checks || covered.count == 0) return false;
  const uint8_t day = model.cells[covered.first()].day;
  const CellSet busy_today = state.room_busy[room] & model.day_cells[day];
  bool clash = false;
  busy_today.for_each([&](std::size_t cell) {
    for_each_holder(state, model, ResourceKind::Room, room, cell, [&](uint32_t holder) {
      if (clash || holder == unit) return;
      if (clock_clash(model, model.lessons[unit], covered, model.lessons[holder],
                      static_cast<uint32_t>(cell)))
        clash = true;
    });
  });
  return clash;
}

bool concurrent_limit_applies(const SolverModel& model, const ConcurrentRule& rule, const LessonUnit& lesson,
                              uint32_t room_option) {
  switch (rule.target) {
    case ConcurrentRule::Target::Subject:
      return rule.any_target || (rule.subject != kNoIndex && has(lesson.subjects, rule.subject));
    case ConcurrentRule::Target::RoomGroup: {
      if (rule.any_target) return !lesson.rooms.empty() || room_option != kNoIndex;
      if (has_group(model.room_group_of, lesson.rooms, rule.group_id)) return true;
      return room_option != kNoIndex && model.room_group_of[room_option] == rule.group_id;
    }
    case ConcurrentRule::Target::ClassGroup:
      return rule.any_target || has_group(model.class_group_of, lesson.classes, rule.group_id);
    case ConcurrentRule::Target::SubjectGroup:
      return rule.any_target || has_group(model.subject_group_of, lesson.subjects, rule.group_id);
    case ConcurrentRule::Target::TeacherGroup:
      return rule.any_target || has_group(model.teacher_group_of, lesson.teachers, rule.group_id);
    case ConcurrentRule::Target::Never:
      break;
  }
  return false;
}

bool concurrent_limit_ok(const PlacementState& state, const SolverModel& model, const ConcurrentRule& rule,
                         std::size_t unit, const CoveredCells& covered, uint32_t room_option) {
  const LessonUnit& lesson = model.lessons[unit];
  if (!concurrent_limit_applies(model, rule, lesson, room_option)) return true;
  thread_local std::vector<uint32_t> seen;
  thread_local std::vector<std::pair<uint8_t, uint8_t>> sessions_done;
  sessions_done.clear();
  for (uint8_t i = 0; i < covered.count; ++i) {
    const CellCoord& at = model.cells[covered.cells[i]];
    if (rule.day && *rule.day != at.day) continue;
    if (rule.session && *rule.session != at.session) continue;
    if (rule.per_cell) {
      if (rule.period && *rule.period != at.period) continue;
      unsigned count = 1 + count_units_under_limit(state, model, rule, unit, covered.cells[i], seen);
      if (count > rule.max_count) return false;
      continue;
    }
    std::pair<uint8_t, uint8_t> key{at.day, at.session};
    if (std::find(sessions_done.begin(), sessions_done.end(), key) != sessions_done.end()) continue;
    sessions_done.push_back(key);
    unsigned count = lesson.periods;
    for_each_session_cell(model, at.day, at.session, [&](uint8_t, uint32_t cell) {
      count += count_units_under_limit(state, model, rule, unit, cell, seen);
    });
    if (count > rule.max_count) return false;
  }
  return true;
}

PlacementVerdict can_place_lesson(const PlacementState& state, const SolverModel& model, std::size_t unit,
                                  std::size_t start) {
  const LessonUnit& lesson = model.lessons[unit];
  if (starts_outside_allowed_cells(lesson, start)) return PlacementVerdict::not_placeable();
  std::optional<CoveredCells> covered = covered_cells(model, lesson, start);
  if (!covered) return PlacementVerdict::not_placeable();  // a double without a next period
  const CellCoord& at = model.cells[start];
  const Probe probe{state,      model,     static_cast<uint32_t>(unit),
                    lesson,     *covered,  at.day,
                    at.session, at.period, lesson.periods};

  if (breaks_double_period_rules(probe)) return PlacementVerdict::not_placeable();
  if (clashes_with_class_or_teacher(probe)) return PlacementVerdict::not_placeable();
  if (clashes_in_teacher_clock_time(probe)) return PlacementVerdict::not_placeable();
  if (own_room_unusable(probe)) return PlacementVerdict::not_placeable();

  // Reused on each thread: this is asked millions of times in a solve, and
  // these lists were its only allocations in the common case.
  thread_local std::vector<uint32_t> options;
  thread_local std::vector<LocationCheck> location_checks;
  options.clear();
  location_checks.clear();
  if (lesson.room_candidates.empty()) {
    options.push_back(lesson.rooms.empty() ? kNoIndex : lesson.rooms.front());
  } else {
    for (uint32_t room : lesson.room_candidates) {
      if (room_usable(probe, room)) options.push_back(room);
    }
    if (options.empty()) return PlacementVerdict::not_placeable();  // every candidate room is taken
  }

  if (breaks_subject_rules(probe)) return PlacementVerdict::not_placeable();
  if (breaks_teacher_rules(probe, location_checks)) return PlacementVerdict::not_placeable();
  if (breaks_subject_group_rules(probe)) return PlacementVerdict::not_placeable();
  return choose_room(probe, options, location_checks);
}

}  // namespace kestrova
