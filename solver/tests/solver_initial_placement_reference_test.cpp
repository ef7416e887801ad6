// A second, deliberately plain reading of the restoring of a stored
// timetable, compared with build_initial_state on random stored timetables
// (locked slots, doubles kept together or moved apart, slots outside the
// calendar and of deleted rooms).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "kestrova/solver/initial_placement.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::ProjectBuilder;
using testing::random_school;

// Checks build_initial_state against a slower restoration that uses linear scans and a list of
// slots still to be given out. Slots leave that list as units take them: fixed units first, then
// doubles that find two periods in a row, then singles. Between the last two steps, unplaced
// doubles may be split so that more stored periods find a unit. Cells and rooms are kept in
// vectors parallel to the model's lessons, so each appended unit needs an entry in both. The test
// then requires both results to agree unit by unit.
struct Restored {
  std::vector<LessonUnit> lessons;
  std::vector<std::optional<uint32_t>> cell, room;
};

Restored plain_restore(SolverModel model, const ProjectData& project) {
  using Key = std::pair<std::optional<int64_t>, std::optional<int64_t>>;
  struct Slot {
    Key key;
    std::optional<uint32_t> cell, room;
    bool locked;
  };
  // Slots stay in stored order, which decides who gets what later. A slot outside the calendar has
  // no cell, and one whose room id matches no room has no room.
  std::vector<Slot> remaining;
  for (const ScheduleSlot& slot : project.schedule_slots) {
    std::optional<uint32_t> room;
    for (std::size_t r = 0; r < project.rooms.size(); ++r) {
      if (slot.room_id && project.rooms[r].id == *slot.room_id) room = static_cast<uint32_t>(r);
    }
    remaining.push_back({{slot.assignment_id, slot.combined_id},
                         model.cell_index(slot.day, slot.session, slot.period),
                         room,
                         slot.is_locked});
  }
  Restored out;
  out.cell.assign(model.lessons.size(), std::nullopt);
  out.room.assign(model.lessons.size(), std::nullopt);
  auto key_of = [](const LessonUnit& unit) { return Key{unit.assignment_id, unit.combined_id}; };
  for (std::size_t u = 0; u < model.lessons.size(); ++u) {
    const LessonUnit& unit = model.lessons[u];
    if (!unit.fixed) continue;
    out.cell[u] = unit.fixed_cell;
    out.room[u] = unit.fixed_room;
    // Uses up one locked slot, so that a later step cannot give the same period to a free unit.
    // Without a match the unit still keeps its fixed cell.
    for (std::size_t i = 0; i < remaining.size(); ++i) {
      if (remaining[i].locked && remaining[i].key == key_of(unit) && remaining[i].cell == unit.fixed_cell) {
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  // Whether some restored unit, or some stored slot other than a and b,
  // has room r at cell k.
  auto room_taken = [&](uint32_t r, uint32_t k, std::size_t a, std::size_t b) {
    if (!model.room_allowed[r].contains(k)) return true;
    for (std::size_t v = 0; v < out.cell.size(); ++v) {
      if (!out.cell[v]) continue;
      const LessonUnit& held = model.lessons[v];
      const bool covers = *out.cell[v] == k || (held.periods == 2 && model.next_cell[*out.cell[v]] == k);
      const bool uses = out.room[v] == r || std::count(held.rooms.begin(), held.rooms.end(), r) > 0;
      if (covers && uses) return true;
    }
    // Slots not yet given out also hold their rooms. Slots a and b are left out because they are
    // the pair being decided.
    for (std::size_t i = 0; i < remaining.size(); ++i) {
      if (i != a && i != b && remaining[i].cell == k && remaining[i].room == r) return true;
    }
    return false;
  };
  auto strip_marker = [](LessonUnit& unit) {
    const std::string marker = " [Tiết đôi]";
    for (std::size_t at; (at = unit.label.find(marker)) != std::string::npos;)
      unit.label.erase(at, marker.size());
  };
  const std::size_t original = model.lessons.size();
  for (std::size_t u = 0; u < original; ++u) {
    if (model.lessons[u].fixed || model.lessons[u].periods != 2) continue;
    const Key key = key_of(model.lessons[u]);
    // Pairs stored in one room first, then any pair.
    std::optional<std::pair<std::size_t, std::size_t>> pair;
    // With periods 1, 2 and 3 stored in P1, P2 and P2, the first pass rejects 1-2 because the
    // rooms differ and takes 2-3. The second pass would accept 1-2. Two slots without a room count
    // as the same room.
    for (int pass = 0; pass < 2 && !pair; ++pass) {
      for (std::size_t a = 0; a < remaining.size() && !pair; ++a) {
        // The next cell is looked up after has_next, so the last period of a session cannot begin
        // a pair.
        if (remaining[a].key != key || !remaining[a].cell || !model.has_next(*remaining[a].cell)) continue;
        for (std::size_t b = 0; b < remaining.size(); ++b) {
          if (b == a || remaining[b].key != key || remaining[b].cell != model.next_cell[*remaining[a].cell])
            continue;
          if (pass == 0 && remaining[a].room != remaining[b].room) break;
          pair = std::pair(a, b);
          break;
        }
      }
    }
    if (!pair) continue;
    const auto [a, b] = *pair;
    const Slot first = remaining[a], second = remaining[b];
    bool one_room = true;
    std::optional<uint32_t> room = first.room;
    // Each room is tested at the other period's cell. The first period's room is preferred; if
    // neither room can serve both periods, the double becomes two singles in their own rooms.
    if (first.room != second.room) {
      if (first.room && !room_taken(*first.room, *second.cell, a, b))
        room = first.room;
      else if (second.room && !room_taken(*second.room, *first.cell, a, b))
        room = second.room;
      else
        one_room = false;
    }
    // The larger index goes first, since erasing the smaller one would shift it. The slots were
    // copied above for use after this.
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(std::max(a, b)));
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(std::min(a, b)));
    if (one_room) {
      out.cell[u] = first.cell;
      out.room[u] = room;
      continue;
    }
    LessonUnit& unit = model.lessons[u];
    unit.periods = 1;
    // A single needs no following period, so each allowed cell is also a start.
    unit.allowed_starts = unit.allowed_cells;
    strip_marker(unit);
    // Copied before push_back, which may reallocate the lessons and leave the reference dangling.
    LessonUnit copy = unit;
    copy.unit_index = static_cast<uint32_t>(model.lessons.size());
    model.lessons.push_back(copy);
    out.cell[u] = first.cell;
    out.room[u] = first.room;
    out.cell.push_back(second.cell);
    out.room.push_back(second.room);
  }
  std::map<Key, int> stored, free_singles;
  // Adds 1 for a slot with a cell and 0 otherwise, so periods outside the calendar never cause a
  // split.
  for (const Slot& slot : remaining) stored[slot.key] += slot.cell.has_value();
  for (std::size_t u = 0; u < model.lessons.size(); ++u) {
    const LessonUnit& unit = model.lessons[u];
    if (!unit.fixed && unit.periods == 1 && !out.cell[u]) ++free_singles[key_of(unit)];
  }
  const std::size_t before = model.lessons.size();
  for (std::size_t u = 0; u < before; ++u) {
    LessonUnit& unit = model.lessons[u];
    if (unit.fixed || unit.periods != 2 || out.cell[u]) continue;
    // Splits only while stored periods outnumber free singles. With one single and two separated
    // periods, 1 < 2 splits the double and gives three singles, one of them left unplaced. With
    // one stored period, 1 >= 1 keeps the double whole.
    if (free_singles[key_of(unit)] >= stored[key_of(unit)]) continue;
    unit.periods = 1;
    unit.allowed_starts = unit.allowed_cells;
    const std::string marker = " [Tiết đôi]";
    for (std::size_t at; (at = unit.label.find(marker)) != std::string::npos;)
      unit.label.erase(at, marker.size());
    LessonUnit copy = unit;
    copy.unit_index = static_cast<uint32_t>(model.lessons.size());
    model.lessons.push_back(copy);
    out.cell.push_back(std::nullopt);
    out.room.push_back(std::nullopt);
    // Counts both halves, so the next double with this key sees the new total.
    free_singles[key_of(copy)] += 2;
  }
  // Units in model order take slots in stored order, with split-off copies last. Clashes are not
  // checked, and surplus slots are ignored.
  for (std::size_t u = 0; u < model.lessons.size(); ++u) {
    const LessonUnit& unit = model.lessons[u];
    if (unit.fixed || unit.periods != 1 || out.cell[u]) continue;
    for (std::size_t i = 0; i < remaining.size(); ++i) {
      if (remaining[i].key != key_of(unit) || !remaining[i].cell) continue;
      out.cell[u] = remaining[i].cell;
      out.room[u] = remaining[i].room;
      remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  out.lessons = model.lessons;
  return out;
}

TEST(SolverInitialPlacementReference, MatchesAPlainReadingOnRandomStoredTimetables) {
  std::mt19937 rng(8080);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  std::size_t splits = 0, restored = 0;
  for (int round = 0; round < 300; ++round) {
    ProjectBuilder builder = random_school(rng);
    const std::size_t assignments = builder.project.assignments.size();
    for (std::size_t i = 0; i < assignments; ++i) {
      const int64_t id = builder.project.assignments[i].id;
      // Can store more periods than the assignment has, so some slots may be left without a unit.
      for (int k = pick(0, builder.project.assignments[i].periods_per_week + 1); k > 0; --k) {
        uint8_t day = static_cast<uint8_t>(pick(0, 6)), session = static_cast<uint8_t>(pick(0, 1)),
                period = static_cast<uint8_t>(pick(0, 4));
        builder.slot(id, day, session, period, pick(0, 4) == 0,
                     pick(0, 3) == 0 ? std::optional<int64_t>(pick(1, 4)) : std::nullopt);
        // Often the next period too, as a stored double.
        if (pick(0, 1)) builder.slot(id, day, session, static_cast<uint8_t>(period + 1));
      }
    }
    SolverModel model = builder.model(pick(0, 1) == 0);
    // Runs first on its own copy, because build_initial_state may split units in the model passed
    // to it.
    Restored plain = plain_restore(model, builder.project);
    const std::size_t units_before = model.lessons.size();
    PlacementState state = build_initial_state(model, builder.project);
    ASSERT_EQ(model.lessons.size(), plain.lessons.size()) << "round " << round;
    for (std::size_t u = 0; u < model.lessons.size(); ++u) {
      SCOPED_TRACE("round " + std::to_string(round) + " unit " + std::to_string(u));
      ASSERT_EQ(state.start_of(u), plain.cell[u]);
      ASSERT_EQ(state.room_of(u), plain.room[u]);
      ASSERT_EQ(model.lessons[u].periods, plain.lessons[u].periods);
      ASSERT_EQ(model.lessons[u].label, plain.lessons[u].label);
      ASSERT_EQ(model.lessons[u].allowed_starts, plain.lessons[u].allowed_starts);
      ASSERT_EQ(model.lessons[u].unit_index, u);
      restored += plain.cell[u].has_value();
    }
    splits += model.lessons.size() - units_before;
  }
  // These floors stop the comparison from passing on rounds that hardly restore or split anything.
  EXPECT_GT(restored, 1000u);
  EXPECT_GT(splits, 10u);
}

}  // namespace
}  // namespace kestrova
