// A second, deliberately plain reading of the scoring rules, compared with
// evaluate_timetable on many random timetables.
//
// The scorer is tuned for the annealing's inner loop (busy-set walks, flat
// scratch arrays, precomputed group slots).  This oracle instead walks every
// (day, session, period) through cell_index, reads the occupant tables and
// keeps its per-session facts in ordinary maps, so a slip in the tuned code
// (a wrong table, a missed reset, a term under the wrong switch) shows up as
// a difference on some random school.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "kestrova/solver/scoring.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::ProjectBuilder;
using testing::random_school;

// Scores one state in a single pass. The teacher and class walks add to penalty and to the
// counters, and scores() then turns those counters into the 0 to 100 figures. Nothing is reset, so
// an object is good for one run, and it holds references, so model, state and config must outlive
// it.
struct Oracle {
  const SolverModel& m;
  const PlacementState& st;
  const ScoringConfig& cfg;
  int64_t penalty = 0;
  QualityBreakdown b;
  // These totals are not part of the penalty or the breakdown; scores() reads them for the teacher
  // and student figures.
  uint64_t total_avoid = 0, class_gaps = 0, heavy_marks = 0, spread_marks = 0;
  // Has one entry for each teacher who teaches at least one period; idle teachers are left out so
  // that they don't distort the deviation.
  std::vector<double> discomfort;

  Oracle(const SolverModel& model, const PlacementState& state, const ScoringConfig& config)
      : m(model), st(state), cfg(config) {}

  // The table is flat, with one row of cell_count entries per teacher. It names a single unit per
  // cell, so of two clashing lessons only one is seen here.
  std::optional<uint32_t> teacher_at(std::size_t t, uint32_t cell) const {
    uint32_t unit = st.teacher_cell_lesson[t * st.cell_count + cell];
    return unit == kNoIndex ? std::nullopt : std::optional<uint32_t>(unit);
  }
  std::optional<uint32_t> class_at(std::size_t c, uint32_t cell) const {
    uint32_t unit = st.class_cell_lesson[c * st.cell_count + cell];
    return unit == kNoIndex ? std::nullopt : std::optional<uint32_t>(unit);
  }
  // The first entry for the class's grade wins; a grade without an entry uses the school's session
  // length.
  uint8_t class_length(std::size_t c, uint8_t s) const {
    for (const GradeSessionPeriods& entry : m.grade_session_periods) {
      if (entry.grade == m.class_grade[c]) return entry.periods[s];
    }
    return m.session_periods[s];
  }
  // A unit shared by several classes is last as soon as it is last for one of them. With classes
  // of 4 and 5 periods, period index 3 already counts. A unit without classes goes by the school's
  // length.
  bool last_for_unit(const LessonUnit& unit, uint8_t s, uint8_t p) const {
    if (unit.classes.empty()) return p + 1 == m.session_periods[s];
    for (uint32_t c : unit.classes) {
      if (class_length(c, s) != 0 && p + 1 == class_length(c, s)) return true;
    }
    return false;
  }
  // Needs the periods in ascending order. For 0, 2, 3 the span is 4 and three are used, so there
  // is 1 gap; time before the first and after the last period is not a gap.
  static int64_t gaps_of(const std::vector<int>& periods) {
    if (periods.empty()) return 0;
    int64_t span = periods.back() - periods.front() + 1;
    return std::max<int64_t>(span - static_cast<int64_t>(periods.size()), 0);
  }

