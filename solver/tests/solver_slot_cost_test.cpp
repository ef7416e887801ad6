// Tests of the local price of a candidate cell.
#include <gtest/gtest.h>

#include <functional>

#include "kestrova/solver/slot_cost.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::ProjectBuilder;

// Prices single candidate cells in a small fixed school and compares them with sums worked out by
// hand. Each table row edits the school, lists lessons to place first and names the unit and cell
// to price; Terms builds the model only after the edits, so they reach the solver's view. Units
// are referred to by index, which ties the rows to the order in which assignments are added. Two
// further tests cover the discount for a lesson's previous cell and check that pricing leaves the
// state alone.
struct At {
  std::size_t unit;
  uint8_t day, session, period;
};

// The priced unit must not appear in placed, or its own periods would count as another lesson of
// the teacher. The cost is written as a sum of terms, with twice the period index last when it is
// not zero.
struct CostCase {
  const char* name;
  std::function<void(ProjectBuilder&)> setup;
  std::vector<At> placed;
  std::size_t unit;
  CellCoord at;
  int64_t cost;
};

// Three days of five morning and five afternoon periods; classes A, B;
// teacher 1; subjects Toán, Lý, Văn.
ProjectBuilder cost_school() {
  ProjectBuilder builder(3, 5, 5);
  builder.add_class(1, "A");
  builder.add_class(2, "B");
  builder.add_teacher(1, "An");
  builder.add_subject(1, "Toán");
  builder.add_subject(2, "Lý");
  builder.add_subject(3, "Văn");
  return builder;
}

// Units 0: A Toán T1, 1: A Lý T1, 2: B Văn T1, 3: A Văn T1.
void teacher_lessons(ProjectBuilder& b) {
  // The final argument gives each assignment one period, so each becomes a single unit and the
  // indices follow the order of these calls.
  b.assign(1, 1, 1, 1, 1);
  b.assign(2, 1, 2, 1, 1);
  b.assign(3, 2, 3, 1, 1);
  b.assign(4, 1, 3, 1, 1);
}

// Joins classes A and B in one lesson of subject 1 and sets that subject's difficulty. No teacher
// is set on the items, so the expected sums hold no teacher term. The returned reference points
// into the vector and would not survive another push_back that reallocates.
CombinedAssignment& combined(ProjectBuilder& b, uint8_t difficulty) {
  b.project.subjects[0].difficulty = difficulty;
  CombinedAssignment record;
  record.id = 5;
  record.name = "Ghép";
  record.periods_per_week = 1;
  CombinedAssignmentItem item;
  item.class_id = 1;
  item.subject_id = 1;
  record.items.push_back(item);
  item.class_id = 2;
  record.items.push_back(item);
  b.project.combined_assignments.push_back(record);
  return b.project.combined_assignments.back();
}

