// Tests of the solver model: calendar cells, lesson units and allowed cells.
#include <gtest/gtest.h>

#include "kestrova/solver/build_model.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::cell_of;
using testing::ProjectBuilder;

// One calendar with its expected size. The row's numbers follow cells + dropped = days times the
// periods of the sessions switched on, with cells held at 127.
struct CalendarCase {
  const char* name;
  uint8_t days;
  bool morning, afternoon, evening;
  uint8_t morning_periods, afternoon_periods, evening_periods;
  std::size_t cells;
  uint32_t dropped;
};

// Walks the calendar size from empty up to past the cap. Five days of 5+5+3 periods give 65 cells.
// Seven days of 10+10 would give 140, so 127 stay and 13 are reported as dropped. Exactly 127 must
// drop nothing, which guards against an off-by-one at the limit.
TEST(SolverModelCalendar, CellCountsAndTheCap) {
  const CalendarCase cases[] = {
      {"6 days 5+5", 6, true, true, false, 5, 5, 3, 60, 0},
      {"evening periods ignored without evening", 6, true, true, false, 5, 5, 4, 60, 0},
      {"with evening", 5, true, true, true, 5, 5, 3, 65, 0},
      {"morning only", 6, true, false, false, 4, 5, 0, 24, 0},
      {"no sessions", 6, false, false, false, 5, 5, 3, 0, 0},
      {"127 exactly", 1, true, true, true, 127, 0, 0, 127, 0},
      {"cut at 127", 7, true, true, false, 10, 10, 0, 127, 13},
  };
  for (const CalendarCase& c : cases) {
    // The constructor takes the days and the morning and afternoon lengths. The session flags and
    // the evening length are set on the project afterwards, so they have to be in place before
    // model() is called.
    ProjectBuilder builder(c.days, c.morning_periods, c.afternoon_periods);
    SchoolInfo& school = builder.project.school_info;
    school.has_morning = c.morning;
    school.has_afternoon = c.afternoon;
    school.has_evening = c.evening;
    school.evening_periods = c.evening_periods;
    SolverModel model = builder.model();
    EXPECT_EQ(model.cells.size(), c.cells) << c.name;
    EXPECT_EQ(model.dropped_periods, c.dropped) << c.name;
    // The number of session kinds follows the evening flag alone. It stays 2 in the "morning only"
    // and "no sessions" rows, so it must not be read as the number of sessions that have cells.
    EXPECT_EQ(model.session_kinds, c.evening ? 3 : 2) << c.name;
  }
}

// Pins down which cells survive the cap. Cells are made day by day, so six full days of 20 use 120
// and the last day gets the remaining 7, all of them in its morning.
TEST(SolverModelCalendar, TheLastCellOfACutCalendarIsTheLastOneMadeInDayOrder) {
  ProjectBuilder builder(7, 10, 10);
  SolverModel model = builder.model();
  ASSERT_EQ(model.cells.size(), 127u);
  // A coordinate is day, session, period, all counted from 0. Cell 126 is therefore the seventh
  // morning period of the seventh day.
  EXPECT_EQ(model.cells.back(), (CellCoord{6, 0, 6}));
  // Coordinates beyond the cut have no index, both later in the same session and in the session
  // after it.
  EXPECT_FALSE(model.cell_index(6, 0, 7));
  EXPECT_FALSE(model.cell_index(6, 1, 0));
  EXPECT_EQ(model.cells_by_day[6].size(), 7u);
}

// Two days of 3 morning and 2 afternoon periods number the cells 0-2 and 3-4 on the first day and
// 5-7 and 8-9 on the second. The expected values below rest on that numbering.
TEST(SolverModelCalendar, CellOrderNextCellsAndBreaks) {
  ProjectBuilder builder(2, 3, 2);
  builder.project.school_info.morning_break_after = 2;
  // A break after period 0 means the session has no break, so no afternoon cell is marked.
  builder.project.school_info.afternoon_break_after = 0;
  SolverModel model = builder.model();
  ASSERT_EQ(model.cells.size(), 10u);
  EXPECT_EQ(model.cells[3], (CellCoord{0, 1, 0}));
  EXPECT_EQ(model.cells[5], (CellCoord{1, 0, 0}));
  EXPECT_EQ(model.next_cell[0], 1);
  // Cell 3 exists, but it belongs to the afternoon. The chain of next cells ends with the session,
  // which is what keeps a double from running from one session into another.
  EXPECT_EQ(model.next_cell[2], kNoCell);  // last morning period
  EXPECT_EQ(model.next_cell[4], kNoCell);
  CellSet breaks;
  // A break is recorded on the cell it follows. "After 2" counts periods from 1, so it marks the
  // period with index 1: cell 1 on the first day and 5 + 1 = 6 on the second.
  breaks.insert(1);
  breaks.insert(6);
  EXPECT_EQ(model.break_cells, breaks);
}