  void teachers() {
    const SoftWeights& sw = cfg.soft_weights;
    const int64_t g = sw.teacher_gaps, s_w = sw.single_session, c_w = sw.compact_days, f = sw.fairness_index,
                  p_w = sw.teacher_preferences;
    for (std::size_t t = 0; t < m.teacher_count; ++t) {
      const std::optional<TeacherConstraint>& row = m.teacher_constraints[t];
      // A teacher without a constraint row weighs 5. With a row, 0 is raised to 1 and anything
      // above 9 is cut to 9.
      int64_t w = 5;
      if (row) w = row->weight == 0 ? 1 : std::min<int64_t>(row->weight, 9);
      std::set<std::tuple<int, int, int>> avoid;
      for (const SoftSlotRef& ref : m.teacher_soft_avoid[t]) avoid.insert({ref.day, ref.session, ref.period});
      // These two stay in hundredths and are divided only after multiplying by the count. With g =
      // 1 and w = 5 a gap is 29 hundredths, so four gaps cost 1, while dividing per gap would give
      // 0.
      const int64_t gap_amount = (3 * w + 14) * g, gap_limit_amount = 22 * g * w;
      // Here the division comes first, so each occurrence costs the same whole amount. The order
      // of division has to agree with the tuned scorer, as penalties are compared exactly.
      const int64_t single_amount = cfg.phase_balance_sessions ? (3 * w + 20) * s_w / 100 : 0;
      const int64_t avoided_amount = 14 * p_w * w / 100, edge_amount = 10 * p_w * w / 100;
      int64_t avoid_count = 0, single_count = 0, gap_count = 0, occupied = 0, sessions = 0, mornings = 0,
              afternoons = 0, days = 0;
      for (uint8_t d = 0; d < m.days_per_week; ++d) {
        // Facts of one day, declared inside the loop so that each day starts clean.
        bool taught[3] = {false, false, false}, morning_last = false, afternoon_first = false;
        int periods_today = 0;
        for (uint8_t s = 0; s < m.session_kinds; ++s) {
          const uint8_t length = m.session_periods[s];
          if (length == 0) continue;
          std::vector<int> list;
          bool last_taught = false;
          std::map<uint32_t, int64_t> per_class;
          std::set<std::pair<int, uint32_t>> plans;
          std::vector<std::pair<int, int64_t>> locations;
          for (uint8_t p = 0; p < length; ++p) {
            std::optional<uint32_t> cell = m.cell_index(d, s, p);
            // A period without a cell adds no lesson, but if it lies between two taught periods it
            // still widens the span and so counts as a gap.
            if (!cell) continue;
            std::optional<uint32_t> unit = teacher_at(t, *cell);
            if (!unit) continue;
            const LessonUnit& lesson = m.lessons[*unit];
            list.push_back(p);
            ++occupied;
            // Last is judged by the classes of the lesson, not by the school's session, so a
            // shorter grade can end its morning earlier.
            if (last_for_unit(lesson, s, p)) {
              last_taught = true;
              if (s == 0) morning_last = true;
            }
            std::optional<int64_t> location = lesson.location;
            uint32_t room = st.lesson_room[*unit];
            // The location of the assigned room wins; without a room, or with a room that has no
            // location, the lesson's own location stays.
            if (room != kNoIndex && m.room_location[room]) location = m.room_location[room];
            if (location) locations.push_back({p, *location});
            for (uint32_t c : lesson.classes) {
              ++per_class[c];
              // A plan is a grade and a subject, so teaching the same subject to two classes of
              // one grade needs one plan.
              for (uint32_t j : lesson.subjects) plans.insert({m.class_grade[c], j});
            }
            if (!avoid.empty() && avoid.count({d, s, p})) {
              penalty += avoided_amount;
              ++b.soft_constraint_violations;
              ++avoid_count;
            }
          }
          // Everything below applies to sessions with at least one lesson, so an empty session
          // breaks no minimum and is not counted as active.
          if (list.empty()) continue;
          taught[s] = true;
          if (s == 0) ++mornings;
          if (s == 1) {
            ++afternoons;
            if (list.front() == 0) afternoon_first = true;
          }
          // The day's total stops at 255 rather than growing without bound.
          periods_today = std::min<int>(255, periods_today + static_cast<int>(list.size()));
          const int64_t n = static_cast<int64_t>(list.size());
          const int64_t gaps = gaps_of(list);
          if (cfg.phase_reduce_gaps) penalty += gaps * gap_amount / 100;
          // The counters rise whatever the phase switch says; with balancing off the amount is 0
          // and only the penalty is spared.
          if (n == 1) {
            penalty += single_amount;
            ++b.single_period_sessions;
            ++single_count;
          }
          if (row) {
            // One call is one violation, however far the limit is exceeded, and it counts even if
            // integer division has brought the amount to 0.
            auto soft = [&](int64_t amount) {
              penalty += amount;
              ++b.soft_constraint_violations;
            };
            if (cfg.phase_reduce_gaps && row->max_gaps_per_session && gaps > *row->max_gaps_per_session)
              soft((gaps - *row->max_gaps_per_session) * gap_limit_amount / 100);
            if (cfg.phase_balance_sessions) {
              if (row->max_periods_per_session && n > *row->max_periods_per_session)
                soft((n - *row->max_periods_per_session) * 14 * w);
              // Too few periods cost 10 per missing period, less than the 14 for each one too
              // many. Both are multiplied by the teacher's weight.
              if (row->min_periods_per_session && n < *row->min_periods_per_session)
                soft((*row->min_periods_per_session - n) * 10 * w);
              // Finds the longest run of adjacent periods: for 0, 1, 3 it is 2, as the jump to 3
              // starts again at 1.
              int64_t run = 1, longest = 1;
              for (std::size_t i = 1; i < list.size(); ++i) {
                run = list[i] == list[i - 1] + 1 ? run + 1 : 1;
                longest = std::max(longest, run);
              }
              if (row->max_consecutive_periods && longest > *row->max_consecutive_periods)
                soft((longest - *row->max_consecutive_periods) * 18 * w);
              if (row->max_periods_per_session_per_class) {
                // Each class over the limit is its own violation, so one session can add several
                // here.
                for (const auto& [c, count] : per_class) {
                  if (count > *row->max_periods_per_session_per_class)
                    soft((count - *row->max_periods_per_session_per_class) * 16 * w);
                }
              }
              const int64_t plan_count = static_cast<int64_t>(plans.size());
              if (row->max_lesson_plans_per_session && plan_count > *row->max_lesson_plans_per_session)
                soft((plan_count - *row->max_lesson_plans_per_session) * 10 * w);
            }
            // The edge rules do not depend on a phase switch. They also raise avoid_count, so they
            // feed the teacher's discomfort as well as the penalty.
            if (row->avoid_first_period && list.front() == 0) {
              soft(edge_amount);
              ++avoid_count;
            }
            if (row->avoid_last_period && last_taught) {
              soft(edge_amount);
              ++avoid_count;
            }
            std::set<int64_t> distinct;
            for (const auto& entry : locations) distinct.insert(entry.second);
            // The location rules need two different known places in one session. Periods without a
            // location were never put in the list.
            if (locations.size() >= 2 && distinct.size() >= 2) {
              auto moved = [&](int64_t amount) {
                penalty += amount;
                ++b.teacher_location_violations;
              };
              if (row->one_location_per_session) moved(150 * w);
              int moves = 0;
              for (std::size_t i = 1; i < locations.size(); ++i) {
                if (locations[i].second == locations[i - 1].second) continue;
                ++moves;
                // A move needs a free period between. From period 1 to 2 is too close, from 1 to 3
                // is allowed.
                if (row->gap_between_locations && locations[i].first <= locations[i - 1].first + 1)
                  moved(140 * w);
              }
              // Going from one place to another and back is two moves, although only two places
              // are involved.
              if (row->no_two_location_moves && moves >= 2) moved(100 * w);
            }
          }
          ++sessions;
          ++b.teacher_active_sessions;
          b.teacher_gaps += static_cast<uint32_t>(gaps);
          gap_count += gaps;
        }
        if (row) {
          auto soft = [&](int64_t amount) {
            penalty += amount;
            ++b.soft_constraint_violations;
          };
          // The daily rules stand outside the phase switches, so they are charged even if all
          // phases are off.
          if (row->max_periods_per_day && periods_today > *row->max_periods_per_day)
            soft((periods_today - *row->max_periods_per_day) * 120 * w);
          if (row->one_session_per_day && int{taught[0]} + int{taught[1]} + int{taught[2]} >= 2)
            soft(180 * w);
          if (row->no_morning_last_and_afternoon_first && morning_last && afternoon_first) soft(180 * w);
        }
        if (taught[0] || taught[1] || taught[2]) ++days;
      }
      if (cfg.phase_compact_days) {
        // Every active session has a price, row or not, and the product is divided last: 3
        // sessions at c_w = 50 cost 1050 / 100 = 10.
        penalty += sessions * 7 * c_w / 100;
        if (row) {
          // A missing limit is no limit. Otherwise each unit above it costs rate times weight, and
          // the whole excess is one violation.
          auto over = [&](std::optional<uint8_t> limit, int64_t value, int64_t rate) {
            if (!limit || value <= *limit) return;
            penalty += (value - *limit) * rate * w;
            ++b.soft_constraint_violations;
          };
          over(row->max_days_per_week, days, 30);
          over(row->max_sessions_per_week, sessions, 24);
          over(row->max_morning_sessions, mornings, 25);
          over(row->max_afternoon_sessions, afternoons, 25);
        }
      }
      if (occupied > 0) {
        const int64_t d = 6 * avoid_count + 12 * single_count + 10 * gap_count;
        discomfort.push_back(static_cast<double>(d));
        // Grows with the square, and each division truncates in turn. One avoided period and one
        // single give d = 18, then 324 / 25 = 12, and with f = 50 the cost is 6. Below 11 nothing
        // is charged.
        if (f != 0 && d >= 11) penalty += d * d / 25 * f / 100;
      }
      total_avoid += static_cast<uint64_t>(avoid_count);
    }
  }

