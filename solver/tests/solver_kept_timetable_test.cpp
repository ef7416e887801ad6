// A stored timetable that breaks a hard rule is never kept as it stands:
// the solve that keeps the stored timetable, the optimisation run and each
// re-solve keep only what the hard test allows and place the rest anew.
//
// The check is written from the school's records, not from the model or
// the hard test: it walks the output slots with plain maps and counts
// clashes, rooms, blocked cells, sessions, per-session limits and the
// required doubles by brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kestrova/records/solver_settings.hpp"
#include "kestrova/solver/full_solve.hpp"
#include "kestrova/solver/optimize.hpp"
#include "kestrova/solver/partial_solve.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::with_id;

const SubjectConstraint* rule_of(const ProjectData& project, int64_t subject_id) {
  for (const SubjectConstraint& rule : project.subject_constraints)
    if (rule.subject_id == subject_id) return &rule;
  return nullptr;
}

// Every hard rule the output breaks, and every period it leaves out.
std::vector<std::string> breaks(const ProjectData& project, const std::vector<ScheduleSlot>& slots) {
  std::vector<std::string> found;
  const SchoolInfo& school = project.school_info;
  std::map<std::tuple<char, int64_t, int, int, int>, int> use;
  std::map<std::tuple<int64_t, int, int>, int> in_session;         // assignment, day, session
  std::map<int64_t, std::set<std::tuple<int, int, int>>> periods;  // assignment -> cells
  for (const ScheduleSlot& slot : slots) {
    const std::string where =
        std::to_string(slot.day) + "/" + std::to_string(slot.session) + "/" + std::to_string(slot.period);
    const Assignment* assignment =
        slot.assignment_id ? with_id(project.assignments, *slot.assignment_id) : nullptr;
    if (!assignment) {
      found.push_back("a slot of no assignment at " + where);
      continue;
    }
    const std::string what = "assignment " + std::to_string(assignment->id) + " at " + where;
    const SchoolClass* school_class = with_id(project.classes, assignment->class_id);
    const Subject* subject = with_id(project.subjects, assignment->subject_id);
    const int length = slot.session == 0   ? school.morning_periods
                       : slot.session == 1 ? school.afternoon_periods
                                           : 0;
    if (slot.day >= school.days_per_week || slot.period >= length)
      found.push_back("outside the week: " + what);
    if (school_class->session_mode == "morning" && slot.session != 0)
      found.push_back("a session the class does not attend: " + what);
    auto take = [&](char kind, int64_t id) {
      if (++use[{kind, id, slot.day, slot.session, slot.period}] == 2)
        found.push_back(std::string("two lessons of ") + kind + std::to_string(id) + " at " + where);
    };
    take('c', assignment->class_id);
    if (assignment->teacher_id) take('t', *assignment->teacher_id);
    if (slot.room_id) take('r', *slot.room_id);
    if (subject->requires_room_group_id) {
      const Room* room = slot.room_id ? with_id(project.rooms, *slot.room_id) : nullptr;
      if (!room || room->group_id != subject->requires_room_group_id)
        found.push_back("not in a room of its group: " + what);
    }
    for (const BlockedSlot& blocked : project.blocked_slots) {
      if (blocked.day != slot.day || blocked.session != slot.session || blocked.period != slot.period)
        continue;
      const bool hit = (blocked.target_type == "teacher" && assignment->teacher_id == blocked.target_id) ||
                       (blocked.target_type == "class" && assignment->class_id == blocked.target_id) ||
                       (blocked.target_type == "subject" && assignment->subject_id == blocked.target_id) ||
                       (blocked.target_type == "room" && slot.room_id == blocked.target_id);
      if (hit) found.push_back("a blocked cell: " + what);
    }
    ++in_session[{assignment->id, slot.day, slot.session}];
    periods[assignment->id].insert({slot.day, slot.session, slot.period});
  }
  for (const auto& [key, count] : in_session) {
    const Assignment* assignment = with_id(project.assignments, std::get<0>(key));
    const SubjectConstraint* rule = rule_of(project, assignment->subject_id);
    if (rule && rule->max_periods_per_session && count > *rule->max_periods_per_session)
      found.push_back("too many periods a session: assignment " + std::to_string(assignment->id));
  }
  for (const Assignment& assignment : project.assignments) {
    const std::set<std::tuple<int, int, int>>& cells = periods[assignment.id];
    if (cells.size() != assignment.periods_per_week)
      found.push_back("assignment " + std::to_string(assignment.id) + " has " + std::to_string(cells.size()) +
                      " of " + std::to_string(assignment.periods_per_week) + " periods");
    const SubjectConstraint* rule = rule_of(project, assignment.subject_id);
    if (!rule || rule->double_period_sessions == 0) continue;
    // Disjoint pairs of periods in a row, taken from the earliest.
    std::size_t pairs = 0;
    std::set<std::tuple<int, int, int>> used;
    for (const auto& cell : cells) {
      const auto [day, session, period] = cell;
      const std::tuple<int, int, int> next{day, session, period + 1};
      if (used.count(cell) || !cells.count(next) || used.count(next)) continue;
      used.insert(cell);
      used.insert(next);
      ++pairs;
    }
    const std::size_t required =
        std::min<std::size_t>(rule->double_period_sessions, assignment.periods_per_week / 2);
    if (pairs < required)
      found.push_back("a required double split: assignment " + std::to_string(assignment.id));
  }
  return found;
}

