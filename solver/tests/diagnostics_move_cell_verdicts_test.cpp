// diagnostics_move_cell_verdicts_test.cpp - the cell verdicts of a dragged
// lesson: one row per kind of hard rule, each showing the rule named at a
// cell it closes and, over the whole week, that the cells the verdicts
// leave open are exactly the cells the solver's hard test accepts.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "diagnostics_fixture.hpp"
#include "kestrova/diagnostics/move_cell_verdicts.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/initial_placement.hpp"

namespace kestrova {
namespace {

using testing::SmallSchool;

ScheduleSlot& place(SmallSchool& s, int64_t id, int64_t assignment, uint8_t day, uint8_t session,
                    uint8_t period, bool locked = false) {
  ScheduleSlot& slot = s.add_slot(id, assignment, day, session, period);
  slot.is_locked = locked;
  return slot;
}

// Two classes, two teachers, three subjects.  The dragged lesson is slot 10:
// 10A1's TOAN with teacher 1 (assignment 1), on Monday morning, period 1.
SmallSchool base_school() {
  SmallSchool s;
  s.add_class(1, "10A1");
  s.add_class(2, "10A2");
  s.add_teacher(1, "", "T1");
  s.add_teacher(2, "", "T2");
  s.add_subject(1, "TOAN");
  s.add_subject(2, "VAN");
  s.add_subject(3, "ANH");
  s.assign(1, 1, 1, 1, 1);
  place(s, 10, 1, 0, 0, 0);
  return s;
}

// The cells the solver's own test accepts for the unit of slot 10, with
// that unit taken out, from a model built here.
std::vector<bool> solver_open_cells(const ProjectData& project) {
  SolverModel model = build_solver_model(project, false, false);
  PlacementState state = build_initial_state(model, project);
  const std::optional<uint32_t> home = model.cell_index(0, 0, 0);
  uint32_t moving = kNoIndex;
  for (uint32_t unit = 0; unit < model.lessons.size(); ++unit)
    if (model.lessons[unit].assignment_id == 1 && state.lesson_cell[unit] == *home) moving = unit;
  EXPECT_NE(moving, kNoIndex);
  unplace_lesson(state, model, moving);
  std::vector<bool> open;
  for (uint32_t cell = 0; cell < model.cell_count(); ++cell)
    open.push_back(can_place_lesson(state, model, moving, cell).placeable());
  return open;
}

struct Row {
  const char* rule;
  std::function<void(SmallSchool&)> build;
  uint8_t day, session, period;  // a cell the rule closes to slot 10
  const char* kind;              // the rule the verdict names
  std::optional<std::string> field;
  bool blocked;  // refused outright, not left to the move planner
  const char* tone;
};

TEST(MoveCellVerdicts, EachHardRuleRefusesExactlyTheCellsTheSolverRefuses) {
  const std::vector<Row> rows = {
      {"class exception", [](SmallSchool& s) { s.exception("class", 1, 2, 0, 1, true); }, 2, 0, 1,
       "exception", std::nullopt, true, "gray"},
      {"teacher blocked period", [](SmallSchool& s) { s.block("teacher", 1, 2, 0, 1); }, 2, 0, 1,
       "blocked_slot", std::nullopt, true, "gray"},
      {"class session mode", [](SmallSchool& s) { s.project.classes[0].session_mode = "morning"; }, 2, 1, 0,
       "class_session", "session_mode", true, "red"},
      {"assignment session", [](SmallSchool& s) { s.project.assignments[0].session_pref = "morning"; }, 2, 1,
       0, "assignment_session", "session_pref", true, "red"},
      {"subject session", [](SmallSchool& s) { s.doubles(7, 1, 0).session_only = "morning"; }, 2, 1, 0,
       "subject_constraint", "session_only", true, "red"},
      {"teacher busy with another class",
       [](SmallSchool& s) {
         s.assign(2, 2, 2, 1, 1);
         place(s, 20, 2, 2, 0, 1);
       },
       2, 0, 1, "clash", std::nullopt, false, "red"},
      {"teacher busy with a locked lesson",
       [](SmallSchool& s) {
         s.assign(2, 2, 2, 1, 1);
         place(s, 20, 2, 2, 0, 1, true);
       },
       2, 0, 1, "clash", std::nullopt, true, "red"},
      {"shared main room",
       [](SmallSchool& s) {
         s.add_room(1, "P1");
         s.project.classes[0].default_room_id = 1;
         s.project.classes[1].default_room_id = 1;
         s.assign(2, 2, 2, 2, 1);
         place(s, 20, 2, 2, 0, 1);
       },
       2, 0, 1, "clash", std::nullopt, false, "red"},
      {"subject periods per session",
       [](SmallSchool& s) {
         s.project.assignments[0].periods_per_week = 2;
         place(s, 11, 1, 1, 0, 0);
       },
       1, 0, 2, "subject_rule", "max_periods_per_session", true, "red"},
      {"alternate days",
       [](SmallSchool& s) {
         s.project.assignments[0].periods_per_week = 2;
         place(s, 11, 1, 3, 0, 0);
         s.doubles(7, 1, 0).alternate_days = true;
       },
       2, 0, 0, "subject_constraint", "alternate_days", true, "red"},
      {"teacher consecutive periods",
       [](SmallSchool& s) {
         s.teacher_limits(1).max_consecutive_periods = 3;
         s.assign(2, 2, 2, 1, 3);
         for (uint8_t p = 0; p < 3; ++p) place(s, 20 + p, 2, 2, 0, p);
       },
       2, 0, 3, "teacher_constraint", "max_consecutive_periods", true, "red"},
      {"teacher periods per day",
       [](SmallSchool& s) {
         s.teacher_limits(1).max_periods_per_day = 2;
         s.assign(2, 2, 2, 1, 2);
         place(s, 20, 2, 2, 0, 0);
         place(s, 21, 2, 2, 1, 0);
       },
       2, 0, 3, "teacher_constraint", "max_periods_per_day", true, "red"},
      {"teacher one session a day",
       [](SmallSchool& s) {
         s.teacher_limits(1).one_session_per_day = true;
         s.assign(2, 2, 2, 1, 1);
         place(s, 20, 2, 2, 1, 0);
       },
       2, 0, 1, "teacher_constraint", "one_session_per_day", true, "red"},
      {"teacher days a week",
       [](SmallSchool& s) {
         s.teacher_limits(1).max_days_per_week = 2;
         s.assign(2, 2, 2, 1, 2);
         place(s, 20, 2, 1, 0, 0);
         place(s, 21, 2, 2, 0, 0);
       },
       3, 0, 1, "teacher_constraint", "max_days_per_week", true, "red"},
      {"teacher last morning and first afternoon",
       [](SmallSchool& s) {
         s.teacher_limits(1).no_morning_last_and_afternoon_first = true;
         s.assign(2, 2, 2, 1, 1);
         place(s, 20, 2, 2, 1, 0);
       },
       2, 0, 4, "teacher_constraint", "no_morning_last_and_afternoon_first", true, "red"},
      {"teacher periods per class and session",
       [](SmallSchool& s) {
         s.teacher_limits(1).max_periods_per_session_per_class = 1;
         s.assign(3, 1, 3, 1, 1);
         place(s, 30, 3, 2, 0, 0);
       },
       2, 0, 2, "teacher_constraint", "max_periods_per_session_per_class", true, "red"},
      {"subject group periods per session",
       [](SmallSchool& s) {
         s.project.subjects[0].group_id = 5;
         s.project.subjects[2].group_id = 5;
         SubjectGroupConstraint& rule = s.project.subject_group_constraints.emplace_back();
         rule.id = 8;
         rule.subject_group_id = 5;
         rule.max_periods_per_session = 1;
         s.assign(3, 1, 3, 2, 1);
         place(s, 30, 3, 2, 0, 0);
       },
       2, 0, 2, "subject_group_constraint", "max_periods_per_session", true, "red"},
      {"concurrent limit",
       [](SmallSchool& s) {
         ConcurrentLimit& limit = s.project.concurrent_limits.emplace_back();
         limit.id = 9;
         limit.target_id = 1;
         limit.max_count = 1;
         s.assign(4, 2, 1, 2, 1);
         place(s, 40, 4, 2, 0, 1);
       },
       2, 0, 1, "concurrent_limit", "max_count", true, "red"},
      {"teacher one location a session",
       [](SmallSchool& s) {
         s.project.classes[0].location_id = 1;
         s.project.classes[1].location_id = 2;
         s.teacher_limits(1).one_location_per_session = true;
         s.assign(2, 2, 2, 1, 1);
         place(s, 20, 2, 2, 0, 0);
       },
       2, 0, 2, "teacher_constraint", "one_location_per_session", true, "red"},
      {"double period on periods 2 and 3",
       [](SmallSchool& s) {
         s.project.assignments[0].periods_per_week = 2;
         SubjectConstraint& rule = s.doubles(7, 1, 1);
         rule.avoid_double_23 = true;
         rule.avoid_double_across_break = false;  // the break would be named first otherwise
         place(s, 11, 1, 0, 0, 1);
       },
       2, 0, 1, "subject_constraint", "avoid_double_23", true, "red"},
  };

  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    SmallSchool s = base_school();
    row.build(s);
    const std::vector<MoveCellVerdict> verdicts = judge_move_cells(s.project, {10, {}, {}, "class", 1});
    const std::vector<bool> open = solver_open_cells(s.project);
    ASSERT_EQ(verdicts.size(), open.size());

    bool named = false;
    for (size_t cell = 0; cell < verdicts.size(); ++cell) {
      const MoveCellVerdict& verdict = verdicts[cell];
      SCOPED_TRACE(::testing::Message() << "cell " << int{verdict.day} << "-" << int{verdict.session} << "-"
                                        << int{verdict.period});
      if (verdict.tone == "same" || !verdict.target_slot_ids.empty()) continue;
      EXPECT_EQ(verdict.case_code == 1, open[cell]);
      EXPECT_EQ(verdict.hard_rule.has_value(), !open[cell]);
      if (verdict.day != row.day || verdict.session != row.session || verdict.period != row.period) continue;
      named = true;
      ASSERT_TRUE(verdict.hard_rule.has_value());
      EXPECT_EQ(verdict.hard_rule->kind, row.kind);
      EXPECT_EQ(verdict.hard_rule->field, row.field);
      EXPECT_FALSE(verdict.hard_rule->message.empty());
      EXPECT_EQ(verdict.reasons.front(), verdict.hard_rule->message);
      EXPECT_EQ(verdict.fixed_blocked, row.blocked);
      EXPECT_EQ(verdict.tone, row.tone);
    }
    EXPECT_TRUE(named);
  }
}

// A lesson placed from the tray: per cell, open exactly where the hard test
// takes its unplaced unit (a required double as the pair, a single alone),
// and the verdict's new periods are the cells that unit covers there, each
// in the room the test chose, so the view saves what was judged.
struct TrayRow {
  const char* lesson;
  std::function<void(SmallSchool&)> build;
  int64_t assignment;
  size_t cell;                  // a cell the row looks at
  std::vector<SlotMove> moves;  // the periods the verdict saves there
};

TEST(MoveCellVerdicts, TrayLessonsSaveThePeriodsAndRoomsTheHardTestTakes) {
  const std::vector<TrayRow> rows = {
      {"lab lesson with the first lab busy",
       [](SmallSchool& s) {
         s.add_room(1, "LAB1", 5);
         s.add_room(2, "LAB2", 5);
         s.project.subjects[2].requires_room_group_id = 5;
         s.assign(3, 1, 3, 2, 1);
         s.assign(4, 2, 3, std::nullopt, 1);
         place(s, 40, 4, 1, 0, 0).room_id = 1;  // 10A2's ANH in LAB1 on Tuesday, period 1
       },
       3,
       10,
       {{0, 1, 0, 0, 2}}},
      {"required double",
       [](SmallSchool& s) {
         s.assign(2, 1, 2, 2, 2);
         s.doubles(7, 2, 1);
       },
       2,
       20,
       {{0, 2, 0, 0, std::nullopt}, {0, 2, 0, 1, std::nullopt}}},
      {"required double in a lab",
       [](SmallSchool& s) {
         s.add_room(1, "LAB1", 5);
         s.add_room(2, "LAB2", 5);
         s.project.subjects[1].requires_room_group_id = 5;
         s.assign(2, 1, 2, 2, 2);
         s.doubles(7, 2, 1);
         s.assign(4, 2, 2, std::nullopt, 1);
         place(s, 40, 4, 2, 0, 1).room_id = 1;  // LAB1 taken at the pair's second period
       },
       2,
       20,
       {{0, 2, 0, 0, 2}, {0, 2, 0, 1, 2}}},
  };
  for (const TrayRow& row : rows) {
    SCOPED_TRACE(row.lesson);
    SmallSchool s = base_school();
    row.build(s);
    const std::vector<MoveCellVerdict> verdicts =
        judge_move_cells(s.project, {{}, row.assignment, {}, "class", 1});
    SolverModel model = build_solver_model(s.project, false, false);
    PlacementState state = build_initial_state(model, s.project);
    uint32_t unit = kNoIndex;
    for (uint32_t u = 0; u < model.lessons.size(); ++u)
      if (model.lessons[u].assignment_id == row.assignment && !state.placed(u) &&
          (unit == kNoIndex || model.lessons[u].periods > model.lessons[unit].periods))
        unit = u;
    ASSERT_NE(unit, kNoIndex);
    ASSERT_EQ(verdicts.size(), model.cell_count());
    for (uint32_t cell = 0; cell < model.cell_count(); ++cell) {
      SCOPED_TRACE(cell);
      const MoveCellVerdict& verdict = verdicts[cell];
      const PlacementVerdict solver = can_place_lesson(state, model, unit, cell);
      EXPECT_EQ(verdict.case_code == 1, solver.placeable());
      if (!solver.placeable()) continue;
      ASSERT_EQ(verdict.moves.size(), model.lessons[unit].periods);
      std::optional<int64_t> room;
      if (solver.chosen_room()) room = model.room_ids[*solver.chosen_room()];
      for (const SlotMove& move : verdict.moves) {
        EXPECT_EQ(move.slot_id, 0);
        EXPECT_EQ(move.room_id, room);
      }
    }
    EXPECT_EQ(verdicts[row.cell].moves, row.moves);
  }
}

// With the lesson alone on the grid, every other cell is a clean move to it.
TEST(MoveCellVerdicts, FreeCellsMoveTheLessonAndItsSlot) {
  SmallSchool s = base_school();
  const std::vector<MoveCellVerdict> verdicts = judge_move_cells(s.project, {10, {}, {}, "class", 1});
  ASSERT_EQ(verdicts.size(), 60u);
  EXPECT_EQ(verdicts[0].tone, "same");
  const MoveCellVerdict& target = verdicts[7];  // Monday afternoon, period 3
  EXPECT_EQ(target.case_code, 1);
  EXPECT_EQ(target.action_label, "Chuyển TOAN sang Thứ 2 C3");
  ASSERT_EQ(target.moves.size(), 1u);
  EXPECT_EQ(target.moves[0], (SlotMove{10, 0, 1, 2, std::nullopt}));
}

// A move takes a room the lesson may use that is free there: its own where
// it is free (even when it is not the first of its rooms), else the one the
// hard test chose, so a drag shown open never books a lab twice.
TEST(MoveCellVerdicts, AMoveTakesAFreeRoom) {
  SmallSchool s = base_school();
  s.add_room(1, "LAB1", 5);
  s.add_room(2, "LAB2", 5);
  s.project.subjects[0].requires_room_group_id = 5;
  s.project.schedule_slots[0].room_id = 2;  // slot 10 in LAB2
  s.assign(2, 2, 1, 2, 1);
  place(s, 20, 2, 1, 0, 0).room_id = 2;  // 10A2's TOAN in LAB2 on Tuesday, period 1
  const std::vector<MoveCellVerdict> verdicts = judge_move_cells(s.project, {10, {}, {}, "class", 1});
  const struct {
    size_t cell;
    int64_t room;
  } cases[] = {
      {10, 1},  // Tuesday, period 1: LAB2 is taken, LAB1 is free
      {20, 2},  // Wednesday, period 1: LAB2 is free and stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    const MoveCellVerdict& verdict = verdicts[c.cell];
    ASSERT_EQ(verdict.case_code, 1);
    ASSERT_EQ(verdict.moves.size(), 1u);
    EXPECT_EQ(verdict.moves[0].room_id, c.room);
  }
}

// A lesson in the target cell that can come back is a swap; one that cannot
// is left to the move planner, never refused.
TEST(MoveCellVerdicts, SwapsAndSwapsBlockedOnTheWayBack) {
  SmallSchool s = base_school();
  s.assign(2, 1, 2, 2, 1);
  place(s, 20, 2, 2, 0, 0);
  std::vector<MoveCellVerdict> verdicts = judge_move_cells(s.project, {10, {}, {}, "class", 1});
  const MoveCellVerdict& swap = verdicts[20];  // Wednesday morning, period 1
  EXPECT_EQ(swap.case_code, 3);
  EXPECT_EQ(swap.action_label, "Đổi chỗ trực tiếp: TOAN ↔ VAN (GV2)");
  EXPECT_EQ(swap.target_slot_ids, std::vector<int64_t>{20});
  EXPECT_EQ(swap.moves, (std::vector<SlotMove>{{10, 2, 0, 0, std::nullopt}, {20, 0, 0, 0, std::nullopt}}));

  s.block("teacher", 2, 0, 0, 0);
  verdicts = judge_move_cells(s.project, {10, {}, {}, "class", 1});
  const MoveCellVerdict& stuck = verdicts[20];
  EXPECT_EQ(stuck.case_code, 4);
  EXPECT_FALSE(stuck.fixed_blocked);
  EXPECT_EQ(stuck.tone, "red");
  ASSERT_TRUE(stuck.hard_rule.has_value());
  EXPECT_EQ(stuck.hard_rule->kind, "blocked_slot");
}

// A drop on a stored clash meets both lessons of the clash, whichever was
// stored first: neither locked, both swap out and the second cannot come
// back beside the first (left to the move planner); one locked, the cell is
// closed.
TEST(MoveCellVerdicts, ADropOnAStoredClashMeetsBothItsLessons) {
  struct Case {
    const char* name;
    bool locked;
    uint8_t case_code;
    const char* tone;
    bool fixed_blocked;
  };
  const Case cases[] = {
      {"neither locked", false, 4, "red", false},
      {"one locked", true, 0, "gray", true},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reversed ? ", stored in the other order" : ""));
      SmallSchool s = base_school();
      s.assign(2, 1, 2, 2, 1);
      s.assign(3, 1, 3, std::nullopt, 1);
      place(s, 20, 2, 2, 0, 0);  // 10A1's VAN and ANH both on Wednesday, period 1
      place(s, 21, 3, 2, 0, 0, c.locked);
      if (reversed) {
        std::reverse(s.project.assignments.begin(), s.project.assignments.end());
        std::reverse(s.project.schedule_slots.begin(), s.project.schedule_slots.end());
      }
      const MoveCellVerdict verdict = judge_move_cells(s.project, {10, {}, {}, "class", 1})[20];
      EXPECT_EQ(verdict.case_code, c.case_code);
      EXPECT_EQ(verdict.tone, c.tone);
      EXPECT_EQ(verdict.fixed_blocked, c.fixed_blocked);
      std::vector<int64_t> targets = verdict.target_slot_ids;
      std::sort(targets.begin(), targets.end());
      EXPECT_EQ(targets, (std::vector<int64_t>{20, 21}));
    }
  }
}

