// Tests of the solve result: figures, slots and the reasons of unplaced lessons.
#include <gtest/gtest.h>

#include "kestrova/solver/build_result.hpp"
#include "kestrova/solver/scoring.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::ProjectBuilder;

// Every expected figure in these tests rests on the default scoring config passed here, so a test
// that recomputes a score must use the same config. The elapsed time is handed in, not measured,
// which lets a test check it exactly.
SolveResult result_of(const SolverModel& model, const PlacementState& state, uint64_t elapsed = 0) {
  return build_solve_result(model, state, default_scoring_config(), elapsed);
}

// With no lessons the placement rate would be 0 divided by 0. The expected answer is full marks,
// 100, with empty lists, and the elapsed 17 must come through unchanged.
TEST(SolverResult, EmptyModel) {
  ProjectBuilder builder;
  SolverModel model = builder.model();
  SolveResult result = result_of(model, new_placement_state(model), 17);
  EXPECT_TRUE(result.slots.empty());
  EXPECT_TRUE(result.unplaced_items.empty());
  EXPECT_EQ(result.total_lessons, 0u);
  EXPECT_EQ(result.placed_lessons, 0u);
  EXPECT_EQ(result.placement_rate, 100);
  EXPECT_EQ(result.quality_score, 100);
  EXPECT_EQ(result.elapsed_ms, 17u);
  EXPECT_EQ(result.quality_breakdown.fairness_score, 100);
}

TEST(SolverResult, FiguresSlotsAndLocks) {
  ProjectBuilder builder(2, 5, 5);
  builder.add_class(1, "A");
  builder.add_subject(1, "Toán");
  builder.add_room(10, "P1");
  // The room_id names the room by its id 10, while place_lesson below takes the room's index in
  // the model, 0. The slots must show the id again.
  builder.assign(1, 1, 1, std::nullopt, 3).room_id = 10;
  builder.subject_rule(1, 1).max_periods_per_session = 3;
  builder.assign(2, 1, 1, std::nullopt, 1);
  builder.slot(2, 1, 1, 4, true).color_tag = "#f00";
  builder.project.active_scenario_id = 7;
  SolverModel model = builder.model(true);
  ASSERT_EQ(model.lessons.size(), 3u);  // double, single, fixed single
  PlacementState state = new_placement_state(model);
  // The double starts at cell 1 and also takes the cell after it, so it yields two slots, periods
  // 1 and 2, both in room index 0.
  place_lesson(state, model, 0, 1, 0);
  place_lesson(state, model, 2, model.lessons[2].fixed_cell, std::nullopt);

  SolveResult result = result_of(model, state);
  EXPECT_EQ(result.total_lessons, 4u);
  EXPECT_EQ(result.placed_lessons, 3u);
  // Periods are counted, not units: the double gives 2 and the locked single 1, so 3 of 4 periods
  // are placed, which is 75 percent.
  EXPECT_DOUBLE_EQ(result.placement_rate, 75);
  ASSERT_EQ(result.slots.size(), 3u);
  EXPECT_EQ(result.slots[0].id, 1);
  EXPECT_EQ(result.slots[1].id, 2);
  EXPECT_EQ(result.slots[0].period, 1);
  EXPECT_EQ(result.slots[1].period, 2);
  EXPECT_EQ(result.slots[0].room_id, 10);
  EXPECT_EQ(result.slots[1].room_id, 10);
  EXPECT_EQ(result.slots[0].scenario_id, 7);
  EXPECT_FALSE(result.slots[0].is_locked);
  // The lock and the color tag belong to the stored slot of assignment 2 and must survive the trip
  // through model and result.
  EXPECT_TRUE(result.slots[2].is_locked);
  EXPECT_EQ(result.slots[2].color_tag, "#f00");
  EXPECT_EQ(result.slots[2].assignment_id, 2);
  EXPECT_FALSE(result.slots[2].room_id);
  ASSERT_EQ(result.unplaced_items.size(), 1u);
  EXPECT_EQ(result.unplaced_items[0].assignment_id, 1);
  EXPECT_EQ(result.unplaced_items[0].missing_count, 1);

  // The last open single goes in without a room, so 4 of 4 periods are placed and the unplaced
  // list must become empty.
  place_lesson(state, model, 1, 10, std::nullopt);
  SolveResult complete = result_of(model, state);
  EXPECT_TRUE(complete.unplaced_items.empty());
  EXPECT_EQ(complete.placement_rate, 100);
  // The expected score is recomputed from the penalty of the same state, with 4 as the number of
  // periods, so this checks the wiring and not a fixed score.
  EXPECT_EQ(complete.quality_score,
            quality_score(evaluate_timetable(model, state, default_scoring_config()).penalty, 4));
}

