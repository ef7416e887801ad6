// Hand-computed fixtures of the timetable score.  Default weights: gaps 80,
// single 75, compact 60, fairness 70, preferences 65, spread 70, heavy 65.
#include <gtest/gtest.h>

#include <functional>

#include "kestrova/solver/scoring.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::ProjectBuilder;

// Places one lesson: an index into model.lessons and the cell where it starts. Day, session and
// period count from 0, with session 0 the morning and 1 the afternoon, so {0, 0, 0, 3} starts unit
// 0 in the fourth morning period of the first day.
struct At {
  std::size_t unit;
  uint8_t day, session, period;
};

// One row of the table, filled by position. The hooks come last and default to null, so a row can
// stop early, but a row that needs a later hook must write nullptr for those it skips.
struct ScoreCase {
  const char* name;
  // Required, because the test calls it without a null check; calling an empty std::function
  // throws.
  std::function<void(ProjectBuilder&)> setup;
  std::vector<At> placed;
  // Exact total, written in most rows as a sum with one addend per term. Terms are truncated to
  // whole numbers one by one, so 4.2 + 26.25 + 3.5 is expected as 4 + 26 + 3.
  int64_t penalty;
  std::function<void(const QualityBreakdown&)> check = nullptr;
  // Changes the default config just before scoring, so the placement stays the same. Switching a
  // phase off removes its own penalty but not the counts behind it: without the gap phase the
  // two-gap row loses its 46, yet keeps teacher_gaps at 2 and the 11 for discomfort.
  std::function<void(ScoringConfig&)> settings = nullptr;
  // Runs on the built model before the placement state is made from it, so a row may change or add
  // lessons here.
  std::function<void(SolverModel&)> tweak = nullptr;
};

// Two days of five morning and five afternoon periods; class A (grade 10),
// class B; teachers 1 and 2; subjects Toán, Lý, Văn (difficulty 2).
ProjectBuilder score_school() {
  // Gives 2 x (5 + 5) = 20 cells. The busy counts in RoomEfficiency and the raw cell numbers in
  // Fairness depend on this size.
  ProjectBuilder builder(2, 5, 5);
  builder.add_class(1, "A");
  builder.add_class(2, "B");
  builder.add_teacher(1, "An");
  builder.add_teacher(2, "Bảo");
  builder.add_subject(1, "Toán");
  builder.add_subject(2, "Lý");
  builder.add_subject(3, "Văn");
  return builder;
}

// A school-wide exception passes no id, while a class exception passes the class id. It must be
// called before the model is built from the project.
void add_exception(ProjectBuilder& b, const char* target, std::optional<int64_t> id, uint8_t day,
                   uint8_t session, uint8_t period) {
  ExceptionItem exception;
  exception.target_type = target;
  exception.target_id = id;
  exception.day = day;
  exception.session = session;
  exception.period = period;
  b.project.exceptions.push_back(exception);
}

// Units 0: A Toán T1, 1: A Lý T1, 2: A Văn T1.
void three_lessons(ProjectBuilder& b) {
  // Arguments run: assignment id, class, subject, teacher, periods. All three lessons share one
  // teacher and one class, so a hole between two of them is charged in the teacher pass and again
  // in the class pass.
  b.assign(1, 1, 1, 1, 1);
  b.assign(2, 1, 2, 1, 1);
  b.assign(3, 1, 3, 1, 1);
}