  void classes() {
    const int64_t h = cfg.soft_weights.heavy_subject_balance, r = cfg.soft_weights.subject_spread;
    // The last-period and split amounts are whole points already; the other three are hundredths
    // and are divided after multiplying by the count.
    const int64_t heavy_last = h / 10, heavy_excess = 16 * h, split = 14 * r / 100, repeat = 12 * r,
                  spread = 5 * r;
    for (std::size_t c = 0; c < m.class_count; ++c) {
      std::vector<const SubjectGroupConstraint*> rows;
      for (const SubjectGroupConstraint& row : m.subject_group_constraints) {
        // A row that names neither class nor class group applies to every class; a row that names
        // both must match on both.
        if (row.class_id && m.class_by_id.find(*row.class_id) != c) continue;
        if (row.class_group_id && row.class_group_id != m.class_group_of[c]) continue;
        rows.push_back(&row);
      }
      // Collects days over the whole week, with repeats, so it lives outside the day loop; the
      // repeats are removed before the spread is judged.
      std::map<uint32_t, std::vector<int>> subject_days;
      for (uint8_t d = 0; d < m.days_per_week; ++d) {
        std::map<uint32_t, int> sessions_today;
        std::map<int64_t, int64_t> group_today;
        for (uint8_t s = 0; s < m.session_kinds; ++s) {
          const uint8_t length = m.session_periods[s];
          if (length == 0) continue;
          std::vector<int> list, attended;  // lessons; lessons and the class's exception periods
          std::map<uint32_t, std::vector<int>> subject_periods;
          std::map<int64_t, int64_t> group_periods;
          std::map<int64_t, std::set<uint32_t>> group_subjects;
          int64_t heavy = 0;
          for (uint8_t p = 0; p < length; ++p) {
            std::optional<uint32_t> cell = m.cell_index(d, s, p);
            if (!cell) continue;
            std::optional<uint32_t> unit = class_at(c, *cell);
            // An exception period fills a hole between two lessons, but it also stretches the day:
            // a lesson in period 0 and an exception in period 4 make 3 gaps.
            if (unit || m.class_exception_cells[c].contains(*cell)) attended.push_back(p);
            if (!unit) continue;
            const LessonUnit& lesson = m.lessons[*unit];
            list.push_back(p);
            if (lesson.difficulty >= 3) {
              ++heavy;
              const uint8_t own = class_length(c, s);
              // The last period is measured by the class's own length, and sessions shorter than 4
              // periods are exempt.
              if (own >= 4 && p + 1 == own) {
                penalty += heavy_last;
                ++heavy_marks;
              }
            }
            // A unit with several subjects counts for each of them, so one period can add two to
            // the same group if both subjects belong to it.
            for (uint32_t j : lesson.subjects) {
              subject_days[j].push_back(d);
              subject_periods[j].push_back(p);
              if (std::optional<int64_t> group = m.subject_group_of[j]) {
                ++group_periods[*group];
                ++group_today[*group];
                group_subjects[*group].insert(j);
              }
            }
          }
          // Two heavy periods in a session are free. With four and h = 50 the excess of 2 costs
          // 1600 / 100 = 16.
          if (heavy > 2) {
            penalty += heavy_excess * (heavy - 2) / 100;
            heavy_marks += static_cast<uint64_t>(heavy - 2);
          }
          for (const auto& [j, periods] : subject_periods) {
            ++sessions_today[j];
            const auto [low, high] = std::minmax_element(periods.begin(), periods.end());
            // The periods of a subject are split when they don't fill their span: 0 and 2 are two
            // periods in a span of 3, while 0 and 1 fit exactly.
            if (periods.size() >= 2 && static_cast<int>(periods.size()) < *high - *low + 1) {
              penalty += split;
              ++spread_marks;
            }
          }
          const int64_t gaps = attended.empty() ? 0 : gaps_of(attended);
          // Class gaps cost a fixed 16 each, independent of the soft weights.
          penalty += 16 * gaps;
          class_gaps += static_cast<uint64_t>(gaps);
          for (const SubjectGroupConstraint* row : rows) {
            const int64_t periods =
                group_periods.count(row->subject_group_id) ? group_periods[row->subject_group_id] : 0;
            if (row->max_periods_per_session && periods > *row->max_periods_per_session) {
              penalty += 30 * (periods - *row->max_periods_per_session);
              ++b.subject_group_violations;
            }
            auto present = group_subjects.find(row->subject_group_id);
            // This limit is on different subjects of the group, where the one above is on periods,
            // so three periods of one subject count 1 here.
            if (row->max_subjects_per_session && present != group_subjects.end() &&
                static_cast<int64_t>(present->second.size()) > *row->max_subjects_per_session) {
              penalty += 35 * (static_cast<int64_t>(present->second.size()) - *row->max_subjects_per_session);
              ++b.subject_group_violations;
            }
          }
        }
        for (const auto& [j, n] : sessions_today) {
          if (n <= 1) continue;
          // The first session of a subject on a day is free and each further one is charged, but
          // the day gives one spread mark per subject.
          penalty += (n - 1) * repeat / 100;
          ++spread_marks;
        }
        for (const SubjectGroupConstraint* row : rows) {
          const int64_t periods =
              group_today.count(row->subject_group_id) ? group_today[row->subject_group_id] : 0;
          if (row->max_periods_per_day && periods > *row->max_periods_per_day) {
            penalty += 25 * (periods - *row->max_periods_per_day);
            ++b.subject_group_violations;
          }
        }
      }
      // A subject is judged once per class, and only if it is the first subject of a unit that
      // lists this class first. A combined lesson is thus not charged again for its other classes.
      std::set<uint32_t> judged;
      for (const LessonUnit& unit : m.lessons) {
        if (unit.classes.empty() || unit.classes.front() != c || unit.subjects.empty()) continue;
        const uint32_t j = unit.subjects.front();
        if (!judged.insert(j).second) continue;
        std::vector<int> days = subject_days[j];
        if (days.empty()) continue;
        std::sort(days.begin(), days.end());
        days.erase(std::unique(days.begin(), days.end()), days.end());
        int64_t adjacent = 0;
        // Counts neighbouring pairs, so days 0, 1, 2 give 2 and days 0, 2, 4 give 0.
        for (std::size_t i = 1; i < days.size(); ++i) adjacent += days[i] == days[i - 1] + 1;
        if (adjacent == 0) continue;
        const SubjectLimit* limits = m.subject_limit(c, j);
        // With the alternate-days rule each neighbouring pair costs a fixed 20. Without it the
        // weighted amount applies only up to three days, so a subject taught on four or more days
        // is not charged for neighbours.
        if (limits && limits->rule.alternate_days)
          penalty += 20 * adjacent;
        else if (days.size() <= 3)
          penalty += adjacent * spread / 100;
      }
    }
  }