// Tests the edge of a three-period session. A break after period 4 lies outside the morning and
// leaves no mark, while a break after period 3 still marks the last afternoon cell, 3 + 2 = 5.
TEST(SolverModelCalendar, BreakBeyondTheSessionMarksNothing) {
  ProjectBuilder builder(1, 3, 3);
  builder.project.school_info.morning_break_after = 4;
  builder.project.school_info.afternoon_break_after = 3;
  SolverModel model = builder.model();
  CellSet expected;
  expected.insert(5);  // the afternoon's last period: the break falls after it
  EXPECT_EQ(model.break_cells, expected);
}

// A cell may belong to one pair only: 0, 1, 2 make the pair 0-1 and leave 2 over. The order of the
// input doesn't matter, so 3, 2, 1, 0 still give two pairs.
TEST(SolverModelUnits, CountLockedPairsPairsGreedily) {
  // A single session of five periods makes cells 0 to 4 one unbroken chain, so whether two cells
  // pair up depends on their numbers alone.
  ProjectBuilder builder(1, 5, 0);
  SolverModel model = builder.model();
  EXPECT_EQ(count_locked_pairs({0, 1, 2}, model.next_cell), 1u);
  EXPECT_EQ(count_locked_pairs({3, 2, 1, 0}, model.next_cell), 2u);
  EXPECT_EQ(count_locked_pairs({0, 2, 4}, model.next_cell), 0u);
  EXPECT_EQ(count_locked_pairs({}, model.next_cell), 0u);
}

// The expected units must use up the periods exactly: 2 * doubles + singles = periods in the rows
// below.
struct DoubleCase {
  const char* name;
  uint8_t periods;
  uint8_t required;
  std::size_t doubles, singles;
  uint8_t requirement;  // 0 = none appended
};

// The doubles asked for are capped by what the periods can hold. Five periods with three doubles
// asked give two doubles and one single, and the requirement is lowered to 2 as well, so it never
// asks for more doubles than there are units to meet it.
TEST(SolverModelUnits, DoublesAndSinglesFromRequiredDoubles) {
  const DoubleCase cases[] = {
      {"5 periods, 2 doubles", 5, 2, 2, 1, 2},
      {"5 periods, 3 doubles asked", 5, 3, 2, 1, 2},
      {"no doubles asked", 4, 0, 0, 4, 0},
      {"1 period, 1 double asked", 1, 1, 0, 1, 0},
  };
  for (const DoubleCase& c : cases) {
    ProjectBuilder builder;
    builder.add_class(1, "10A1");
    builder.add_subject(1, "Toán");
    builder.add_teacher(1, "An");
    // The arguments are the assignment's id, class, subject, teacher and weekly periods. The other
    // tests build on the same order.
    builder.assign(1, 1, 1, 1, c.periods);
    builder.subject_rule(1, c.required);
    SolverModel model = builder.model();
    std::size_t doubles = 0, singles = 0;
    for (const LessonUnit& unit : model.lessons) (unit.periods == 2 ? doubles : singles)++;
    EXPECT_EQ(doubles, c.doubles) << c.name;
    EXPECT_EQ(singles, c.singles) << c.name;
    // Whether there is an entry depends on the number asked for, not on the capped one. One period
    // with one double asked still gets an entry, whose required number is 0.
    if (c.required == 0) {
      EXPECT_TRUE(model.double_requirements.empty()) << c.name;
    } else {
      ASSERT_EQ(model.double_requirements.size(), 1u) << c.name;
      EXPECT_EQ(model.double_requirements[0].required_doubles, c.requirement) << c.name;
    }
    // Doubles come before singles and carry the marker.
    if (c.doubles > 0) {
      EXPECT_EQ(model.lessons[0].label, "10A1 - Toán (An) [Tiết đôi]") << c.name;
      EXPECT_EQ(model.lessons.back().label, "10A1 - Toán (An)") << c.name;
    }
  }
}

// Locked slots become fixed single units even when they are adjacent. Of the 4 periods, 3 are
// locked, and the pair in the first morning already meets the one double asked for, so the last
// period becomes a free single.
TEST(SolverModelUnits, LockedAdjacentPairCountsAsTheDouble) {
  ProjectBuilder builder;
  builder.add_class(1, "10A1");
  builder.add_subject(1, "Văn");
  builder.add_teacher(1, "Bình");
  builder.assign(7, 1, 1, 1, 4);
  builder.subject_rule(1, 1);
  builder.slot(7, 0, 0, 0, true);
  builder.slot(7, 0, 0, 1, true);
  // This slot stands alone on another day, so it is fixed but takes no part in a pair.
  builder.slot(7, 2, 1, 3, true);
  // The first argument keeps locked slots in place. The second asks for previous cells, which this
  // test doesn't need.
  SolverModel model = builder.model(true, false);
  ASSERT_EQ(model.lessons.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(model.lessons[i].fixed);
    EXPECT_EQ(model.lessons[i].periods, 1);
    // A fixed unit can start in its own cell and nowhere else, so its set of starts holds just
    // that one cell.
    EXPECT_EQ(model.lessons[i].allowed_starts, CellSet::of(model.lessons[i].fixed_cell));
  }
  EXPECT_EQ(model.lessons[1].fixed_cell, cell_of(model, 0, 0, 1));
  EXPECT_FALSE(model.lessons[3].fixed);
  EXPECT_EQ(model.lessons[3].periods, 1);

  // Without keep-locked the same slots make no fixed units and one double.
  SolverModel loose = builder.model(false, false);
  // The 4 periods now split as 2 + 1 + 1, with the double first.
  ASSERT_EQ(loose.lessons.size(), 3u);
  EXPECT_EQ(loose.lessons[0].periods, 2);
  EXPECT_FALSE(loose.lessons[0].fixed);
}