const ScoreCase kCases[] = {
    {"nothing placed",
     three_lessons,
     {},
     0,
     [](const QualityBreakdown& b) {
       EXPECT_EQ(b.fairness_score, 100);
       EXPECT_EQ(b.teacher_satisfaction_score, 100);
       EXPECT_EQ(b.student_science_score, 100);
       EXPECT_EQ(b.room_efficiency_score, 100);  // no rooms
       EXPECT_EQ(b.teacher_active_sessions, 0u);
     }},
    // Teacher: gaps 2 x (3*5+14)*80/100 = 46, compact 1*7*60/100 = 4,
    // discomfort 20: 20*20/25 = 16, *70/100 = 11.  Class gaps 2 x 16 = 32.
    {"two teacher gaps",
     three_lessons,
     {{0, 0, 0, 0}, {1, 0, 0, 3}},
     46 + 4 + 11 + 32,
     [](const QualityBreakdown& b) {
       // Lessons in periods 0 and 3 leave periods 1 and 2 free.
       EXPECT_EQ(b.teacher_gaps, 2u);
       EXPECT_EQ(b.teacher_active_sessions, 1u);
       EXPECT_EQ(b.single_period_sessions, 0u);
       // Each gap costs 12 points, 100 - 12 * 2. The divisor is 1 here, with one teacher session
       // in use; Fairness has two and divides by 2.
       EXPECT_DOUBLE_EQ(b.teacher_satisfaction_score, 76);
       // The divisor counts both classes of the school, although class B has no lesson.
       EXPECT_DOUBLE_EQ(b.student_science_score, 100 - 15.0 * 2 / 2);  // two classes
     }},
    {"gaps counted but free without the gap phase",
     three_lessons,
     {{0, 0, 0, 0}, {1, 0, 0, 3}},
     4 + 11 + 32,
     [](const QualityBreakdown& b) { EXPECT_EQ(b.teacher_gaps, 2u); },
     [](ScoringConfig& c) { c.phase_reduce_gaps = false; }},
    // Single (15+20)*75/100 = 26, compact 4, discomfort 12: 144/25 = 5, *70/100 = 3.
    {"single-period session",
     three_lessons,
     {{0, 0, 0, 0}},
     26 + 4 + 3,
     [](const QualityBreakdown& b) {
       // A lone lesson leaves no gap, so this is the one count that moves, and it takes 10
       // satisfaction points.
       EXPECT_EQ(b.single_period_sessions, 1u);
       EXPECT_DOUBLE_EQ(b.teacher_satisfaction_score, 90);
     }},
    {"single-period session without the balance phase",
     three_lessons,
     {{0, 0, 0, 0}},
     4 + 3,
     [](const QualityBreakdown& b) { EXPECT_EQ(b.single_period_sessions, 1u); },
     [](ScoringConfig& c) { c.phase_balance_sessions = false; }},
    {"no fairness weight",
     three_lessons,
     {{0, 0, 0, 0}},
     26 + 4,
     nullptr,
     [](ScoringConfig& c) { c.soft_weights.fairness_index = 0; }},
    {"compact days off",
     three_lessons,
     {{0, 0, 0, 0}},
     26 + 3,
     nullptr,
     [](ScoringConfig& c) { c.phase_compact_days = false; }},
    // Weight 0 reads as 1: single (3+20)*75/100 = 17.
    {"row weight 0 weighs 1",
     [](ProjectBuilder& b) {
       three_lessons(b);
       // The row weight is clamped to 1..9 and enters the single term as 3 * weight + 20, which is
       // 35 for the default weight 5. The compact 4 and the fairness 3 do not depend on it.
       b.teacher_rule(1).weight = 0;
     },
     {{0, 0, 0, 0}},
     17 + 4 + 3},
    // Weight 12 reads as 9: single (27+20)*75/100 = 35.
    {"row weight 12 weighs 9",
     [](ProjectBuilder& b) {
       three_lessons(b);
       // Upper end of the clamp: 12 would give 56 * 75 / 100 = 42 if it were used as written.
       b.teacher_rule(1).weight = 12;
     },
     {{0, 0, 0, 0}},
     35 + 4 + 3},
    // Avoided cell 14*65*5/100 = 45; discomfort 6 + 12 = 18: 324/25 = 12, *70/100 = 8.
    {"avoided cell",
     [](ProjectBuilder& b) {
       three_lessons(b);
       // The same cell the lesson is placed in; an avoided cell elsewhere would cost nothing.
       b.teacher_rule(1).soft_avoid_slots = {{0, 0, 0}};
     },
     {{0, 0, 0, 0}},
     45 + 26 + 4 + 8,
     [](const QualityBreakdown& b) {
       EXPECT_EQ(b.soft_constraint_violations, 1u);
       // 10 points for the single-period session and 6 for the avoided cell.
       EXPECT_DOUBLE_EQ(b.teacher_satisfaction_score, 84);
     }},
    // Edge 10*65*5/100 = 32, avoid count 1 as above.
    {"avoided first period",
     [](ProjectBuilder& b) {
       three_lessons(b);
       b.teacher_rule(1).avoid_first_period = true;
     },
     {{0, 0, 0, 0}},
     32 + 26 + 4 + 8},
    {"avoided last period",
     [](ProjectBuilder& b) {
       three_lessons(b);
       // Period 4 is the last of the five morning periods, so the placement differs from the
       // first-period row while the total stays equal.
       b.teacher_rule(1).avoid_last_period = true;
     },
     {{0, 0, 0, 4}},
     32 + 26 + 4 + 8 + 2 * 0},
    // Two adjacent periods over a limit of one: 1 x 14 x 5 = 70; compact 4.
    {"teacher periods a session",
     [](ProjectBuilder& b) {
       three_lessons(b);
       // The lessons are adjacent, so neither a gap nor a single-period session mixes into the
       // total. The 14 x 5 is row weight times excess, with no percentage weight applied.
       b.teacher_rule(1).max_periods_per_session = 1;
     },
     {{0, 0, 0, 0}, {1, 0, 0, 1}},
     70 + 4,
     [](const QualityBreakdown& b) { EXPECT_EQ(b.soft_constraint_violations, 1u); }},
    {"teacher periods a session without the balance phase",
     [](ProjectBuilder& b) {
       three_lessons(b);
       // This limit is charged by the balance phase, so switching that phase off leaves the
       // compact 4 alone.
       b.teacher_rule(1).max_periods_per_session = 1;
     },
     {{0, 0, 0, 0}, {1, 0, 0, 1}},
     4,
     nullptr,
     [](ScoringConfig& c) { c.phase_balance_sessions = false; }},
    // Two periods of class A over a limit of one a class: 16 x 5; compact 4.
    {"teacher periods a session for one class",
     [](ProjectBuilder& b) {
       three_lessons(b);
       // Both lessons belong to class A, so the count for that class is 2, one over the limit.
       b.teacher_rule(1).max_periods_per_session_per_class = 1;
     },
     {{0, 0, 0, 0}, {1, 0, 0, 1}},
     80 + 4},
    // Two lesson plans (grade 10 Toán, grade 10 Lý) over a limit of one: 10 x 5.
    {"lesson plans a session",
     [](ProjectBuilder& b) {
       three_lessons(b);
       // A plan is a pair of grade and subject. The grade is shared here, so the two different
       // subjects make the two plans.
       b.teacher_rule(1).max_lesson_plans_per_session = 1;
     },
     {{0, 0, 0, 0}, {1, 0, 0, 1}},
     50 + 4},
    // Fewer periods than the minimum: (3 - 2) x 10 x 5.
    {"teacher periods below the minimum",
     [](ProjectBuilder& b) {
       three_lessons(b);
       b.teacher_rule(1).min_periods_per_session = 3;
     },
     {{0, 0, 0, 0}, {1, 0, 0, 1}},
     50 + 4},
    // Three in a row over a limit of two: 18 x 5; compact 4.
    {"consecutive periods",
     [](ProjectBuilder& b) {
       three_lessons(b);
       b.teacher_rule(1).max_consecutive_periods = 2;
     },
     {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 2}},
     90 + 4},
    // Gap limit 0 with one gap: (3w+14)g = 2320 /100 x1 = 23; 22*80*5 = 8800 /100 = 88;
    // compact 4; discomfort 10 (no fairness term); class gap 16.
    {"gaps over the limit",
     [](ProjectBuilder& b) {
       three_lessons(b);
       // Zero is a real limit, not "no limit". The one free period is then charged twice: 23 as an
       // ordinary gap and 88 as excess over the limit.
       b.teacher_rule(1).max_gaps_per_session = 0;
     },
     {{0, 0, 0, 0}, {1, 0, 0, 2}},
     23 + 88 + 4 + 16},
    // Two sessions in one day with one session a day: 180 x 5; two singles 52;
    // compact 2 x 7 x 60 / 100 = 8; discomfort 24: 576/25 = 23, *70/100 = 16.
    {"two sessions in a day",
     [](ProjectBuilder& b) {
       three_lessons(b);
       // The two lessons are of different subjects, so the class pass adds no charge for a subject
       // repeated on the same day.
       b.teacher_rule(1).one_session_per_day = true;
     },
     {{0, 0, 0, 0}, {1, 0, 1, 0}},
     900 + 52 + 8 + 16},
    {"last morning and first afternoon",
     [](ProjectBuilder& b) {
       three_lessons(b);
       // The lessons are in period 4 of the morning and period 0 of the afternoon, the pair this
       // rule forbids. It costs the same 180 x 5 as two sessions in a day.
       b.teacher_rule(1).no_morning_last_and_afternoon_first = true;
     },
     {{0, 0, 0, 4}, {1, 0, 1, 0}},
     900 + 52 + 8 + 16},
    // Days a week 1 with two days: 30 x 5; two singles, compact 8, fairness 16.
    {"days a week",
     [](ProjectBuilder& b) {
       three_lessons(b);
       // Compact counts sessions in use, hence 8 for two of them, although they now lie on
       // different days.
       b.teacher_rule(1).max_days_per_week = 1;
     },
     {{0, 0, 0, 0}, {1, 1, 0, 0}},
     150 + 52 + 8 + 16},
    // Two locations in one session, adjacent: 150w + 140w; compact 4.
    {"one location a session and no free period between",
     [](ProjectBuilder& b) {
       b.add_room(1, "P1").location_id = 100;
       b.add_room(2, "P2").location_id = 200;
       three_lessons(b);
       // Assignments are indexed in the order they were added, so three_lessons must run first.
       // The room is set on the project before the model is built, and the test later places each
       // unit in the room the state reports for it.
       b.project.assignments[0].room_id = 1;
       b.project.assignments[1].room_id = 2;
       TeacherConstraint& rule = b.teacher_rule(1);
       rule.one_location_per_session = true;
       rule.gap_between_locations = true;
     },
     {{0, 0, 0, 0}, {1, 0, 0, 1}},
     750 + 700 + 4,
     [](const QualityBreakdown& b) {
       // One violation for using two locations in the session, one for changing location without a
       // free period. Together they take 16 satisfaction points.
       EXPECT_EQ(b.teacher_location_violations, 2u);
       EXPECT_DOUBLE_EQ(b.teacher_satisfaction_score, 84);
     }},
    // Class pass: heavy subjects in periods 3-5 of a five-period session:
    // heavy last 65/10 = 6, heavy excess 16*65*1/100 = 10.
    {"heavy subjects piled up",
     [](ProjectBuilder& b) {
       // Difficulty 3 counts as heavy. The lessons have no teacher, so the teacher pass adds
       // nothing and the total is the class pass alone.
       for (Subject& subject : b.project.subjects) subject.difficulty = 3;
       b.assign(1, 1, 1, std::nullopt, 1);
       b.assign(2, 1, 2, std::nullopt, 1);
       b.assign(3, 1, 3, std::nullopt, 1);
     },
     {{0, 0, 0, 2}, {1, 0, 0, 3}, {2, 0, 0, 4}},
     6 + 10,
     [](const QualityBreakdown& b) { EXPECT_DOUBLE_EQ(b.student_science_score, 100 - 5.0 * 2 / 2); }},
    {"class pass off",
     [](ProjectBuilder& b) {
       // Same timetable as the row above. Unlike the teacher phases, switching this one off also
       // restores the score to 100.
       for (Subject& subject : b.project.subjects) subject.difficulty = 3;
       b.assign(1, 1, 1, std::nullopt, 1);
       b.assign(2, 1, 2, std::nullopt, 1);
       b.assign(3, 1, 3, std::nullopt, 1);
     },
     {{0, 0, 0, 2}, {1, 0, 0, 3}, {2, 0, 0, 4}},
     0,
     [](const QualityBreakdown& b) { EXPECT_DOUBLE_EQ(b.student_science_score, 100); },
     [](ScoringConfig& c) { c.phase_class_quality = false; }},
    // A subject at periods 1 and 3: split 14*70/100 = 9, class gap 16.
    {"subject split in a session",
     [](ProjectBuilder& b) { b.assign(1, 1, 1, std::nullopt, 2); },
     {{0, 0, 0, 0}, {1, 0, 0, 2}},
     9 + 16},
    // A class's exception periods count as attended: the free period
    // between a flag ceremony (or a class meeting) and a lesson is a gap of
    // 16; an exception of another class, or of an afternoon the class does
    // not attend in that session, adds nothing.
    {"gap after the class's flag ceremony",
     [](ProjectBuilder& b) {
       // The ceremony takes period 0 and the lesson period 2, which leaves period 1 as the gap.
       // Without the ceremony a single lesson could have no gap.
       add_exception(b, "school", std::nullopt, 0, 0, 0);
       b.assign(1, 1, 1, std::nullopt, 1);
     },
     {{0, 0, 0, 2}},
     16,
     [](const QualityBreakdown& b) { EXPECT_DOUBLE_EQ(b.student_science_score, 100 - 15.0 * 1 / 2); }},
    {"no gap right after the flag ceremony",
     [](ProjectBuilder& b) {
       add_exception(b, "school", std::nullopt, 0, 0, 0);
       b.assign(1, 1, 1, std::nullopt, 1);
     },
     {{0, 0, 0, 1}},
     0},
    {"gap before the class meeting",
     [](ProjectBuilder& b) {
       // The lessons fill periods 1 and 2 and the meeting period 4, so period 3 is the gap.
       add_exception(b, "class", 1, 1, 0, 4);
       b.assign(1, 1, 1, std::nullopt, 2);
     },
     {{0, 1, 0, 1}, {1, 1, 0, 2}},
     16},
    {"another class's meeting",
     [](ProjectBuilder& b) {
       // Id 2 is class B, so class A's day ends after its second lesson and nothing is charged.
       add_exception(b, "class", 2, 1, 0, 4);
       b.assign(1, 1, 1, std::nullopt, 2);
     },
     {{0, 1, 0, 1}, {1, 1, 0, 2}},
     0},
    {"an exception in another session",
     [](ProjectBuilder& b) {
       // The exception is in the afternoon and the lesson in the morning; gaps are measured within
       // one session.
       add_exception(b, "school", std::nullopt, 0, 1, 0);
       b.assign(1, 1, 1, std::nullopt, 1);
     },
     {{0, 0, 0, 2}},
     0},
    // Morning and afternoon of one day: repeat 12*70*1/100 = 8.
    {"subject twice in a day",
     [](ProjectBuilder& b) { b.assign(1, 1, 1, std::nullopt, 2); },
     {{0, 0, 0, 0}, {1, 0, 1, 0}},
     8},
    // Two neighbouring days, few days: 1 x 5*70/100 = 3.
    {"subject on neighbouring days",
     [](ProjectBuilder& b) { b.assign(1, 1, 1, std::nullopt, 2); },
     {{0, 0, 0, 0}, {1, 1, 0, 0}},
     3},
    {"subject on neighbouring days with alternate days",
     [](ProjectBuilder& b) {
       b.assign(1, 1, 1, std::nullopt, 2);
       // Raises the charge for the same two days from 3 to 20.
       b.subject_rule(1).alternate_days = true;
     },
     {{0, 0, 0, 0}, {1, 1, 0, 0}},
     20},
    // Two group subjects in one session over a limit of one.
    {"subject-group periods a session",
     [](ProjectBuilder& b) {
       // The rule below finds its subjects through this shared group id.
       b.project.subjects[0].group_id = 70;
       b.project.subjects[1].group_id = 70;
       b.assign(1, 1, 1, std::nullopt, 1);
       b.assign(2, 1, 2, std::nullopt, 1);
       SubjectGroupConstraint rule;
       rule.subject_group_id = 70;
       // Two lessons of two subjects in one session exceed all three limits by one, which gives
       // three violations and 30 + 35 + 25.
       rule.max_periods_per_session = 1;
       rule.max_subjects_per_session = 1;
       rule.max_periods_per_day = 1;
       b.project.subject_group_constraints.push_back(rule);
     },
     {{0, 0, 0, 0}, {1, 0, 0, 1}},
     30 + 35 + 25,
     [](const QualityBreakdown& b) {
       EXPECT_EQ(b.subject_group_violations, 3u);
       EXPECT_DOUBLE_EQ(b.student_science_score, 100 - 12 * 3 / 2.0);
     }},
    // One required double, not formed: 45.
    {"missing double",
     [](ProjectBuilder& b) {
       b.assign(1, 1, 1, std::nullopt, 2);
       // The second argument asks for one double. It is charged as missing even with nothing
       // placed, unlike the empty timetable of the first row.
       b.subject_rule(1, 1);
     },
     {},
     45,
     [](const QualityBreakdown& b) { EXPECT_EQ(b.subject_double_missing, 1u); }},
    {"double formed",
     [](ProjectBuilder& b) {
       // With the rule, the two periods become one lesson of two periods, so placing unit 0 alone
       // fills periods 0 and 1.
       b.assign(1, 1, 1, std::nullopt, 2);
       b.subject_rule(1, 1);
     },
     {{0, 0, 0, 0}},
     0},
    {"double across the break",
     [](ProjectBuilder& b) {
       // The break follows the first period, so a double starting in period 0 spans it. It still
       // counts as formed: 12 is charged, not the 45 for a missing one.
       b.project.school_info.morning_break_after = 1;
       b.assign(1, 1, 1, std::nullopt, 2);
       b.subject_rule(1, 1);
     },
     {{0, 0, 0, 0}},
     12,
     [](const QualityBreakdown& b) { EXPECT_EQ(b.subject_double_break_splits, 1u); }},
    {"double across the break with the rule",
     [](ProjectBuilder& b) {
       b.project.school_info.morning_break_after = 1;
       b.assign(1, 1, 1, std::nullopt, 2);
       // With the rule set, the same split costs 40 instead of 12.
       b.subject_rule(1, 1).avoid_double_across_break = true;
     },
     {{0, 0, 0, 0}},
     40},
    // Two singles of the group in a row count as the double.
    {"two adjacent singles form the double",
     [](ProjectBuilder& b) {
       b.assign(1, 1, 1, std::nullopt, 2);
       b.subject_rule(1, 1);
     },
     {{0, 0, 0, 1}, {1, 0, 0, 2}},
     0,
     [](const QualityBreakdown& b) { EXPECT_EQ(b.subject_double_missing, 0u); },
     nullptr,
     [](SolverModel& m) {
       // Turns the built double into two one-period units of the same assignment, which the
       // builder would not produce under this rule.
       m.lessons[0].periods = 1;
       // The start cells were worked out for two periods, so they are widened to every allowed
       // cell for a single.
       m.lessons[0].allowed_starts = m.lessons[0].allowed_cells;
       // Copied after the changes, so both units are singles; the index must differ to tell them
       // apart.
       LessonUnit copy = m.lessons[0];
       copy.unit_index = 1;
       m.lessons.push_back(copy);
     }},
    {"two singles apart do not",
     [](ProjectBuilder& b) {
       b.assign(1, 1, 1, std::nullopt, 2);
       // The singles lie on two days, so the double stays missing at 45, and the neighbouring days
       // add their usual 3.
       b.subject_rule(1, 1);
     },
     {{0, 0, 0, 1}, {1, 1, 0, 2}},
     45 + 3,
     nullptr,
     nullptr,
     [](SolverModel& m) {
       m.lessons[0].periods = 1;
       LessonUnit copy = m.lessons[0];
       copy.unit_index = 1;
       m.lessons.push_back(copy);
     }},
};