// Another period of the dragged lesson is no swap partner: exchanging two
// periods of one lesson would change nothing.
TEST(MoveCellVerdicts, AnotherPeriodOfTheSameLessonIsNoSwap) {
  SmallSchool s = base_school();
  s.project.assignments[0].periods_per_week = 2;
  place(s, 11, 1, 1, 0, 0);
  const std::vector<MoveCellVerdict> verdicts = judge_move_cells(s.project, {10, {}, {}, "class", 1});
  const MoveCellVerdict& own = verdicts[10];  // Tuesday, period 1
  EXPECT_EQ(own.case_code, 2);
  EXPECT_EQ(own.tone, "red");
  EXPECT_TRUE(own.fixed_blocked);
  EXPECT_TRUE(own.target_slot_ids.empty());
  EXPECT_TRUE(own.moves.empty());
  ASSERT_TRUE(own.hard_rule.has_value());
  EXPECT_EQ(own.hard_rule->kind, "clash");
}

// An unplaced period is judged where it would go, lessons in the way
// included.
TEST(MoveCellVerdicts, UnplacedPeriodsOfAnAssignment) {
  SmallSchool s = base_school();
  s.project.assignments[0].periods_per_week = 2;
  const std::vector<MoveCellVerdict> verdicts = judge_move_cells(s.project, {{}, 1, {}, "class", 1});
  EXPECT_EQ(verdicts[0].case_code, 2);  // its own class holds the cell
  EXPECT_EQ(verdicts[0].hard_rule->kind, "clash");
  EXPECT_EQ(verdicts[1].case_code, 2);  // a second TOAN in the session
  EXPECT_EQ(verdicts[5].case_code, 1);
}