const CostCase kCases[] = {
    // Without teachers only the position terms and earliness count.
    {"no teacher, first period",
     [](ProjectBuilder& b) { b.assign(1, 1, 1, std::nullopt, 1); },
     {},
     0,
     {0, 0, 0},
     0},
    {"no teacher, third period",
     [](ProjectBuilder& b) { b.assign(1, 1, 1, std::nullopt, 1); },
     {},
     0,
     {0, 0, 2},
     4},
    {"heavy subject ending a long session",
     [](ProjectBuilder& b) {
       // Difficulty 3 is the lowest that is charged. The lesson ends the five-period morning at
       // index 4, giving 18 plus 2 * 4 for lateness.
       b.project.subjects[0].difficulty = 3;
       b.assign(1, 1, 1, std::nullopt, 1);
     },
     {},
     0,
     {0, 0, 4},
     18 + 8},
    {"heavy subject not at the end",
     [](ProjectBuilder& b) {
       // Index 3 is late enough for the charge but does not end a five-period session, so only 2 *
       // 3 remains.
       b.project.subjects[0].difficulty = 3;
       b.assign(1, 1, 1, std::nullopt, 1);
     },
     {},
     0,
     {0, 0, 3},
     6},
    {"combined at the first period", [](ProjectBuilder& b) { combined(b, 2); }, {}, 0, {0, 0, 0}, -22},
    {"combined inside a long session", [](ProjectBuilder& b) { combined(b, 2); }, {}, 0, {0, 0, 2}, 12 + 4},
    {"heavy combined at the end of a long session",
     [](ProjectBuilder& b) { combined(b, 3); },
     {},
     0,
     {0, 0, 4},
     -22 + 18 + 8},
    {"combined in a two-period session",
     [](ProjectBuilder& b) {
       // With two periods the lesson at index 1 does end the session, yet the combined term needs
       // at least three, so only 2 * 1 is left.
       b.project.school_info.afternoon_periods = 2;
       combined(b, 2);
     },
     {},
     0,
     {0, 1, 1},
     2},
    // One teacher: opening a session, joining one, next to a lesson.
    {"opening a session", teacher_lessons, {}, 0, {0, 0, 1}, 18 + 2},
    {"joining a taught session", teacher_lessons, {{2, 0, 0, 4}}, 0, {0, 0, 1}, 35 + 2},
    {"next to a lesson", teacher_lessons, {{2, 0, 0, 4}, {1, 0, 0, 2}}, 0, {0, 0, 1}, -45 + 2},
    {"avoided cell",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       // No weight is set on the rule, and the expected sum reads it as 5.
       b.teacher_rule(1).soft_avoid_slots = {{0, 0, 1}};
     },
     {},
     0,
     {0, 0, 1},
     80 * 5 + 18 + 2},
    {"avoided cell of weight 12 reads 9",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       TeacherConstraint& r = b.teacher_rule(1);
       r.weight = 12;
       r.soft_avoid_slots = {{0, 0, 1}};
     },
     {},
     0,
     {0, 0, 1},
     80 * 9 + 18 + 2},
    {"first period avoided",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       b.teacher_rule(1).avoid_first_period = true;
     },
     {},
     0,
     {0, 0, 0},
     75 * 5 + 18},
    {"last period avoided",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       b.teacher_rule(1).avoid_last_period = true;
     },
     {},
     0,
     {0, 0, 4},
     75 * 5 + 18 + 8},
    {"one session a day",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       // The other lesson is in the afternoon of the same day, so the morning is still an opened
       // session and pays 18 as well.
       b.teacher_rule(1).one_session_per_day = true;
     },
     {{2, 0, 1, 3}},
     0,
     {0, 0, 1},
     10000 * 5 + 18 + 2},
    {"first afternoon after the last morning",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       // The morning lesson belongs to class B and the candidate to class A: the rule follows the
       // teacher, not the class.
       b.teacher_rule(1).no_morning_last_and_afternoon_first = true;
     },
     {{2, 0, 0, 4}},
     0,
     {0, 1, 0},
     12000 * 5 + 18},
    {"last morning before the first afternoon",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       // The mirror case: the afternoon opener is already placed and the candidate takes the last
       // morning period.
       b.teacher_rule(1).no_morning_last_and_afternoon_first = true;
     },
     {{2, 0, 1, 0}},
     0,
     {0, 0, 4},
     12000 * 5 + 18 + 8},
    {"periods a session",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       // Two periods against a limit of 1 is one too many, so 450 * 5 is charged once.
       b.teacher_rule(1).max_periods_per_session = 1;
     },
     {{2, 0, 0, 4}},
     0,
     {0, 0, 1},
     450 * 5 + 35 + 2},
    {"periods a session for the class",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       // Unit 1 is also taught to class A, so the class would have two periods with this teacher
       // against a limit of 1.
       b.teacher_rule(1).max_periods_per_session_per_class = 1;
     },
     {{1, 0, 0, 4}},
     0,
     {0, 0, 1},
     350 * 5 + 35 + 2},
    {"periods a session for another class",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       // Unit 2 is for class B; class A keeps one period, and only joining the session is paid.
       b.teacher_rule(1).max_periods_per_session_per_class = 1;
     },
     {{2, 0, 0, 4}},
     0,
     {0, 0, 1},
     35 + 2},
    // Span 1..4 with two periods: gaps 2 over a limit of 0.
    {"gaps in the session",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       b.teacher_rule(1).max_gaps_per_session = 0;
     },
     {{2, 0, 0, 4}},
     0,
     {0, 0, 1},
     2 * 350 * 5 + 35 + 2},
    {"days a week: a new day",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       // Day 1 is already taught, so a first lesson on day 0 makes two days against a limit of 1.
       b.teacher_rule(1).max_days_per_week = 1;
     },
     {{2, 1, 0, 0}},
     0,
     {0, 0, 0},
     700 * 5 + 18},
    {"days a week: a day already taught",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       // The candidate opens a new session but day 0 already counts through its afternoon, so no
       // day is added.
       b.teacher_rule(1).max_days_per_week = 1;
     },
     {{2, 0, 1, 0}},
     0,
     {0, 0, 0},
     18},
    {"sessions a week",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       b.teacher_rule(1).max_sessions_per_week = 1;
     },
     {{2, 1, 0, 0}},
     0,
     {0, 0, 0},
     550 * 5 + 18},
    {"weekly limits not priced when joining a session",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       // The teacher already has two sessions against a limit of 1, but joining the first adds
       // none. The lesson at period 3 does not touch period 0, hence 35 rather than -45.
       b.teacher_rule(1).max_sessions_per_week = 1;
     },
     {{2, 0, 0, 3}, {1, 1, 0, 0}},
     0,
     {0, 0, 0},
     35},
    {"morning sessions a week",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       b.teacher_rule(1).max_morning_sessions = 1;
     },
     {{2, 1, 0, 0}},
     0,
     {0, 0, 0},
     600 * 5 + 18},
    {"morning limit spares the afternoon",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       // The morning already taught uses up the limit, but an afternoon candidate adds no morning.
       b.teacher_rule(1).max_morning_sessions = 1;
     },
     {{2, 1, 0, 0}},
     0,
     {0, 1, 0},
     18},
    {"afternoon sessions a week",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       b.teacher_rule(1).max_afternoon_sessions = 1;
     },
     {{2, 1, 1, 0}},
     0,
     {0, 1, 0},
     600 * 5 + 18},
    {"another location in the session",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       b.add_room(1, "P1").location_id = 100;
       b.add_room(2, "P2").location_id = 200;
       // Terms places lessons without naming a room, so the two locations come from the rooms
       // assigned here to units 0 and 2. Periods 1 and 2 touch, so both location rules charge and
       // the -45 for adjacency still applies.
       b.project.assignments[0].room_id = 1;
       b.project.assignments[2].room_id = 2;
       TeacherConstraint& r = b.teacher_rule(1);
       r.one_location_per_session = true;
       r.gap_between_locations = true;
     },
     {{2, 0, 0, 2}},
     0,
     {0, 0, 1},
     6000 * 5 + 4000 * 5 - 45 + 2},
    {"another location apart",
     [](ProjectBuilder& b) {
       teacher_lessons(b);
       b.add_room(1, "P1").location_id = 100;
       b.add_room(2, "P2").location_id = 200;
       b.project.assignments[0].room_id = 1;
       b.project.assignments[2].room_id = 2;
       // Periods 1 and 4 do not touch, so the gap rule stays silent although the locations differ;
       // the rule on one location per session is left off.
       b.teacher_rule(1).gap_between_locations = true;
     },
     {{2, 0, 0, 4}},
     0,
     {0, 0, 1},
     35 + 2},
};

