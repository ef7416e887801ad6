// A second, deliberately plain reading of the solve result (figures, slots,
// groups and the reason sentences), compared with build_solve_result on
// random timetables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>

#include "kestrova/solver/build_result.hpp"
#include "kestrova/solver/scoring.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::ProjectBuilder;
using testing::random_school;

// The position of a label is its index in the counters of plain_reason. Labels 0 to 6 are joined
// in this order in the sentence, whatever order the rules are tested in; label 7 is used when none
// of the others applies.
const char* const kLabels[8] = {
    "ràng buộc không dạy cuối sáng + đầu chiều",
    "vượt số tiết tối đa/ngày của GV",
    "vượt số tiết tối đa/buổi của GV",
    "ràng buộc chỉ dạy 1 buổi/ngày của GV",
    "giới hạn số ngày/buổi tối đa trong tuần của GV",
    "giới hạn số tiết môn/buổi của lớp",
    "phòng bộ môn đã kín lịch",
    "kín lịch trùng giáo viên hoặc lớp tại các ô còn lại",
};

// The places of the unit's lesson, read plainly: walk every (day, session)
// and count the cells any movable unit of the lesson may use there (a
// fixed unit's own cell always counts), at most the largest per-session
// limit of its units; with a weekly limit of sessions on every movable
// unit, only the best sessions count.
std::pair<uint32_t, uint32_t> plain_places(const SolverModel& m, std::size_t unit, uint8_t& limit) {
  const LessonUnit& of = m.lessons[unit];
  uint32_t periods = 0;
  limit = 0;
  std::optional<uint8_t> week;
  bool unlimited = false;
  std::vector<const LessonUnit*> group;
  for (const LessonUnit& u : m.lessons) {
    // The units of one lesson share both the assignment id and the combined id, and they compete
    // for the same places.
    if (u.assignment_id != of.assignment_id || u.combined_id != of.combined_id) continue;
    group.push_back(&u);
    periods += u.periods;
    // A unit's limit in a session is the smallest of its classes' and
    // subjects' limits.
    uint8_t own = UINT8_MAX;
    std::optional<uint8_t> own_week;
    for (const LessonItem& item : u.items) {
      // Each item of a unit is expected to have an entry in the model's subject limits, since the
      // pointer is read without a test.
      const SubjectLimit& limits = *m.subject_limit(item.class_index, item.subject);
      const SubjectConstraint& rule = limits.rule;
      if (rule.max_periods_per_session) {
        // A double's two periods fit in a session where doubles are wanted.
        const uint8_t most = *rule.max_periods_per_session;
        // With a limit of 1 and doubles wanted, the unit may still use 2 periods in a session.
        // Without a rule, own stays at 255 and the free cells decide.
        own = std::min<uint8_t>(own, limits.allows_double ? std::max<uint8_t>(most, 2) : most);
      }
      if (rule.max_sessions_per_week)
        own_week = std::min(own_week.value_or(UINT8_MAX), *rule.max_sessions_per_week);
    }
    // Within a unit the strictest limit counts, but across the units of the lesson the most
    // generous one does, so the number of places is an upper bound. Fixed units take part in this
    // limit but not in the weekly one below.
    limit = std::max(limit, own);
    if (u.fixed) continue;
    // One movable unit without a weekly limit is enough to drop the cut to the best sessions, as
    // that unit may go to any of them.
    if (own_week)
      week = std::max(week.value_or(0), *own_week);
    else
      unlimited = true;
  }
  std::vector<uint32_t> sessions;
  for (uint8_t day = 0; day < m.days_per_week; ++day) {
    for (uint8_t session = 0; session < 3; ++session) {
      uint32_t free = 0, held = 0;
      bool any = false;
      for (uint32_t cell = 0; cell < m.cells.size(); ++cell) {
        if (m.cells[cell].day != day || m.cells[cell].session != session) continue;
        bool usable = false, fixed_here = false;
        for (const LessonUnit* u : group) {
          if (u->fixed && u->fixed_cell == cell) fixed_here = true;
          if (!u->fixed && u->allowed_cells.contains(cell)) usable = true;
        }
        free += usable;
        held += fixed_here;
        any = any || usable || fixed_here;
      }
      // Fixed periods are there already and count even above the limit: with limit 2, four usable
      // cells and three fixed ones, the session gives max(min(2, 4), 3) = 3 places.
      if (any) sessions.push_back(std::max<uint32_t>(std::min<uint32_t>(limit, free), held));
    }
  }
  // Sorting in descending order makes the cut keep the best sessions: values 2, 3 and 1 with a
  // weekly limit of 2 leave 3 + 2 = 5 places.
  std::sort(sessions.rbegin(), sessions.rend());
  if (!unlimited && week && *week < sessions.size()) sessions.resize(*week);
  uint32_t places = 0;
  for (uint32_t value : sessions) places += value;
  return {places, periods};
}