// A required double with one period stored and one in the tray (restored
// as two singles): the tray's period opens only the cells that make the
// double with the stored one, every other cell refused naming the double.
TEST(MoveCellVerdicts, TheTraysLastPeriodOfARequiredDoubleOpensOnlyCellsThatMakeIt) {
  SmallSchool s = base_school();
  s.project.assignments[0].periods_per_week = 2;
  s.doubles(1, 1, 1);
  const std::vector<MoveCellVerdict> verdicts = judge_move_cells(s.project, {{}, 1, {}, "class", 1});
  size_t open = 0;
  for (const MoveCellVerdict& verdict : verdicts) {
    SCOPED_TRACE(std::to_string(verdict.day) + "/" + std::to_string(verdict.session) + "/" +
                 std::to_string(verdict.period));
    const bool beside = verdict.day == 0 && verdict.session == 0 && verdict.period == 1;
    if (verdict.case_code == 1) {
      ++open;
      EXPECT_TRUE(beside);
      continue;
    }
    EXPECT_FALSE(beside);
    ASSERT_TRUE(verdict.hard_rule);
    if (verdict.day == 0 && verdict.session == 0 && verdict.period == 0) continue;  // the stored period
    EXPECT_EQ(verdict.hard_rule->kind, "double_period");
    EXPECT_EQ(verdict.hard_rule->message,
              "Tiết đôi bắt buộc: tiết còn lại phải xếp liền với tiết đã xếp (Thứ 2 S1).");
  }
  EXPECT_EQ(open, 1u);
}

}  // namespace
}  // namespace kestrova