  // Counts doubles by where the lessons ended up, not by how the units were cut, so two singles
  // side by side also make a double.
  void doubles() {
    using Key = std::pair<std::optional<int64_t>, std::optional<int64_t>>;
    std::map<Key, std::vector<uint32_t>> cells;
    for (std::size_t u = 0; u < m.lessons.size(); ++u) {
      if (!st.placed(u)) continue;
      const LessonUnit& lesson = m.lessons[u];
      std::vector<uint32_t>& list = cells[{lesson.assignment_id, lesson.combined_id}];
      list.push_back(st.lesson_cell[u]);
      // A double covers its start and the next cell. Random placement can start one where no cell
      // follows, and then just the start is counted.
      if (lesson.periods == 2 && m.has_next(st.lesson_cell[u]))
        list.push_back(m.next_cell[st.lesson_cell[u]]);
    }
    for (const DoubleRequirement& requirement : m.double_requirements) {
      std::map<std::pair<int, int>, std::vector<std::pair<int, uint32_t>>> parts;
      for (uint32_t cell : cells[{requirement.assignment_id, requirement.combined_id}]) {
        const CellCoord& at = m.cells[cell];
        parts[{at.day, at.session}].push_back({at.period, cell});
      }
      int found = 0, splits = 0;
      for (auto& [where, entries] : parts) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        // Pairs greedily from the earliest period, and a period used in one pair is not used
        // again: 0, 1, 2 give one double, 0 to 3 give two.
        for (std::size_t i = 0; i + 1 < entries.size();) {
          if (entries[i + 1].first != entries[i].first + 1) {
            ++i;
            continue;
          }
          found = std::min(found + 1, 255);
          // A pair is cut by a break when its first cell is marked, so it still counts as found
          // and is charged for the split on top.
          if (m.break_cells.contains(entries[i].second)) ++splits;
          i += 2;
        }
      }
      if (requirement.required_doubles > found) {
        b.subject_double_missing += static_cast<uint32_t>(requirement.required_doubles - found);
        penalty += 45 * (requirement.required_doubles - found);
      }
      b.subject_double_break_splits += static_cast<uint32_t>(splits);
      // Splits are counted over all pairs found, also those beyond the required number; the rule
      // raises the price of each from 12 to 40.
      penalty += splits * (requirement.avoid_double_across_break ? 40 : 12);
    }
  }

  void perturbation() {
    if (!m.minimal_perturbation) return;
    for (std::size_t u = 0; u < m.lessons.size(); ++u) {
      const LessonUnit& lesson = m.lessons[u];
      // Fixed units, units without an earlier cell, unplaced units and units still at their
      // earlier start cost nothing. A moved double counts 2 slots and costs 70.
      if (lesson.fixed || !lesson.previous_cell || !st.placed(u) ||
          st.lesson_cell[u] == *lesson.previous_cell)
        continue;
      b.perturbed_slots += lesson.periods;
      penalty += 35 * lesson.periods;
    }
  }

  // Divides by the full number of values, not by one less, and needs a non-empty list; both
  // callers check that first.
  static double deviation(const std::vector<double>& values) {
    double mean = 0, squares = 0;
    for (double v : values) mean += v;
    mean /= static_cast<double>(values.size());
    for (double v : values) squares += (v - mean) * (v - mean);
    return std::sqrt(squares / static_cast<double>(values.size()));
  }

  // Reads the totals of the earlier steps, so it has to run after them.
  void scores() {
    if (m.room_count == 0) {
      b.room_efficiency_score = 100;
    } else {
      std::vector<double> uses;
      for (std::size_t room = 0; room < m.room_count; ++room) {
        int busy = st.room_busy[room].count();
        if (busy > 0)
          uses.push_back(busy / static_cast<double>(std::max<std::size_t>(m.cells.size(), 1)) * 100);
      }
      // A school whose rooms all stand empty gets 92, while one without rooms gets 100.
      if (uses.empty()) {
        b.room_efficiency_score = 92;
      } else {
        double crowded = 0;
        for (double use : uses) crowded += use > 90;
        // Uneven use lowers the score, and each room above 90 percent takes 4 more. Rooms at 95
        // and 5 percent deviate by 45, so the score is 100 - 20.25 - 4 = 75.75.
        b.room_efficiency_score = std::clamp(100 - 0.45 * deviation(uses) - 4 * crowded, 40.0, 100.0);
      }
    }
    // A single teacher cannot be treated unevenly, so fewer than two entries give 100. Discomforts
    // of 10 and 30 deviate by 10, which gives 86.
    b.fairness_score =
        discomfort.size() < 2 ? 100 : std::clamp(100 - 1.4 * deviation(discomfort), 0.0, 100.0);
    const double T = static_cast<double>(std::max<std::size_t>(discomfort.size(), 1));
    const double C = static_cast<double>(std::max<std::size_t>(m.class_count, 1));
    // Gaps, singles and avoided periods are averaged over the teaching teachers; location
    // violations are not, so each takes 8 points in a school of any size.
    b.teacher_satisfaction_score =
        std::clamp(100 - 12.0 * b.teacher_gaps / T - 10.0 * b.single_period_sessions / T -
                       6.0 * static_cast<double>(total_avoid) / T - 8.0 * b.teacher_location_violations,
                   0.0, 100.0);
    // If the class phase is off, these counters are still 0 and the score is 100.
    b.student_science_score = std::clamp(
        100 - 15.0 * static_cast<double>(class_gaps) / C - 5.0 * static_cast<double>(heavy_marks) / C -
            4.0 * static_cast<double>(spread_marks) / C - 12.0 * b.subject_group_violations / C,
        0.0, 100.0);
  }

  // The order of the first four steps doesn't matter to the sums, but scores() must come last.
  QualityReport run() {
    teachers();
    if (cfg.phase_class_quality) classes();
    doubles();
    perturbation();
    scores();
    return {std::max<int64_t>(penalty, 0), b};
  }
};