TEST(SolverResult, QualityScoreNeverNegative) {
  // One placed period of a teacher with one session a day broken: far above 30 a period.
  ProjectBuilder builder(1, 2, 2);
  builder.add_class(1, "A");
  builder.add_teacher(1, "An");
  builder.add_subject(1, "Toán");
  builder.add_subject(2, "Lý");
  builder.assign(1, 1, 1, 1, 1);
  builder.assign(2, 1, 2, 1, 1);
  builder.teacher_rule(1).one_session_per_day = true;
  SolverModel model = builder.model();
  PlacementState state = new_placement_state(model);
  // Sessions here have two periods, so cell 0 is in the morning and cell 2 in the afternoon.
  // Teaching in both breaks the rule; the reference scorer charges at least 180 for that, against
  // 60 for two periods at 30 each.
  place_lesson(state, model, 0, 0, std::nullopt);
  place_lesson(state, model, 1, 2, std::nullopt);
  EXPECT_EQ(result_of(model, state).quality_score, 0);
}

// Unplaced units of one assignment are grouped by length, doubles apart from singles. The missing
// count is in periods, so one double counts 2 and three singles count 3. A lesson without a
// teacher shows a question mark in its label.
TEST(SolverResult, GroupsOfUnplacedUnits) {
  ProjectBuilder builder(6, 5, 5);
  builder.add_class(1, "A");
  builder.add_subject(1, "Toán");
  builder.assign(1, 1, 1, std::nullopt, 5);
  builder.subject_rule(1, 1).max_periods_per_session = 3;  // one double and three singles
  SolverModel model = builder.model();
  SolveResult result = result_of(model, new_placement_state(model));
  ASSERT_EQ(result.unplaced_items.size(), 2u);
  EXPECT_EQ(result.unplaced_items[0].label, "A - Toán (?) [Tiết đôi]");
  EXPECT_EQ(result.unplaced_items[0].missing_count, 2);
  EXPECT_EQ(result.unplaced_items[1].label, "A - Toán (?)");
  EXPECT_EQ(result.unplaced_items[1].missing_count, 3);
  EXPECT_FALSE(result.unplaced_items[1].combined_id);

  for (int i = 0; i < 300; ++i) {
    LessonUnit copy = model.lessons[1];
    // The index is read before the push, so it equals the position the copy is about to take.
    copy.unit_index = static_cast<uint32_t>(model.lessons.size());
    model.lessons.push_back(copy);
  }
  SolveResult many = result_of(model, new_placement_state(model));
  // With 300 copies the group misses 303 periods, and the count must stop at 255 instead of
  // wrapping round to 47.
  EXPECT_EQ(many.unplaced_items[1].missing_count, 255);
}

// One day, two morning periods, two afternoon periods.  Unit 0 is the
// probe: class A, teacher 1, Toán.
struct ReasonCase {
  // One row of the table test. The setup fills a fresh project, the pairs in placed give a unit
  // index and the cell it goes to, and reason is the exact text expected for unit 0, which must
  // itself stay out of placed.
  const char* name;
  std::function<void(ProjectBuilder&)> setup;
  std::vector<std::pair<std::size_t, CellCoord>> placed;
  const char* reason;
  std::function<void(SolverModel&)> tweak = nullptr;
};