// Five mornings of four periods and five afternoons no class attends.  A
// (homeroom teacher 2) and B; Toán a double and two singles for A, a double
// and a single for B, both by teacher 1; Văn at most one a session; Lý a
// double in the one laboratory, by teacher 3 for A and 4 for B; room 8 is
// no laboratory.
struct School {
  testing::ProjectBuilder b{5, 4, 4};

  School() {
    b.add_class(1, "A", 10, "morning").homeroom_teacher_id = 2;
    b.add_class(2, "B", 10, "morning");
    for (int64_t t = 1; t <= 4; ++t) b.add_teacher(t, "T" + std::to_string(t));
    b.add_subject(1, "Toán");
    b.add_subject(2, "Văn");
    b.add_subject(3, "Lý").requires_room_group_id = 9;
    b.add_room(7, "Lab", 9);
    b.add_room(8, "P8");
    b.subject_rule(1, 1).max_periods_per_session = 2;
    b.subject_rule(2, 0).max_periods_per_session = 1;
    b.subject_rule(3, 1).max_periods_per_session = 2;
    b.assign(1, 1, 1, 1, 4);
    b.assign(2, 1, 2, 2, 3);
    b.assign(3, 1, 3, 3, 2);
    b.assign(4, 2, 1, 1, 3);
    b.assign(5, 2, 3, 4, 2);
  }

  // The stored timetable, one line a lesson: assignment, day, period, room.
  struct Stored {
    int64_t assignment;
    uint8_t day, session, period;
    std::optional<int64_t> room;
  };
  static std::vector<Stored> valid() {
    return {{1, 0, 0, 0, {}}, {1, 0, 0, 1, {}}, {1, 1, 0, 0, {}}, {1, 2, 0, 0, {}},  //
            {2, 0, 0, 2, {}}, {2, 1, 0, 1, {}}, {2, 2, 0, 1, {}},                    //
            {3, 3, 0, 0, 7},  {3, 3, 0, 1, 7},                                       //
            {4, 4, 0, 1, {}}, {4, 4, 0, 2, {}}, {4, 2, 0, 3, {}},                    //
            {5, 1, 0, 2, 7},  {5, 1, 0, 3, 7}};
  }
  ProjectData with(const std::vector<Stored>& stored) {
    ProjectData project = b.project;
    testing::ProjectBuilder slots;
    slots.project = project;
    for (const Stored& s : stored) slots.slot(s.assignment, s.day, s.session, s.period, false, s.room);
    return slots.project;
  }
};

