// diagnostics_heatmap_relaxations_test.cpp - the bottleneck heat map and
// the ranked relaxation suggestions.

#include <gtest/gtest.h>

#include <functional>

#include "diagnostics_fixture.hpp"
#include "kestrova/diagnostics/bottleneck_heatmap.hpp"
#include "kestrova/diagnostics/minimal_relaxations.hpp"

namespace kestrova {
namespace {

using testing::SmallSchool;

// Finds a cell by its coordinates and not by its index, so the counting tests don't depend on the
// order of the map. The result refers into the map passed in, which the caller must keep alive in
// a local.
const SlotPressure& at(const std::vector<SlotPressure>& map, uint8_t day, uint8_t session, uint8_t period) {
  for (const SlotPressure& cell : map)
    if (cell.day == day && cell.session == session && cell.period == period) return cell;
  // Static, so that the reference returned after a failed search stays valid. ADD_FAILURE doesn't
  // stop the test, and the caller goes on to read this empty cell.
  static const SlotPressure none{};
  // The braces turn uint8_t into int; streamed as it is, it would print as a character.
  ADD_FAILURE() << "no cell " << int{day} << "/" << int{session} << "/" << int{period};
  return none;
}

// Fixes the layout that index arithmetic relies on: with five periods in each of two sessions, a
// cell is at day * 10 + session * 5 + period. Index 4 is the last morning period of day 0, 5 its
// first afternoon period and 10 the first period of day 1.
TEST(BottleneckHeatmap, CellsComeDayBySessionByPeriod) {
  SmallSchool s;
  const std::vector<SlotPressure> map = compute_bottleneck_heatmap(s.project);
  ASSERT_EQ(map.size(), 60u);
  EXPECT_EQ(map[4].period, 4);
  EXPECT_EQ(map[5].session, 1);
  EXPECT_EQ(map[10].day, 1);
  EXPECT_EQ(map[10].session, 0);

  s.project.school_info.has_evening = true;
  s.project.school_info.evening_periods = 0;  // in use but empty: no cell
  EXPECT_EQ(compute_bottleneck_heatmap(s.project).size(), 60u);
  // A week without days gives an empty map, not an error.
  s.project.school_info.days_per_week = 0;
  EXPECT_TRUE(compute_bottleneck_heatmap(s.project).empty());
}

// Checks the score first with teachers alone, then with every kind of target meeting in one cell.
// The expected teacher part fits 65 times blocked over total, rounded to one decimal: 65 / 40 =
// 1.625 gives 1.6, and 65 / 8 = 8.125 gives 8.1.
TEST(BottleneckHeatmap, CountsDistinctTargetsAndScores) {
  struct Case {
    int teachers;
    int blocked;
    double score;
  };
  for (const Case& c : {Case{40, 1, 1.6}, Case{8, 1, 8.1}, Case{0, 1, 65.0}}) {
    SmallSchool s;
    for (int t = 1; t <= c.teachers; ++t) s.add_teacher(t, "", "T");
    // In the row with no teachers this block names a teacher who has no record. It still counts as
    // one blocked teacher, and the score is the full 65 instead of a division by zero.
    s.block("teacher", 1, 0, 0, 0);
    const std::vector<SlotPressure> map = compute_bottleneck_heatmap(s.project);
    const SlotPressure& cell = at(map, 0, 0, 0);
    EXPECT_EQ(cell.blocked_teachers, 1u);
    EXPECT_EQ(cell.total_teachers, static_cast<uint32_t>(c.teachers));
    EXPECT_DOUBLE_EQ(cell.pressure_score, c.score) << c.teachers << " teachers";
  }

  SmallSchool s;
  s.add_teacher(1, "", "A");
  s.add_teacher(2, "", "B");
  s.add_class(1, "10A1");
  s.add_class(2, "10A2");
  s.add_room(1, "P1");
  s.block("teacher", 1, 1, 0, 2);
  s.exception("teacher", 1, 1, 0, 2, true);  // the same teacher again
  // This exception accounts for both blocked classes, yet the number of blocked teachers stays at
  // 1.
  s.exception("school", std::nullopt, 1, 0, 2, true);
  s.block("room", 1, 1, 0, 2);
  s.block("subject", 1, 1, 0, 2);  // no count
  TeacherConstraint& soft = s.teacher_limits(2);
  soft.avoid_first_period = true;
  // Teacher 2 is not blocked in this cell, so the wish counts as soft: one of two teachers, worth
  // 12.5 points.
  soft.soft_avoid_slots = {{1, 0, 2}};
  s.teacher_limits(1).soft_avoid_slots = {{1, 0, 2}};  // blocked already: not soft
  const std::vector<SlotPressure> map = compute_bottleneck_heatmap(s.project);
  const SlotPressure& cell = at(map, 1, 0, 2);
  EXPECT_EQ(cell.blocked_teachers, 1u);
  EXPECT_EQ(cell.blocked_classes, 2u);
  EXPECT_EQ(cell.blocked_rooms, 1u);
  EXPECT_EQ(cell.soft_avoid_teachers, 1u);
  // The parts add up to 105, which shows the cap at work.
  EXPECT_DOUBLE_EQ(cell.pressure_score, 100.0);         // 12.5 + 32.5 + 35 + 25, capped
  EXPECT_EQ(at(map, 3, 1, 0).soft_avoid_teachers, 1u);  // the first afternoon period too
  EXPECT_DOUBLE_EQ(at(map, 3, 1, 0).pressure_score, 12.5);
}

// One teacher missing periods of one subject.
SmallSchool missing_school(uint8_t missing) {
  SmallSchool s;
  s.add_class(1, "10A1");
  s.add_teacher(1, "Nguyễn Văn", "An");
  s.add_subject(1, "Toán");
  // No slot is ever stored for this assignment, so all of its periods are missing; passing 0 gives
  // a school with nothing missing.
  s.assign(1, 1, 1, 1, missing);
  return s;
}

// A suggestion needs both a missing period and a rule that stands in its way. The three schools
// lack both, then only the rule, then only the missing period.
TEST(MinimalRelaxations, NothingMissingOrNothingToRelaxGivesNone) {
  EXPECT_TRUE(suggest_minimal_relaxations(ProjectData{}).empty());
  EXPECT_TRUE(suggest_minimal_relaxations(missing_school(2).project).empty());
  SmallSchool placed = missing_school(0);
  placed.teacher_limits(1).one_session_per_day = true;
  EXPECT_TRUE(suggest_minimal_relaxations(placed.project).empty());
}

TEST(MinimalRelaxations, RankedByImpactAndCappedAtThree) {
  SmallSchool s = missing_school(2);
  TeacherConstraint& limits = s.teacher_limits(1);
  // Four limits are set, in an order that differs from the ranking, so the test sees both the
  // sorting and the cut. The one-session rule is the one left out; consecutive periods (12),
  // periods per session (14) and days per week (16) remain.
  limits.one_session_per_day = true;
  limits.max_periods_per_session = 3;
  limits.max_days_per_week = 4;
  limits.max_consecutive_periods = 3;
  const std::vector<RelaxationSuggestion> suggestions = suggest_minimal_relaxations(s.project);
  ASSERT_EQ(suggestions.size(), 3u);
  EXPECT_EQ(suggestions[0].id, "relax-1");
  EXPECT_EQ(suggestions[0].rank, 1);
  EXPECT_EQ(suggestions[0].impact_score, 12u);
  EXPECT_EQ(suggestions[0].title, "Tăng giới hạn tiết liên tiếp của GV An từ 3 lên 4");
  EXPECT_EQ(suggestions[0].description,
            "Cho phép GV Nguyễn Văn An (An) dạy tối đa 4 tiết liên tiếp để dễ lấp 2 tiết còn thiếu.");
  // Payloads are compared as text, so key order and spacing matter too. The new value is the
  // stated limit plus one, here 3 to 4.
  EXPECT_EQ(suggestions[0].payload_json, R"({"field":"max_consecutive_periods","newValue":4,"teacherId":1})");
  EXPECT_EQ(suggestions[1].impact_score, 14u);
  EXPECT_EQ(suggestions[2].id, "relax-3");
  EXPECT_EQ(suggestions[2].impact_score, 16u);
  EXPECT_EQ(suggestions[2].payload_json, R"({"field":"max_days_per_week","newValue":5,"teacherId":1})");
}

// The impact of unlocking a day grows with the cells blocked on it: in these rows 1, 3, 4 and 6
// cells give 10, 14, 18 and 26. A lower impact ranks higher, so a lightly blocked day is offered
// sooner.
TEST(MinimalRelaxations, UnlockScoresAndTiesKeepCollectionOrder) {
  struct Case {
    int blocked_cells;
    uint8_t missing;
    uint32_t impact;
  };
  for (const Case& c : {Case{1, 3, 10}, Case{4, 2, 18}, Case{6, 10, 26}, Case{3, 1, 14}}) {
    SmallSchool s = missing_school(c.missing);
    // Fills day 3 from its first morning period onwards. With six cells, p = 5 becomes session 1,
    // period 0, so the block runs over into the afternoon.
    for (int p = 0; p < c.blocked_cells; ++p) s.block("teacher", 1, 3, p / 5, p % 5);
    s.teacher_limits(1).max_periods_per_session = 4;  // also 14
    const std::vector<RelaxationSuggestion> suggestions = suggest_minimal_relaxations(s.project);
    ASSERT_FALSE(suggestions.empty());
    const RelaxationSuggestion* unlock = nullptr;
    for (const RelaxationSuggestion& r : suggestions)
      if (r.action_type == "remove_blocked_day") unlock = &r;
    // The pointer is read below, so a missing suggestion has to end the test here.
    ASSERT_TRUE(unlock);
    EXPECT_EQ(unlock->impact_score, c.impact);
    EXPECT_EQ(unlock->payload_json, R"({"day":3,"targetId":1,"targetType":"teacher"})");
    if (c.impact == 14) {  // ties with periods per session: collected first, stays first
      EXPECT_EQ(suggestions[0].action_type, "remove_blocked_day");
    }
  }
}

TEST(MinimalRelaxations, SubjectRulesAlternateDaysBeforeDoubles) {
  SmallSchool s = missing_school(3);
  SubjectConstraint& both = s.doubles(5, 1, 2);
  // Row 5 now holds both rules, but only its alternate days appear among the three suggestions;
  // the double periods offered come from rows 6 and 7.
  both.alternate_days = true;
  s.doubles(6, 1, 1).class_id = 99;     // another class: the subject's rules all count
  s.assign(2, 1, 77, std::nullopt, 1);  // an unknown subject, no teacher
  s.doubles(7, 77, 1);
  const std::vector<RelaxationSuggestion> suggestions = suggest_minimal_relaxations(s.project);
  ASSERT_EQ(suggestions.size(), 3u);
  EXPECT_EQ(suggestions[0].title, "Tắt ràng buộc 'Học cách ngày' cho môn Toán");
  EXPECT_EQ(suggestions[0].payload_json, R"({"field":"alternate_days","id":5})");
  EXPECT_EQ(suggestions[1].payload_json, R"({"field":"double_period_sessions","id":6})");
  // Subject 77 has no record, so the text falls back to the general word "Môn học" where the name
  // would be, which is why "môn" appears twice.
  EXPECT_EQ(suggestions[2].title, "Giảm bớt yêu cầu tiết đôi của môn Môn học");
  EXPECT_EQ(
      suggestions[2].description,
      "Môn Môn học đang thiếu 1 tiết do khó tìm 2 tiết liền nhau không vướng ra chơi và lịch giáo viên.");
}

TEST(MinimalRelaxations, NumberingSortsStablyAndKeepsThree) {
  // Only the title and the impact are filled in, because id and rank are given by the function
  // under test after it has sorted.
  const auto candidate = [](std::string title, uint32_t impact) {
    RelaxationSuggestion r;
    r.title = std::move(title);
    r.impact_score = impact;
    return r;
  };
  EXPECT_TRUE(number_relaxation_suggestions({}).empty());
  const std::vector<RelaxationSuggestion> two =
      number_relaxation_suggestions({candidate("a", 20), candidate("b", 12)});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].title, "b");
  EXPECT_EQ(two[0].id, "relax-1");
  EXPECT_EQ(two[1].rank, 2);
  const std::vector<RelaxationSuggestion> kept = number_relaxation_suggestions(
      {candidate("a", 14), candidate("b", 10), candidate("c", 14), candidate("d", 14), candidate("e", 18)});
  // The impacts 14, 10, 14, 14, 18 sort to b, a, c, d, e. The cut falls inside the tie at 14, so a
  // and c stay because they were listed before d; an unstable sort could keep another pair.
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].title, "b");
  EXPECT_EQ(kept[1].title, "a");
  EXPECT_EQ(kept[2].title, "c");
  EXPECT_EQ(kept[2].id, "relax-3");
}

