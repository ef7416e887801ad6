// A second, deliberately plain reading of the blocker scan, compared with
// scan_cell_blockers on every cell of random timetables.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "kestrova/solver/blocker_scan.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::ProjectBuilder;
using testing::random_school;

// Works out by plain searches which units must leave before one unit can lie in a cell, as a
// yardstick for scan_cell_blockers. No value means the unit cannot lie there whatever is moved; an
// empty list means nothing is in the way. A run first sets the covered cells, which the clash
// check then reads, so that check has meaning only during a run. The model and state are held by
// reference and must outlive the object. Lists are compared element by element, so the order of
// adding counts too.
struct ScanOracle {
  const SolverModel& m;
  const PlacementState& st;
  uint32_t u;
  const LessonUnit& L;
  std::vector<uint32_t> cov;

  ScanOracle(const SolverModel& model, const PlacementState& state, std::size_t unit)
      : m(model), st(state), u(static_cast<uint32_t>(unit)), L(model.lessons[unit]) {}

  // Gives the clock window of a cell for the grade of class c. There are two ways to have no time:
  // a null pointer when the grade has no row or its row is too short, and an empty optional inside
  // the row. Callers test both.
  const std::optional<PeriodMinutes>* window(uint32_t c, uint32_t cell) const {
    for (const GradeCellTimes& row : m.grade_cell_times) {
      if (row.grade == m.class_grade[c]) return cell < row.windows.size() ? &row.windows[cell] : nullptr;
    }
    return nullptr;
  }
  bool clash(uint32_t v, uint32_t k) const {
    for (uint32_t covered : cov) {
      for (uint32_t mine : L.classes) {
        for (uint32_t theirs : m.lessons[v].classes) {
          const std::optional<PeriodMinutes>* a = window(mine, covered);
          const std::optional<PeriodMinutes>* b = window(theirs, k);
          // Windows that only touch do not clash. 420-480 and 470-515 do, as 420 < 515 and 470 <
          // 480, but 420-465 and 465-510 do not. All class pairs are tried because two grades can
          // give one cell different times.
          if (a && b && *a && *b && (*a)->start < (*b)->end && (*b)->start < (*a)->end) return true;
        }
      }
    }
    return false;
  }
  static bool listed(const std::vector<uint32_t>& list, uint32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
  }

  std::optional<std::vector<uint32_t>> run(uint32_t c) {
    if (!L.allowed_starts.contains(c)) return std::nullopt;
    cov = {c};
    // A double also needs the following cell, so has_next is asked before next_cell is read, and
    // both cells must be allowed. A single rests on allowed_starts alone.
    if (L.periods == 2) {
      if (!m.has_next(c)) return std::nullopt;
      cov.push_back(m.next_cell[c]);
      if (!L.allowed_cells.contains(cov[0]) || !L.allowed_cells.contains(cov[1])) return std::nullopt;
    }
    // These rooms are taken wherever the unit lies, so one closed cell rules out the start.
    // Candidate rooms are a choice and are weighed last.
    for (uint32_t room : L.rooms) {
      for (uint32_t k : cov) {
        if (!m.room_allowed[room].contains(k)) return std::nullopt;
      }
    }
    std::vector<uint32_t> list;
    bool immovable = false;
    // The first mention sets a unit's place in the list, so one that blocks through both class and
    // teacher appears once. A fixed unit is not listed but makes the whole cell immovable.
    auto add = [&](uint32_t v) {
      if (v == kNoIndex || v == u || listed(list, v)) return;
      if (m.lessons[v].fixed) {
        immovable = true;
        return;
      }
      list.push_back(v);
    };
    // The occupancy tables are flat, one row of cell_count entries per class, teacher or room:
    // with 6 cells, class 2 at cell 1 is entry 13.
    for (uint32_t k : cov) {
      for (uint32_t x : L.classes) add(st.class_cell_lesson[x * st.cell_count + k]);
      for (uint32_t t : L.teachers) add(st.teacher_cell_lesson[t * st.cell_count + k]);
      for (uint32_t r : L.rooms) add(st.room_cell_lesson[r * st.cell_count + k]);
    }
    if (immovable) return std::nullopt;
    const uint8_t day = m.cells[c].day;
    const bool clock = m.clock_checks && !m.cells_by_day[day].empty();
    if (clock) {
      // The same teacher may hold a lesson in another cell of the day whose clock time still
      // overlaps, which the lookup by cell above cannot see.
      for (uint32_t t : L.teachers) {
        for (uint32_t k : m.cells_by_day[day]) {
          if (!st.teacher_busy[t].contains(k)) continue;
          uint32_t v = st.teacher_cell_lesson[t * st.cell_count + k];
          if (v != kNoIndex && v != u && !listed(list, v) && clash(v, k)) add(v);
        }
      }
      for (uint32_t r : L.rooms) {
        for (uint32_t k : m.cells_by_day[day]) {
          if (!st.room_busy[r].contains(k)) continue;
          uint32_t v = st.room_cell_lesson[r * st.cell_count + k];
          if (v != kNoIndex && v != u && !listed(list, v) && clash(v, k)) add(v);
        }
      }
      if (immovable) return std::nullopt;
    }
    if (L.room_candidates.empty()) return list;
    std::optional<std::vector<uint32_t>> kept;
    std::size_t kept_cost = 0;
    for (uint32_t r : L.room_candidates) {
      bool allowed = true;
      for (uint32_t k : cov) allowed = allowed && m.room_allowed[r].contains(k);
      if (!allowed) continue;
      std::vector<uint32_t> own;
      auto take = [&](uint32_t v) {
        if (v != kNoIndex && v != u && !listed(own, v)) own.push_back(v);
      };
      for (uint32_t k : cov) take(st.room_cell_lesson[r * st.cell_count + k]);
      if (clock) {
        for (uint32_t k : m.cells_by_day[m.cells[cov[0]].day]) {
          uint32_t v = st.room_cell_lesson[r * st.cell_count + k];
          if (st.room_busy[r].contains(k) && v != kNoIndex && v != u && clash(v, k)) take(v);
        }
      }
      // A room held by a fixed unit is only passed over; the cell becomes immovable if no
      // candidate is left.
      if (std::any_of(own.begin(), own.end(), [&](uint32_t v) { return m.lessons[v].fixed; })) continue;
      std::size_t cost = 0;
      // Units already listed have to leave anyway and cost nothing. With 4 listed, a room held by
      // 4 costs 0 and one held by 7 costs 1.
      for (uint32_t v : own) cost += !listed(list, v);
      // The strict comparison leaves a tie with the earlier candidate, so the order of
      // room_candidates decides.
      if (!kept || cost < kept_cost) {
        kept = own;
        kept_cost = cost;
      }
      if (kept_cost == 0) break;
    }
    if (!kept) return std::nullopt;
    for (uint32_t v : *kept) {
      if (!listed(list, v)) list.push_back(v);
    }
    return list;
  }
};