TEST(SolverScoring, HandComputedFixtures) {
  for (const ScoreCase& c : kCases) {
    // Builder, model, state and config are made anew for each row, so no row can affect another.
    ProjectBuilder builder = score_school();
    c.setup(builder);
    SolverModel model = builder.model();
    if (c.tweak) c.tweak(model);
    PlacementState state = new_placement_state(model);
    for (const At& at : c.placed) {
      // Checked before the index is used. A failed ASSERT leaves the whole test and skips the
      // remaining rows, while the EXPECT on the penalty lets the loop go on.
      ASSERT_LT(at.unit, model.lessons.size()) << c.name;
      // The optional is dereferenced unchecked, so a row must name a cell inside the grid.
      place_lesson(state, model, at.unit, *model.cell_index(at.day, at.session, at.period),
                   state.room_of(at.unit));
      ASSERT_TRUE(state.placed(at.unit)) << c.name;
    }
    // Units with their own room hold it.
    ScoringConfig config = default_scoring_config();
    if (c.settings) c.settings(config);
    QualityReport report = evaluate_timetable(model, state, config);
    EXPECT_EQ(report.penalty, c.penalty) << c.name;
    if (c.check) {
      // The check lambdas do not know their row, so the trace adds its name to their failures.
      SCOPED_TRACE(c.name);
      c.check(report.breakdown);
    }
  }
}

