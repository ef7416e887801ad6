// A second, deliberately plain reading of the slot cost, compared with
// slot_cost on every cell of random timetables.  The oracle walks the
// teacher's periods through cell_index and the occupant table and recounts
// the week for every call.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "kestrova/solver/slot_cost.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::ProjectBuilder;
using testing::random_school;

// Recomputes the price of putting a unit at a cell from the model and the placement state alone,
// and requires slot_cost to return exactly the same number. The test draws schools from a fixed
// seed, puts lessons into randomly picked cells and rooms, then takes sampled units out and prices
// them cell by cell with both functions. A unit has to be out of the state before it is priced,
// because the oracle counts each occupant it finds in a teacher's row as another lesson.
bool has_class(const LessonUnit& unit, uint32_t class_index) {
  return std::find(unit.classes.begin(), unit.classes.end(), class_index) != unit.classes.end();
}

int64_t plain_slot_cost(const SolverModel& m, const PlacementState& st, std::size_t unit, uint32_t k) {
  const LessonUnit& L = m.lessons[unit];
  const CellCoord& at = m.cells[k];
  const int D = at.day, S = at.session, f = at.period, n = L.periods, g = f + n - 1;
  const int length = S < 3 ? m.session_periods[S] : 0;
  // A grade's own entry overrides the school-wide length, so classes sharing a lesson can finish
  // the same session at different periods.
  auto class_length = [&](uint32_t c, int session) -> int {
    for (const GradeSessionPeriods& entry : m.grade_session_periods) {
      if (entry.grade == m.class_grade[c]) return entry.periods[session];
    }
    return m.session_periods[session];
  };
  // True when the lesson's final period g closes the session for at least one of its classes. With
  // five periods, a double starting at f = 3 has g = 4 and g + 1 = 5, so it is last. A length of 0
  // never counts as an ending.
  bool last = false;
  if (L.classes.empty()) {
    last = length != 0 && g + 1 == length;
  } else {
    for (uint32_t c : L.classes) last = last || (class_length(c, S) != 0 && g + 1 == class_length(c, S));
  }
  // The table holds one row of cell_count entries per teacher, with kNoIndex for a free cell. A
  // period that has no cell reads as free too.
  auto teacher_at = [&](uint32_t t, int day, int session, int period) -> std::optional<uint32_t> {
    std::optional<uint32_t> cell =
        m.cell_index(static_cast<uint8_t>(day), static_cast<uint8_t>(session), static_cast<uint8_t>(period));
    if (!cell) return std::nullopt;
    uint32_t v = st.teacher_cell_lesson[t * st.cell_count + *cell];
    return v == kNoIndex ? std::nullopt : std::optional<uint32_t>(v);
  };
  // The location of the room a lesson was placed in wins over the lesson's own, but only when that
  // room has a location.
  auto location_of = [&](uint32_t v) {
    std::optional<int64_t> location = m.lessons[v].location;
    if (st.lesson_room[v] != kNoIndex && m.room_location[st.lesson_room[v]])
      location = m.room_location[st.lesson_room[v]];
    return location;
  };

  int64_t cost = 0;
  if (m.minimal_perturbation && L.previous_cell && *L.previous_cell == k) cost -= 400;
  // Sessions shorter than three periods carry no combined term at all, neither the bonus nor the
  // penalty.
  if (L.combined_id && length >= 3) cost += f == 0 || last ? -22 : 12;
  if (last && g >= 3 && L.difficulty >= 3) cost += 18;
  for (uint32_t t : L.teachers) {
    const std::optional<TeacherConstraint>& row = m.teacher_constraints[t];
    // Without a constraint row the weight is 5; a stored 0 reads as 1 and anything above 9 as 9,
    // so a weight of 12 prices like 9.
    const int64_t V = !row ? 5 : row->weight == 0 ? 1 : std::min<int64_t>(row->weight, 9);
    // The set merges repeated entries, so a slot listed twice is charged once. The charge is per
    // covered period: a double on two avoided slots at V = 5 pays 800.
    std::set<std::tuple<int, int, int>> avoid;
    for (const SoftSlotRef& ref : m.teacher_soft_avoid[t]) avoid.insert({ref.day, ref.session, ref.period});
    for (int p = f; p <= g; ++p) cost += avoid.count({D, S, p}) ? 80 * V : 0;
    // The span starts as the lesson's own periods and widens to the teacher's other ones, while j
    // counts only those others.
    int j = 0, same_class = 0, span_low = f, span_high = g;
    bool adjacent = false, other_location = false, other_location_adjacent = false;
    for (int i = 0; i < length; ++i) {
      std::optional<uint32_t> v = teacher_at(t, D, S, i);
      if (!v) continue;
      ++j;
      span_low = std::min(span_low, i);
      span_high = std::max(span_high, i);
      bool shares = false;
      for (uint32_t c : L.classes) shares = shares || has_class(m.lessons[*v], c);
      same_class += shares;
      const bool next_to = i == f - 1 || i == g + 1;
      adjacent = adjacent || next_to;
      std::optional<int64_t> location = location_of(*v);
      if (L.location && location && *location != *L.location) {
        other_location = true;
        // Periods under the lesson itself count as touching here, unlike in next_to, since the
        // probed cell may already be occupied for this teacher.
        if (next_to || (i >= f && i <= g)) other_location_adjacent = true;
      }
    }
    // Touching another lesson earns 45, joining a session without touching costs 35, and opening
    // an untaught session costs 18.
    cost += adjacent ? -45 : j > 0 ? 35 : 18;
    if (!row) continue;
    const int total = n + j;
    // A lesson at period 1 with another at 4 spans four cells with two taught, giving 2 gaps.
    // Overlap can make total exceed the span, as with one lesson probed on top of another (1 - 2 =
    // -1), hence the floor at 0.
    const int gaps = std::max(span_high - span_low + 1 - total, 0);
    if (row->no_morning_last_and_afternoon_first && m.session_periods[0] > 0 && m.session_periods[1] > 0) {
      if (S == 1 && f == 0) {
        bool found = false;
        for (int q = 0; q < m.session_periods[0]; ++q) {
          std::optional<uint32_t> v = teacher_at(t, D, 0, q);
          if (!v) continue;
          const LessonUnit& lesson = m.lessons[*v];
          // Whether a morning period is the last one is judged by the classes of the lesson found
          // there, not by those of the lesson being priced.
          if (lesson.classes.empty()) found = found || q + 1 == m.session_periods[0];
          for (uint32_t c : lesson.classes) found = found || q + 1 == class_length(c, 0);
        }
        if (found) cost += 12000 * V;
      }
      if (S == 0 && last && teacher_at(t, D, 1, 0)) cost += 12000 * V;
    }
    if (row->one_session_per_day) {
      bool elsewhere = false;
      for (int session = 0; session < m.session_kinds; ++session) {
        if (session == S) continue;
        for (int i = 0; i < m.session_periods[session]; ++i)
          elsewhere = elsewhere || teacher_at(t, D, session, i);
      }
      if (elsewhere) cost += 10000 * V;
    }
    if (row->one_location_per_session && other_location) cost += 6000 * V;
    if (row->gap_between_locations && other_location_adjacent) cost += 4000 * V;
    // This charge grows with the excess: a total of 4 over a limit of 2 at V = 5 costs 2 * 450 * 5
    // = 4500. The per-class limit below is a flat charge instead.
    if (row->max_periods_per_session && *row->max_periods_per_session < total)
      cost += (total - *row->max_periods_per_session) * 450 * V;
    if (row->max_periods_per_session_per_class && *row->max_periods_per_session_per_class < same_class + n)
      cost += 350 * V;
    if (row->max_gaps_per_session && *row->max_gaps_per_session < gaps)
      cost += (gaps - *row->max_gaps_per_session) * 350 * V;
    if (row->avoid_first_period && f == 0) cost += 75 * V;
    if (row->avoid_last_period && last) cost += 75 * V;
    // Only a lesson that opens a session can raise the weekly counts, so nothing is charged when
    // the teacher already teaches in this one.
    if (j == 0 && (row->max_days_per_week || row->max_sessions_per_week || row->max_morning_sessions ||
                   row->max_afternoon_sessions)) {
      // The session counts start at 1 to include the candidate. Days start at 0, because the
      // candidate adds a day only if today turns out to be untaught.
      int sessions = 1, mornings = 1, afternoons = 1, days = 0;
      bool today = false;
      for (int day = 0; day < m.days_per_week; ++day) {
        bool any = false;
        for (int session = 0; session < m.session_kinds; ++session) {
          bool taught = false;
          for (int i = 0; i < m.session_periods[session]; ++i)
            taught = taught || teacher_at(t, day, session, i);
          if (!taught) continue;
          any = true;
          ++sessions;
          mornings += session == 0;
          afternoons += session == 1;
        }
        days += any;
        if (day == D) today = any;
      }
      if (row->max_days_per_week && !today && days + 1 > *row->max_days_per_week) cost += 700 * V;
      if (row->max_sessions_per_week && *row->max_sessions_per_week < sessions) cost += 550 * V;
      // Both counters include the candidate whatever its session, so the test on S is what keeps a
      // morning limit from charging an afternoon lesson.
      if ((S == 0 && row->max_morning_sessions && *row->max_morning_sessions < mornings) ||
          (S == 1 && row->max_afternoon_sessions && *row->max_afternoon_sessions < afternoons))
        cost += 600 * V;
    }
  }
  // Earliness is added once per lesson, outside the teacher loop, so a lesson with several
  // teachers does not pay it repeatedly.
  return cost + 2 * f;
}

