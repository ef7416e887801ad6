// A second, deliberately plain reading of the hard rules, compared with
// can_place_lesson on every cell of random timetables.
//
// The tuned test works on busy sets, precomputed rule tables (subject-group
// rows per class, resolved concurrent limits) and early exits.  This oracle
// reads the project's rule rows from the model as they are, walks each
// (day, session, period) through cell_index, finds who holds a class,
// teacher or room there from each placed unit's own cells (never the
// occupant tables, so every unit of a stored clash is seen), and checks
// every rule in full before choosing a room.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "kestrova/solver/hard_constraints.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::ProjectBuilder;
using testing::random_school;

bool has(const std::vector<uint32_t>& list, uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Reads one unit's placement against a model and state it holds by reference, so both must outlive
// it, and the unit index must be in range. Call run first: it fills the day, session, period,
// length and covered cells that the rule methods read, and those are meaningless until then.
struct HardOracle {
  const SolverModel& m;
  const PlacementState& st;
  uint32_t u;
  const LessonUnit& L;
  uint8_t d = 0, s = 0, p = 0, n = 1;
  // The cells the tested unit would cover: the start, then the following cell for a double. Their
  // order matters, since run reads cov[1] as the second period.
  std::vector<uint32_t> cov;

  HardOracle(const SolverModel& model, const PlacementState& state, std::size_t unit)
      : m(model), st(state), u(static_cast<uint32_t>(unit)), L(model.lessons[unit]) {}

  // The other units holding a class ('c'), teacher ('t') or room ('r') at a
  // cell, in unit order (the tested unit itself never counts).
  std::vector<uint32_t> others(char kind, uint32_t resource, uint32_t cell) const {
    std::vector<uint32_t> found;
    for (uint32_t v = 0; v < st.lesson_cell.size(); ++v) {
      // Skipping the tested unit lets the rules add its own periods by hand, so it isn't counted
      // twice when it is still placed in the state.
      if (v == u || !st.placed(v)) continue;
      const LessonUnit& V = m.lessons[v];
      const uint32_t start = st.lesson_cell[v];
      // A double is stored by its start alone, so its second period has to be derived through
      // next_cell. One starting at cell 5 with next cell 6 is found at both 5 and 6.
      const bool covers =
          start == cell || (V.periods == 2 && m.has_next(start) && m.next_cell[start] == cell);
      if (!covers) continue;
      // A room is held either as one of the lesson's fixed rooms or as the room chosen at
      // placement; both must be looked at.
      const bool holds = kind == 'c'   ? has(V.classes, resource)
                         : kind == 't' ? has(V.teachers, resource)
                                       : has(V.rooms, resource) || st.lesson_room[v] == resource;
      if (holds) found.push_back(v);
    }
    return found;
  }
  // Gives nullptr when the class's grade has no row or the row is too short for the cell, and may
  // also point to an empty optional. Callers must test both levels before reading the minutes. The
  // first row of the grade decides.
  const std::optional<PeriodMinutes>* window(uint32_t class_index, uint32_t cell) const {
    for (const GradeCellTimes& row : m.grade_cell_times) {
      if (row.grade != m.class_grade[class_index]) continue;
      return cell < row.windows.size() ? &row.windows[cell] : nullptr;
    }
    return nullptr;
  }
  // Tells whether the tested unit's covered cells overlap cell k of another unit by the clock,
  // comparing the bell times of every pair of their classes. A unit without classes or a cell
  // without a window can't clash.
  bool clash(const LessonUnit& v, uint32_t k) const {
    for (uint32_t covered : cov) {
      for (uint32_t mine : L.classes) {
        const std::optional<PeriodMinutes>* a = window(mine, covered);
        for (uint32_t theirs : v.classes) {
          const std::optional<PeriodMinutes>* b = window(theirs, k);
          // The strict comparisons let lessons touch: 480-525 and 525-570 don't overlap, because
          // 525 < 525 is false, while 480-525 and 520-565 do.
          if (a && b && *a && *b && (*b)->start < (*a)->end && (*a)->start < (*b)->end) return true;
        }
      }
    }
    return false;
  }
  // A grade's own row takes precedence over the model's general session length, so classes of
  // different grades may end the same session at different periods.
  uint8_t class_length(uint32_t c, uint8_t session) const {
    for (const GradeSessionPeriods& entry : m.grade_session_periods) {
      if (entry.grade == m.class_grade[c]) return entry.periods[session];
    }
    return m.session_periods[session];
  }
  // Periods count from 0, so in a session of 5 the last is 4. For a joint lesson one class is
  // enough: with lengths 4 and 5, both period 3 and period 4 are last. A length of 0 has no last
  // period.
  bool is_last(const LessonUnit& unit, uint8_t session, int period) const {
    if (unit.classes.empty())
      return m.session_periods[session] != 0 && period + 1 == m.session_periods[session];
    for (uint32_t c : unit.classes) {
      if (class_length(c, session) != 0 && period + 1 == class_length(c, session)) return true;
    }
    return false;
  }
  // Visits the session's periods in rising order, passing over those that have no cell. The
  // visitor can't stop the walk, so callers gather a result in captured variables and judge it
  // afterwards.
  template <class Visit>
  void session_cells(uint8_t day, uint8_t session, Visit visit) const {
    for (uint8_t period = 0; period < m.session_periods[session]; ++period) {
      if (std::optional<uint32_t> cell = m.cell_index(day, session, period)) visit(period, *cell);
    }
  }
  // Looks for a unit in the same room at another cell of the day whose bell times overlap the
  // covered cells. Distinct cells can overlap when grades keep different hours, which the busy
  // test on the cell itself can't show.
  bool room_clock_overlap(uint32_t room) const {
    if (!m.clock_checks || cov.empty()) return false;
    for (uint32_t k : m.cells_by_day[m.cells[cov[0]].day]) {
      // The busy set only narrows the search; the holders themselves come from the placed units,
      // so each unit of a stored clash is compared.
      if (!st.room_busy[room].contains(k)) continue;
      for (uint32_t v : others('r', room, k)) {
        if (clash(m.lessons[v], k)) return true;
      }
    }
    return false;
  }
  // Each covered cell must be allowed and free, so a double needs the room for both periods.
  bool room_usable(uint32_t room) const {
    for (uint32_t k : cov) {
      if (!m.room_allowed[room].contains(k) || st.room_busy[room].contains(k)) return false;
    }
    return !room_clock_overlap(room);
  }
  // Decides whether a unit falls under a limit. A limit without a target covers its whole
  // category, and an unrecognised type covers nothing. The room is passed separately because for
  // the tested unit it is still a candidate, while for the others it is the stored choice.
  bool applies(const ConcurrentLimit& limit, const LessonUnit& unit, uint32_t room) const {
    auto group_of_any = [&](const std::vector<std::optional<int64_t>>& groups,
                            const std::vector<uint32_t>& list) {
      for (uint32_t x : list) {
        // Reached only with a target set, so an item without a group, being an empty optional,
        // can't match.
        if (groups[x] == limit.target_id) return true;
      }
      return false;
    };
    if (limit.target_type == "subject") {
      if (!limit.target_id) return true;
      std::optional<std::size_t> subject = m.subject_by_id.find(*limit.target_id);
      return subject && has(unit.subjects, static_cast<uint32_t>(*subject));
    }
    if (limit.target_type == "room_group") {
      // Without a target group, having any room at all is enough, whether fixed or chosen.
      if (!limit.target_id) return !unit.rooms.empty() || room != kNoIndex;
      return group_of_any(m.room_group_of, unit.rooms) ||
             (room != kNoIndex && m.room_group_of[room] == limit.target_id);
    }
    if (limit.target_type == "class_group")
      return !limit.target_id || group_of_any(m.class_group_of, unit.classes);
    if (limit.target_type == "subject_group")
      return !limit.target_id || group_of_any(m.subject_group_of, unit.subjects);
    if (limit.target_type == "teacher_group")
      return !limit.target_id || group_of_any(m.teacher_group_of, unit.teachers);
    return false;
  }
  // Counts the other units under the limit at one cell. They are gathered through the classes, so
  // a unit without classes isn't counted, and the set keeps a lesson joining three classes from
  // counting three times.
  unsigned others_under(const ConcurrentLimit& limit, uint32_t k) const {
    std::set<uint32_t> seen;
    for (std::size_t c = 0; c < m.class_count; ++c) {
      for (uint32_t v : others('c', static_cast<uint32_t>(c), k)) seen.insert(v);
    }
    unsigned count = 0;
    for (uint32_t v : seen) count += applies(limit, m.lessons[v], st.lesson_room[v]);
    return count;
  }
  // A limit that the tested unit doesn't fall under can't refuse it, even when the stored
  // timetable already exceeds that limit.
  bool limit_ok(const ConcurrentLimit& limit, uint32_t room) const {
    if (!applies(limit, L, room)) return true;
    std::set<std::pair<int, int>> done;
    for (uint32_t k : cov) {
      const CellCoord& at = m.cells[k];
      if (limit.day && *limit.day != at.day) continue;
      if (limit.session && *limit.session != at.session) continue;
      if (limit.scope == "timeslot") {
        if (limit.period && *limit.period != at.period) continue;
        // The 1 is the tested unit. With a maximum of 3 and three others at the cell, 1 + 3 > 3
        // refuses; each covered cell is judged by itself.
        if (1 + others_under(limit, k) > limit.max_count) return false;
        continue;
      }
      // Both cells of a double lie in one session, and the session total already starts with n, so
      // the second cell must not be summed again.
      if (!done.insert({at.day, at.session}).second) continue;
      // Counts periods rather than units: a double against a maximum of 4, with three periods of
      // others in the session, gives 2 + 3 = 5 and is refused.
      unsigned count = n;
      session_cells(at.day, at.session, [&](uint8_t, uint32_t cell) { count += others_under(limit, cell); });
      if (count > limit.max_count) return false;
    }
    return true;
  }

  // Checks the subject limits for each class and subject pair the unit teaches. A joint lesson
  // therefore has to satisfy the limits of all its classes.
  bool subject_rules_hold() const {
    for (const LessonItem& item : L.items) {
      {
        const uint32_t c = item.class_index, j = item.subject;
        // The class and subject's one limit, whichever lesson of it is tested.
        const SubjectConstraint& limits = m.subject_limit(c, j)->rule;
        // The other units that are a period of subject j for class c at the cell.
        auto units_j = [&](uint32_t cell) {
          // One entry per matching item, not per cell: two clashing units of the subject at the
          // same cell give two entries, and both count as periods.
          std::vector<uint32_t> found;
          for (uint32_t v : others('c', c, cell)) {
            for (const LessonItem& other : m.lessons[v].items)
              if (other.class_index == c && other.subject == j) found.push_back(v);
          }
          return found;
        };
        auto holds_j = [&](uint32_t cell) { return static_cast<unsigned>(units_j(cell).size()); };
        // The periods of subject j in the session, the unit's own among them;
        // where the class's lessons of j are to have doubles, two periods in
        // a row are one double whatever the limit.
        std::vector<unsigned> at_periods;
        for (unsigned k = 0; k < n; ++k) at_periods.push_back(p + k);
        session_cells(
            d, s, [&](uint8_t q, uint32_t cell) { at_periods.insert(at_periods.end(), holds_j(cell), q); });
        const unsigned total = static_cast<unsigned>(at_periods.size());
        std::sort(at_periods.begin(), at_periods.end());
        // With a limit of 1, periods 1 and 2 pass as one double, but 0 and 2 don't, nor do three
        // in a row. Two units clashing at period 2 give 2 and 2, which isn't a double either. The
        // sort above is what makes this comparison of neighbours valid.
        const bool one_double =
            m.subject_limit(c, j)->allows_double && total == 2 && at_periods[1] == at_periods[0] + 1;
        if (limits.max_periods_per_session && total > *limits.max_periods_per_session && !one_double)
          return false;
        // The walk over the week is needed only for a limit this session can affect: a morning
        // maximum can't be broken by placing in the afternoon.
        if (limits.max_sessions_per_week || (s == 0 && limits.max_morning_periods_per_week) ||
            (s == 1 && limits.max_afternoon_periods_per_week)) {
          unsigned sessions = 0, morning = s == 0 ? n : 0, afternoon = s == 1 ? n : 0;
          for (uint8_t day = 0; day < m.days_per_week; ++day) {
            for (uint8_t session = 0; session < m.session_kinds; ++session) {
              // The tested session counts even if nothing else of the subject is there, as the
              // unit is about to use it.
              bool counted = day == d && session == s;
              session_cells(day, session, [&](uint8_t, uint32_t cell) {
                const unsigned count = holds_j(cell);
                if (count == 0) return;
                counted = true;
                // Totals stop at 255, so a very full week compares as 255 and can't exceed a limit
                // of 255.
                if (session == 0) morning = std::min(255u, morning + count);
                if (session == 1) afternoon = std::min(255u, afternoon + count);
              });
              sessions += counted;
            }
          }
          if (limits.max_sessions_per_week && sessions > *limits.max_sessions_per_week) return false;
          if (s == 0 && limits.max_morning_periods_per_week && morning > *limits.max_morning_periods_per_week)
            return false;
          if (s == 1 && limits.max_afternoon_periods_per_week &&
              afternoon > *limits.max_afternoon_periods_per_week)
            return false;
        }
        // The pairs the unit forms with a period of the subject just before
        // or just after it are doubles; the rules of either lesson apply.
        auto forbids = [&](const LessonUnit& rules, int f) {
          if (std::count(rules.avoid_double_days.begin(), rules.avoid_double_days.end(), d)) return true;
          if (f == 1 && rules.avoid_double_23) return true;
          if (f == 2 && rules.avoid_double_34) return true;
          return rules.avoid_double_across_break &&
                 m.break_cells.contains(*m.cell_index(d, s, static_cast<uint8_t>(f)));
        };
        // For a double at periods 2 and 3 the neighbours are 1 and 4, giving pairs that start at f
        // = 1 and f = 3. The neighbours stay signed until tested, since -1 cast to uint8_t would
        // become 255.
        for (int q : {p - 1, p + n}) {
          if (q < 0) continue;
          std::optional<uint32_t> cell = m.cell_index(d, s, static_cast<uint8_t>(q));
          if (!cell) continue;
          const int f = q < p ? q : p + n - 1;
          for (uint32_t v : units_j(*cell)) {
            if (forbids(L, f) || forbids(m.lessons[v], f)) return false;
          }
        }
        // Any period of the subject on the day before or after refuses the cell, in whichever
        // session it lies. The week doesn't wrap, so the first and last days aren't neighbours.
        if (limits.alternate_days) {
          for (int day : {d - 1, d + 1}) {
            if (day < 0 || day >= m.days_per_week) continue;
            for (uint8_t session = 0; session < m.session_kinds; ++session) {
              bool found = false;
              session_cells(static_cast<uint8_t>(day), session,
                            [&](uint8_t, uint32_t cell) { found = found || holds_j(cell); });
              if (found) return false;
            }
          }
        }
      }
    }
    return true;
  }

  // Location rules put aside for one teacher until a room is picked. The row points into the
  // model, and the locations pair a period with the place taught there by other units in the
  // tested session.
  struct Kept {
    const TeacherConstraint* row;
    std::vector<std::pair<int, int64_t>> locations;
  };

  // Checks each teacher's rules that don't depend on the room, and leaves the location rules in
  // kept for run to test against each room. After a false result kept may be only partly filled
  // and must not be used.
  bool teacher_rules_hold(std::vector<Kept>& kept) const {
    for (uint32_t t : L.teachers) {
      if (!m.teacher_constraints[t]) continue;
      const TeacherConstraint& row = *m.teacher_constraints[t];
      // Periods the teacher already teaches on this day: a in the tested session, b in the others.
      // The unit's own n periods are in neither and are added in each comparison.
      unsigned a = 0, b = 0;
      std::set<int> mask;
      for (int i = 0; i < n; ++i) mask.insert(p + i);
      std::map<uint32_t, unsigned> per_class;
      std::set<std::pair<int, uint32_t>> plans;
      std::vector<std::pair<int, int64_t>> locations;
      for (uint8_t session = 0; session < m.session_kinds; ++session) {
        session_cells(d, session, [&](uint8_t period, uint32_t cell) {
          const std::vector<uint32_t> vs = others('t', t, cell);
          if (vs.empty()) return;
          if (session != s) {
            ++b;
            return;
          }
          // A period counts once; each unit taught in it (more than one in
          // a stored clash) counts for its class, plan and location.
          ++a;
          mask.insert(period);
          for (uint32_t v : vs) {
            const LessonUnit& lesson = m.lessons[v];
            for (uint32_t c : lesson.classes) ++per_class[c];
            for (uint32_t c : lesson.classes) {
              for (uint32_t j : lesson.subjects) plans.insert({m.class_grade[c], j});
            }
            // A chosen room's location replaces the lesson's own, the same precedence run uses for
            // the tested unit. Periods with no known location are left out of the walk.
            std::optional<int64_t> location = lesson.location;
            if (st.lesson_room[v] != kNoIndex && m.room_location[st.lesson_room[v]])
              location = m.room_location[st.lesson_room[v]];
            if (location) locations.push_back({period, *location});
          }
        });
      }
      auto teaches_other = [&](uint8_t session, uint8_t period) {
        std::optional<uint32_t> cell = m.cell_index(d, session, period);
        return cell ? others('t', t, *cell) : std::vector<uint32_t>{};
      };
      // Session 0 is the morning and 1 the afternoon. The rule must be tested from both sides,
      // because either of the two lessons may be the one placed second.
      if (row.no_morning_last_and_afternoon_first && m.session_periods[0] > 0 && m.session_periods[1] > 0) {
        if (s == 1 && p == 0) {
          // Every morning period is tried, not just the longest session's last, since a class with
          // shorter hours may end its morning earlier.
          for (uint8_t q = 0; q < m.session_periods[0]; ++q) {
            for (uint32_t v : teaches_other(0, q)) {
              if (is_last(m.lessons[v], 0, q)) return false;
            }
          }
        }
        // A double ends at p + n - 1: placed at period 3 of a morning of 5, it ends at 4, which is
        // the last period.
        if (s == 0 && is_last(L, 0, p + n - 1) && !teaches_other(1, 0).empty()) return false;
      }
      if (row.one_session_per_day && b > 0) return false;
      if (row.max_periods_per_session && n + a > *row.max_periods_per_session) return false;
      // Takes the longest run in the whole session, as the unit may join two runs. With others at
      // 0, 1 and 3, placing at 2 gives a run of 4 and breaks a maximum of 3.
      if (row.max_consecutive_periods) {
        unsigned run = 0, longest = 0;
        for (int period = 0; period < m.session_periods[s]; ++period) {
          run = mask.count(period) ? run + 1 : 0;
          longest = std::max(longest, run);
        }
        if (longest > *row.max_consecutive_periods) return false;
      }
      if (row.max_periods_per_day && b + a + n > *row.max_periods_per_day) return false;
      if (row.max_periods_per_session_per_class) {
        for (uint32_t c : L.classes) {
          // A class the teacher doesn't otherwise meet in this session reads as 0 here, since the
          // map creates the missing entry.
          if (per_class[c] + n > *row.max_periods_per_session_per_class) return false;
        }
      }
      if (row.max_lesson_plans_per_session) {
        // A plan is a grade and subject pair, so teaching one subject to two classes of the same
        // grade adds a single plan. The set absorbs plans already taught in the session.
        for (uint32_t c : L.classes) {
          for (uint32_t j : L.subjects) plans.insert({m.class_grade[c], j});
        }
        if (plans.size() > *row.max_lesson_plans_per_session) return false;
      }
      if (row.one_location_per_session || row.gap_between_locations || row.no_two_location_moves)
        kept.push_back({&row, locations});
      // If the teacher already teaches in this session, the unit adds no session or day, so these
      // weekly limits can't get worse and are passed over. With a equal to 0 the scan finds
      // nothing in the tested session, which makes each + 1 below exact.
      if (a == 0 && (row.max_days_per_week || row.max_sessions_per_week || row.max_morning_sessions ||
                     row.max_afternoon_sessions)) {
        unsigned days = 0, sessions = 0, mornings = 0, afternoons = 0;
        for (uint8_t day = 0; day < m.days_per_week; ++day) {
          bool any = false;
          for (uint8_t session = 0; session < m.session_kinds; ++session) {
            bool taught = false;
            session_cells(day, session,
                          [&](uint8_t, uint32_t cell) { taught = taught || !others('t', t, cell).empty(); });
            if (!taught) continue;
            any = true;
            ++sessions;
            mornings += session == 0;
            afternoons += session == 1;
          }
          days += any;
        }
        // The day is new only if the teacher has nothing in its other sessions either; otherwise
        // the scan has already counted it.
        if (row.max_days_per_week && b == 0 && days + 1 > *row.max_days_per_week) return false;
        if (row.max_sessions_per_week && sessions + 1 > *row.max_sessions_per_week) return false;
        if (s == 0 && row.max_morning_sessions && mornings + 1 > *row.max_morning_sessions) return false;
        if (s == 1 && row.max_afternoon_sessions && afternoons + 1 > *row.max_afternoon_sessions)
          return false;
      }
    }
    return true;
  }

  // Applies each subject-group row to each class of the unit. A row naming neither a class nor a
  // class group covers all classes; one naming both must match both.
  bool group_rules_hold() const {
    for (uint32_t c : L.classes) {
      for (const SubjectGroupConstraint& row : m.subject_group_constraints) {
        if (row.class_id && m.class_by_id.find(*row.class_id) != c) continue;
        if (row.class_group_id && row.class_group_id != m.class_group_of[c]) continue;
        std::set<uint32_t> group;
        for (uint32_t j : L.subjects) {
          if (m.subject_group_of[j] == row.subject_group_id) group.insert(j);
        }
        // A row is judged only when the unit teaches a subject of its group, so a stored excess
        // doesn't block unrelated lessons.
        if (group.empty()) continue;
        auto group_periods = [&](uint32_t cell, std::set<uint32_t>* subjects) {
          unsigned count = 0;
          for (uint32_t v : others('c', c, cell)) {
            // Another unit adds one for each of its subjects in the group, so a lesson with two
            // such subjects adds two at the cell.
            for (uint32_t j : m.lessons[v].subjects) {
              if (m.subject_group_of[j] != row.subject_group_id) continue;
              ++count;
              if (subjects) subjects->insert(j);
            }
          }
          return count;
        };
        if (row.max_periods_per_session || row.max_subjects_per_session) {
          unsigned total = n;
          // Passing the set also merges in the subjects found, so afterwards it holds the unit's
          // own and the session's others without repeats, ready for the subject limit.
          session_cells(d, s, [&](uint8_t, uint32_t cell) { total += group_periods(cell, &group); });
          if (row.max_periods_per_session && total > *row.max_periods_per_session) return false;
          if (row.max_subjects_per_session && group.size() > *row.max_subjects_per_session) return false;
        }
        if (row.max_periods_per_day) {
          unsigned total = n;
          for (uint8_t session = 0; session < m.session_kinds; ++session)
            session_cells(d, session, [&](uint8_t, uint32_t cell) { total += group_periods(cell, nullptr); });
          if (total > *row.max_periods_per_day) return false;
        }
        // Uses the same weekly count as the subject limits, but over all subjects of the group.
        if (row.max_sessions_per_week || (s == 0 && row.max_morning_periods_per_week) ||
            (s == 1 && row.max_afternoon_periods_per_week)) {
          unsigned sessions = 0, morning = s == 0 ? n : 0, afternoon = s == 1 ? n : 0;
          for (uint8_t day = 0; day < m.days_per_week; ++day) {
            for (uint8_t session = 0; session < m.session_kinds; ++session) {
              bool counted = day == d && session == s;
              session_cells(day, session, [&](uint8_t, uint32_t cell) {
                unsigned count = group_periods(cell, nullptr);
                if (count == 0) return;
                counted = true;
                if (session == 0) morning = std::min(255u, morning + count);
                if (session == 1) afternoon = std::min(255u, afternoon + count);
              });
              sessions += counted;
            }
          }
          if (row.max_sessions_per_week && sessions > *row.max_sessions_per_week) return false;
          if (s == 0 && row.max_morning_periods_per_week && morning > *row.max_morning_periods_per_week)
            return false;
          if (s == 1 && row.max_afternoon_periods_per_week && afternoon > *row.max_afternoon_periods_per_week)
            return false;
        }
      }
    }
    return true;
  }

  // Tests one teacher's location rules with the unit at the given place, by merging its periods
  // into the teacher's session and walking them in order.
  bool location_rejects(const Kept& kept, int64_t location) const {
    if (kept.row->one_location_per_session) {
      for (const auto& entry : kept.locations) {
        if (entry.second != location) return true;
      }
    }
    if (!kept.row->gap_between_locations && !kept.row->no_two_location_moves) return false;
    std::vector<std::pair<int, int64_t>> walk = kept.locations;
    // A double adds both its periods at the same location, so it makes no move within itself.
    for (int i = 0; i < n; ++i) walk.push_back({p + i, location});
    std::stable_sort(walk.begin(), walk.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    int moves = 0;
    for (std::size_t i = 1; i < walk.size(); ++i) {
      if (walk[i].second == walk[i - 1].second) continue;
      ++moves;
      // A move needs a free period between: from period 2 to 3 is refused, since 3 <= 3, while
      // from 2 to 4 passes, since 4 <= 3 is false.
      if (kept.row->gap_between_locations && walk[i].first <= walk[i - 1].first + 1) return true;
    }
    // Going from one place to another and back makes two moves and is refused; a single change of
    // place is allowed.
    return kept.row->no_two_location_moves && moves >= 2;
  }

  // Gives the verdict for one start cell. It sets the position fields first, then tests what holds
  // for any room, and last tries the rooms in order, so the first one to pass is the room
  // reported.
  PlacementVerdict run(uint32_t start) {
    if (!L.allowed_starts.contains(start)) return PlacementVerdict::not_placeable();
    const CellCoord& at = m.cells[start];
    d = at.day;
    s = at.session;
    p = at.period;
    n = L.periods;
    cov = {start};
    if (n == 2) {
      if (!m.has_next(start)) return PlacementVerdict::not_placeable();
      cov.push_back(m.next_cell[start]);
      const CellCoord& second = m.cells[cov[1]];
      // An allowed start doesn't settle the second period, so both cells are checked here, and the
      // next one must be the following period of the same day and session.
      if (!L.allowed_cells.contains(cov[0]) || !L.allowed_cells.contains(cov[1])) return {};
      if (second.day != d || second.session != s || second.period != p + 1) return {};
      if (L.avoid_double_across_break && m.break_cells.contains(start)) return {};
      // p counts from 0, so a double at p = 1 covers the second and third periods of the session.
      if ((p == 1 && L.avoid_double_23) || (p == 2 && L.avoid_double_34)) return {};
      if (std::count(L.avoid_double_days.begin(), L.avoid_double_days.end(), d)) return {};
    }
    for (uint32_t k : cov) {
      for (uint32_t c : L.classes) {
        if (st.class_busy[c].contains(k)) return {};
      }
      for (uint32_t t : L.teachers) {
        if (st.teacher_busy[t].contains(k)) return {};
      }
    }
    // The busy sets above catch a teacher held at the same cell; this finds lessons elsewhere in
    // the day whose bell times overlap.
    if (m.clock_checks && !L.teachers.empty() && !m.cells_by_day[d].empty()) {
      for (uint32_t t : L.teachers) {
        for (uint32_t k : m.cells_by_day[d]) {
          if (!st.teacher_busy[t].contains(k)) continue;
          for (uint32_t v : others('t', t, k)) {
            if (clash(m.lessons[v], k)) return {};
          }
        }
      }
    }
    for (uint32_t room : L.rooms) {
      if (!room_usable(room)) return {};
    }
    // Without candidates there is exactly one option, the first fixed room or kNoIndex for none,
    // so the loop below still runs once and the location and concurrent rules are tested.
    std::vector<uint32_t> options;
    if (L.room_candidates.empty()) {
      options.push_back(L.rooms.empty() ? kNoIndex : L.rooms.front());
    } else {
      for (uint32_t room : L.room_candidates) {
        // Keeps the order of the candidates, on which the chosen room depends.
        if (room_usable(room)) options.push_back(room);
      }
      if (options.empty()) return {};
    }
    if (!subject_rules_hold()) return {};
    std::vector<Kept> kept;
    if (!teacher_rules_hold(kept)) return {};
    if (!group_rules_hold()) return {};
    for (uint32_t room : options) {
      std::optional<int64_t> location = L.location;
      if (room != kNoIndex && m.room_location[room]) location = m.room_location[room];
      bool rejected = false;
      // With no location known from the room or the lesson, the location rules have nothing to
      // compare and are passed over.
      if (location) {
        for (const Kept& k : kept) rejected = rejected || location_rejects(k, *location);
      }
      // Tested once per room because a limit on a room group may cover the unit in one candidate
      // and not in another.
      for (const ConcurrentLimit& limit : m.concurrent_limits) rejected = rejected || !limit_ok(limit, room);
      if (rejected) continue;
      return room == kNoIndex ? PlacementVerdict::no_room() : PlacementVerdict::with_room(room);
    }
    return {};
  }
};

// Whether two units share a class, a teacher or a fixed room.
bool share_a_resource(const LessonUnit& a, const LessonUnit& b) {
  for (uint32_t c : a.classes) {
    if (has(b.classes, c)) return true;
  }
  for (uint32_t t : a.teachers) {
    if (has(b.teachers, t)) return true;
  }
  for (uint32_t r : a.rooms) {
    if (has(b.rooms, r)) return true;
  }
  return false;
}

// One successful call of place_lesson with its arguments, kept so that the same timetable can be
// replayed in reverse.
struct Placement {
  std::size_t unit, cell;
  std::optional<uint32_t> room;
};

// The entries of the holder tables above one, counted plainly.
std::size_t shared_cells(const PlacementState& state) {
  // Counts table entries, not units or extra holders: three units on one class cell add 1, while a
  // class and a teacher both shared at one cell add 2.
  std::size_t count = 0;
  for (const std::vector<uint16_t>* table :
       {&state.class_cell_holders, &state.teacher_cell_holders, &state.room_cell_holders})
    count += static_cast<std::size_t>(
        std::count_if(table->begin(), table->end(), [](uint16_t h) { return h > 1; }));
  return count;
}

TEST(SolverHardConstraintsReference, MatchesAPlainReadingOnEveryCellOfRandomTimetables) {
  // The fixed seed repeats the same timetables from run to run with the same standard library, so
  // a reported round can be found again.
  std::mt19937 rng(4711);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  std::size_t probes = 0, placeable = 0, beside_a_clash = 0;
  for (int round = 0; round < 300; ++round) {
    ProjectBuilder builder = random_school(rng);
    SolverModel model = builder.model();
    // An empty model would make pick's upper bound -1, below its lower bound, which the
    // distribution doesn't allow.
    if (model.cells.empty() || model.lessons.empty()) continue;
    PlacementState state = new_placement_state(model);
    std::vector<Placement> placed;
    auto put = [&](std::size_t unit, std::size_t cell, std::optional<uint32_t> room) {
      place_lesson(state, model, unit, cell, room);
      // Recorded only if the unit really ended up placed, so the replay holds the same units.
      if (state.placed(unit)) placed.push_back({unit, cell, room});
    };
    // Fill part of the timetable: mostly through the test, some units
    // anywhere, and some onto (or, a double, one period before) the cell of
    // a placed unit with a class, teacher or room in common: a stored
    // timetable may clash.
    for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
      if (pick(0, 3) == 0) continue;
      if (!placed.empty() && pick(0, 5) == 0) {
        const Placement& target =
            placed[static_cast<std::size_t>(pick(0, static_cast<int>(placed.size()) - 1))];
        std::size_t cell = target.cell;
        // Starting one period early makes the double's second period land on the target: for a
        // target at period 3 it covers 2 and 3. This exercises clashes on the part that the stored
        // start doesn't show.
        if (model.lessons[unit].periods == 2 && model.cells[cell].period > 0 && pick(0, 1)) --cell;
        // Units with nothing in common wouldn't clash there, so they go on to the random cell
        // below.
        if (share_a_resource(model.lessons[unit], model.lessons[target.unit])) {
          put(unit, cell, std::nullopt);
          continue;
        }
      }
      const std::size_t cell = static_cast<std::size_t>(pick(0, static_cast<int>(model.cells.size()) - 1));
      PlacementVerdict verdict = can_place_lesson(state, model, unit, cell);
      if (verdict.placeable())
        put(unit, cell, verdict.chosen_room());
      else if (pick(0, 4) == 0)
        put(unit, cell, std::nullopt);
    }
    // The same timetable placed in the other order: each cell of a stored
    // clash names the other unit in its occupant entry.
    PlacementState reversed = new_placement_state(model);
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
      place_lesson(reversed, model, it->unit, it->cell, it->room);
    // The comparisons between the two orders mean something only if both states hold every unit at
    // the same cell.
    ASSERT_EQ(reversed.lesson_cell, state.lesson_cell) << "round " << round;
    ASSERT_EQ(state.shared_cells, shared_cells(state)) << "round " << round;
    ASSERT_EQ(reversed.shared_cells, state.shared_cells) << "round " << round;
    // Taken before any unit is removed, so it marks the round's timetable; a probe still counts
    // when removing its unit ends the clash.
    const bool clash = state.shared_cells > 0;
    for (int probe = 0; probe < 4; ++probe) {
      const std::size_t unit = static_cast<std::size_t>(pick(0, static_cast<int>(model.lessons.size()) - 1));
      // Each probe works on copies, so removing a unit doesn't carry over to the next probe.
      PlacementState probed = state, probed_reversed = reversed;
      // About one probe in four leaves the unit as it stands, so a unit that is still placed is
      // tested against its own timetable too.
      if (pick(0, 3) != 0) {
        unplace_lesson(probed, model, unit);
        unplace_lesson(probed_reversed, model, unit);
        ASSERT_EQ(probed.shared_cells, shared_cells(probed)) << "round " << round;
      }
      for (std::size_t cell = 0; cell < model.cells.size(); ++cell) {
        PlacementVerdict tuned = can_place_lesson(probed, model, unit, cell);
        PlacementVerdict plain = HardOracle(model, probed, unit).run(static_cast<uint32_t>(cell));
        ASSERT_EQ(tuned.kind, plain.kind) << "round " << round << " unit " << unit << " cell " << cell;
        ASSERT_EQ(tuned.chosen_room(), plain.chosen_room()) << "round " << round << " unit " << unit;
        // The whole verdict must match, room included: the answer may not depend on which of two
        // clashing units was placed last.
        ASSERT_EQ(can_place_lesson(probed_reversed, model, unit, cell), tuned)
            << "other order: round " << round << " unit " << unit << " cell " << cell;
        ++probes;
        placeable += tuned.placeable();
        beside_a_clash += clash;
      }
    }
  }
  // These bounds keep the comparison from passing on one-sided data. With 20000 probes, more than
  // 2000 and fewer than 18000 must be placeable, and more than 5000 must come from timetables with
  // a clash.
  EXPECT_GT(probes, 10000u);
  EXPECT_GT(placeable, probes / 10);
  EXPECT_LT(placeable, probes - probes / 10);
  EXPECT_GT(beside_a_clash, probes / 4);
}

}  // namespace
}  // namespace kestrova