// The teachers have different classes, so their lessons do not interact. Discomforts of 12 and 20
// have a mean of 16, and each lies 4 away from it; that spread is the 4 in the expected score.
TEST(SolverScoring, Fairness) {
  // Teacher 1: one single-period session (12); teacher 2: two gaps (20).
  ProjectBuilder builder = score_school();
  builder.assign(1, 1, 1, 1, 1);
  builder.assign(2, 2, 1, 2, 1);
  builder.assign(3, 2, 2, 2, 1);
  SolverModel model = builder.model();
  PlacementState state = new_placement_state(model);
  place_lesson(state, model, 0, 0, std::nullopt);
  // Cells 5 and 8 are raw indexes: the first morning holds 0 to 4, so these are afternoon periods
  // 0 and 3, with two free periods between them.
  place_lesson(state, model, 1, 5, std::nullopt);
  place_lesson(state, model, 2, 8, std::nullopt);
  QualityReport report = evaluate_timetable(model, state, default_scoring_config());
  EXPECT_DOUBLE_EQ(report.breakdown.fairness_score, 100 - 1.4 * 4);
  // Teacher 2's two gaps and teacher 1's single session, each divided by 2: 100 - 12 - 5 = 83.
  EXPECT_DOUBLE_EQ(report.breakdown.teacher_satisfaction_score, 100 - 12.0 * 2 / 2 - 10.0 * 1 / 2);
}

