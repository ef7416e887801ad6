// Tests of the placement state: placing, removing, copies, stored clashes,
// and a random sequence checked against a brute-force recount.
#include <gtest/gtest.h>

#include <map>

#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/placement_state.hpp"
#include "kestrova/util/chacha12.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::cell_of;
using testing::ProjectBuilder;

// Two classes, two teachers, one room; assignment 1 = class 1 / teacher 1
// with one double and one single, assignment 2 = class 2 / teacher 1.
ProjectBuilder two_class_school() {
  ProjectBuilder builder(2, 3, 0);
  builder.add_class(1, "10A1");
  builder.add_class(2, "10A2");
  builder.add_teacher(1, "An");
  builder.add_teacher(2, "Bảo");
  builder.add_subject(1, "Toán");
  builder.add_room(1, "P1");
  // Three periods become unit 0 (the double) and unit 1 (the single), and class 2's period becomes
  // unit 2. The tests address units by these numbers, so the order of the assign calls matters.
  // Room id 1 is room index 0 in the state's tables.
  builder.assign(1, 1, 1, 1, 3).room_id = 1;
  builder.subject_rule(1, 1).max_periods_per_session = 3;
  builder.assign(2, 2, 1, 1, 1);
  return builder;
}

TEST(SolverPlacement, NewStateIsEmptyAndSized) {
  SolverModel model = two_class_school().model();
  PlacementState state = new_placement_state(model);
  EXPECT_EQ(state.lesson_cell.size(), model.lessons.size());
  // The tables are flat, with one row of cells for each resource: two days of three periods give 6
  // cells, hence 12 entries for two classes and 6 for one room.
  EXPECT_EQ(state.class_cell_lesson.size(), 2 * model.cell_count());
  EXPECT_EQ(state.room_cell_lesson.size(), 1 * model.cell_count());
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) EXPECT_FALSE(state.placed(unit));
}

TEST(SolverPlacement, UnplacingAnUnplacedUnitChangesNothing) {
  SolverModel model = two_class_school().model();
  PlacementState state = new_placement_state(model);
  // Unit 1 is placed first so that the tables are not empty. Removing unit 0, which holds nothing,
  // would otherwise look the same as wiping the whole state.
  place_lesson(state, model, 1, 0, std::nullopt);
  PlacementState before = state;
  EXPECT_FALSE(unplace_lesson(state, model, 0));
  EXPECT_EQ(state.lesson_cell, before.lesson_cell);
  EXPECT_EQ(state.class_busy, before.class_busy);
}

TEST(SolverPlacement, ADoubleWithoutANextPeriodIsNotPlaced) {
  SolverModel model = two_class_school().model();
  // The rest of the test needs a double as unit 0; a single would fit in the last period and prove
  // nothing.
  ASSERT_EQ(model.lessons[0].periods, 2);
  PlacementState state = new_placement_state(model);
  // Period 2 is the last of the three, so the double has no second cell. The call must leave the
  // state as it was, without marking the first cell alone.
  place_lesson(state, model, 0, cell_of(model, 0, 0, 2), std::nullopt);
  EXPECT_FALSE(state.placed(0));
  EXPECT_TRUE(state.class_busy[0].empty());
  EXPECT_FALSE(covered_cells(model, model.lessons[0], cell_of(model, 0, 0, 2)));
  // From cell 0 the double covers cells 0 and 1, so the count is 2 and the last cell is 1.
  std::optional<CoveredCells> covered = covered_cells(model, model.lessons[0], 0);
  ASSERT_TRUE(covered);
  EXPECT_EQ(covered->count, 2);
  EXPECT_EQ(covered->last(), 1u);
}

