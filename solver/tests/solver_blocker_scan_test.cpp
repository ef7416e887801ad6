// Tests of the blocker scan.
#include <gtest/gtest.h>

#include "kestrova/solver/blocker_scan.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::cell_of;
using testing::ProjectBuilder;

// Classes A, B, C; teacher 1; rooms P1, P2 in group 9.  Units:
// 0: A Toán T1, 1: A Văn (no teacher), 2: B Văn T1, 3: C Lý (needs group 9),
// 4: B Lý, 5: A Lý, 6: a double of C Toán.
ProjectBuilder scan_school() {
  ProjectBuilder builder(2, 3, 0);
  builder.add_class(1, "A");
  builder.add_class(2, "B");
  builder.add_class(3, "C");
  builder.add_teacher(1, "An");
  builder.add_subject(1, "Toán");
  builder.add_subject(2, "Văn");
  // Only this subject asks for a room group, so units 3, 4 and 5 have candidate rooms and the
  // others do not reach the room choice.
  builder.add_subject(3, "Lý").requires_room_group_id = 9;
  builder.add_room(1, "P1", 9);
  builder.add_room(2, "P2", 9);
  builder.assign(1, 1, 1, 1, 1);
  builder.assign(2, 1, 2, std::nullopt, 1);
  builder.assign(3, 2, 2, 1, 1);
  builder.assign(4, 3, 3, std::nullopt, 1);
  builder.assign(5, 2, 3, std::nullopt, 1);
  builder.assign(6, 1, 3, std::nullopt, 1);
  builder.assign(7, 3, 1, std::nullopt, 2);
  builder.subject_rule(1, 1).max_periods_per_session = 3;
  return builder;
}

TEST(SolverBlockerScan, ImmovableWhenTheUnitCannotLieThere) {
  ProjectBuilder builder = scan_school();
  SolverModel model = builder.model();
  PlacementState state = new_placement_state(model);
  // The next check needs unit 6 to cover two cells; as a single it would need no following period.
  ASSERT_EQ(model.lessons[6].periods, 2);
  EXPECT_FALSE(scan_cell_blockers(state, model, 6, cell_of(model, 0, 0, 2)));  // no next period
  builder.project.classes[0].session_mode = "afternoon";
  // A new model is built to carry the changed session mode. The state is empty in both checks, so
  // the missing value comes from where the unit may lie and not from a blocker.
  SolverModel afternoon = builder.model();
  EXPECT_FALSE(scan_cell_blockers(new_placement_state(afternoon), afternoon, 0, 0));
}

TEST(SolverBlockerScan, AFreeCellWithoutCandidatesListsNothing) {
  SolverModel model = scan_school().model();
  PlacementState state = new_placement_state(model);
  std::optional<std::vector<uint32_t>> blockers = scan_cell_blockers(state, model, 0, 0);
  // Two separate answers: a value means the unit can lie there, and the empty list means nobody
  // has to leave.
  ASSERT_TRUE(blockers);
  EXPECT_TRUE(blockers->empty());
}

TEST(SolverBlockerScan, ALessonOfTheSameClassAndTeacherIsListedOnce) {
  ProjectBuilder builder = scan_school();
  // Index 1 is the assignment behind unit 1. It now shares both class A and teacher 1 with unit 0,
  // so the scan meets it twice in cell 0.
  builder.project.assignments[1].teacher_id = 1;  // A Văn taught by T1 too
  SolverModel model = builder.model();
  PlacementState state = new_placement_state(model);
  place_lesson(state, model, 1, 0, std::nullopt);
  place_lesson(state, model, 2, 1, std::nullopt);  // B Văn T1 in another cell
  std::optional<std::vector<uint32_t>> blockers = scan_cell_blockers(state, model, 0, 0);
  ASSERT_TRUE(blockers);
  // Unit 2 has the same teacher but lies in cell 1, and this school sets no clock times that could
  // make the two cells overlap.
  EXPECT_EQ(*blockers, (std::vector<uint32_t>{1}));
}

TEST(SolverBlockerScan, ClassThenTeacherOrder) {
  SolverModel model = scan_school().model();
  PlacementState state = new_placement_state(model);
  place_lesson(state, model, 2, 0, std::nullopt);  // B Văn T1
  place_lesson(state, model, 1, 0, std::nullopt);  // A Văn
  std::optional<std::vector<uint32_t>> blockers = scan_cell_blockers(state, model, 0, 0);
  ASSERT_TRUE(blockers);
  // Unit 2 was placed first, so this order shows that the class is read before the teacher,
  // whatever the order of placing.
  EXPECT_EQ(*blockers, (std::vector<uint32_t>{1, 2}));
}

TEST(SolverBlockerScan, AFixedBlockerMakesTheCellImmovable) {
  ProjectBuilder builder = scan_school();
  builder.slot(2, 0, 0, 0, true);  // A Văn locked at the first cell
  SolverModel model = builder.model(true);
  PlacementState state = new_placement_state(model);
  std::size_t fixed = 1;
  ASSERT_TRUE(model.lessons[fixed].fixed);
  place_lesson(state, model, fixed, 0, std::nullopt);
  // Unit 1 stands in the way but cannot move, so the answer is no value and not a list holding 1.
  EXPECT_FALSE(scan_cell_blockers(state, model, 0, 0));
}