// Where the inferred spread of one period a session leaves a class's lesson
// fewer places than periods, two a session is offered for that class and
// subject first, ranked by the missing periods it frees; a limit the
// school stated, or a spread that does not block, offers nothing of it.
TEST(MinimalRelaxations, TheSpreadThatBlocksIsOfferedByThePeriodsItFrees) {
  struct Expected {
    std::string title, payload;
    uint32_t impact;
  };
  struct Case {
    const char* name;
    // Changes a school that already has both classes, both teachers and Toán, so a case adds only
    // assignments, blocks and limits.
    std::function<void(SmallSchool&)> build;
    std::vector<Expected> spread;  // the suggestions of the spread, in rank order
  };
  // Classes 10A1 and 10A2; Toán of 10A1 taught by An (1), of 10A2 by Bình
  // (2).  Each teacher teaches on Monday only, in the periods given.
  const auto monday_only = [](SmallSchool& s, int64_t teacher, uint8_t periods) {
    // Takes away the days after Monday, then Monday afternoon, then the morning periods from the
    // given count on. A count of 5 leaves the whole morning and 1 leaves a single cell.
    for (uint8_t day = 1; day < 6; ++day) s.block_day("teacher", teacher, day);
    for (uint8_t p = 0; p < 5; ++p) s.block("teacher", teacher, 0, 1, p);
    for (uint8_t p = periods; p < 5; ++p) s.block("teacher", teacher, 0, 0, p);
  };
  const std::vector<Case> cases = {
      {"one place for two periods",
       [&](SmallSchool& s) {
         // One free session at one period each is one place for two periods. Two a session would
         // make two places and free one period, which is ranked at 10.
         monday_only(s, 1, 5);
         s.assign(1, 1, 1, 1, 2);
       },
       {{"Cho phép 2 tiết/buổi môn Toán của lớp 10A1",
         R"({"classId":1,"field":"max_periods_per_session","newValue":2,"subjectId":1})", 10}}},
      {"the class that frees more comes first",
       [&](SmallSchool& s) {
         monday_only(s, 1, 5);
         s.assign(1, 1, 1, 1, 2);
         // Bình teaches both sessions of Monday: two places for four periods.
         for (uint8_t day = 1; day < 6; ++day) s.block_day("teacher", 2, day);
         // At two a session Bình's two places become four, which frees two periods. That ranks at
         // 9, ahead of the 10 for An's class, although An's assignment was added first.
         s.assign(2, 2, 1, 2, 4);
       },
       {{"Cho phép 2 tiết/buổi môn Toán của lớp 10A2",
         R"({"classId":2,"field":"max_periods_per_session","newValue":2,"subjectId":1})", 9},
        {"Cho phép 2 tiết/buổi môn Toán của lớp 10A1",
         R"({"classId":1,"field":"max_periods_per_session","newValue":2,"subjectId":1})", 10}}},
      {"two a session inferred, still too few places",
       [&](SmallSchool& s) {
         // 10A1 learns in the mornings only: six sessions for Toán's
         // seven periods (two a session), of which An teaches on Monday
         // and Tuesday only: four places for seven periods.
         s.project.classes[0].session_mode = "morning";
         for (uint8_t day = 2; day < 6; ++day) s.block_day("teacher", 1, day);
         // Seven periods over six sessions need two a session. Raising that to three turns the
         // four places on Monday and Tuesday into six, so two periods are freed and the impact is
         // 9 again.
         s.assign(1, 1, 1, 1, 7);
       },
       {{"Cho phép 3 tiết/buổi môn Toán của lớp 10A1",
         R"({"classId":1,"field":"max_periods_per_session","newValue":3,"subjectId":1})", 9}}},
      {"a limit the school stated",
       [&](SmallSchool& s) {
         monday_only(s, 1, 5);
         s.assign(1, 1, 1, 1, 2);
         // The stated limit is the same one period a session that would be inferred, and the
         // places are just as short. Only the fact that the school wrote it down keeps the
         // suggestion away.
         SubjectConstraint& row = s.project.subject_constraints.emplace_back();
         row.id = 4;
         row.subject_id = 1;
         row.class_id = 1;
         row.max_periods_per_session = 1;
       },
       {}},
      {"a spread that leaves room", [&](SmallSchool& s) { s.assign(1, 1, 1, 1, 2); }, {}},
      {"room by the count, yet the limit refuses every free cell",
       [&](SmallSchool& s) {
         // 10A1 learns in the mornings only; Toán's six periods have six
         // sessions, five of them stored, and Saturday morning is full.
         for (uint8_t day = 0; day < 6; ++day)
           for (uint8_t p = 0; p < 5; ++p) s.block("class", 1, day, 1, p);
         s.assign(1, 1, 1, 1, 6);
         // Monday to Friday each hold one Toán period already, so the limit closes their other
         // cells to the sixth period.
         for (uint8_t day = 0; day < 5; ++day) s.add_slot(day + 1, 1, day, 0, 0);
         // Five lessons of other subjects fill Saturday morning, the only session still without
         // Toán. Two a session would reopen the other mornings; the expected impact is 13, behind
         // the cases where places are short by count.
         for (int64_t k = 0; k < 5; ++k) {
           s.add_subject(10 + k, "Môn " + std::to_string(k));
           s.assign(10 + k, 1, 10 + k, 2, 1);
           s.add_slot(20 + k, 10 + k, 5, 0, static_cast<uint8_t>(k));
         }
       },
       {{"Cho phép 2 tiết/buổi môn Toán của lớp 10A1",
         R"({"classId":1,"field":"max_periods_per_session","newValue":2,"subjectId":1})", 13}}},
      {"a teacher with one free cell",
       [&](SmallSchool& s) {
         // With a single free cell, two a session gives no second place, so a higher limit would
         // free nothing and is not offered.
         monday_only(s, 1, 1);
         s.assign(1, 1, 1, 1, 2);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallSchool s;
    s.add_class(1, "10A1");
    s.add_class(2, "10A2");
    s.add_teacher(1, "Nguyễn Văn", "An");
    s.add_teacher(2, "Trần Thị", "Bình");
    s.add_subject(1, "Toán");
    c.build(s);
    std::vector<Expected> spread;
    const std::vector<RelaxationSuggestion> suggestions = suggest_minimal_relaxations(s.project);
    for (const RelaxationSuggestion& r : suggestions) {
      // Other suggestions can share this action type, as those for alternate days and double
      // periods carry a row id in the payload. The classId key picks out the ones that come from
      // the spread.
      if (r.action_type != "relax_subject_constraint" || r.payload_json.find("classId") == std::string::npos)
        continue;
      spread.push_back({r.title, r.payload_json, r.impact_score});
    }
    // The spread comes before the teachers' blocked days of the same school.
    if (!c.spread.empty()) {
      ASSERT_FALSE(suggestions.empty());
      EXPECT_EQ(suggestions.front().title, c.spread.front().title);
    }
    if (std::string(c.name) == "one place for two periods") {
      EXPECT_EQ(
          suggestions.front().description,
          "Lớp 10A1 - môn Toán đang thiếu 2 tiết: với tối đa 1 tiết/buổi chỉ có 1 chỗ cho 2 tiết. Cho phép "
          "2 tiết/buổi (ghi thành giới hạn riêng của lớp) giải tỏa 1 tiết.");
    }
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(spread.size(), c.spread.size());
    for (std::size_t i = 0; i < spread.size(); ++i) {
      EXPECT_EQ(spread[i].title, c.spread[i].title);
      EXPECT_EQ(spread[i].payload, c.spread[i].payload);
      EXPECT_EQ(spread[i].impact, c.spread[i].impact);
    }
  }
}

}  // namespace
}  // namespace kestrova