TEST(SolverPlacement, PlacingMarksEveryResourceAndRemovingClearsIt) {
  SolverModel model = two_class_school().model();
  PlacementState state = new_placement_state(model);
  // The chosen room is also in the unit's own rooms: held once.
  place_lesson(state, model, 0, 0, 0);
  // The whole sets are compared, so a missing second cell and a stray extra cell both fail.
  CellSet both = CellSet::of(0) | CellSet::of(1);
  EXPECT_EQ(state.class_busy[0], both);
  EXPECT_EQ(state.teacher_busy[0], both);
  EXPECT_EQ(state.room_busy[0], both);
  // The holder count has to be 1 although the room reaches the unit in two ways. A count of 2
  // would need two removals before the room became free.
  EXPECT_EQ(state.room_cell_holders[1], 1);
  // The second cell of a double names the same unit as its first, so a lookup from either cell
  // finds the lesson.
  EXPECT_EQ(state.teacher_occupant(0, 1), 0u);
  // The returned cell and room are the two values place_lesson takes besides the unit, so a caller
  // can use them to put the lesson back.
  std::optional<RemovedPlacement> removed = unplace_lesson(state, model, 0);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->cell, 0u);
  EXPECT_EQ(removed->room, 0u);
  EXPECT_TRUE(state.room_busy[0].empty());
  EXPECT_EQ(state.room_occupant(0, 0), kNoIndex);
  EXPECT_FALSE(state.room_of(0));
}

TEST(SolverPlacement, PlacingAPlacedUnitMovesIt) {
  SolverModel model = two_class_school().model();
  PlacementState state = new_placement_state(model);
  place_lesson(state, model, 1, 0, std::nullopt);
  // There is no unplace_lesson in between: the second call has to release cell 0 itself, or the
  // class would appear busy in both cells.
  place_lesson(state, model, 1, 4, std::nullopt);
  EXPECT_EQ(state.class_busy[0], CellSet::of(4));
  EXPECT_EQ(state.class_occupant(0, 0), kNoIndex);
}

TEST(SolverPlacement, AStoredClashKeepsTheCellHeldByTheOtherUnit) {
  SolverModel model = two_class_school().model();
  PlacementState state = new_placement_state(model);
  // Units 1 (class 1) and 2 (class 2) share teacher 1 in cell 0.
  place_lesson(state, model, 1, 0, std::nullopt);
  // The classes differ, so the teacher is the resource held twice. place_lesson accepts the clash,
  // and the unit placed last becomes the occupant.
  place_lesson(state, model, 2, 0, std::nullopt);
  EXPECT_EQ(state.teacher_occupant(0, 0), 2u);
  // The occupant leaves while unit 1 still holds the cell. The busy mark must stay, and the entry
  // must pass to unit 1 instead of becoming kNoIndex.
  unplace_lesson(state, model, 2);
  EXPECT_TRUE(state.teacher_busy[0].contains(0));
  EXPECT_EQ(state.teacher_occupant(0, 0), 1u);
  // This is the opposite case: unit 2 is the occupant again and the other holder leaves, so the
  // entry must not change.
  place_lesson(state, model, 2, 0, std::nullopt);
  unplace_lesson(state, model, 1);
  EXPECT_TRUE(state.teacher_busy[0].contains(0));
  EXPECT_EQ(state.teacher_occupant(0, 0), 2u);
  // With the last holder gone, both the busy mark and the occupant are cleared.
  unplace_lesson(state, model, 2);
  EXPECT_TRUE(state.teacher_busy[0].empty());
  EXPECT_EQ(state.teacher_occupant(0, 0), kNoIndex);
}

TEST(SolverPlacement, ClonesAreIndependent) {
  SolverModel model = two_class_school().model();
  PlacementState original = new_placement_state(model);
  place_lesson(original, model, 1, 0, std::nullopt);
  PlacementState copy = clone_placement_state(original);
  // Each side is changed after the copy, the clone by a placement and the original by a removal.
  // Storage shared between them would show up in one of the checks below.
  place_lesson(copy, model, 2, 3, std::nullopt);
  unplace_lesson(original, model, 1);
  EXPECT_TRUE(copy.placed(1));
  EXPECT_FALSE(original.placed(2));
  EXPECT_TRUE(copy.class_busy[0].contains(0));
  EXPECT_TRUE(original.class_busy[0].empty());
}