// Counters and penalty must agree exactly. The four scores get a small tolerance, because
// floating-point sums can differ in the last digits when added in another order.
void expect_same_report(const QualityReport& tuned, const QualityReport& plain, int round) {
  SCOPED_TRACE("round " + std::to_string(round));
  EXPECT_EQ(tuned.penalty, plain.penalty);
  const QualityBreakdown& x = tuned.breakdown;
  const QualityBreakdown& y = plain.breakdown;
  EXPECT_EQ(x.teacher_gaps, y.teacher_gaps);
  EXPECT_EQ(x.single_period_sessions, y.single_period_sessions);
  EXPECT_EQ(x.teacher_active_sessions, y.teacher_active_sessions);
  EXPECT_EQ(x.teacher_location_violations, y.teacher_location_violations);
  EXPECT_EQ(x.subject_double_missing, y.subject_double_missing);
  EXPECT_EQ(x.subject_double_break_splits, y.subject_double_break_splits);
  EXPECT_EQ(x.subject_group_violations, y.subject_group_violations);
  EXPECT_EQ(x.soft_constraint_violations, y.soft_constraint_violations);
  EXPECT_NEAR(x.fairness_score, y.fairness_score, 1e-9);
  EXPECT_NEAR(x.teacher_satisfaction_score, y.teacher_satisfaction_score, 1e-9);
  EXPECT_NEAR(x.student_science_score, y.student_science_score, 1e-9);
  EXPECT_NEAR(x.room_efficiency_score, y.room_efficiency_score, 1e-9);
  EXPECT_EQ(x.perturbed_slots, y.perturbed_slots);
}