// With three locked slots for two periods, the order in which the slots were added decides. Days 4
// and 1 win over day 0, although day 0 comes first in the calendar, so sorting the slots
// beforehand would change the result.
TEST(SolverModelUnits, MoreLockedSlotsThanPeriodsKeepsTheFirst) {
  ProjectBuilder builder;
  builder.add_class(1, "10A1");
  builder.add_subject(1, "Sử");
  builder.assign(3, 1, 1, std::nullopt, 2);
  builder.slot(3, 4, 0, 0, true);
  builder.slot(3, 1, 0, 0, true);
  builder.slot(3, 0, 0, 0, true);
  SolverModel model = builder.model();
  ASSERT_EQ(model.lessons.size(), 2u);
  EXPECT_EQ(model.lessons[0].fixed_cell, cell_of(model, 4, 0, 0));
  EXPECT_EQ(model.lessons[1].fixed_cell, cell_of(model, 1, 0, 0));
}

// The old timetable is matched to units by shape, not by slot order. The double takes the adjacent
// pair and remembers its first cell, although a lone slot was added earlier. The single gets that
// remaining slot.
TEST(SolverModelUnits, MinimalPerturbationPreviousCells) {
  ProjectBuilder builder;
  builder.add_class(1, "10A1");
  builder.add_subject(1, "Lý");
  builder.add_teacher(1, "Cường");
  builder.assign(5, 1, 1, 1, 3);
  builder.subject_rule(1, 1);
  builder.slot(5, 2, 1, 0);
  builder.slot(5, 0, 0, 1);
  builder.slot(5, 0, 0, 2);
  SolverModel model = builder.model(true, true);
  ASSERT_EQ(model.lessons.size(), 2u);
  EXPECT_EQ(model.lessons[0].periods, 2);
  EXPECT_EQ(model.lessons[0].previous_cell, cell_of(model, 0, 0, 1));
  EXPECT_EQ(model.lessons[1].previous_cell, cell_of(model, 2, 1, 0));
  // Without the second flag the old places are not recorded, even though the slots are still in
  // the project.
  EXPECT_FALSE(builder.model(true, false).lessons[0].previous_cell);
}

// Five assignments give two units. A missing or unknown teacher still leaves a lesson to place,
// while an unknown class, an unknown subject or zero periods leaves nothing to build a unit from.
TEST(SolverModelUnits, WithoutTeacherTheLabelHasAQuestionMark) {
  ProjectBuilder builder;
  builder.add_class(1, "10A1");
  builder.add_subject(1, "Hóa");
  builder.assign(1, 1, 1, std::nullopt, 1);
  builder.assign(2, 1, 1, 99, 1);  // unknown teacher
  builder.assign(3, 1, 2, 1, 1);   // unknown subject: skipped
  builder.assign(4, 2, 1, 1, 1);   // unknown class: skipped
  builder.assign(5, 1, 1, 1, 0);   // no periods: skipped
  SolverModel model = builder.model();
  ASSERT_EQ(model.lessons.size(), 2u);
  EXPECT_EQ(model.lessons[0].label, "10A1 - Hóa (?)");
  EXPECT_TRUE(model.lessons[0].teachers.empty());
  EXPECT_TRUE(model.lessons[1].teachers.empty());
  // The unit index does not restart with each assignment: both assignments that survive have a
  // single period, yet the second lesson has index 1.
  EXPECT_EQ(model.lessons[1].unit_index, 1u);
}

// ----- Allowed cells --------------------------------------------------------------

CellSet session_set(const SolverModel& model, std::initializer_list<uint8_t> sessions) {
  // Builds the expected set from the model's own cells, so it fits any calendar used here. Session
  // 0 is the morning, 1 the afternoon and 2 the evening. An empty list gives an empty set, which
  // stands for a unit that can't be placed.
  CellSet set;
  for (std::size_t cell = 0; cell < model.cells.size(); ++cell) {
    for (uint8_t session : sessions) {
      if (model.cells[cell].session == session) set.insert(cell);
    }
  }
  return set;
}

