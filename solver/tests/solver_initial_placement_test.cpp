// Tests of restoring the stored timetable into the first placement state.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kestrova/solver/initial_placement.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::cell_of;
using testing::ProjectBuilder;

// Assignment 1: class A, Toán, teacher 1, 3 periods with one double (units
// 0 = the double, 1 = the single).  Assignment 2: class B, Văn, teacher 1,
// one period (unit 2).  Rooms P1 and P2.
ProjectBuilder stored_school() {
  ProjectBuilder builder(6, 5, 5);
  builder.add_class(1, "10A1");
  builder.add_class(2, "10A2");
  builder.add_teacher(1, "An");
  builder.add_subject(1, "Toán");
  builder.add_subject(2, "Văn");
  builder.add_room(1, "P1");
  builder.add_room(2, "P2");
  builder.assign(1, 1, 1, 1, 3);
  builder.subject_rule(1, 1).max_periods_per_session = 3;
  builder.assign(2, 2, 2, 1, 1);
  return builder;
}

TEST(SolverInitialPlacement, AdjacentStoredDoubleIsOneDoubleAtTheFirstPeriod) {
  ProjectBuilder builder = stored_school();
  builder.slot(1, 0, 0, 2, false, 2);
  builder.slot(1, 0, 0, 1, false, 1);
  builder.slot(1, 3, 1, 0);
  SolverModel model = builder.model();
  PlacementState state = build_initial_state(model, builder.project);
  ASSERT_EQ(model.lessons.size(), 3u);
  EXPECT_EQ(model.lessons[0].periods, 2);
  EXPECT_EQ(state.start_of(0), cell_of(model, 0, 0, 1));
  EXPECT_EQ(state.room_of(0), 0u);  // the first period's room
  EXPECT_EQ(state.start_of(1), cell_of(model, 3, 1, 0));
  EXPECT_FALSE(state.placed(2));
}