TEST(SolverScoringReference, MatchesAPlainReadingOnRandomTimetables) {
  // The fixed seed makes a failing round repeatable. The standard leaves the algorithm of the
  // distribution open, so another standard library may draw other schools.
  std::mt19937 rng(20261231);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  int compared = 0;
  for (int round = 0; round < 400; ++round) {
    ProjectBuilder builder = random_school(rng);
    SolverModel model = builder.model(true, round % 3 == 0);
    if (model.cells.empty() || model.lessons.empty()) continue;
    PlacementState state = new_placement_state(model);
    // Place most units at a random cell, clashes included, with a random
    // candidate room where the unit has candidates.
    for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
      // About one unit in five stays unplaced, so the scorers also meet incomplete timetables.
      if (pick(0, 4) == 0) continue;
      const LessonUnit& lesson = model.lessons[unit];
      std::optional<uint32_t> room;
      if (!lesson.room_candidates.empty() && pick(0, 3) != 0)
        room = lesson.room_candidates[pick(0, static_cast<int>(lesson.room_candidates.size()) - 1)];
      place_lesson(state, model, unit,
                   static_cast<std::size_t>(pick(0, static_cast<int>(model.cells.size()) - 1)), room);
    }
    if (round % 3 == 0) {
      for (LessonUnit& lesson : model.lessons) {
        // In the rounds built with the second model flag, about half of the units without an
        // earlier cell get a random one, so there are moves to count.
        if (!lesson.previous_cell && pick(0, 1))
          lesson.previous_cell = pick(0, static_cast<int>(model.cells.size()) - 1);
      }
    }
    ScoringConfig config = default_scoring_config();
    // Each phase is off in about a quarter of the rounds, independently, so a term under the wrong
    // switch changes a penalty.
    config.phase_balance_sessions = pick(0, 3) != 0;
    config.phase_compact_days = pick(0, 3) != 0;
    config.phase_reduce_gaps = pick(0, 3) != 0;
    config.phase_class_quality = pick(0, 3) != 0;
    if (pick(0, 1)) {
      SoftWeights& w = config.soft_weights;
      // Half of the rounds use the whole byte range, including 0, which brings out differences in
      // rounding and in terms that vanish.
      for (uint8_t* weight : {&w.teacher_gaps, &w.single_session, &w.compact_days, &w.fairness_index,
                              &w.teacher_preferences, &w.subject_spread, &w.heavy_subject_balance})
        *weight = static_cast<uint8_t>(pick(0, 255));
    }
    QualityReport tuned = evaluate_timetable(model, state, config);
    QualityReport plain = Oracle(model, state, config).run();
    expect_same_report(tuned, plain, round);
    // Stops at the first round that differs, so the output describes one school and not hundreds.
    if (::testing::Test::HasFailure()) return;
    ++compared;
  }
  // Rounds without cells or lessons are skipped, so this makes sure that more than 300 of the 400
  // were really compared.
  EXPECT_GT(compared, 300);
}

}  // namespace
}  // namespace kestrova