// Two filters are combined here. The class mode sets the sessions the class attends, and the
// lesson's preference, or under "any" the subject's rule, narrows them further. A morning class
// with an evening preference therefore ends with no cells, as neither filter overrides the other.
TEST(SolverModelAllowedCells, SessionModesAndPreferences) {
  struct Case {
    const char* name;
    const char* mode;
    const char* pref;
    const char* rule_session;  // nullptr = no subject constraint
    std::initializer_list<uint8_t> sessions;
  };
  const Case cases[] = {
      {"all", "all", "any", nullptr, {0, 1, 2}},
      {"unknown mode is unrestricted", "weekend", "any", nullptr, {0, 1, 2}},
      {"morning class", "morning", "any", nullptr, {0}},
      {"afternoon class", "afternoon", "any", nullptr, {1}},
      {"evening class", "evening", "any", nullptr, {2}},
      {"both", "both", "any", nullptr, {0, 1}},
      {"afternoon preference", "all", "afternoon", nullptr, {1}},
      {"preference beats the constraint", "all", "afternoon", "morning", {1}},
      {"constraint decides under any", "all", "any", "morning", {0}},
      {"morning class, evening preference", "morning", "evening", nullptr, {}},
  };
  for (const Case& c : cases) {
    ProjectBuilder builder(2, 3, 3);
    // The evening is switched on so that "all" and "both" can be told apart: 2 days give 16 cells
    // with the evening and 12 without it.
    builder.project.school_info.has_evening = true;
    builder.project.school_info.evening_periods = 2;
    builder.add_class(1, "10A1", 10, c.mode);
    builder.add_subject(1, "Tin");
    builder.assign(1, 1, 1, std::nullopt, 1).session_pref = c.pref;
    // The rule is added only when the row names a session, so the null rows also cover a subject
    // that has no constraint at all.
    if (c.rule_session) builder.subject_rule(1).session_only = c.rule_session;
    SolverModel model = builder.model();
    ASSERT_EQ(model.lessons.size(), 1u) << c.name;
    EXPECT_EQ(model.lessons[0].allowed_cells, session_set(model, c.sessions)) << c.name;
  }
}

// A subject group rule reaches a class through its id or its class group. With neither set it
// covers every class.
TEST(SolverModelAllowedCells, SubjectGroupSessionRules) {
  struct Case {
    const char* name;
    std::optional<int64_t> class_id, class_group_id;
    bool restricts;
  };
  const Case cases[] = {
      {"every class", std::nullopt, std::nullopt, true}, {"this class", 1, std::nullopt, true},
      {"another class", 2, std::nullopt, false},         {"this class group", std::nullopt, 40, true},
      {"another class group", std::nullopt, 41, false},
  };
  for (const Case& c : cases) {
    ProjectBuilder builder(2, 3, 3);
    builder.add_class(1, "10A1").group_id = 40;
    builder.add_class(2, "10A2");
    builder.add_subject(1, "Lý").group_id = 70;
    builder.assign(1, 1, 1, std::nullopt, 1);
    SubjectGroupConstraint rule;
    rule.subject_group_id = 70;
    rule.class_id = c.class_id;
    rule.class_group_id = c.class_group_id;
    rule.session_only = "afternoon";
    builder.project.subject_group_constraints.push_back(rule);
    SolverModel model = builder.model();
    // This calendar has no evening, so an unrestricted lesson sees sessions 0 and 1, 12 cells in
    // all, and a restricted one sees the 6 afternoon cells.
    EXPECT_EQ(model.lessons[0].allowed_cells,
              c.restricts ? session_set(model, {1}) : session_set(model, {0, 1}))
        << c.name;
    // The list at index 0 belongs to 10A1, the first class added. A rule aimed elsewhere must be
    // absent from it, not merely without effect on the cells.
    EXPECT_EQ(model.class_group_rules[0].size(), c.restricts ? 1u : 0u) << c.name;
  }
}

// A lesson that can't be placed is still part of the model. Both units are built and their empty
// sets show the conflict, whereas dropping them would make the timetable look complete.
TEST(SolverModelAllowedCells, MorningClassWithoutMorningSessionsHasNoCells) {
  ProjectBuilder builder(5, 5, 5);
  builder.project.school_info.has_morning = false;
  builder.add_class(1, "10A1", 10, "morning");
  builder.add_subject(1, "Tin");
  builder.assign(1, 1, 1, std::nullopt, 2);
  SolverModel model = builder.model();
  ASSERT_EQ(model.lessons.size(), 2u);
  EXPECT_TRUE(model.lessons[0].allowed_cells.empty());
}

