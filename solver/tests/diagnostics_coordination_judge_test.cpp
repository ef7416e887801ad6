// diagnostics_coordination_judge_test.cpp - the proposals of the
// coordination page judged as they would be carried out: one row per way a
// proposal can break a hard rule (a substitute at his own limits, a double
// split by an exchange, a lab booked twice, a subject limit), beside the
// clean ones, and every proposal accepted, once applied to the timetable,
// passes the hard test in every lesson, books no room twice and keeps every
// double the timetable had.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

#include "diagnostics_fixture.hpp"
#include "kestrova/diagnostics/coordination_judge.hpp"
#include "kestrova/diagnostics/placement_judge.hpp"
#include "kestrova/solver/hard_constraints.hpp"

namespace kestrova {
namespace {

using testing::SmallSchool;

ScheduleSlot& place(SmallSchool& s, int64_t id, int64_t assignment, uint8_t day, uint8_t session,
                    uint8_t period, std::optional<int64_t> room = std::nullopt) {
  ScheduleSlot& slot = s.add_slot(id, assignment, day, session, period);
  slot.room_id = room;
  return slot;
}

// Three classes, four teachers, a lab group.  10A1: TOAN by T1 at Monday
// S1 (slot 10).
SmallSchool base_school() {
  SmallSchool s;
  s.add_class(1, "10A1");
  s.add_class(2, "10A2");
  s.add_class(3, "10A3");
  for (int64_t t = 1; t <= 4; ++t) s.add_teacher(t, "", "T" + std::to_string(t));
  s.add_subject(1, "TOAN");
  s.add_subject(2, "VAN");
  s.add_subject(3, "HOA");
  s.add_room(1, "LAB1", 5);
  s.add_room(2, "LAB2", 5);
  s.assign(1, 1, 1, 1, 1);
  place(s, 10, 1, 0, 0, 0);
  return s;
}

// The proposal carried out on the records, as the page would save it: the
// moved periods at their cells and rooms; a period given to a substitute as
// a lesson of his own of one period.
ProjectData applied(const ProjectData& project, const CoordinationProposal& proposal) {
  ProjectData after = project;
  for (const SlotMove& move : proposal.moves)
    for (ScheduleSlot& slot : after.schedule_slots)
      if (slot.id == move.slot_id) {
        slot.day = move.day;
        slot.session = move.session;
        slot.period = move.period;
        slot.room_id = move.room_id;
      }
  int64_t fresh = 1000;
  for (const SubstituteTeacher& sub : proposal.substitutes)
    for (ScheduleSlot& slot : after.schedule_slots) {
      if (slot.id != sub.slot_id) continue;
      for (Assignment& a : after.assignments) {
        if (a.id != slot.assignment_id) continue;
        Assignment own = a;
        --a.periods_per_week;
        own.id = ++fresh;
        own.teacher_id = sub.teacher_id;
        own.periods_per_week = 1;
        slot.assignment_id = own.id;
        after.assignments.push_back(own);
        break;
      }
    }
  return after;
}

size_t placed_doubles(PlacementJudge& judge) {
  size_t count = 0;
  for (uint32_t unit = 0; unit < judge.model.lessons.size(); ++unit)
    count += judge.state.placed(unit) && judge.model.lessons[unit].periods == 2;
  return count;
}

// Every lesson where it lies passes the hard test; no room is held twice.
void expect_sound(const ProjectData& before, const ProjectData& after) {
  PlacementJudge judge(after);
  for (uint32_t unit = 0; unit < judge.model.lessons.size(); ++unit) {
    if (!judge.state.placed(unit)) continue;
    std::optional<RefusingRule> why = rule_broken_in_place(judge, unit, judge.state.lesson_cell[unit]);
    EXPECT_FALSE(why.has_value()) << judge.unit_text(unit) << ": " << (why ? why->entry.message : "");
  }
  std::map<std::tuple<int64_t, int, int, int>, int> rooms;
  for (const ScheduleSlot& slot : after.schedule_slots)
    if (slot.room_id) {
      const auto key = std::make_tuple(*slot.room_id, int{slot.day}, int{slot.session}, int{slot.period});
      EXPECT_EQ(++rooms[key], 1) << "room " << *slot.room_id;
    }
  PlacementJudge old(before);
  EXPECT_EQ(placed_doubles(judge), placed_doubles(old));
}

struct Row {
  const char* proposal;
  std::function<void(SmallSchool&)> build;
  CoordinationProposal made;
  bool accepted;
  const char* kind;  // the rule named when refused
  std::optional<std::string> field;
};

TEST(CoordinationJudge, EachProposalIsJudgedAsItIsCarriedOut) {
  // T2 teaches Wednesday morning, periods 1-4 (10A2 and 10A3, VAN and
  // HOA), at most 4 in a row; 10A1's VAN by T1 is at S5.
  const auto busy_t2 = [](SmallSchool& s) {
    s.teacher_limits(2).max_consecutive_periods = 4;
    const int64_t lessons[4][2] = {{2, 2}, {3, 2}, {2, 3}, {3, 3}};  // class, subject
    for (uint8_t p = 0; p < 4; ++p) {
      s.assign(20 + p, lessons[p][0], lessons[p][1], 2, 1);
      place(s, 20 + p, 20 + p, 2, 0, p);
    }
    s.assign(3, 1, 2, 1, 1);
    place(s, 30, 3, 2, 0, 4);
  };
  // 10A1's HOA, a required double in a lab, on Thursday S1-S2 in LAB1; VAN
  // on Friday S1.
  const auto lab_double = [](SmallSchool& s) {
    s.project.subjects[2].requires_room_group_id = 5;
    s.assign(4, 1, 3, 3, 2);
    s.doubles(7, 3, 1);
    place(s, 40, 4, 3, 0, 0, 1);
    place(s, 41, 4, 3, 0, 1, 1);
    s.assign(3, 1, 2, 2, 1);
    place(s, 30, 3, 4, 0, 0);
  };
  // 10A2's HOA in LAB1 on Tuesday S1; 10A1's HOA (one period) in LAB1 on
  // Wednesday S1.
  const auto labs = [](SmallSchool& s) {
    s.project.subjects[2].requires_room_group_id = 5;
    s.assign(5, 2, 3, 3, 1);
    place(s, 50, 5, 1, 0, 0, 1);
    s.assign(4, 1, 3, 4, 1);
    place(s, 40, 4, 2, 0, 0, 1);
  };
  const std::vector<Row> rows = {
      {"a free substitute", busy_t2, {{}, {{30, 3}}}, true, "", std::nullopt},
      {"a substitute at his limit of periods in a row",
       busy_t2,
       {{}, {{30, 2}}},
       false,
       "teacher_constraint",
       "max_consecutive_periods"},
      {"a substitute at his limit of periods a day",
       [](SmallSchool& s) {
         s.teacher_limits(2).max_periods_per_day = 2;
         s.assign(2, 2, 2, 2, 2);
         place(s, 20, 2, 0, 1, 0);
         place(s, 21, 2, 0, 1, 1);
       },
       {{}, {{10, 2}}},
       false,
       "teacher_constraint",
       "max_periods_per_day"},
      {"a substitute kept to one session a day",
       [](SmallSchool& s) {
         s.teacher_limits(2).one_session_per_day = true;
         s.assign(2, 2, 2, 2, 1);
         place(s, 20, 2, 0, 1, 0);
       },
       {{}, {{10, 2}}},
       false,
       "teacher_constraint",
       "one_session_per_day"},
      {"a substitute at his limit of periods a session",
       [](SmallSchool& s) {
         s.teacher_limits(2).max_periods_per_session = 1;
         s.assign(2, 2, 2, 2, 1);
         place(s, 20, 2, 0, 0, 3);
       },
       {{}, {{10, 2}}},
       false,
       "teacher_constraint",
       "max_periods_per_session"},
      {"a substitute kept to one site a session",
       [](SmallSchool& s) {
         s.project.classes[0].location_id = 1;
         s.project.classes[1].location_id = 2;
         s.teacher_limits(2).one_location_per_session = true;
         s.assign(2, 2, 2, 2, 1);
         place(s, 20, 2, 0, 0, 3);
       },
       {{}, {{10, 2}}},
       false,
       "teacher_constraint",
       "one_location_per_session"},
      {"a substitute who teaches elsewhere then", busy_t2, {{}, {{10, 2}}}, true, "", std::nullopt},
      {"a one-step chain: T2 takes 10A1, T3 takes his 10A3 period",
       busy_t2,
       {{}, {{30, 2}, {23, 3}}},
       true,
       "",
       std::nullopt},
      {"an exchange in the class",
       lab_double,
       {{{10, 4, 0, 0, std::nullopt}, {30, 0, 0, 0, std::nullopt}}, {}},
       true,
       "",
       std::nullopt},
      {"an exchange that moves one period of a double",
       lab_double,
       {{{40, 4, 0, 0, 1}, {30, 3, 0, 0, std::nullopt}}, {}},
       false,
       "double_period",
       std::nullopt},
      {"a double moved whole in its lab",
       lab_double,
       {{{40, 5, 0, 0, 1}, {41, 5, 0, 1, 1}}, {}},
       true,
       "",
       std::nullopt},
      {"a lesson moved into its lab where another class holds it",
       labs,
       {{{40, 1, 0, 1, 1}}, {}},
       true,
       "",
       std::nullopt},
      {"a lesson moved with its lab into the lab's taken cell",
       labs,
       {{{40, 1, 0, 0, 1}}, {}},
       false,
       "clash",
       std::nullopt},
      {"a lesson moved into the other lab there", labs, {{{40, 1, 0, 0, 2}}, {}}, true, "", std::nullopt},
      {"a lesson moved away so that its teacher takes the absent one's period",
       [](SmallSchool& s) {
         s.assign(2, 2, 1, 2, 1);
         place(s, 20, 2, 0, 0, 0);
       },
       {{{20, 1, 0, 0, std::nullopt}}, {{10, 2}}},
       true,
       "",
       std::nullopt},
      {"a lesson moved with a room it has no claim to",
       [](SmallSchool&) {},
       {{{10, 1, 0, 1, 1}}, {}},
       false,
       "room",
       std::nullopt},
      {"a lab lesson moved with a room the school does not have",
       labs,
       {{{40, 1, 0, 1, 99}}, {}},
       false,
       "room",
       std::nullopt},
      {"one period of a double moved while the lesson keeps its required double",
       [](SmallSchool& s) {
         s.project.subjects[2].requires_room_group_id = 5;
         s.assign(4, 1, 3, 3, 4);
         s.doubles(7, 3, 1);
         place(s, 40, 4, 3, 0, 0, 1);
         place(s, 41, 4, 3, 0, 1, 1);
         place(s, 42, 4, 4, 0, 0, 1);
         place(s, 43, 4, 4, 0, 1, 1);
       },
       {{{40, 1, 0, 2, 1}}, {}},
       true,
       "",
       std::nullopt},
      {"one period of a double moved into a room that is taken there",
       [](SmallSchool& s) {
         s.project.subjects[2].requires_room_group_id = 5;
         s.assign(4, 1, 3, 3, 4);
         s.doubles(7, 3, 1);
         place(s, 40, 4, 3, 0, 0, 1);
         place(s, 41, 4, 3, 0, 1, 1);
         place(s, 42, 4, 4, 0, 0, 1);
         place(s, 43, 4, 4, 0, 1, 1);
         s.assign(5, 2, 3, 2, 1);
         place(s, 50, 5, 1, 0, 2, 1);
       },
       {{{40, 1, 0, 2, 1}}, {}},
       false,
       "clash",
       std::nullopt},
      {"a second TOAN in one session",
       [](SmallSchool& s) {
         s.project.assignments[0].periods_per_week = 2;
         place(s, 11, 1, 1, 0, 0);
       },
       {{{10, 1, 0, 2, std::nullopt}}, {}},
       false,
       "subject_rule",
       "max_periods_per_session"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.proposal);
    SmallSchool s = base_school();
    row.build(s);
    const std::vector<ProposalVerdict> verdicts = judge_coordination_proposals(s.project, {row.made});
    ASSERT_EQ(verdicts.size(), 1u);
    const ProposalVerdict& verdict = verdicts[0];
    EXPECT_TRUE(verdict.judged);
    EXPECT_EQ(verdict.accepted, row.accepted) << (verdict.hard_rule ? verdict.hard_rule->message : "");
    if (verdict.accepted) {
      EXPECT_FALSE(verdict.hard_rule.has_value());
      expect_sound(s.project, applied(s.project, row.made));
      continue;
    }
    ASSERT_TRUE(verdict.hard_rule.has_value());
    EXPECT_EQ(verdict.hard_rule->kind, row.kind);
    EXPECT_EQ(verdict.hard_rule->field, row.field);
    EXPECT_FALSE(verdict.hard_rule->message.empty());
  }
}

// A period of a combined lesson given to another teacher is not judged.
TEST(CoordinationJudge, ACombinedPeriodGivenAwayIsLeftUnjudged) {
  SmallSchool s = base_school();
  CombinedAssignment& lesson = s.combine(9, "Ghép", 1);
  SmallSchool::item(lesson, 2, 2, 2);
  SmallSchool::item(lesson, 3, 2, 2);
  ScheduleSlot& slot = place(s, 90, 0, 1, 0, 0);
  slot.assignment_id.reset();
  slot.combined_id = 9;
  const std::vector<ProposalVerdict> verdicts = judge_coordination_proposals(s.project, {{{}, {{90, 3}}}});
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_FALSE(verdicts[0].judged);
  EXPECT_FALSE(verdicts[0].accepted);
}

}  // namespace
}  // namespace kestrova