TEST(SolverInitialPlacement, SeparatedDoubleIsSplitIntoTwoSingles) {
  struct Case {
    const char* name;
    CellCoord first, second;
  };
  const Case cases[] = {
      {"different days", {0, 0, 1}, {2, 0, 2}},
      {"same session, not adjacent", {0, 0, 0}, {0, 0, 3}},
      {"across the sessions of a day", {0, 0, 4}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    ProjectBuilder builder = stored_school();
    builder.slot(1, c.first.day, c.first.session, c.first.period);
    builder.slot(1, c.second.day, c.second.session, c.second.period);
    builder.slot(1, 4, 0, 0);
    SolverModel model = builder.model();
    PlacementState state = build_initial_state(model, builder.project);
    ASSERT_EQ(model.lessons.size(), 4u) << c.name;
    EXPECT_EQ(state.lesson_cell.size(), 4u) << c.name;
    EXPECT_EQ(model.lessons[0].periods, 1) << c.name;
    EXPECT_EQ(model.lessons[0].label, "10A1 - Toán (An)") << c.name;
    EXPECT_EQ(model.lessons[3].label, "10A1 - Toán (An)") << c.name;
    EXPECT_EQ(model.lessons[3].unit_index, 3u) << c.name;
    EXPECT_EQ(model.lessons[0].allowed_starts, model.lessons[0].allowed_cells) << c.name;
    // Units 0, 1 and the copy 3 take the three stored periods in order.
    EXPECT_EQ(state.start_of(0), cell_of(model, c.first.day, c.first.session, c.first.period)) << c.name;
    EXPECT_EQ(state.start_of(1), cell_of(model, c.second.day, c.second.session, c.second.period)) << c.name;
    EXPECT_EQ(state.start_of(3), cell_of(model, 4, 0, 0)) << c.name;
  }
}

TEST(SolverInitialPlacement, DoubleWithoutStoredSlotsStaysUnsplitAndUnplaced) {
  ProjectBuilder builder = stored_school();
  builder.slot(2, 1, 0, 0);
  SolverModel model = builder.model();
  PlacementState state = build_initial_state(model, builder.project);
  ASSERT_EQ(model.lessons.size(), 3u);
  EXPECT_EQ(model.lessons[0].periods, 2);
  EXPECT_FALSE(state.placed(0));
  EXPECT_TRUE(state.placed(2));
}

// Stored periods in rooms that other lessons also use: every restored
// period either keeps its own stored room or shares its pair's room where
// that room is free, and no room is ever held twice.  Class 10A2 has a
// locked Văn period (assignment 2) and a free Văn period (assignment 3).
TEST(SolverInitialPlacement, RestoredDoublesNeverBookARoomTwice) {
  struct Stored {
    int64_t assignment;
    uint8_t period;
    int64_t room;
    bool locked;
  };
  struct Case {
    const char* name;
    std::vector<Stored> slots;
    std::size_t units;                              // after any split
    std::vector<std::pair<uint8_t, int64_t>> toan;  // (period, room id) of each restored Toán period
  };
  const Case cases[] = {
      {"first room taken at the second period: the double takes the second room",
       {{1, 1, 1, false}, {1, 2, 2, false}, {1, 4, 1, false}, {2, 2, 1, true}},
       4,
       {{1, 2}, {2, 2}, {4, 1}}},
      {"both rooms taken at the other period: two singles in their own rooms",
       {{1, 1, 1, false}, {1, 2, 2, false}, {1, 4, 1, false}, {2, 2, 1, true}, {3, 1, 2, false}},
       5,
       {{1, 1}, {2, 2}, {4, 1}}},
      {"a single before the double in another room pairs the double as solved",
       {{1, 1, 1, false}, {1, 2, 2, false}, {1, 3, 2, false}, {2, 2, 1, true}},
       4,
       {{1, 1}, {2, 2}, {3, 2}}},
      {"a free first room is still shared by both periods",
       {{1, 1, 1, false}, {1, 2, 2, false}, {1, 4, 1, false}},
       4,
       {{1, 1}, {2, 1}, {4, 1}}},
  };
  for (const Case& c : cases) {
    ProjectBuilder builder = stored_school();
    builder.add_teacher(2, "Bình");
    builder.assign(3, 2, 2, 2, 1);
    builder.project.assignments[1].periods_per_week = 1;
    builder.project.assignments[1].teacher_id = 2;
    for (const Stored& slot : c.slots)
      builder.slot(slot.assignment, 0, 0, slot.period, slot.locked, slot.room);
    SolverModel model = builder.model();
    PlacementState state = build_initial_state(model, builder.project);
    EXPECT_EQ(model.lessons.size(), c.units) << c.name;
    for (uint16_t holders : state.room_cell_holders) EXPECT_LE(holders, 1) << c.name;
    std::vector<std::pair<uint8_t, int64_t>> toan;
    for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
      if (model.lessons[unit].assignment_id != 1 || !state.placed(unit)) continue;
      const CellCoord& at = model.cells[*state.start_of(unit)];
      const int64_t room = state.room_of(unit) ? model.room_ids[*state.room_of(unit)] : 0;
      for (uint8_t i = 0; i < model.lessons[unit].periods; ++i) toan.emplace_back(at.period + i, room);
    }
    std::sort(toan.begin(), toan.end());
    EXPECT_EQ(toan, c.toan) << c.name;
  }
}

TEST(SolverInitialPlacement, SlotsOutsideTheCalendarAndDeletedRooms) {
  ProjectBuilder builder = stored_school();
  builder.slot(2, 6, 0, 0);             // day 6 of a 6-day week: dropped
  builder.slot(2, 1, 0, 1, false, 99);  // deleted room: restored without a room
  SolverModel model = builder.model();
  PlacementState state = build_initial_state(model, builder.project);
  EXPECT_EQ(state.start_of(2), cell_of(model, 1, 0, 1));
  EXPECT_FALSE(state.room_of(2));
}