// The session and period of the block are left at their defaults, so a row on day 0 hits cell 0.
// The names in the table tell which targets count: unknown types or ids, and a day beyond the
// six-day week, change nothing.
TEST(SolverModelAllowedCells, BlockedSlotsAndExceptions) {
  struct Case {
    const char* name;
    const char* kind;  // "blocked" or "exception"
    const char* target_type;
    int64_t target_id;
    uint8_t day;
    bool removed_from_unit;
  };
  // The unit: class 1 (group 50), teacher 1 (group 60), subject 1 (group 70), room 1.
  const Case cases[] = {
      {"blocked teacher", "blocked", "teacher", 1, 0, true},
      {"blocked other teacher", "blocked", "teacher", 2, 0, false},
      {"blocked class", "blocked", "class", 1, 0, true},
      {"blocked room", "blocked", "room", 1, 0, true},
      {"blocked subject", "blocked", "subject", 1, 0, true},
      {"blocked subject group", "blocked", "subject_group", 70, 0, true},
      {"blocked unknown type", "blocked", "location", 1, 0, false},
      {"blocked day outside the week", "blocked", "teacher", 1, 6, false},
      {"blocked unknown id", "blocked", "class", 99, 0, false},
      {"exception school", "exception", "school", 0, 0, true},
      {"exception class", "exception", "class", 1, 0, true},
      {"exception class group", "exception", "class_group", 50, 0, true},
      {"exception teacher", "exception", "teacher", 1, 0, true},
      {"exception teacher group", "exception", "teacher_group", 60, 0, true},
      {"exception room is ignored", "exception", "room", 1, 0, false},
  };
  for (const Case& c : cases) {
    ProjectBuilder builder(6, 5, 5);
    builder.add_class(1, "10A1").group_id = 50;
    builder.add_teacher(1, "An").group_id = 60;
    builder.add_teacher(2, "Bảo");
    builder.add_subject(1, "Tin").group_id = 70;
    builder.add_room(1, "P1");
    builder.assign(1, 1, 1, 1, 1).room_id = 1;
    // The kind is a plain C string, so it is wrapped in std::string to compare the text and not
    // the pointers.
    if (std::string(c.kind) == "blocked") {
      BlockedSlot blocked;
      blocked.target_type = c.target_type;
      blocked.target_id = c.target_id;
      blocked.day = c.day;
      builder.project.blocked_slots.push_back(blocked);
    } else {
      ExceptionItem exception;
      exception.target_type = c.target_type;
      // An exception for the whole school has no target, so its id stays unset.
      if (std::string(c.target_type) != "school") exception.target_id = c.target_id;
      exception.day = c.day;
      builder.project.exceptions.push_back(exception);
    }
    SolverModel model = builder.model();
    ASSERT_EQ(model.lessons.size(), 1u) << c.name;
    EXPECT_EQ(model.lessons[0].allowed_cells.contains(0), !c.removed_from_unit) << c.name;
    // Six days of ten periods make 60 cells. The count shows that no further cell was lost, which
    // the check of cell 0 alone would miss.
    EXPECT_EQ(model.lessons[0].allowed_cells.count(), c.removed_from_unit ? 59 : 60) << c.name;
  }
}

// A school exception acts through the classes of a lesson. The unit with a known class loses cell
// 0. The unit that has a teacher but no known class keeps it, so teachers are not blocked by
// themselves.
TEST(SolverModelAllowedCells, SchoolExceptionSparesTeachers) {
  ProjectBuilder builder(6, 5, 5);
  builder.add_class(1, "10A1");
  builder.add_teacher(1, "An");
  builder.add_subject(1, "Tin");
  ExceptionItem exception;
  exception.target_type = "school";
  builder.project.exceptions.push_back(exception);
  // A combined lesson of teacher 1 without classes would still see the cell;
  // here we check the class side through a unit and the teacher side through
  // a lesson whose only class is unknown.
  CombinedAssignment combined;
  combined.id = 9;
  combined.name = "Sinh hoạt";
  combined.periods_per_week = 1;
  CombinedAssignmentItem item;
  item.class_id = 42;  // unknown class
  item.subject_id = 1;
  item.teacher_id = 1;
  combined.items.push_back(item);
  builder.project.combined_assignments.push_back(combined);
  builder.assign(1, 1, 1, 1, 1);
  SolverModel model = builder.model();
  ASSERT_EQ(model.lessons.size(), 2u);
  // Units from plain assignments come before those from combined ones, although the combined one
  // was added to the project first. The indexes here depend on that order.
  EXPECT_FALSE(model.lessons[0].allowed_cells.contains(0));
  EXPECT_TRUE(model.lessons[1].allowed_cells.contains(0));
  EXPECT_TRUE(model.lessons[1].classes.empty());
}

