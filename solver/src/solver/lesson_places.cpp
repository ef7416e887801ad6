// lesson_places.cpp - upper bounds on the periods a lesson can hold.
//
// The counts take the group's cells per (day, session) once and then apply
// each limit as a separate bound, keeping the smallest: sessions a week
// keep the best sessions, a limit per day sums a day's sessions before it
// cuts them, one session a day keeps a day's best session.  Applying the
// limits one at a time can only overstate the places, which is the safe
// side for a bound.
#include "kestrova/solver/lesson_places.hpp"

#include <algorithm>
#include <functional>
#include <map>

namespace kestrova {
namespace {

using SessionKey = std::pair<uint8_t, uint8_t>;  // day, session
// The two counts stay apart because limits bind them differently: movable units are cut by a
// session limit, while fixed units keep the cells they already hold, whatever the limit says.
struct SessionCells {
  uint32_t free = 0;   // cells the group's movable units may use
  uint32_t fixed = 0;  // cells its fixed units hold
};

// Both sets are unions, so a cell open to several units of the group counts once. Only sessions
// with at least one allowed or fixed cell get an entry, and the map's order by day, then session,
// fixes the order of everything built from it.
std::map<SessionKey, SessionCells> cells_by_session(const SolverModel& model, const LessonUnits& units) {
  CellSet cells, fixed;
  for (const LessonUnit* unit : units) {
    if (unit->fixed)
      fixed.insert(unit->fixed_cell);
    else
      cells |= unit->allowed_cells;
  }
  std::map<SessionKey, SessionCells> by_session;
  cells.for_each([&](std::size_t cell) {
    ++by_session[{model.cells[cell].day, model.cells[cell].session}].free;
  });
  fixed.for_each([&](std::size_t cell) {
    ++by_session[{model.cells[cell].day, model.cells[cell].session}].fixed;
  });
  return by_session;
}

// With limit 2, five free cells and none fixed, the session offers 2 places. With limit 2, one
// free cell and three fixed, it offers 3, because periods already fixed there cannot be argued
// away by the limit.
uint32_t session_places(const SessionCells& cells, uint32_t limit) {
  return std::max(std::min(limit, cells.free), cells.fixed);
}

// The sum of the `keep` largest values (all of them without a limit).
uint32_t best_sum(std::vector<uint32_t> values, std::optional<uint8_t> keep) {
  // The vector is taken by value, so sorting and cutting it leaves the caller's list intact for
  // the next bound. With values 2, 5, 3 and keep 2 the sum is 8; a keep of 4 cuts nothing and
  // gives 10, and a keep of 0 gives 0.
  std::sort(values.begin(), values.end(), std::greater<>());
  if (keep && *keep < values.size()) values.resize(*keep);
  uint32_t sum = 0;
  for (uint32_t value : values) sum += value;
  return sum;
}

bool any_classes(const LessonUnits& units) {
  return std::any_of(units.begin(), units.end(),
                     [](const LessonUnit* unit) { return !unit->classes.empty(); });
}

// One proposed bound together with the name and value of the limit behind it, so that the result
// can say which limit was decisive.
struct Candidate {
  uint32_t places;
  const char* field;
  uint8_t value;
};

// The bound one teacher's row puts on the group.
std::optional<Candidate> bound_of_teacher(const std::map<SessionKey, SessionCells>& sessions,
                                          const TeacherConstraint& row, uint8_t session_limit,
                                          bool with_classes) {
  // The most periods of the group in one session.
  uint32_t cap = session_limit;
  // Stays null unless a teacher limit is strictly below the session limit. A null here means the
  // cap adds nothing to what the group's own count already says.
  const char* cap_field = nullptr;
  uint8_t cap_value = 0;
  // The strict comparison leaves a tie with the limit that was tried first, so the order of the
  // calls below decides which field is named.
  const auto lower_cap = [&](std::optional<uint8_t> limit, const char* field) {
    if (limit && *limit < cap) {
      cap = *limit;
      cap_field = field;
      cap_value = *limit;
    }
  };
  lower_cap(row.max_periods_per_session, "max_periods_per_session");
  if (with_classes) lower_cap(row.max_periods_per_session_per_class, "max_periods_per_session_per_class");
  // No session can hold more than a whole day may, so the daily limit also caps a session; its
  // effect on the day's sum is taken further down.
  lower_cap(row.max_periods_per_day, "max_periods_per_day");

  std::vector<uint32_t> all, morning, afternoon, evening;
  std::map<uint8_t, std::vector<uint32_t>> by_day;
  // Each session's places go into three groupings at once: the whole week, the part of the day and
  // the day itself. The bounds below each read the grouping their limit speaks about.
  for (const auto& [key, cells] : sessions) {
    const uint32_t places = session_places(cells, cap);
    all.push_back(places);
    (key.second == 0 ? morning : key.second == 1 ? afternoon : evening).push_back(places);
    by_day[key.first].push_back(places);
  }
  std::optional<Candidate> best;
  // Again the earlier offer wins a tie, so the bounds are tried in the order in which their fields
  // should be named.
  const auto offer = [&](uint32_t places, const char* field, uint8_t value) {
    if (!best || places < best->places) best = Candidate{places, field, value};
  };
  if (cap_field) offer(best_sum(all, std::nullopt), cap_field, cap_value);
  if (row.max_sessions_per_week)
    offer(best_sum(all, row.max_sessions_per_week), "max_sessions_per_week", *row.max_sessions_per_week);
  // Evening sessions are added uncut, since neither limit touches them. When both limits are set
  // they yield one common sum, reported under the morning limit.
  if (row.max_morning_sessions || row.max_afternoon_sessions) {
    const uint32_t places = best_sum(morning, row.max_morning_sessions) +
                            best_sum(afternoon, row.max_afternoon_sessions) + best_sum(evening, std::nullopt);
    if (row.max_morning_sessions)
      offer(places, "max_morning_sessions", *row.max_morning_sessions);
    else
      offer(places, "max_afternoon_sessions", *row.max_afternoon_sessions);
  }
  // The three daily limits work together: reduce each day first, then keep the best days. A day
  // with sessions of 3 and 2 places and a daily limit of 4 gives 4, or 3 when only one session a
  // day is allowed.
  if (row.one_session_per_day || row.max_periods_per_day || row.max_days_per_week) {
    std::vector<uint32_t> days;
    for (const auto& [day, values] : by_day) {
      // The list of a day is never empty, because its map entry is created by the push that fills
      // it, so the maximum can be dereferenced.
      uint32_t places = row.one_session_per_day ? *std::max_element(values.begin(), values.end())
                                                : best_sum(values, std::nullopt);
      if (row.max_periods_per_day) places = std::min<uint32_t>(places, *row.max_periods_per_day);
      days.push_back(places);
    }
    const uint32_t places = best_sum(days, row.max_days_per_week);
    // A single candidate stands for the combined bound; it names the weekly limit on days first,
    // then the one-session rule, then the daily limit.
    if (row.max_days_per_week)
      offer(places, "max_days_per_week", *row.max_days_per_week);
    else if (row.one_session_per_day)
      offer(places, "one_session_per_day", 1);
    else
      offer(places, "max_periods_per_day", *row.max_periods_per_day);
  }
  return best;
}

// Keeps the order of first appearance without duplicates, which makes the choice between equally
// tight teachers repeatable.
std::vector<uint32_t> teachers_of(const LessonUnits& units) {
  std::vector<uint32_t> teachers;
  for (const LessonUnit* unit : units)
    for (uint32_t teacher : unit->teachers)
      if (std::find(teachers.begin(), teachers.end(), teacher) == teachers.end()) teachers.push_back(teacher);
  return teachers;
}

}  // namespace

// Adds up the periods the group needs and bounds the places it can get from the subject limits
// alone; teacher rows are left to teacher_places_bound.
LessonPlaces count_lesson_places(const SolverModel& model, const LessonUnits& units) {
  LessonPlaces result;
  std::optional<uint8_t> week_sessions;
  bool unlimited_sessions = false;
  for (const LessonUnit* unit : units) {
    result.periods += unit->periods;
    // A unit lies in a session only within every item's limit: the
    // smallest of its items' limits, the class's one limit of each subject.
    uint8_t session_limit = UINT8_MAX;
    // Stays empty when no item of the unit has a weekly limit, which differs from a limit of zero.
    std::optional<uint8_t> unit_week_sessions;
    for (const LessonItem& item : unit->items) {
      const SubjectConstraint& rule = model.item_rule(item);
      session_limit = std::min(session_limit, session_capacity(model.subject_limits[item.limit]));
      if (rule.max_sessions_per_week)
        unit_week_sessions = std::min(unit_week_sessions.value_or(UINT8_MAX), *rule.max_sessions_per_week);
    }
    // Smallest within a unit, largest across units: the bound must hold for the least restricted
    // unit. Units whose limits come to 2 and 4 give the group 4.
    result.session_limit = std::max(result.session_limit, session_limit);
    // A fixed unit counts towards the periods and the session limit, but its weekly limit is not
    // read, as it has no session left to choose.
    if (unit->fixed) continue;
    // One movable unit without a weekly limit is enough to drop the weekly cut for the whole
    // group.
    if (!unit_week_sessions)
      unlimited_sessions = true;
    else
      week_sessions = std::max(week_sessions.value_or(0), *unit_week_sessions);
  }
  std::vector<uint32_t> places;
  for (const auto& [key, cells] : cells_by_session(model, units)) {
    places.push_back(session_places(cells, result.session_limit));
    // Filled in step with the places above, before best_sum sorts them, so this list holds every
    // session of the group and not just those kept.
    result.sessions.push_back(key);
  }
  result.places =
      best_sum(std::move(places), !unlimited_sessions && week_sessions ? week_sessions : std::nullopt);
  return result;
}

// Expects the places counted for the same units, since it reuses their session limit. An empty
// result means no teacher's row is tighter than the group's own bound.
std::optional<TeacherPlacesBound> teacher_places_bound(const SolverModel& model, const LessonUnits& units,
                                                       const LessonPlaces& places) {
  const std::map<SessionKey, SessionCells> sessions = cells_by_session(model, units);
  std::optional<TeacherPlacesBound> tightest;
  for (uint32_t teacher : teachers_of(units)) {
    if (teacher >= model.teacher_constraints.size() || !model.teacher_constraints[teacher]) continue;
    std::optional<Candidate> bound = bound_of_teacher(sessions, *model.teacher_constraints[teacher],
                                                      places.session_limit, any_classes(units));
    // A teacher bound equal to the group's is dropped too, so a teacher is named only when the row
    // really lowers the count.
    if (!bound || bound->places >= places.places) continue;
    if (!tightest || bound->places < tightest->places)
      tightest = TeacherPlacesBound{bound->places, teacher, bound->field, bound->value};
  }
  return tightest;
}

// Counts movable two-period units that no start can take, or that a limit of 0 or 1 on one of
// their teachers rules out.
uint32_t doubles_without_pairs(const SolverModel& model, const LessonUnits& units) {
  uint32_t count = 0;
  for (const LessonUnit* unit : units) {
    if (unit->periods != 2 || unit->fixed) continue;
    bool impossible = unit->allowed_starts.empty();
    for (uint32_t teacher : unit->teachers) {
      // The first test also keeps the finding: the assignment below overwrites the flag, so a
      // later teacher with looser limits would otherwise clear it.
      if (impossible || teacher >= model.teacher_constraints.size() || !model.teacher_constraints[teacher])
        continue;
      const TeacherConstraint& row = *model.teacher_constraints[teacher];
      const auto below_two = [](std::optional<uint8_t> limit) { return limit && *limit < 2; };
      impossible = below_two(row.max_periods_per_session) || below_two(row.max_periods_per_day) ||
                   below_two(row.max_consecutive_periods) ||
                   (!unit->classes.empty() && below_two(row.max_periods_per_session_per_class));
    }
    if (impossible) ++count;
  }
  return count;
}

// The two shortages may cover the same periods, so the larger is taken and not their sum. Six
// periods with 5 places and one impossible double give max(1, 2) = 2.
uint32_t proven_short_periods(const SolverModel& model, const LessonUnits& units) {
  const LessonPlaces places = count_lesson_places(model, units);
  const std::optional<TeacherPlacesBound> bound = teacher_places_bound(model, units, places);
  const uint32_t most = bound ? bound->places : places.places;
  const uint32_t short_of_places = places.periods > most ? places.periods - most : 0;
  return std::max(short_of_places, 2 * doubles_without_pairs(model, units));
}

// Only movable units with exactly one teacher add demand, so no period is counted for two teachers
// and the shortages can be summed. Fixed units take cells from each of their teachers. Ten
// periods, 12 allowed cells and 4 of those held leave 8 cells and a shortage of 2.
uint64_t teacher_short_periods(const SolverModel& model) {
  std::vector<uint32_t> periods(model.teacher_count, 0);
  std::vector<CellSet> cells(model.teacher_count), held(model.teacher_count);
  for (const LessonUnit& unit : model.lessons) {
    for (uint32_t teacher : unit.teachers) {
      if (teacher >= model.teacher_count) continue;
      if (unit.fixed) held[teacher].insert(unit.fixed_cell);
    }
    if (unit.fixed || unit.teachers.size() != 1 || unit.teachers.front() >= model.teacher_count) continue;
    periods[unit.teachers.front()] += unit.periods;
    cells[unit.teachers.front()] |= unit.allowed_cells;
  }
  uint64_t total = 0;
  for (std::size_t teacher = 0; teacher < model.teacher_count; ++teacher) {
    const uint32_t free = static_cast<uint32_t>((cells[teacher] - held[teacher]).count());
    if (periods[teacher] > free) total += periods[teacher] - free;
  }
  return total;
}

// Each unit falls into exactly one group, so the group shortages add up without overlap. Units
// with neither id share the group (-1, -1).
uint64_t proven_short_periods(const SolverModel& model) {
  std::map<std::pair<int64_t, int64_t>, LessonUnits> groups;
  for (const LessonUnit& unit : model.lessons)
    groups[{unit.assignment_id.value_or(-1), unit.combined_id.value_or(-1)}].push_back(&unit);
  uint64_t total = 0;
  for (const auto& [owner, units] : groups) total += proven_short_periods(model, units);
  // Two bounds over different splits of the periods: the larger holds.
  return std::max(total, teacher_short_periods(model));
}

// Compares the optional ids directly, so two missing ids match. The result includes the unit
// itself and holds pointers into the model's lessons, valid only while that list is not resized.
LessonUnits lesson_group_of(const SolverModel& model, std::size_t unit) {
  const LessonUnit& of = model.lessons[unit];
  LessonUnits units;
  for (const LessonUnit& other : model.lessons)
    if (other.assignment_id == of.assignment_id && other.combined_id == of.combined_id)
      units.push_back(&other);
  return units;
}

}  // namespace kestrova