// The valid timetable with the lesson at (assignment, day, period) moved.
std::vector<School::Stored> moved(int64_t assignment, uint8_t day, uint8_t period, School::Stored to) {
  std::vector<School::Stored> stored = School::valid();
  for (School::Stored& s : stored) {
    if (s.assignment == assignment && s.day == day && s.session == 0 && s.period == period) {
      s = to;
      break;
    }
  }
  return stored;
}

// The valid timetable with all of an assignment's periods stored elsewhere.
std::vector<School::Stored> relocated(int64_t assignment, const std::vector<School::Stored>& to) {
  std::vector<School::Stored> stored;
  for (const School::Stored& s : School::valid())
    if (s.assignment != assignment) stored.push_back(s);
  stored.insert(stored.end(), to.begin(), to.end());
  return stored;
}

struct Driver {
  const char* name;
  std::function<SolveResult(const ProjectData&)> solve;
};

std::vector<Driver> drivers() {
  return {
      {"solve keeping the stored timetable",
       [](const ProjectData& p) {
         SolveConfig config;
         config.time_limit_secs = 1;
         config.threads = 2;
         config.seed = 3;
         config.keep_locked = true;
         return auto_solve(p, config);
       }},
      {"optimise",
       [](const ProjectData& p) {
         ScoringConfig config;
         config.time_limit_secs = 1;
         return auto_optimize(p, config);
       }},
      {"re-solve Văn", [](const ProjectData& p) { return solve_for_subjects(p, {2}, false); }},
      {"re-solve Lý", [](const ProjectData& p) { return solve_for_subjects(p, {3}, false); }},
      {"re-solve class B", [](const ProjectData& p) { return solve_for_class(p, 2, 1); }},
      {"re-solve the homeroom periods",
       [](const ProjectData& p) { return solve_for_homeroom(p, false, false); }},
  };
}

TEST(KeptTimetable, TheFixtureIsValidAsStored) {
  School school;
  std::vector<ScheduleSlot> slots = school.with(School::valid()).schedule_slots;
  EXPECT_EQ(breaks(school.b.project, slots), std::vector<std::string>{});
}

TEST(KeptTimetable, EveryDriverPlacesAnewWhatBreaksAHardRule) {
  struct Case {
    const char* name;
    std::vector<School::Stored> stored;
    std::function<void(ProjectData&)> change;
  };
  const Case cases[] = {
      {"a teacher in two lessons", moved(4, 2, 3, {4, 1, 0, 0, {}}), nullptr},
      {"a class in two lessons", moved(2, 2, 1, {2, 0, 0, 0, {}}), nullptr},
      {"the laboratory booked twice", moved(5, 1, 2, {5, 3, 0, 0, 7}), nullptr},
      {"a laboratory double whose second period is taken", relocated(5, {{5, 3, 0, 1, 7}, {5, 3, 0, 2, 7}}),
       nullptr},
      {"a laboratory lesson in a room of another kind", moved(5, 1, 2, {5, 1, 0, 2, 8}), nullptr},
      {"two periods of Văn in one session", moved(2, 2, 1, {2, 1, 0, 2, {}}), nullptr},
      {"a required double split", moved(1, 0, 1, {1, 4, 0, 3, {}}), nullptr},
      {"a blocked cell of the teacher", School::valid(),
       [](ProjectData& p) {
         p.blocked_slots.push_back({1, "teacher", 2, 1, 0, 1, ""});
       }},
      {"a session the class does not attend", moved(2, 2, 1, {2, 2, 1, 0, {}}), nullptr},
  };
  for (const Case& c : cases) {
    School school;
    ProjectData project = school.with(c.stored);
    if (c.change) c.change(project);
    ASSERT_FALSE(breaks(project, project.schedule_slots).empty()) << c.name << ": the fixture breaks nothing";
    for (const Driver& driver : drivers()) {
      const SolveResult result = driver.solve(project);
      EXPECT_EQ(breaks(project, result.slots), std::vector<std::string>{}) << c.name << ", " << driver.name;
      EXPECT_EQ(result.placed_lessons, result.total_lessons) << c.name << ", " << driver.name;
    }
  }
}