// The sources of a room are tried in the order assignment, subject's room, subject's room group,
// class default. The first one that is set decides, even if it leads nowhere: a deleted required
// room or an empty group does not fall back to the default room.
TEST(SolverModelAllowedCells, RoomRules) {
  struct Case {
    const char* name;
    std::optional<int64_t> assignment_room, requires_room, requires_group, default_room;
    // Both lists hold positions in the order the rooms were added, not ids, so room 3 appears as
    // 2.
    std::vector<uint32_t> rooms, candidates;
    // Starts from 60 cells. A settled room takes its blocked cells away, leaving 58 for room 3 and
    // 59 for room 1. Candidates take none away, since another room of the group may still be free:
    // the group row keeps all 60 although room 1 is blocked on cell 0.
    int allowed;  // cells of the unit
  };
  // Rooms: 1 (group 5, blocked on cell 0), 2 (group 5), 3 (no group, blocked on cells 0 and 1).
  const Case cases[] = {
      {"assignment room", 3, std::nullopt, std::nullopt, 2, {2}, {}, 58},
      {"assignment room beats required room", 3, 1, std::nullopt, std::nullopt, {2}, {}, 58},
      {"required room", std::nullopt, 1, 5, 3, {0}, {}, 59},
      {"deleted required room: no need at all", std::nullopt, 99, 5, 3, {}, {}, 60},
      {"room group candidates", std::nullopt, std::nullopt, 5, 3, {}, {0, 1}, 60},
      {"empty room group", std::nullopt, std::nullopt, 77, 3, {}, {}, 60},
      {"default room", std::nullopt, std::nullopt, std::nullopt, 3, {2}, {}, 58},
      {"unknown default room", std::nullopt, std::nullopt, std::nullopt, 98, {}, {}, 60},
  };
  for (const Case& c : cases) {
    ProjectBuilder builder(6, 5, 5);
    builder.add_class(1, "10A1").default_room_id = c.default_room;
    Subject& subject = builder.add_subject(1, "Tin");
    subject.requires_room_id = c.requires_room;
    subject.requires_room_group_id = c.requires_group;
    builder.add_room(1, "P1", 5);
    builder.add_room(2, "P2", 5);
    builder.add_room(3, "P3");
    // The session is not set, so the blocks fall in the morning. The tuples hold plain ints, hence
    // the casts to the narrower fields below.
    for (auto [room, day, period] : {std::tuple{1, 0, 0}, {3, 0, 0}, {3, 0, 1}}) {
      BlockedSlot blocked;
      blocked.target_type = "room";
      blocked.target_id = room;
      blocked.day = static_cast<uint8_t>(day);
      blocked.period = static_cast<uint8_t>(period);
      builder.project.blocked_slots.push_back(blocked);
    }
    builder.assign(1, 1, 1, std::nullopt, 1).room_id = c.assignment_room;
    SolverModel model = builder.model();
    ASSERT_EQ(model.lessons.size(), 1u) << c.name;
    EXPECT_EQ(model.lessons[0].rooms, c.rooms) << c.name;
    EXPECT_EQ(model.lessons[0].room_candidates, c.candidates) << c.name;
    EXPECT_EQ(model.lessons[0].allowed_cells.count(), c.allowed) << c.name;
  }
}

// A grade may have shorter sessions than the school. Grade 6 has 4 morning periods and no
// afternoon, so its class keeps 6 * 4 = 24 of the 60 cells.
TEST(SolverModelAllowedCells, GradeSessionLengthsCutLaterPeriods) {
  ProjectBuilder builder(6, 5, 5);
  GradeInfo grade;
  grade.grade_number = 6;
  grade.morning_periods = 4;
  // Zero is taken at its word here: the grade has no afternoon, and the school's length is not
  // used in its place.
  grade.afternoon_periods = 0;
  builder.project.grades.push_back(grade);
  builder.add_class(1, "6A", 6);
  builder.add_class(2, "10A", 10);
  builder.add_subject(1, "Toán");
  builder.assign(1, 1, 1, std::nullopt, 1);
  SolverModel model = builder.model();
  EXPECT_EQ(model.lessons[0].allowed_cells.count(), 24);
  EXPECT_FALSE(model.lessons[0].allowed_cells.contains(cell_of(model, 0, 0, 4)));
  EXPECT_EQ(session_period_count(model, 0, 0), 4);
  EXPECT_EQ(session_period_count(model, 0, 1), 0);
  // The second class is in grade 10, which has no entry of its own, so the school's 5 periods
  // apply.
  EXPECT_EQ(session_period_count(model, 1, 1), 5);
  // A session number beyond the evening counts as having no periods.
  EXPECT_EQ(session_period_count(model, 1, 3), 0);
}

// Five periods in a row offer four starts for a double, 0 to 3. With the break after period 2, the
// rule about breaks removes start 1, whose double would cover cells 1 and 2. Avoiding the only day
// removes all four.
TEST(SolverModelAllowedCells, DoubleStartsFollowTheAvoidRules) {
  struct Case {
    const char* name;
    bool across_break, avoid_23, avoid_34;
    std::vector<uint8_t> avoid_days;
    int starts;  // per 1 day of 5 morning periods with a break after period 2
  };
  const Case cases[] = {
      {"no rule", false, false, false, {}, 4},        {"across break", true, false, false, {}, 3},
      {"avoid 2-3", false, true, false, {}, 3},       {"avoid 3-4", false, false, true, {}, 3},
      {"avoid the day", false, false, false, {0}, 0},
  };
  for (const Case& c : cases) {
    ProjectBuilder builder(1, 5, 0);
    builder.project.school_info.morning_break_after = 2;
    builder.add_class(1, "10A1");
    builder.add_subject(1, "Toán");
    builder.assign(1, 1, 1, std::nullopt, 2);
    SubjectConstraint& rule = builder.subject_rule(1, 1);
    rule.avoid_double_across_break = c.across_break;
    rule.avoid_double_23 = c.avoid_23;
    rule.avoid_double_34 = c.avoid_34;
    rule.avoid_double_days = c.avoid_days;
    SolverModel model = builder.model();
    ASSERT_EQ(model.lessons.size(), 1u) << c.name;
    EXPECT_EQ(model.lessons[0].periods, 2) << c.name;
    EXPECT_EQ(model.lessons[0].allowed_starts.count(), c.starts) << c.name;
    // These rules restrict where a double may begin, not the cells it may cover. Even with the day
    // avoided, the 5 cells stay allowed while the starts are empty, so the two sets must be kept
    // apart.
    EXPECT_EQ(model.lessons[0].allowed_cells.count(), 5) << c.name;
  }
}