const ReasonCase kReasons[] = {
    {"no allowed start for a double",
     [](ProjectBuilder& b) {
       // Two periods make one double, and the avoided days leave it no start in a one-day week, so
       // the text for doubles is expected instead of the one for singles.
       b.assign(1, 1, 1, 1, 2);
       b.subject_rule(1, 1).avoid_double_days = {0, 1};
     },
     {},
     "Không còn cặp 2 tiết liền kề hợp lệ do tiết nghỉ cố định, ngoại lệ, ca học hoặc ràng buộc tránh tiết "
     "đôi."},
    {"no allowed cell for a single",
     [](ProjectBuilder& b) {
       // The school has periods in the morning and afternoon only, so an evening class has no cell
       // left before any other lesson is looked at.
       b.project.classes[0].session_mode = "evening";
       b.assign(1, 1, 1, 1, 1);
     },
     {},
     "Không còn ô trống hợp lệ do tiết nghỉ cố định, ngoại lệ hoặc giới hạn ca học."},
    {"occupied only",
     [](ProjectBuilder& b) {
       b.assign(1, 1, 1, 1, 1);
       // Teacher 2 fills all four cells of class A. Teacher 1 stays free, so the clash comes from
       // the class alone.
       b.assign(2, 1, 3, 2, 4);
     },
     {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {0, 1, 0}}, {4, {0, 1, 1}}},
     "Bị chặn do: kín lịch trùng giáo viên hoặc lớp tại các ô còn lại."},
    {"a room hides the occupation",
     [](ProjectBuilder& b) {
       b.assign(1, 1, 1, 1, 1).room_id = 1;
       b.assign(2, 1, 3, 2, 3);
       // Class A is taken in three cells and free in the fourth, where class B holds the room. The
       // text must then name the room and leave out the occupied cells.
       b.assign(3, 2, 3, 2, 1).room_id = 1;
     },
     {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {0, 1, 0}}, {4, {0, 1, 1}}},
     "Bị chặn do: phòng bộ môn đã kín lịch."},
    {"candidate rooms all taken",
     [](ProjectBuilder& b) {
       // P1 is the one room of group 9, and class B with teacher 2 holds it in all four cells.
       // Class A and teacher 1 are free throughout, so nothing but the room is in the way.
       b.project.subjects[0].requires_room_group_id = 9;
       b.assign(1, 1, 1, 1, 1);
       b.assign(2, 2, 3, 2, 4).room_id = 1;
     },
     {{1, {0, 0, 0}}, {2, {0, 0, 1}}, {3, {0, 1, 0}}, {4, {0, 1, 1}}},
     "Bị chặn do: phòng bộ môn đã kín lịch."},
    {"day and session limits of the teacher, in that order",
     [](ProjectBuilder& b) {
       b.project.school_info.days_per_week = 2;
       b.assign(1, 1, 1, 1, 1);
       b.assign(2, 2, 3, 1, 3);
       TeacherConstraint& rule = b.teacher_rule(1);
       // Day 0 already has two periods and the morning of day 1 has one, so both limits are met,
       // each on a different day. The text joins them with the day limit first.
       rule.max_periods_per_day = 2;
       rule.max_periods_per_session = 1;
     },
     {{1, {0, 0, 0}}, {2, {0, 1, 0}}, {3, {1, 0, 0}}},
     "Bị chặn do: vượt số tiết tối đa/ngày của GV, vượt số tiết tối đa/buổi của GV."},
    {"one session a day",
     [](ProjectBuilder& b) {
       b.assign(1, 1, 1, 1, 1);
       b.assign(2, 2, 3, 1, 2);
       // Teacher 1 already teaches morning and afternoon, so another lesson in either session
       // still leaves a two-session day.
       b.teacher_rule(1).one_session_per_day = true;
     },
     {{1, {0, 0, 0}}, {2, {0, 1, 0}}},
     "Bị chặn do: ràng buộc chỉ dạy 1 buổi/ngày của GV."},
    {"weekly limits",
     [](ProjectBuilder& b) {
       b.project.school_info.days_per_week = 2;
       b.assign(1, 1, 1, 1, 1);
       b.assign(2, 2, 3, 1, 3);
       // The three placed lessons use up three sessions; the one still untouched, the afternoon of
       // day 1, would be the fourth.
       b.teacher_rule(1).max_sessions_per_week = 3;
     },
     {{1, {0, 0, 0}}, {2, {0, 1, 0}}, {3, {1, 0, 0}}},
     "Bị chặn do: giới hạn số ngày/buổi tối đa trong tuần của GV."},
    {"last morning and first afternoon",
     [](ProjectBuilder& b) {
       b.assign(1, 1, 1, 1, 1);
       b.assign(2, 2, 3, 1, 2);
       // The teacher holds the first afternoon period, so the second morning period, which is the
       // last one, is refused by this rule.
       b.teacher_rule(1).no_morning_last_and_afternoon_first = true;
     },
     {{1, {0, 0, 0}}, {2, {0, 1, 0}}},
     "Bị chặn do: ràng buộc không dạy cuối sáng + đầu chiều."},
    {"subject periods of the class",
     [](ProjectBuilder& b) {
       b.assign(1, 1, 1, 1, 1);
       b.assign(2, 1, 1, 2, 2);
       // Each session already has one Toán of class A from the other teacher, so the probe would
       // make it two against a limit of 1.
       b.subject_rule(1).max_periods_per_session = 1;
     },
     {{1, {0, 0, 0}}, {2, {0, 1, 0}}},
     "Bị chặn do: giới hạn số tiết môn/buổi của lớp."},
    {"subject periods of the class, one of them in a stored clash",
     [](ProjectBuilder& b) {
       b.project.school_info.morning_periods = 4;
       b.assign(1, 1, 1, 1, 1);
       // A's other Toán in the first morning period, A's Văn stored there
       // too and after it; B's Văn of teacher An in the first afternoon one.
       b.assign(2, 1, 1, 2, 1);
       // The class table holds one unit per cell, so after the clash it cannot show both lessons.
       // The Toán must still count towards the session limit.
       b.assign(3, 1, 3, std::nullopt, 1);
       b.assign(4, 2, 3, 1, 1);
       b.subject_rule(1).max_periods_per_session = 1;
     },
     {{1, {0, 0, 0}}, {2, {0, 0, 0}}, {3, {0, 1, 0}}},
     "Bị chặn do: giới hạn số tiết môn/buổi của lớp."},
    {"refused only by other rules",
     [](ProjectBuilder& b) { b.assign(1, 1, 1, 1, 1); },
     {},
     "Bị chặn bởi ràng buộc đã thiết lập (tiết nghỉ, giới hạn nhóm môn hoặc giới hạn đồng thời)."},
};