TEST(SolverSlotCost, Terms) {
  for (const CostCase& c : kCases) {
    ProjectBuilder builder = cost_school();
    c.setup(builder);
    SolverModel model = builder.model();
    PlacementState state = new_placement_state(model);
    for (const At& at : c.placed) {
      place_lesson(state, model, at.unit, *model.cell_index(at.day, at.session, at.period), std::nullopt);
      // A lesson that failed to land would leave an emptier timetable, and the price would then be
      // compared with a sum meant for another situation.
      ASSERT_TRUE(state.placed(at.unit)) << c.name;
    }
    std::optional<uint32_t> cell = model.cell_index(c.at.day, c.at.session, c.at.period);
    ASSERT_TRUE(cell) << c.name;
    EXPECT_EQ(slot_cost(model, state, c.unit, *cell), c.cost) << c.name;
  }
}

TEST(SolverSlotCost, PreviousCellIsFourHundredCheaper) {
  ProjectBuilder builder = cost_school();
  builder.assign(1, 1, 1, 1, 1);
  // The stored slot is day 1, morning, period 2, the cell that is priced as the previous one
  // below.
  builder.slot(1, 1, 0, 2);
  SolverModel model = builder.model(true, true);
  PlacementState state = new_placement_state(model);
  int64_t previous = slot_cost(model, state, 0, *model.cell_index(1, 0, 2));
  // Same session and period on another day, so lateness and the session term match and only the
  // discount differs: 18 + 4 - 400 = -378 against 22.
  int64_t other = slot_cost(model, state, 0, *model.cell_index(2, 0, 2));
  EXPECT_EQ(other - previous, 400);
  // With the second flag off, the same stored slot earns nothing and the cell costs as much as the
  // other day's.
  SolverModel plain = builder.model(true, false);
  EXPECT_EQ(slot_cost(plain, new_placement_state(plain), 0, *plain.cell_index(1, 0, 2)), other);
}

TEST(SolverSlotCost, IsPure) {
  ProjectBuilder builder = cost_school();
  teacher_lessons(builder);
  SolverModel model = builder.model();
  PlacementState state = new_placement_state(model);
  // A lesson of the same teacher sits in cell 0, so pricing cell 1 has an occupied row to read.
  place_lesson(state, model, 2, 0, std::nullopt);
  // The copy has to be taken before pricing; the checks then compare the teacher table and the
  // lesson cells with it.
  PlacementState before = state;
  (void)slot_cost(model, state, 0, 1);
  EXPECT_EQ(state.teacher_cell_lesson, before.teacher_cell_lesson);
  EXPECT_EQ(state.lesson_cell, before.lesson_cell);
}

}  // namespace
}  // namespace kestrova