// The limit comes from the first source that has one: the rule for the class's group, then the
// subject's value for the grade, then the general rule. Otherwise it is derived. Seven periods
// don't fit one by one into 6 mornings, so the limit is 2. With "both" there are 12 sessions and 1
// is enough. A wanted double raises it to 2.
TEST(SolverModelUnits, MaxPeriodsPerSessionRules) {
  struct Case {
    const char* name;
    std::optional<uint8_t> specific, general;
    std::optional<uint8_t> by_grade;
    const char* mode;
    uint8_t periods;
    uint8_t doubles;
    uint8_t expected;
  };
  const Case cases[] = {
      {"specific", 3, 1, 2, "morning", 2, 0, 3},
      {"by grade", std::nullopt, 1, 2, "morning", 2, 0, 2},
      {"grade 0 falls through to general", std::nullopt, 3, 0, "morning", 2, 0, 3},
      {"more periods than sessions", std::nullopt, std::nullopt, std::nullopt, "morning", 7, 0, 2},
      {"as many sessions as periods", std::nullopt, std::nullopt, std::nullopt, "morning", 6, 0, 1},
      {"both doubles sessions", std::nullopt, std::nullopt, std::nullopt, "both", 7, 0, 1},
      {"doubles wanted", std::nullopt, std::nullopt, std::nullopt, "morning", 4, 1, 2},
  };
  for (const Case& c : cases) {
    ProjectBuilder builder(6, 5, 5);
    SchoolClass& school_class = builder.add_class(1, "10A1", 10, c.mode);
    school_class.group_id = 4;
    Subject& subject = builder.add_subject(1, "Toán");
    // The map is keyed by the grade number as text, so the key has to match grade 10 of the class
    // above.
    if (c.by_grade) subject.max_periods_per_session_by_grade["10"] = *c.by_grade;
    builder.assign(1, 1, 1, std::nullopt, c.periods);
    builder.subject_rule(1, c.doubles).max_periods_per_session = c.general;
    // The second rule is for the same subject but names the class's group, so both rules match and
    // the narrower one has to win.
    if (c.specific) {
      SubjectConstraint& specific = builder.subject_rule(1, c.doubles);
      specific.class_group_id = 4;
      specific.max_periods_per_session = c.specific;
    }
    SolverModel model = builder.model();
    // Doubles come first, so the last unit is a single even in the row that wants a double.
    const LessonUnit& single = model.lessons.back();
    EXPECT_EQ(single.periods, 1) << c.name;
    ASSERT_EQ(single.items.size(), 1u) << c.name;
    EXPECT_EQ(model.item_rule(single.items.front()).max_periods_per_session, c.expected) << c.name;
  }
}