// The score falls with the spread of room use and by 4 for each crowded room. For {20, 2} the use
// is 100 and 10 percent, 45 either side of the mean 55, giving 100 - 20.25 - 4 = 75.75. The last
// case would reach 100 - 0.45 * 47.5 - 40 = 38.6 and is held at 40.
TEST(SolverScoring, RoomEfficiency) {
  struct Case {
    const char* name;
    std::vector<int> busy_cells;  // per room, of 20 cells
    double expected;
  };
  const Case cases[] = {
      {"no room used", {0, 0}, 92},
      {"90 percent is not crowded", {18, 2}, 100 - 0.45 * 40},
      {"above 90 percent is crowded", {20, 2}, 100 - 0.45 * 45 - 4},
      {"never below 40", {20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 40},
  };
  for (const Case& c : cases) {
    ProjectBuilder builder = score_school();
    for (std::size_t i = 0; i < c.busy_cells.size(); ++i) builder.add_room(static_cast<int64_t>(i + 1), "P");
    SolverModel model = builder.model();
    PlacementState state = new_placement_state(model);
    // Occupancy is written straight into the state, with no lessons placed, so each room gets its
    // exact number of busy cells.
    for (std::size_t i = 0; i < c.busy_cells.size(); ++i)
      state.room_busy[i] = CellSet::first(c.busy_cells[i]);
    QualityReport report = evaluate_timetable(model, state, default_scoring_config());
    EXPECT_NEAR(report.breakdown.room_efficiency_score, c.expected, 1e-9) << c.name;
  }
}

// Scores one state twice: first with both units away from their previous cells, then with both
// back in them.
TEST(SolverScoring, Perturbation) {
  // Previous cells: the double at (0,0,0), the single at (0,0,3).
  ProjectBuilder builder = score_school();
  builder.assign(1, 1, 1, std::nullopt, 3);
  // Splits the three periods into a double and a single; the slots below record where they were
  // before.
  builder.subject_rule(1, 1);
  builder.slot(1, 0, 0, 0);
  builder.slot(1, 0, 0, 1);
  builder.slot(1, 0, 0, 3);
  SolverModel model = builder.model(true, true);
  // The placements below rely on unit 0 being the double and unit 1 the single.
  ASSERT_EQ(model.lessons[0].periods, 2);
  PlacementState state = new_placement_state(model);
  place_lesson(state, model, 0, *model.cell_index(0, 0, 1), std::nullopt);  // moved double, single unplaced
  QualityReport report = evaluate_timetable(model, state, default_scoring_config());
  // Counts units, not periods: the moved double is one and the unplaced single is the other.
  EXPECT_EQ(report.breakdown.perturbed_slots, 2u);
  EXPECT_EQ(report.penalty, 70);
  // Unit 0 is placed again without being removed first. The zero count below holds only if this
  // moves it.
  place_lesson(state, model, 0, *model.cell_index(0, 0, 0), std::nullopt);
  place_lesson(state, model, 1, *model.cell_index(0, 0, 3), std::nullopt);
  report = evaluate_timetable(model, state, default_scoring_config());
  EXPECT_EQ(report.breakdown.perturbed_slots, 0u);
  // The double fills periods 0 and 1 and the single period 3, so free period 2 costs 9 for the
  // split and 16 for the class gap.
  EXPECT_EQ(report.penalty, 9 + 16);  // the subject is split around a gap
}

// The score falls linearly to 0 at a penalty of 30 times the second argument: with 100, 1500 is
// half of 3000 and gives 50. Larger penalties stay at 0.
TEST(SolverScoring, QualityScore) {
  EXPECT_EQ(quality_score(0, 100), 100);
  EXPECT_EQ(quality_score(3000, 100), 0);
  EXPECT_EQ(quality_score(1500, 100), 50);
  EXPECT_EQ(quality_score(99999, 10), 0);
  // A zero second argument gives the full score whatever the penalty, so the scale is never a
  // division by zero.
  EXPECT_EQ(quality_score(500, 0), 100);
}

}  // namespace
}  // namespace kestrova