TEST(SolverBlockerScanReference, MatchesAPlainReadingOnEveryCellOfRandomTimetables) {
  std::mt19937 rng(555);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  std::size_t probes = 0, immovable = 0, with_blockers = 0;
  for (int round = 0; round < 300; ++round) {
    ProjectBuilder builder = random_school(rng);
    // Some stored slots locked, so that fixed units stand in the way.
    for (std::size_t i = 0; i < builder.project.assignments.size(); ++i) {
      if (pick(0, 3) != 0) continue;
      builder.slot(builder.project.assignments[i].id, static_cast<uint8_t>(pick(0, 2)),
                   static_cast<uint8_t>(pick(0, 1)), static_cast<uint8_t>(pick(0, 2)), true);
    }
    SolverModel model = builder.model(true);
    if (model.cells.empty() || model.lessons.empty()) continue;
    PlacementState state = new_placement_state(model);
    for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
      const LessonUnit& lesson = model.lessons[unit];
      if (lesson.fixed) {
        place_lesson(state, model, unit, lesson.fixed_cell, lesson.fixed_room);
        continue;
      }
      // About a quarter of the free units stay out, which leaves gaps in the timetable.
      if (pick(0, 3) == 0) continue;
      std::optional<uint32_t> room;
      if (!lesson.room_candidates.empty())
        room = lesson.room_candidates[pick(0, static_cast<int>(lesson.room_candidates.size()) - 1)];
      place_lesson(state, model, unit,
                   static_cast<std::size_t>(pick(0, static_cast<int>(model.cells.size()) - 1)), room);
    }
    for (int probe = 0; probe < 4; ++probe) {
      const std::size_t unit = static_cast<std::size_t>(pick(0, static_cast<int>(model.lessons.size()) - 1));
      // Each probe works on a copy, so lifting a unit out does not carry over to the next probe.
      PlacementState probed = state;
      // One probe in four leaves the unit where it is, to test that a placed unit is not reported
      // as its own blocker.
      if (pick(0, 3) != 0) unplace_lesson(probed, model, unit);
      for (std::size_t cell = 0; cell < model.cells.size(); ++cell) {
        std::optional<std::vector<uint32_t>> tuned = scan_cell_blockers(probed, model, unit, cell);
        std::optional<std::vector<uint32_t>> plain =
            ScanOracle(model, probed, unit).run(static_cast<uint32_t>(cell));
        ASSERT_EQ(tuned, plain) << "round " << round << " unit " << unit << " cell " << cell;
        ++probes;
        immovable += !tuned;
        with_blockers += tuned && !tuned->empty();
      }
    }
  }
  // Agreement on empty lists alone would show little, so immovable cells and cells with blockers
  // must each exceed one probe in twenty.
  EXPECT_GT(probes, 10000u);
  EXPECT_GT(immovable, probes / 20);
  EXPECT_GT(with_blockers, probes / 20);
}

}  // namespace
}  // namespace kestrova