// One combined assignment becomes one unit shared by its classes. Lists of classes, teachers and
// subjects are merged without duplicates, while the items stay separate so that the limits of one
// subject don't spill over to another.
TEST(SolverModelUnits, CombinedAssignmentMergesItems) {
  ProjectBuilder builder(6, 5, 5);
  builder.add_class(1, "10A1").location_id = 300;
  builder.add_class(2, "10A2");
  builder.add_teacher(1, "An");
  builder.add_teacher(2, "Bảo");
  builder.add_subject(1, "TD", 3);
  builder.add_subject(2, "QP", 1);
  builder.add_room(1, "San", 8).location_id = 400;
  builder.subject_rule(1).max_sessions_per_week = 4;
  SubjectConstraint& other = builder.subject_rule(2);
  other.max_sessions_per_week = 2;
  other.alternate_days = true;
  other.max_periods_per_session = 1;
  CombinedAssignment combined;
  combined.id = 9;
  combined.name = "Thể dục khối 10";
  combined.periods_per_week = 2;
  combined.double_sessions = 1;
  // The third tuple repeats a class, subject and teacher already seen, but as a new pairing of
  // class and subject. The ids in the last tuple are all unknown.
  for (auto [class_id, subject_id, teacher_id] : {std::tuple{1, 1, 1}, {2, 2, 2}, {2, 1, 1}, {7, 9, 8}}) {
    CombinedAssignmentItem item;
    item.class_id = class_id;
    item.subject_id = subject_id;
    item.teacher_id = teacher_id;
    combined.items.push_back(item);
  }
  // Day 6 lies outside a week of days 0 to 5, so only the first two slots become cells.
  combined.fixed_slots = {{0, 0, 0}, {0, 0, 1}, {6, 0, 0}};
  builder.project.combined_assignments.push_back(combined);
  SolverModel model = builder.model();
  ASSERT_EQ(model.lessons.size(), 1u);
  const LessonUnit& unit = model.lessons[0];
  EXPECT_EQ(unit.combined_id, 9);
  EXPECT_FALSE(unit.assignment_id);
  EXPECT_EQ(unit.classes, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(unit.teachers, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(unit.subjects, (std::vector<uint32_t>{0, 1}));
  // The unit takes the higher difficulty of its subjects, 3 from TD and not 1 from QP.
  EXPECT_EQ(unit.difficulty, 3);
  // Each item keeps its own class and subject's limits: 10A1's TD, 10A2's
  // QP and 10A2's TD (the unknown class and subject make no item).
  ASSERT_EQ(unit.items.size(), 3u);
  const SubjectConstraint& first_td = model.item_rule(unit.items[0]);
  const SubjectConstraint& qp = model.item_rule(unit.items[1]);
  EXPECT_EQ(first_td.max_sessions_per_week, 4);
  EXPECT_FALSE(first_td.alternate_days);
  EXPECT_EQ(qp.max_sessions_per_week, 2);
  EXPECT_TRUE(qp.alternate_days);
  // The location is that of 10A1. The room at location 400 is in the project, but the combined
  // assignment doesn't name it.
  EXPECT_EQ(unit.location, 300);
  EXPECT_EQ(unit.label, "Thể dục khối 10 [Tiết đôi]");
  EXPECT_EQ(unit.periods, 2);
  // Only the two fixed cells that exist (more fixed slots than periods: no
  // raise); QP keeps its stated 1, and the double wanted lets a session
  // hold the double's two periods.
  EXPECT_EQ(unit.allowed_cells.count(), 2);
  EXPECT_EQ(qp.max_periods_per_session, 1);
  EXPECT_TRUE(model.subject_limits[unit.items[1].limit].allows_double);
  ASSERT_EQ(model.double_requirements.size(), 1u);
  EXPECT_EQ(model.double_requirements[0].combined_id, 9);
}

// Fixed slots are binding even when none of them exists: day 6 is past the five-day week and
// period index 9 is past the session. The unit ends with no cells and does not become free to go
// anywhere.
TEST(SolverModelUnits, CombinedWithFixedSlotsOutsideTheCalendarHasNoCells) {
  ProjectBuilder builder(5, 5, 5);
  builder.add_class(1, "10A1");
  builder.add_subject(1, "TD");
  CombinedAssignment combined;
  combined.id = 3;
  combined.name = "Chào cờ";
  combined.periods_per_week = 1;
  CombinedAssignmentItem item;
  item.class_id = 1;
  item.subject_id = 1;
  combined.items.push_back(item);
  combined.fixed_slots = {{6, 0, 0}, {0, 0, 9}};
  builder.project.combined_assignments.push_back(combined);
  CombinedAssignment empty = combined;
  empty.id = 4;
  // Without items there is nobody to teach, so this copy adds no unit and the count below stays at
  // 1.
  empty.items.clear();
  builder.project.combined_assignments.push_back(empty);
  SolverModel model = builder.model();
  ASSERT_EQ(model.lessons.size(), 1u);
  EXPECT_TRUE(model.lessons[0].allowed_cells.empty());
}

// Comparing clock times matters only when different periods of two grades overlap. If grade 6's
// first period ends at 08:00, it runs into grade 10's second, which starts at 07:50. With
// identical times the cell numbers alone are enough.
TEST(SolverModelClock, ClockChecksNeedOverlappingGrades) {
  struct Case {
    const char* name;
    const char* second_grade_first_start;
    const char* second_grade_first_end;
    bool expected;
  };
  // Grade 10 keeps the school times 07:00-07:45, 07:50-08:35; grade 6 gets its own first period.
  const Case cases[] = {
      {"identical times", "07:00", "07:45", false},
      {"first period runs into the second", "07:00", "08:00", true},
  };
  for (const Case& c : cases) {
    ProjectBuilder builder(1, 2, 0);
    // The key is the session and the period index, both from 0, so "0_1" is the second morning
    // period.
    builder.project.school_info.period_times["0_0"] = {"07:00", "07:45"};
    builder.project.school_info.period_times["0_1"] = {"07:50", "08:35"};
    GradeInfo grade;
    grade.grade_number = 6;
    // Grade 6 overrides its first period only. Class 10A has no grade entry and keeps the school's
    // times.
    grade.period_times["0_0"] = {c.second_grade_first_start, c.second_grade_first_end};
    builder.project.grades.push_back(grade);
    builder.add_class(1, "6A", 6);
    builder.add_class(2, "10A", 10);
    SolverModel model = builder.model();
    EXPECT_EQ(model.clock_checks, c.expected) << c.name;
    ASSERT_TRUE(model.class_window(0, 0)) << c.name;
    // Times are held as minutes since midnight, so 07:50 is 470.
    EXPECT_EQ(model.class_window(1, 1)->start, 7 * 60 + 50) << c.name;
  }
}

}  // namespace
}  // namespace kestrova