// Each case gets its own school, so nothing leaks from one to the next. In the last case nothing
// is placed and no limit is set, so the general sentence is expected.
TEST(SolverResult, ReasonsOfUnplacedLessons) {
  for (const ReasonCase& c : kReasons) {
    ProjectBuilder builder(1, 2, 2);
    builder.add_class(1, "A");
    builder.add_class(2, "B");
    builder.add_teacher(1, "An");
    builder.add_teacher(2, "Bảo");
    builder.add_subject(1, "Toán");
    builder.add_subject(2, "Lý");
    builder.add_subject(3, "Văn");
    builder.add_room(1, "P1", 9);
    c.setup(builder);
    SolverModel model = builder.model();
    if (c.tweak) c.tweak(model);
    PlacementState state = new_placement_state(model);
    for (const auto& [unit, at] : c.placed) {
      // No room is passed, yet a lesson with a room_id still makes that room busy, which the check
      // below relies on. The coordinates must exist, since the index is dereferenced unchecked.
      place_lesson(state, model, unit, *model.cell_index(at.day, at.session, at.period), std::nullopt);
      ASSERT_TRUE(state.placed(unit)) << c.name;
    }
    if (!model.lessons[0].room_candidates.empty()) {
      // Candidate room P1 is busy wherever unit 0 could go.
      EXPECT_EQ(state.room_busy[0], CellSet::first(4)) << c.name;
    }
    SolveResult result = result_of(model, state);
    ASSERT_FALSE(result.unplaced_items.empty()) << c.name;
    EXPECT_EQ(result.unplaced_items[0].assignment_id, 1) << c.name;
    EXPECT_EQ(result.unplaced_items[0].reason, c.reason) << c.name;
  }
}

}  // namespace
}  // namespace kestrova