std::string plain_reason(const SolverModel& m, const PlacementState& st, std::size_t unit) {
  const LessonUnit& L = m.lessons[unit];
  // A unit without any start is explained before the state is looked at, because no other lesson
  // is in its way. Doubles and singles have different sentences.
  if (L.allowed_starts.empty()) {
    return L.periods == 2
               ? "Không còn cặp 2 tiết liền kề hợp lệ do tiết nghỉ cố định, ngoại lệ, ca học hoặc ràng "
                 "buộc tránh tiết đôi."
               : "Không còn ô trống hợp lệ do tiết nghỉ cố định, ngoại lệ hoặc giới hạn ca học.";
  }
  const std::string fallback =
      "Bị chặn bởi ràng buộc đã thiết lập (tiết nghỉ, giới hạn nhóm môn hoặc giới hạn đồng thời).";
  if (m.cells.empty()) return fallback;
  // A lesson the places count proves short is named by that rule; a
  // teacher's limit is named when it is tighter (its sentence is compared
  // by its form: the teacher bounds are the pre-check's own tests).
  uint8_t limit = 0;
  // With at most 1 period in each of three usable sessions and 4 periods to place, the sentence
  // says 3 places for 4 periods. This holds whatever is placed now, so it comes before the
  // cell-by-cell reasons.
  const auto [places, periods] = plain_places(m, unit, limit);
  if (places < periods)
    return "Bị chặn do: giới hạn số tiết môn/buổi của lớp (tối đa " + std::to_string(limit) +
           " tiết/buổi: chỉ có " + std::to_string(places) + " chỗ cho " + std::to_string(periods) + " tiết).";
  // A period outside the grid counts as free, so callers can loop over the full session length
  // without testing each cell.
  auto occupied = [&](uint32_t t, int day, int session, int period) {
    std::optional<uint32_t> cell =
        m.cell_index(static_cast<uint8_t>(day), static_cast<uint8_t>(session), static_cast<uint8_t>(period));
    return cell && st.teacher_cell_lesson[t * st.cell_count + *cell] != kNoIndex;
  };
  // The first entry for the class's grade with a non-zero morning length wins; otherwise the
  // school's general length applies.
  auto morning_periods = [&](uint32_t c) -> int {
    for (const GradeSessionPeriods& entry : m.grade_session_periods) {
      if (entry.grade == m.class_grade[c] && entry.periods[0] != 0) return entry.periods[0];
    }
    return m.session_periods[0];
  };
  // Periods count from 0, so in a morning of five a lesson ends it when its last period is 4. In a
  // lesson of several classes with different mornings, one class finishing there is enough.
  auto ends_morning = [&](const LessonUnit& lesson, int last) {
    if (lesson.classes.empty()) return last + 1 == m.session_periods[0];
    for (uint32_t c : lesson.classes) {
      if (last + 1 == morning_periods(c)) return true;
    }
    return false;
  };
  // Each allowed start is charged to the first rule that blocks it, in the order class or teacher
  // busy, room, subject limit, teacher limits. The last group is tested for each teacher, so one
  // start can add to several counters. The sentence asks only whether a counter is zero.
  std::array<uint32_t, 8> counters{};
  for (uint32_t start = 0; start < m.cells.size(); ++start) {
    if (!L.allowed_starts.contains(start)) continue;
    std::vector<uint32_t> cov = {start};
    if (L.periods == 2) {
      // A double's start without a following cell is passed over and adds to no counter.
      if (!m.has_next(start)) continue;
      cov.push_back(m.next_cell[start]);
    }
    auto any_busy = [&](const CellSet& busy) {
      for (uint32_t k : cov) {
        if (busy.contains(k)) return true;
      }
      return false;
    };
    // A room must be open and free in each cell of the lesson; for a double, half a match is not
    // enough.
    auto room_ok = [&](uint32_t room) {
      for (uint32_t k : cov) {
        if (!m.room_allowed[room].contains(k)) return false;
      }
      return !any_busy(st.room_busy[room]);
    };
    bool a = false;
    for (uint32_t c : L.classes) a = a || any_busy(st.class_busy[c]);
    for (uint32_t t : L.teachers) a = a || any_busy(st.teacher_busy[t]);
    if (a) {
      ++counters[7];
      continue;
    }
    bool rooms_ok = true;
    // The unit's own rooms are needed all together, while among the candidates one usable room is
    // enough. An empty candidate list means there is no room to choose.
    for (uint32_t room : L.rooms) rooms_ok = rooms_ok && room_ok(room);
    if (!rooms_ok) {
      ++counters[6];
      continue;
    }
    if (!L.room_candidates.empty() &&
        std::none_of(L.room_candidates.begin(), L.room_candidates.end(), room_ok)) {
      ++counters[6];
      continue;
    }
    const CellCoord& at = m.cells[start];
    bool subject_over = false;
    for (const LessonItem& item : L.items) {
      {
        const uint32_t c = item.class_index, j = item.subject;
        // The count starts with the lesson's own periods, as if it already stood at this start.
        unsigned count = L.periods;
        std::vector<int> at_periods;
        for (int k = 0; k < L.periods; ++k) at_periods.push_back(at.period + k);
        for (int p = 0; p < m.session_periods[at.session]; ++p) {
          std::optional<uint32_t> cell = m.cell_index(at.day, at.session, static_cast<uint8_t>(p));
          if (!cell) continue;
          // Every placed unit of the class covering the cell, each of a
          // stored clash too.
          for (uint32_t v = 0; v < st.lesson_cell.size(); ++v) {
            // The occupant table names one unit for each cell, so after a clash it would hide the
            // others. Scanning the units finds them all, and a placed double adds one for each of
            // its cells.
            if (!st.placed(v)) continue;
            const LessonUnit& V = m.lessons[v];
            const uint32_t first = st.lesson_cell[v];
            const bool covers =
                first == *cell || (V.periods == 2 && m.has_next(first) && m.next_cell[first] == *cell);
            const bool teaches = std::any_of(V.items.begin(), V.items.end(), [&](const LessonItem& other) {
              return other.class_index == c && other.subject == j;
            });
            if (covers && teaches) {
              ++count;
              at_periods.push_back(p);
            }
          }
        }
        // Two periods in a row are one double where the class's lessons of
        // the subject are to have doubles.
        std::sort(at_periods.begin(), at_periods.end());
        const SubjectLimit& limits = *m.subject_limit(c, j);
        // With limit 1 and a stored period 2, a single at period 3 makes one double and is
        // allowed, while one at period 4 makes two separate periods and is over the limit. Testing
        // count == 2 first also guarantees that at_periods[1] exists.
        const bool one_double = limits.allows_double && count == 2 && at_periods[1] == at_periods[0] + 1;
        const std::optional<uint8_t>& limit = limits.rule.max_periods_per_session;
        subject_over = subject_over || (limit && count > *limit && !one_double);
      }
    }
    if (subject_over) {
      ++counters[5];
      continue;
    }
    for (uint32_t t : L.teachers) {
      if (!m.teacher_constraints[t]) continue;
      const TeacherConstraint& row = *m.teacher_constraints[t];
      // S counts the teacher's periods in the lesson's own session and O those in the other
      // sessions of that day; the lesson itself is in neither.
      int S = 0, O = 0;
      for (int session = 0; session < m.session_kinds; ++session) {
        for (int p = 0; p < m.session_periods[session]; ++p) {
          if (!occupied(t, at.day, session, p)) continue;
          (session == at.session ? S : O) += 1;
        }
      }
      const int len = L.periods;
      if (row.no_morning_last_and_afternoon_first && m.session_periods[0] > 0 && m.session_periods[1] > 0) {
        bool fail = false;
        // The rule is tested from both sides, because either half may be placed first. Here the
        // lesson ends the morning and the first afternoon period is already taught.
        if (at.session == 0 && ends_morning(L, at.period + len - 1) && occupied(t, at.day, 1, 0)) fail = true;
        if (at.session == 1 && at.period == 0) {
          for (int p = 0; p < m.session_periods[0]; ++p) {
            std::optional<uint32_t> cell = m.cell_index(at.day, 0, static_cast<uint8_t>(p));
            if (!cell || st.teacher_cell_lesson[t * st.cell_count + *cell] == kNoIndex) continue;
            // Whether the earlier lesson ends the morning depends on that lesson's own classes, so
            // it is looked up through the occupant table.
            fail = fail || ends_morning(m.lessons[st.teacher_cell_lesson[t * st.cell_count + *cell]], p);
          }
        }
        if (fail) {
          ++counters[0];
          // This goes on to the next teacher, not to the next start; the same holds for the limits
          // below.
          continue;
        }
      }
      if (row.one_session_per_day && O > 0) {
        ++counters[3];
        continue;
      }
      // With 2 periods in this session, 1 elsewhere that day and a double to add, the day would
      // have 1 + 2 + 2 = 5 periods, which breaks a limit of 4.
      if (row.max_periods_per_day && O + S + len > *row.max_periods_per_day) {
        ++counters[1];
        continue;
      }
      if (row.max_periods_per_session && S + len > *row.max_periods_per_session) {
        ++counters[2];
        continue;
      }
      // When the teacher already works in this session, the lesson opens neither a new session nor
      // a new day, so the weekly limits cannot be the obstacle.
      if (S != 0 || !(row.max_days_per_week || row.max_sessions_per_week || row.max_morning_sessions ||
                      row.max_afternoon_sessions))
        continue;
      // The counts start at 1 for the session this lesson would open. The morning and afternoon
      // figures are therefore compared below only when the lesson lies in that kind of session.
      int days = 1, sessions = 1, mornings = 1, afternoons = 1;
      for (int day = 0; day < m.days_per_week; ++day) {
        bool any = false;
        for (int session = 0; session < m.session_kinds; ++session) {
          bool active = false;
          for (int p = 0; p < m.session_periods[session]; ++p)
            active = active || occupied(t, day, session, p);
          if (!active) continue;
          any = true;
          ++sessions;
          mornings += session == 0;
          afternoons += session == 1;
        }
        days += any;
      }
      // The day limit applies when the teacher is free for the whole day: with lessons on 3 other
      // days and a limit of 3, days is 4 and the start is refused. If O is above 0, the day is
      // already among those counted.
      if ((row.max_days_per_week && O == 0 && days > *row.max_days_per_week) ||
          (row.max_sessions_per_week && sessions > *row.max_sessions_per_week) ||
          (at.session == 0 && row.max_morning_sessions && mornings > *row.max_morning_sessions) ||
          (at.session == 1 && row.max_afternoon_sessions && afternoons > *row.max_afternoon_sessions))
        ++counters[4];
    }
  }
  std::string list;
  // Clashes are so common that they are left out here and named only when nothing more specific
  // was found.
  for (int i = 0; i < 7; ++i) {
    if (counters[i] == 0) continue;
    if (!list.empty()) list += ", ";
    list += kLabels[i];
  }
  if (list.empty() && counters[7] > 0) list = kLabels[7];
  return list.empty() ? fallback : "Bị chặn do: " + list + ".";
}