TEST(SolverInitialPlacement, AStoredClashIsRestored) {
  ProjectBuilder builder = stored_school();
  builder.slot(1, 2, 0, 0);
  builder.slot(2, 2, 0, 0);  // teacher 1 twice in one cell
  SolverModel model = builder.model();
  PlacementState state = build_initial_state(model, builder.project);
  // One stored Toán period and one free single: no split; the single takes it.
  EXPECT_EQ(model.lessons.size(), 3u);
  EXPECT_EQ(state.start_of(1), cell_of(model, 2, 0, 0));
  EXPECT_EQ(state.start_of(2), cell_of(model, 2, 0, 0));
  EXPECT_EQ(state.teacher_cell_holders[cell_of(model, 2, 0, 0)], 2);
}

TEST(SolverInitialPlacement, FixedUnitsConsumeTheirLockedSlot) {
  ProjectBuilder builder = stored_school();
  builder.project.assignments[1].periods_per_week = 1;
  builder.slot(2, 0, 0, 0, true);
  builder.slot(2, 1, 0, 0, true);  // beyond the periods: matched like any slot, but no unit is left
  SolverModel model = builder.model(true);
  PlacementState state = build_initial_state(model, builder.project);
  std::size_t fixed = 2;
  ASSERT_TRUE(model.lessons[fixed].fixed);
  EXPECT_EQ(state.start_of(fixed), cell_of(model, 0, 0, 0));
  EXPECT_FALSE(state.class_busy[1].contains(cell_of(model, 1, 0, 0)));

  // Without keep-locked the locked slots are ordinary: the single takes the first.
  SolverModel loose = builder.model(false);
  PlacementState loose_state = build_initial_state(loose, builder.project);
  EXPECT_FALSE(loose.lessons[2].fixed);
  EXPECT_EQ(loose_state.start_of(2), cell_of(loose, 0, 0, 0));
}

TEST(SolverInitialPlacement, LockedSlotBeyondThePeriodsIsMatchedToAFreeUnit) {
  ProjectBuilder builder(6, 5, 5);
  builder.add_class(1, "10A1");
  builder.add_subject(1, "Văn");
  builder.assign(1, 1, 1, std::nullopt, 2);
  builder.slot(1, 0, 0, 0, true);
  builder.slot(1, 1, 0, 0);
  builder.slot(1, 2, 0, 0, true);
  // Two periods: both locked slots become fixed units; the unlocked slot has no unit.
  SolverModel model = builder.model(true);
  PlacementState state = build_initial_state(model, builder.project);
  ASSERT_EQ(model.lessons.size(), 2u);
  EXPECT_EQ(state.start_of(0), cell_of(model, 0, 0, 0));
  EXPECT_EQ(state.start_of(1), cell_of(model, 2, 0, 0));

  // One period: the first locked slot is the fixed unit; the second locked
  // slot is beyond the periods and left over, as no free unit remains.
  builder.project.assignments[0].periods_per_week = 1;
  SolverModel one = builder.model(true);
  PlacementState one_state = build_initial_state(one, builder.project);
  ASSERT_EQ(one.lessons.size(), 1u);
  EXPECT_EQ(one_state.start_of(0), cell_of(one, 0, 0, 0));
}

TEST(SolverInitialPlacement, UnitsOfOneKeyTakeSlotsInModelOrder) {
  ProjectBuilder builder(6, 5, 5);
  builder.add_class(1, "10A1");
  builder.add_subject(1, "Văn");
  builder.assign(1, 1, 1, std::nullopt, 3);
  builder.slot(1, 4, 0, 0);
  builder.slot(1, 0, 1, 2);
  builder.slot(1, 2, 0, 3);
  SolverModel model = builder.model();
  PlacementState state = build_initial_state(model, builder.project);
  EXPECT_EQ(state.start_of(0), cell_of(model, 4, 0, 0));
  EXPECT_EQ(state.start_of(1), cell_of(model, 0, 1, 2));
  EXPECT_EQ(state.start_of(2), cell_of(model, 2, 0, 3));
}

}  // namespace
}  // namespace kestrova