TEST(SolverBlockerScan, RoomChoice) {
  struct Case {
    const char* name;
    bool p1_fixed_blocker, p1_movable, p2_movable, p2_fixed_blocker;
    std::optional<std::vector<uint32_t>> expected;
  };
  // The probe is unit 3 (C Lý) at cell 0; unit 4 (B Lý) and 5 (A Lý) can
  // hold the rooms.  A fixed holder is unit 4 locked in P1.
  const Case cases[] = {
      {"both rooms free", false, false, false, false, std::vector<uint32_t>{}},
      {"first room held by a movable lesson, second free", false, true, false, false,
       std::vector<uint32_t>{}},
      {"each room held by a movable lesson: the first", false, true, true, false, std::vector<uint32_t>{4}},
      {"first room held by a fixed lesson, second by a movable", true, false, true, false,
       std::vector<uint32_t>{5}},
      {"both rooms held by fixed lessons", true, false, false, true, std::nullopt},
  };
  for (const Case& c : cases) {
    ProjectBuilder builder = scan_school();
    // Assignment ids run one ahead of the unit numbers here: id 5 is unit 4 and id 6 is unit 5.
    // Rooms differ likewise, as slot takes the room id 1 for P1 while place_lesson below takes the
    // index 0.
    if (c.p1_fixed_blocker) builder.slot(5, 0, 0, 0, true, 1);
    if (c.p2_fixed_blocker) builder.slot(6, 0, 0, 0, true, 2);
    SolverModel model = builder.model(true);
    PlacementState state = new_placement_state(model);
    std::size_t probe = 3, first = 4, second = 5;
    for (std::size_t unit = 0; unit < model.lessons.size(); ++unit) {
      // Locked units go in first, each in its own fixed room, so the probe finds them as holders
      // that cannot move.
      if (model.lessons[unit].fixed) place_lesson(state, model, unit, 0, model.lessons[unit].fixed_room);
    }
    if (c.p1_movable) place_lesson(state, model, first, 0, 0);
    if (c.p2_movable) place_lesson(state, model, second, 0, 1);
    // With both rooms held by movable lessons each costs one removal, and the tie goes to P1,
    // giving unit 4. When P1 is locked it drops out, and P2 gives unit 5 even though that means a
    // removal.
    EXPECT_EQ(scan_cell_blockers(state, model, probe, 0), c.expected) << c.name;
  }
}

TEST(SolverBlockerScan, NoCandidateRoomAllowedIsImmovable) {
  ProjectBuilder builder = scan_school();
  for (int64_t room : {1, 2}) {
    BlockedSlot blocked;
    blocked.target_type = "room";
    blocked.target_id = room;
    builder.project.blocked_slots.push_back(blocked);
  }
  // The unit's own cell set loses the cell too, so allow it again to reach
  // the room step.
  SolverModel model = builder.model();
  // Only the unit's own sets are opened again. The rooms stay closed at cell 0, so the missing
  // value comes from the room step and not from the earlier check of the start.
  model.lessons[3].allowed_starts.insert(0);
  model.lessons[3].allowed_cells.insert(0);
  EXPECT_FALSE(scan_cell_blockers(new_placement_state(model), model, 3, 0));
}

TEST(SolverBlockerScan, AClockTimeClashOfTheTeacherIsABlocker) {
  ProjectBuilder builder(1, 3, 0);
  builder.project.school_info.period_times["0_0"] = {"07:00", "07:45"};
  builder.project.school_info.period_times["0_1"] = {"07:50", "08:35"};
  GradeInfo grade;
  grade.grade_number = 6;
  // Grade 6 has a longer first period of its own, 07:00 to 08:00, which runs ten minutes into the
  // second period of the school's times, 07:50 to 08:35.
  grade.period_times["0_0"] = {"07:00", "08:00"};
  builder.project.grades.push_back(grade);
  builder.add_class(1, "6A", 6);
  builder.add_class(2, "10A", 10);
  builder.add_teacher(1, "An");
  builder.add_subject(1, "Toán");
  builder.assign(1, 1, 1, 1, 1);
  builder.assign(2, 2, 1, 1, 1);
  SolverModel model = builder.model();
  PlacementState state = new_placement_state(model);
  place_lesson(state, model, 0, 0, std::nullopt);
  // Cell 1 itself is empty, but the teacher is still with 6A until 08:00 when 10A would begin at
  // 07:50, so unit 0 blocks from cell 0.
  EXPECT_EQ(scan_cell_blockers(state, model, 1, 1),
            std::optional<std::vector<uint32_t>>(std::vector<uint32_t>{0}));
  // No clock time is set for the third period, so there is nothing to compare and the list is
  // empty.
  EXPECT_EQ(scan_cell_blockers(state, model, 1, 2),
            std::optional<std::vector<uint32_t>>(std::vector<uint32_t>{}));
}

TEST(SolverBlockerScan, IsPure) {
  SolverModel model = scan_school().model();
  PlacementState state = new_placement_state(model);
  place_lesson(state, model, 1, 0, std::nullopt);
  // Unit 1 lies in the probed cell, so the scan has a blocker to find; the copy then shows that
  // finding it moved nothing.
  PlacementState before = state;
  (void)scan_cell_blockers(state, model, 0, 0);
  EXPECT_EQ(state.class_cell_lesson, before.class_cell_lesson);
  EXPECT_EQ(state.lesson_cell, before.lesson_cell);
}

}  // namespace
}  // namespace kestrova