TEST(SolverSlotCostReference, MatchesAPlainReadingOnEveryCellOfRandomTimetables) {
  std::mt19937 rng(1234);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  std::size_t probes = 0;
  for (int round = 0; round < 300; ++round) {
    ProjectBuilder builder = random_school(rng);
    SolverModel model = builder.model(true, round % 2 == 0);
    if (model.cells.empty() || model.lessons.empty()) continue;
    PlacementState state = new_placement_state(model);
    for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
      // About a quarter of the units stay unplaced, which leaves teachers with free periods and
      // gaps.
      if (pick(0, 3) == 0) continue;
      const std::size_t cell = static_cast<std::size_t>(pick(0, static_cast<int>(model.cells.size()) - 1));
      std::optional<uint32_t> room;
      const LessonUnit& lesson = model.lessons[unit];
      if (!lesson.room_candidates.empty())
        room = lesson.room_candidates[pick(0, static_cast<int>(lesson.room_candidates.size()) - 1)];
      place_lesson(state, model, unit, cell, room);
    }
    if (round % 2 == 0) {
      // Only the model changes here; the placements made above stay as they are. Previous cells
      // are drawn independently of the current ones.
      for (LessonUnit& lesson : model.lessons) {
        if (pick(0, 1)) lesson.previous_cell = pick(0, static_cast<int>(model.cells.size()) - 1);
      }
    }
    for (int probe = 0; probe < 4; ++probe) {
      const std::size_t unit = static_cast<std::size_t>(pick(0, static_cast<int>(model.lessons.size()) - 1));
      // Each probe works on its own copy, so taking one unit out does not thin the timetable for
      // the next probe.
      PlacementState probed = state;
      unplace_lesson(probed, model, unit);
      for (std::size_t cell = 0; cell < model.cells.size(); ++cell) {
        // A two-period unit needs a following cell for its second period, so cells without one are
        // not compared.
        if (model.lessons[unit].periods == 2 && !model.has_next(static_cast<uint32_t>(cell))) continue;
        ASSERT_EQ(slot_cost(model, probed, unit, cell),
                  plain_slot_cost(model, probed, unit, static_cast<uint32_t>(cell)))
            << "round " << round << " unit " << unit << " cell " << cell;
        ++probes;
      }
    }
  }
  // Rounds with no cells or lessons are skipped, so this floor keeps the test from passing with
  // little compared.
  EXPECT_GT(probes, 10000u);
}

}  // namespace
}  // namespace kestrova
