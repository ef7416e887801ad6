// Every solver driver keeps the hard rules: the full solve, the solve that
// keeps the stored timetable, the optimisation run (twice in a row) and
// each re-solve, on generated schools with laboratories, double periods and
// locked periods.
//
// The check is written from the school's own records, not from the model
// or the hard-constraint test: it walks the output slots with plain maps
// and counts, by brute force, clashes, rooms, per-session limits, the
// positions where a subject may not have two periods in a row, the
// teachers' daily limits and the locks.
#include <gtest/gtest.h>

#include <algorithm>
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

// Slots as the project file gives them back: by day, session and period.
std::vector<ScheduleSlot> as_loaded(std::vector<ScheduleSlot> slots) {
  std::stable_sort(slots.begin(), slots.end(), [](const ScheduleSlot& a, const ScheduleSlot& b) {
    return std::tie(a.day, a.session, a.period) < std::tie(b.day, b.session, b.period);
  });
  return slots;
}

using testing::with_id;

// The whole-school rule of a subject, if any (the generated schools have
// no class-specific ones).
const SubjectConstraint* rule_of(const ProjectData& project, int64_t subject_id) {
  for (const SubjectConstraint& rule : project.subject_constraints)
    if (rule.subject_id == subject_id && !rule.class_id && !rule.class_group_id) return &rule;
  return nullptr;
}

std::vector<std::string> rule_breaks(const ProjectData& project, const std::vector<ScheduleSlot>& slots,
                                     bool keeps_locks) {
  std::vector<std::string> found;
  const SchoolInfo& school = project.school_info;
  std::map<std::tuple<char, int64_t, int, int, int>, int> use;  // (kind, id, day, session, period)
  std::map<int64_t, int> per_assignment;
  std::map<std::tuple<int64_t, int64_t, int, int>, int> subject_in_session;  // class, subject, day, session
  std::map<std::tuple<int64_t, int, int, int>, int64_t> subject_at;          // class, cell -> subject
  std::map<std::pair<int64_t, int>, int> teacher_day;
  for (const ScheduleSlot& slot : slots) {
    const std::string where =
        std::to_string(slot.day) + "/" + std::to_string(slot.session) + "/" + std::to_string(slot.period);
    if (!slot.assignment_id) {
      found.push_back("a slot without an assignment at " + where);
      continue;
    }
    const Assignment* assignment = with_id(project.assignments, *slot.assignment_id);
    if (!assignment) {
      found.push_back("a slot of no assignment at " + where);
      continue;
    }
    const Subject* subject = with_id(project.subjects, assignment->subject_id);
    const std::string what = "assignment " + std::to_string(assignment->id) + " at " + where;
    if (slot.day >= school.days_per_week || slot.session != 0 || slot.period >= school.morning_periods)
      found.push_back("outside the week: " + what);
    auto take = [&](char kind, int64_t id) {
      if (++use[{kind, id, slot.day, slot.session, slot.period}] == 2)
        found.push_back(std::string("two lessons of ") + kind + std::to_string(id) + " at " + where);
    };
    take('c', assignment->class_id);
    if (assignment->teacher_id) take('t', *assignment->teacher_id);
    if (slot.room_id) take('r', *slot.room_id);
    if (subject && subject->requires_room_group_id) {
      const Room* room = slot.room_id ? with_id(project.rooms, *slot.room_id) : nullptr;
      if (!room || room->group_id != subject->requires_room_group_id)
        found.push_back("not in a room of its group: " + what);
    }
    if (++per_assignment[assignment->id] == assignment->periods_per_week + 1)
      found.push_back("more periods than the assignment has: " + what);
    ++subject_in_session[{assignment->class_id, assignment->subject_id, slot.day, slot.session}];
    subject_at[{assignment->class_id, slot.day, slot.session, slot.period}] = assignment->subject_id;
    if (assignment->teacher_id) ++teacher_day[{*assignment->teacher_id, slot.day}];
  }
  for (const auto& [key, count] : subject_in_session) {
    const SubjectConstraint* rule = rule_of(project, std::get<1>(key));
    if (rule && rule->max_periods_per_session && count > *rule->max_periods_per_session)
      found.push_back("too many periods of subject " + std::to_string(std::get<1>(key)) + " in a session");
  }
  // Two periods of one subject in a row are a double, however placed.
  for (const auto& [key, subject_id] : subject_at) {
    const auto [class_id, day, session, period] = key;
    auto next = subject_at.find({class_id, day, session, period + 1});
    if (next == subject_at.end() || next->second != subject_id) continue;
    const SubjectConstraint* rule = rule_of(project, subject_id);
    if (!rule) continue;
    const std::string pair = "a double of subject " + std::to_string(subject_id) + " of class " +
                             std::to_string(class_id) + " at " + std::to_string(day) + "/" +
                             std::to_string(period);
    if (rule->avoid_double_23 && period == 1) found.push_back(pair + " (periods 2-3)");
    if (rule->avoid_double_34 && period == 2) found.push_back(pair + " (periods 3-4)");
    if (rule->avoid_double_across_break && session == 0 && school.morning_break_after == period + 1)
      found.push_back(pair + " (across the break)");
    for (uint8_t avoided : rule->avoid_double_days)
      if (avoided == day) found.push_back(pair + " (a day without doubles)");
  }
  for (const TeacherConstraint& row : project.teacher_constraints) {
    for (int day = 0; day < school.days_per_week; ++day) {
      auto count = teacher_day.find({row.teacher_id, day});
      if (row.max_periods_per_day && count != teacher_day.end() && count->second > *row.max_periods_per_day)
        found.push_back("teacher " + std::to_string(row.teacher_id) + " over the day limit");
    }
  }
  if (keeps_locks) {
    for (const ScheduleSlot& locked : project.schedule_slots) {
      if (!locked.is_locked) continue;
      bool kept = false;
      for (const ScheduleSlot& slot : slots)
        kept = kept || (slot.assignment_id == locked.assignment_id && slot.day == locked.day &&
                        slot.session == locked.session && slot.period == locked.period);
      if (!kept)
        found.push_back("a locked period moved: assignment " + std::to_string(*locked.assignment_id));
    }
  }
  return found;
}