// ----- Random sequences against a brute-force recount -----------------------------

ProjectBuilder random_school(ChaCha12& random) {
  ProjectBuilder builder(3, 4, 3);
  for (int i = 1; i <= 5; ++i) builder.add_class(i, "L" + std::to_string(i));
  for (int i = 1; i <= 4; ++i) builder.add_teacher(i, "T" + std::to_string(i));
  // Rooms 1 and 2 form group 9, which gives the lessons of subject 2 a choice of room. Subject 3
  // asks for room 3 alone, and no subject asks for room 4.
  for (int i = 1; i <= 4; ++i)
    builder.add_room(i, "P" + std::to_string(i), i <= 2 ? std::optional<int64_t>(9) : std::nullopt);
  builder.add_subject(1, "Toán");
  builder.add_subject(2, "Lý").requires_room_group_id = 9;
  builder.add_subject(3, "Hóa").requires_room_id = 3;
  builder.add_subject(4, "Văn");
  builder.subject_rule(1, 1).max_periods_per_session = 3;
  int id = 1;
  for (int class_id = 1; class_id <= 5; ++class_id) {
    // This makes 20 assignments of one to three periods. Four teachers serve five classes, so
    // teachers are contested as well as cells.
    for (int subject = 1; subject <= 4; ++subject) {
      builder.assign(id++, class_id, subject, 1 + random.below(4), static_cast<uint8_t>(1 + random.below(3)));
    }
  }
  return builder;
}

// Recounts from the units' cells and rooms how many placed units hold each
// resource in each cell, and checks the state's tables against it.
void expect_consistent(const PlacementState& state, const SolverModel& model, bool allow_clashes) {
  const std::size_t cells = model.cell_count();
  std::vector<int> class_count(model.class_count * cells), teacher_count(model.teacher_count * cells),
      room_count(model.room_count * cells);
  // A room counts once for a unit even when it is both one of the unit's own rooms and the chosen
  // one, the same rule as the holder count in the state.
  auto holds_room = [&](std::size_t unit, uint32_t room) {
    const LessonUnit& lesson = model.lessons[unit];
    return std::count(lesson.rooms.begin(), lesson.rooms.end(), room) > 0 || state.lesson_room[unit] == room;
  };
  for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
    if (!state.placed(unit)) continue;
    const LessonUnit& lesson = model.lessons[unit];
    std::vector<uint32_t> covered = {state.lesson_cell[unit]};
    // next_cell is read without a test because place_lesson leaves a double unplaced when its
    // start has no following period.
    if (lesson.periods == 2) covered.push_back(model.next_cell[state.lesson_cell[unit]]);
    for (uint32_t cell : covered) {
      for (uint32_t c : lesson.classes) ++class_count[c * cells + cell];
      for (uint32_t t : lesson.teachers) ++teacher_count[t * cells + cell];
      for (uint32_t r = 0; r < model.room_count; ++r) {
        if (holds_room(unit, r)) ++room_count[r * cells + cell];
      }
    }
  }
  // An ASSERT inside this lambda leaves the lambda alone, so the later check calls still run. The
  // callers stop through ASSERT_NO_FATAL_FAILURE.
  auto check = [&](const char* kind, const std::vector<int>& counts, const std::vector<CellSet>& busy,
                   const std::vector<uint32_t>& occupants, std::size_t resources, auto holder_holds) {
    for (std::size_t r = 0; r < resources; ++r) {
      for (std::size_t cell = 0; cell < cells; ++cell) {
        int count = counts[r * cells + cell];
        if (!allow_clashes) {
          ASSERT_LE(count, 1) << kind << " " << r << " held twice in cell " << cell;
        }
        ASSERT_EQ(busy[r].contains(cell), count > 0) << kind << " " << r << " cell " << cell;
        uint32_t occupant = occupants[r * cells + cell];
        if (count == 0) {
          ASSERT_EQ(occupant, kNoIndex);
          continue;
        }
        // In a clash several units hold the cell and whichever of them is recorded is accepted
        // here; the clash test above pins down which one it is.
        ASSERT_NE(occupant, kNoIndex);
        ASSERT_TRUE(state.placed(occupant));
        ASSERT_TRUE(holder_holds(occupant, static_cast<uint32_t>(r)));
      }
    }
  };
  auto class_holds = [&](uint32_t unit, uint32_t c) {
    const auto& list = model.lessons[unit].classes;
    return std::count(list.begin(), list.end(), c) > 0;
  };
  auto teacher_holds = [&](uint32_t unit, uint32_t t) {
    const auto& list = model.lessons[unit].teachers;
    return std::count(list.begin(), list.end(), t) > 0;
  };
  check("class", class_count, state.class_busy, state.class_cell_lesson, model.class_count, class_holds);
  check("teacher", teacher_count, state.teacher_busy, state.teacher_cell_lesson, model.teacher_count,
        teacher_holds);
  // Rooms need their own test of holding, since the room chosen at placement is kept in the state
  // and not in the model's lists.
  check("room", room_count, state.room_busy, state.room_cell_lesson, model.room_count,
        [&](uint32_t unit, uint32_t r) { return holds_room(unit, r); });
}