// Toán (assignment 1) has two doubles and one stored period of each: each
// double is kept on its stored period with the period beside it, instead
// of the two stored periods becoming one split double.
TEST(KeptTimetable, TwoDoublesEachKeepTheirStoredPeriod) {
  testing::ProjectBuilder b(5, 4, 0);
  b.add_class(1, "A");
  b.add_teacher(1, "An");
  b.add_subject(1, "Toán");
  b.subject_rule(1, 2).max_periods_per_session = 2;
  b.assign(1, 1, 1, 1, 4);
  b.slot(1, 0, 0, 1);
  b.slot(1, 2, 0, 2);
  for (const Driver& driver : drivers()) {
    const SolveResult result = driver.solve(b.project);
    EXPECT_EQ(breaks(b.project, result.slots), std::vector<std::string>{}) << driver.name;
    EXPECT_EQ(result.placed_lessons, result.total_lessons) << driver.name;
    for (const auto& [day, period] : {std::pair<uint8_t, uint8_t>{0, 1}, {2, 2}}) {
      const bool kept = std::any_of(result.slots.begin(), result.slots.end(), [&](const ScheduleSlot& slot) {
        return slot.day == day && slot.session == 0 && slot.period == period;
      });
      EXPECT_TRUE(kept) << driver.name << ": the stored period on day " << int(day) << " moved";
    }
  }
}

// Two days of three morning periods.  Toán (three periods, one double,
// teacher 1, who is away in period 2 of day 1) has its first period locked;
// Văn fills the rest.  The double can lie only across the locked period and
// the one beside it, with the third period of Toán on day 1.
TEST(KeptTimetable, ALockedPeriodOfADoubleGetsItsPartnerBesideIt) {
  testing::ProjectBuilder b(2, 3, 0);
  b.add_class(1, "A");
  b.add_teacher(1, "An");
  b.add_teacher(2, "Bình");
  b.add_subject(1, "Toán");
  b.add_subject(2, "Văn");
  b.subject_rule(1, 1).max_periods_per_session = 2;
  b.subject_rule(2, 0).max_periods_per_session = 2;
  b.assign(1, 1, 1, 1, 3);
  b.assign(2, 1, 2, 2, 3);
  b.project.blocked_slots.push_back({1, "teacher", 1, 1, 0, 1, ""});
  b.slot(1, 0, 0, 0, true);
  ProjectData with_vans = b.project;
  {
    testing::ProjectBuilder more;
    more.project = with_vans;
    more.slot(2, 0, 0, 2);
    more.slot(2, 1, 0, 1);
    more.slot(2, 1, 0, 2);
    with_vans = more.project;
  }
  SolveConfig fresh;
  fresh.time_limit_secs = 1;
  fresh.threads = 2;
  fresh.seed = 5;
  fresh.keep_locked = true;
  fresh.clear_unlocked = true;
  SolveConfig keeping = fresh;
  keeping.clear_unlocked = false;
  ScoringConfig optimise;
  optimise.time_limit_secs = 1;
  const std::vector<std::pair<const char*, SolveResult>> results = {
      {"solve from nothing", auto_solve(b.project, fresh)},
      {"solve keeping the stored timetable", auto_solve(b.project, keeping)},
      {"solve keeping Văn's stored periods", auto_solve(with_vans, keeping)},
      {"optimise", auto_optimize(with_vans, optimise)},
      {"re-solve Toán beside Văn's stored periods", solve_for_subjects(with_vans, {1}, false)},
      {"re-solve class A", solve_for_class(b.project, 1, 1)},
  };
  for (const auto& [name, result] : results) {
    EXPECT_EQ(breaks(b.project, result.slots), std::vector<std::string>{}) << name;
    EXPECT_EQ(result.placed_lessons, 6u) << name;
    EXPECT_TRUE(result.unplaced_items.empty()) << name;
    const bool beside = std::any_of(result.slots.begin(), result.slots.end(), [](const ScheduleSlot& slot) {
      return slot.assignment_id == 1 && slot.day == 0 && slot.session == 0 && slot.period == 1;
    });
    EXPECT_TRUE(beside) << name << ": no period of Toán beside the locked one";
  }
}

}  // namespace
}  // namespace kestrova