// The generated school with busier laboratories: physics gets three
// periods with a double that avoids periods 2-3 and the break, up to three
// a session, and biology joins chemistry in its laboratory.  Homeroom
// teachers teach their class's literature.
ProjectData lab_school(int classes) {
  ProjectData project = testing::generated_school(classes);
  for (Assignment& assignment : project.assignments)
    if (assignment.subject_id == 4) assignment.periods_per_week = 4;
  project.subjects[5].requires_room_group_id = 92;
  SubjectConstraint physics;
  physics.id = 50;
  physics.subject_id = 4;
  physics.double_period_sessions = 1;
  physics.max_periods_per_session = 3;
  physics.avoid_double_23 = true;
  physics.avoid_double_across_break = true;
  project.subject_constraints.push_back(physics);
  for (SchoolClass& school_class : project.classes) {
    for (const Assignment& assignment : project.assignments)
      if (assignment.class_id == school_class.id && assignment.subject_id == 2)
        school_class.homeroom_teacher_id = assignment.teacher_id;
  }
  return project;
}

TEST(SolverDrivers, EveryDriverKeepsTheHardRules) {
  for (int classes : {8, 16}) {
    SCOPED_TRACE(std::to_string(classes) + " classes");
    ProjectData project = lab_school(classes);
    SolveConfig solve;
    solve.time_limit_secs = 2;
    solve.threads = 2;
    solve.seed = static_cast<uint64_t>(classes);
    solve.clear_unlocked = true;
    const SolveResult fresh = auto_solve(project, solve);
    EXPECT_EQ(rule_breaks(project, fresh.slots, false), std::vector<std::string>{}) << "solve";

    // The solved timetable stored, every ninth period locked.
    ProjectData stored = project;
    stored.schedule_slots = as_loaded(fresh.slots);
    for (std::size_t i = 0; i < stored.schedule_slots.size(); ++i)
      stored.schedule_slots[i].is_locked = i % 9 == 0;

    ScoringConfig optimise;
    optimise.time_limit_secs = 1;
    const SolveResult optimised = auto_optimize(stored, optimise);
    EXPECT_EQ(rule_breaks(stored, optimised.slots, true), std::vector<std::string>{}) << "optimise";
    ProjectData again = stored;
    again.schedule_slots = as_loaded(optimised.slots);
    const SolveResult twice = auto_optimize(again, optimise);
    EXPECT_EQ(rule_breaks(again, twice.slots, true), std::vector<std::string>{}) << "optimise again";

    // Keeping the stored timetable with every fifth unlocked period gone.
    ProjectData partial = again;
    partial.schedule_slots.clear();
    for (std::size_t i = 0; i < again.schedule_slots.size(); ++i)
      if (again.schedule_slots[i].is_locked || i % 5 != 0)
        partial.schedule_slots.push_back(again.schedule_slots[i]);
    SolveConfig keep = solve;
    keep.clear_unlocked = false;
    keep.keep_locked = true;
    const SolveResult kept = auto_solve(partial, keep);
    EXPECT_EQ(rule_breaks(partial, kept.slots, true), std::vector<std::string>{}) << "solve keeping";

    const std::vector<std::pair<const char*, SolveResult>> resolves = {
        {"physics and biology", solve_for_subjects(again, {4, 6}, false)},
        {"mathematics, locked after", solve_for_subjects(again, {1}, true)},
        {"one class", solve_for_class(again, 2, 1)},
        {"homeroom periods", solve_for_homeroom(again, true, false)},
    };
    for (const auto& [name, result] : resolves) {
      EXPECT_EQ(rule_breaks(again, result.slots, true), std::vector<std::string>{}) << name;
      // Never fewer than stored; more where the stored timetable was not
      // complete (a slow build's two seconds may leave periods unplaced).
      if (std::string(name) != "one class") {
        EXPECT_GE(result.slots.size(), twice.slots.size()) << name << ": periods lost";
      }
    }
  }
}

}  // namespace
}  // namespace kestrova