TEST(SolverPlacementProperty, TestedPlacementsNeverHoldAResourceTwice) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    // random_school takes the generator by reference and the steps go on drawing from it, so the
    // seed fixes both the school and the sequence.
    ChaCha12 random(seed);
    SolverModel model = random_school(random).model();
    PlacementState state = new_placement_state(model);
    int placements = 0;
    for (int step = 0; step < 400; ++step) {
      std::size_t unit = random.below(model.lessons.size());
      // A drawn unit that is already placed is removed one time in three and otherwise left alone,
      // which lets the timetable fill up.
      if (state.placed(unit) && random.below(3) == 0) {
        unplace_lesson(state, model, unit);
      } else if (!state.placed(unit)) {
        std::size_t cell = random.below(model.cell_count());
        // The verdict holds for the state as it is now, so the placement follows at once and uses
        // the room the verdict picked.
        PlacementVerdict verdict = can_place_lesson(state, model, unit, cell);
        if (verdict.placeable()) {
          place_lesson(state, model, unit, cell, verdict.chosen_room());
          ++placements;
        }
      }
      // The tables are recounted after each step, so the first step that spoils them is the one
      // reported, with the seed to repeat it.
      ASSERT_NO_FATAL_FAILURE(expect_consistent(state, model, false)) << "seed " << seed << " step " << step;
    }
    // A run in which hardly anything could be placed would pass the recount without testing much.
    EXPECT_GT(placements, 20) << "seed " << seed;
  }
}

TEST(SolverPlacementProperty, UntestedPlacementsKeepTheTablesConsistent) {
  for (uint64_t seed = 100; seed < 120; ++seed) {
    ChaCha12 random(seed);
    SolverModel model = random_school(random).model();
    PlacementState state = new_placement_state(model);
    for (int step = 0; step < 400; ++step) {
      std::size_t unit = random.below(model.lessons.size());
      if (random.below(3) == 0) {
        // The unit may be unplaced at this point, which also exercises the removal that changes
        // nothing.
        unplace_lesson(state, model, unit);
      } else {
        std::optional<uint32_t> room;
        if (random.below(2) == 0) room = static_cast<uint32_t>(random.below(model.room_count));
        // Nothing is tested first: the cell may be taken, may be too late for a double, or the
        // unit may already stand elsewhere and be moved. The room may be one the lesson never
        // asked for.
        place_lesson(state, model, unit, random.below(model.cell_count()), room);
      }
      ASSERT_NO_FATAL_FAILURE(expect_consistent(state, model, true)) << "seed " << seed << " step " << step;
    }
  }
}

}  // namespace
}  // namespace kestrova