TEST(SolverResultReference, MatchesAPlainReadingOnRandomTimetables) {
  // The seed is fixed, but the standard leaves the algorithm of uniform_int_distribution open, so
  // another standard library may draw other timetables.
  std::mt19937 rng(99);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  std::set<std::string> reasons;
  for (int round = 0; round < 300; ++round) {
    ProjectBuilder builder = random_school(rng);
    SolverModel model = builder.model();
    // Without cells the draw of a cell below would have the empty range 0 to -1.
    if (model.cells.empty()) continue;
    PlacementState state = new_placement_state(model);
    for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
      // About a third of the units are skipped on purpose, so that there are unplaced lessons to
      // explain.
      if (pick(0, 2) == 0) continue;
      const std::size_t cell = static_cast<std::size_t>(pick(0, static_cast<int>(model.cells.size()) - 1));
      const LessonUnit& lesson = model.lessons[unit];
      std::optional<uint32_t> room;
      if (!lesson.room_candidates.empty())
        room = lesson.room_candidates[pick(0, static_cast<int>(lesson.room_candidates.size()) - 1)];
      // No rule is tested first, so clashes and broken limits occur in the state. A double drawn
      // at a start without a following cell stays unplaced and joins the unplaced lessons.
      place_lesson(state, model, unit, cell, room);
    }
    const ScoringConfig config = default_scoring_config();
    SolveResult result = build_solve_result(model, state, config, 5);

    // Figures.
    uint64_t total = 0, placed = 0;
    for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
      total += model.lessons[unit].periods;
      if (state.placed(unit)) placed += model.lessons[unit].periods;
    }
    ASSERT_EQ(result.total_lessons, total);
    ASSERT_EQ(result.placed_lessons, placed);
    const int64_t penalty = evaluate_timetable(model, state, config).penalty;
    // Each period is worth 30 penalty points: 10 periods with a penalty of 60 give 60 / -300 * 100
    // + 100 = 80, and 300 points or more give 0. The comparison is exact, so the order of the
    // operations matters.
    const double score =
        total == 0
            ? 100
            : std::clamp(static_cast<double>(penalty) / (-30.0 * static_cast<double>(total)) * 100 + 100, 0.0,
                         100.0);
    ASSERT_EQ(result.quality_score, score);
    ASSERT_EQ(result.placement_rate,
              total == 0 ? 100 : static_cast<double>(placed) / static_cast<double>(total) * 100);

    // Slots: one per covered cell of each placed unit, ids from 1.
    std::size_t row = 0;
    // Slots are expected in unit order, a double's first cell before its second, so one running
    // row can follow the result.
    for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
      if (!state.placed(unit)) continue;
      const LessonUnit& lesson = model.lessons[unit];
      std::vector<uint32_t> cells = {state.lesson_cell[unit]};
      if (lesson.periods == 2 && model.has_next(cells[0])) cells.push_back(model.next_cell[cells[0]]);
      for (uint32_t cell : cells) {
        ASSERT_LT(row, result.slots.size());
        const ScheduleSlot& slot = result.slots[row++];
        // row has already moved on, so the first slot is compared with id 1.
        EXPECT_EQ(slot.id, static_cast<int64_t>(row));
        EXPECT_EQ(slot.assignment_id, lesson.assignment_id);
        EXPECT_EQ(slot.combined_id, lesson.combined_id);
        EXPECT_EQ(CellCoord({slot.day, slot.session, slot.period}), model.cells[cell]);
        EXPECT_EQ(slot.room_id, state.room_of(unit)
                                    ? std::optional<int64_t>(model.room_ids[*state.room_of(unit)])
                                    : std::nullopt);
        EXPECT_EQ(slot.is_locked, lesson.fixed);
      }
    }
    // This catches surplus slots; missing ones stop the loop above.
    ASSERT_EQ(row, result.slots.size());

    // Groups in first-appearance order, each with its first unit's reason.
    std::vector<UnplacedItem> items;
    for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
      if (state.placed(unit)) continue;
      const LessonUnit& lesson = model.lessons[unit];
      // The label belongs to the key too, so units of one assignment with different labels are
      // reported separately.
      auto group = std::find_if(items.begin(), items.end(), [&](const UnplacedItem& item) {
        return item.assignment_id == lesson.assignment_id && item.combined_id == lesson.combined_id &&
               item.label == lesson.label;
      });
      if (group == items.end()) {
        UnplacedItem item;
        item.assignment_id = lesson.assignment_id;
        item.combined_id = lesson.combined_id;
        item.label = lesson.label;
        item.missing_count = lesson.periods;
        // The reason is worked out once, for the first unit of the group; later units add to the
        // missing count alone, even if something else blocks them.
        item.reason = plain_reason(model, state, unit);
        items.push_back(item);
        continue;
      }
      // The sum is formed as int and capped before it is narrowed: 254 + 2 gives 255 instead of
      // wrapping round to 0.
      group->missing_count = static_cast<uint8_t>(std::min(255, group->missing_count + lesson.periods));
    }
    ASSERT_EQ(result.unplaced_items.size(), items.size()) << "round " << round;
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(result.unplaced_items[i].label, items[i].label);
      EXPECT_EQ(result.unplaced_items[i].missing_count, items[i].missing_count);
      const std::string& reason = result.unplaced_items[i].reason;
      // The teacher bounds are not recomputed in plain_reason, so these sentences are recognised
      // by their wording and accepted as they are. The label and the missing count have already
      // been compared.
      const bool teacher_bound =
          reason.find(" của GV (chỉ có ") != std::string::npos ||
          reason.starts_with("Không còn cặp 2 tiết liền kề hợp lệ do giới hạn tiết của GV");
      if (teacher_bound) {
        reasons.insert(reason);
        continue;
      }
      // The whole sentence is compared, including the order of the labels and the figures in it.
      ASSERT_EQ(reason, items[i].reason) << "round " << round << " item " << i;
      reasons.insert(items[i].reason);
    }
  }
  // The comparison saw several different sentences, not just one.
  EXPECT_GE(reasons.size(), 5u);
}

}  // namespace
}  // namespace kestrova
