// solver_model_facts_test.cpp - what the solver's model says about a school,
// checked against the school's records on random schools.
//
// The facts are read off the records cell by cell, the way a planner states
// them: "a lesson may stand in a cell only where its class is in school,
// none of its class, teacher, subject or room is blocked and no exception
// takes the cell; and it may stand in every such cell its session rules
// allow".  Each fact is a plain predicate over one cell, answered by
// scanning the record lists (no cell sets, no shared helpers of the model's
// construction), so a wrong step in building the model shows up as a cell
// where the two disagree.  Only the week's calendar (which cells exist and
// where the breaks fall) is taken from the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "kestrova/solver/build_model.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::ProjectBuilder;
using testing::random_school;

template <class Record>
const Record* by_id(const std::vector<Record>& records, std::optional<int64_t> id) {
  if (!id) return nullptr;
  for (const Record& record : records)
    if (record.id == *id) return &record;
  return nullptr;
}

template <class Record>
uint32_t index_of(const std::vector<Record>& records, const Record* record) {
  return static_cast<uint32_t>(record - records.data());
}

bool session_allows(const std::string& rule, uint8_t session) {
  if (rule == "morning") return session == 0;
  if (rule == "afternoon") return session == 1;
  if (rule == "evening") return session == 2;
  return true;
}

struct SchoolFacts {
  const ProjectData& p;
  const SolverModel& m;

  bool blocked(std::string_view type, int64_t id, const CellCoord& at) const {
    for (const BlockedSlot& b : p.blocked_slots)
      if (b.target_type == type && b.target_id == id && b.day == at.day && b.session == at.session &&
          b.period == at.period)
        return true;
    return false;
  }

  bool exception_takes_class(const SchoolClass& c, const CellCoord& at) const {
    for (const ExceptionItem& e : p.exceptions) {
      if (e.day != at.day || e.session != at.session || e.period != at.period) continue;
      if (e.target_type == "school") return true;
      if (e.target_type == "class" && e.target_id == c.id) return true;
      if (e.target_type == "class_group" && e.target_id && c.group_id == e.target_id) return true;
    }
    return false;
  }

  bool exception_takes_teacher(const Teacher& t, const CellCoord& at) const {
    for (const ExceptionItem& e : p.exceptions) {
      if (e.day != at.day || e.session != at.session || e.period != at.period) continue;
      if (e.target_type == "teacher" && e.target_id == t.id) return true;
      if (e.target_type == "teacher_group" && e.target_id && t.group_id == e.target_id) return true;
    }
    return false;
  }

  // The class studies in the cell's session, within its grade's own count
  // of periods for that session, and is neither blocked nor away.
  bool class_free(const SchoolClass& c, const CellCoord& at) const {
    const std::string& mode = c.session_mode;
    if (mode == "both" && at.session == 2) return false;
    if (mode != "both" && !session_allows(mode, at.session)) return false;
    for (const GradeInfo& grade : p.grades) {
      if (grade.grade_number != c.grade) continue;
      const std::optional<uint8_t> own[3] = {grade.morning_periods, grade.afternoon_periods,
                                             grade.evening_periods};
      if (own[at.session] && at.period >= *own[at.session]) return false;
      break;
    }
    return !blocked("class", c.id, at) && !exception_takes_class(c, at);
  }

  bool teacher_free(const Teacher& t, const CellCoord& at) const {
    return !blocked("teacher", t.id, at) && !exception_takes_teacher(t, at);
  }

  bool subject_free(const Subject& s, const CellCoord& at) const {
    if (blocked("subject", s.id, at)) return false;
    return !(s.group_id && blocked("subject_group", *s.group_id, at));
  }

  // The subject requirement that governs a class: its own row, else a row
  // for its class group, else the school-wide row; the first row of a rank
  // wins.
  const SubjectConstraint* governing(int64_t subject_id, const SchoolClass& c) const {
    const SubjectConstraint* best = nullptr;
    int best_rank = 3;
    for (const SubjectConstraint& row : p.subject_constraints) {
      if (row.subject_id != subject_id) continue;
      int rank = 3;
      if (row.class_id && *row.class_id == c.id)
        rank = 0;
      else if (row.class_group_id && c.group_id && *row.class_group_id == *c.group_id)
        rank = 1;
      else if (!row.class_id && !row.class_group_id)
        rank = 2;
      if (rank < best_rank) best = &row, best_rank = rank;
    }
    return best;
  }

  bool group_sessions_allow(const Subject& s, const SchoolClass& c, uint8_t session) const {
    if (!s.group_id) return true;
    for (const SubjectGroupConstraint& row : p.subject_group_constraints) {
      if (row.subject_group_id != *s.group_id) continue;
      if (row.class_id && *row.class_id != c.id) continue;
      if (row.class_group_id && row.class_group_id != c.group_id) continue;
      if (!session_allows(row.session_only, session)) return false;
    }
    return true;
  }

  // Whether a lesson of assignment `a` may stand in the cell.
  bool assignment_may_use(const Assignment& a, const CellCoord& at) const {
    const SchoolClass* c = by_id(p.classes, a.class_id);
    const Subject* s = by_id(p.subjects, a.subject_id);
    if (!class_free(*c, at) || !subject_free(*s, at)) return false;
    if (const Teacher* t = by_id(p.teachers, a.teacher_id); t && !teacher_free(*t, at)) return false;
    const SubjectConstraint* rule = governing(a.subject_id, *c);
    const std::string& session_rule = a.session_pref != "any" || !rule ? a.session_pref : rule->session_only;
    if (!session_allows(session_rule, at.session) || !group_sessions_allow(*s, *c, at.session)) return false;
    // Its room: the one named (by the lesson, else by the subject), else any
    // room of the subject's room group, else the class's own room.
    std::optional<int64_t> named = a.room_id ? a.room_id : s->requires_room_id;
    if (named || !s->requires_room_group_id) {
      if (!named) named = c->default_room_id;
      const Room* room = by_id(p.rooms, named);
      return !room || !blocked("room", room->id, at);
    }
    bool group_has_rooms = false;
    for (const Room& room : p.rooms) {
      if (room.group_id != s->requires_room_group_id) continue;
      group_has_rooms = true;
      if (!blocked("room", room.id, at)) return true;
    }
    return !group_has_rooms;
  }

  std::optional<uint32_t> next_in_session(const CellCoord& at) const {
    return m.cell_index(at.day, at.session, static_cast<uint8_t>(at.period + 1));
  }
};

std::string where(int round, std::string_view what, int64_t id, const CellCoord& at) {
  return "round " + std::to_string(round) + " " + std::string(what) + " " + std::to_string(id) + " at day " +
         std::to_string(at.day) + " session " + std::to_string(at.session) + " period " +
         std::to_string(at.period);
}

// Lessons of a plain assignment: their number and lengths, who they
// involve, every cell they may use and every start of a double.
TEST(SolverModelFacts, AssignmentLessonsStandWhereTheRecordsAllow) {
  std::mt19937 rng(31337);
  size_t cells_compared = 0, doubles_seen = 0;
  for (int round = 0; round < 300; ++round) {
    ProjectBuilder builder = random_school(rng);
    const ProjectData& p = builder.project;
    SolverModel model = builder.model();
    SchoolFacts facts{p, model};
    for (const Assignment& a : p.assignments) {
      std::vector<const LessonUnit*> units;
      for (const LessonUnit& unit : model.lessons)
        if (unit.assignment_id == a.id) units.push_back(&unit);
      const SchoolClass* c = by_id(p.classes, a.class_id);
      const Subject* s = by_id(p.subjects, a.subject_id);
      if (a.periods_per_week == 0 || !c || !s) {
        EXPECT_TRUE(units.empty()) << "round " << round << " assignment " << a.id;
        continue;
      }
      // As many periods as the week asks, doubles as the requirement asks.
      const SubjectConstraint* rule = facts.governing(a.subject_id, *c);
      const size_t doubles =
          std::min<size_t>(rule ? rule->double_period_sessions : 0, a.periods_per_week / 2);
      size_t periods = 0, two_period = 0;
      for (const LessonUnit* unit : units) periods += unit->periods, two_period += unit->periods == 2;
      EXPECT_EQ(periods, a.periods_per_week) << "round " << round << " assignment " << a.id;
      EXPECT_EQ(two_period, doubles) << "round " << round << " assignment " << a.id;

      const Teacher* t = by_id(p.teachers, a.teacher_id);
      // The room it needs: the one named, else one of the subject's room
      // group, else the class's own room.
      std::optional<int64_t> named = a.room_id ? a.room_id : s->requires_room_id;
      std::vector<uint32_t> rooms, candidates;
      if (!named && s->requires_room_group_id) {
        for (const Room& room : p.rooms)
          if (room.group_id == s->requires_room_group_id) candidates.push_back(index_of(p.rooms, &room));
      } else if (const Room* room = by_id(p.rooms, named ? named : c->default_room_id)) {
        rooms.push_back(index_of(p.rooms, room));
      }
      for (const LessonUnit* unit : units) {
        EXPECT_EQ(unit->rooms, rooms) << "round " << round << " assignment " << a.id;
        EXPECT_EQ(unit->room_candidates, candidates) << "round " << round << " assignment " << a.id;
        // The governing requirement's weekly limits and double rules travel
        // with every lesson of the assignment.
        ASSERT_EQ(unit->items.size(), 1u) << "round " << round;
        const SubjectConstraint& limits = model.item_rule(unit->items.front());
        if (rule) {
          EXPECT_EQ(limits.max_sessions_per_week, rule->max_sessions_per_week);
          EXPECT_EQ(limits.max_morning_periods_per_week, rule->max_morning_periods_per_week);
          EXPECT_EQ(limits.max_afternoon_periods_per_week, rule->max_afternoon_periods_per_week);
          EXPECT_EQ(limits.alternate_days, rule->alternate_days);
          EXPECT_EQ(unit->avoid_double_days, rule->avoid_double_days);
        } else {
          EXPECT_FALSE(limits.max_sessions_per_week || limits.alternate_days) << "round " << round;
        }
        EXPECT_EQ(unit->classes, std::vector<uint32_t>{index_of(p.classes, c)});
        EXPECT_EQ(unit->subjects, std::vector<uint32_t>{index_of(p.subjects, s)});
        EXPECT_EQ(unit->teachers,
                  t ? std::vector<uint32_t>{index_of(p.teachers, t)} : std::vector<uint32_t>{});
        for (uint32_t k = 0; k < model.cells.size(); ++k) {
          const CellCoord& at = model.cells[k];
          const bool may = facts.assignment_may_use(a, at);
          ASSERT_EQ(unit->allowed_cells.contains(k), may) << where(round, "assignment", a.id, at);
          ++cells_compared;
          if (unit->periods != 2) continue;
          // A double starts where both its periods may stand, in one session,
          // and where the requirement's double rules do not forbid it.
          std::optional<uint32_t> next = facts.next_in_session(at);
          bool start = may && next && facts.assignment_may_use(a, model.cells[*next]);
          if (rule && rule->avoid_double_across_break && model.break_cells.contains(k)) start = false;
          if (rule && rule->avoid_double_23 && at.period == 1) start = false;
          if (rule && rule->avoid_double_34 && at.period == 2) start = false;
          if (rule && std::count(rule->avoid_double_days.begin(), rule->avoid_double_days.end(), at.day))
            start = false;
          ASSERT_EQ(unit->allowed_starts.contains(k), start)
              << where(round, "double of assignment", a.id, at);
          ++doubles_seen;
        }
      }
    }
  }
  EXPECT_GT(cells_compared, 50'000u);
  EXPECT_GT(doubles_seen, 1'000u);
}

// The exception periods a class spends in school (flag ceremony, class
// meeting): the cells of its own week that an exception of the school, the
// class or its group takes; the class-gap term counts them as attended.
TEST(SolverModelFacts, ClassExceptionCellsAreTheExceptionsOfItsWeek) {
  std::mt19937 rng(777);
  size_t taken = 0;
  for (int round = 0; round < 300; ++round) {
    ProjectBuilder builder = random_school(rng);
    const ProjectData& p = builder.project;
    SolverModel model = builder.model();
    SchoolFacts facts{p, model};
    ASSERT_EQ(model.class_exception_cells.size(), p.classes.size());
    for (size_t c = 0; c < p.classes.size(); ++c) {
      const SchoolClass& school_class = p.classes[c];
      for (uint32_t k = 0; k < model.cells.size(); ++k) {
        const CellCoord& at = model.cells[k];
        // In its week: a session and period it studies, not blocked.
        bool in_week = !facts.blocked("class", school_class.id, at);
        const std::string& mode = school_class.session_mode;
        if (mode == "both" ? at.session == 2 : !session_allows(mode, at.session)) in_week = false;
        for (const GradeInfo& grade : p.grades) {
          if (grade.grade_number != school_class.grade) continue;
          const std::optional<uint8_t> own[3] = {grade.morning_periods, grade.afternoon_periods,
                                                 grade.evening_periods};
          if (own[at.session] && at.period >= *own[at.session]) in_week = false;
          break;
        }
        const bool expected = in_week && facts.exception_takes_class(school_class, at);
        ASSERT_EQ(model.class_exception_cells[c].contains(k), expected)
            << where(round, "class", school_class.id, at);
        taken += expected;
      }
    }
  }
  EXPECT_GT(taken, 50u);
}

// Lessons of a combined assignment: they involve every class, teacher and
// subject its items name, and a cell they may use is free for all of them,
// inside the fixed cells when it has some and in its session.
TEST(SolverModelFacts, CombinedLessonsNeedEveryPartFree) {
  std::mt19937 rng(4242);
  size_t combined_seen = 0;
  for (int round = 0; round < 300; ++round) {
    ProjectBuilder builder = random_school(rng);
    const ProjectData& p = builder.project;
    SolverModel model = builder.model();
    SchoolFacts facts{p, model};
    for (const CombinedAssignment& ca : p.combined_assignments) {
      std::set<uint32_t> classes, teachers, subjects;
      for (const CombinedAssignmentItem& item : ca.items) {
        if (const SchoolClass* c = by_id(p.classes, item.class_id)) classes.insert(index_of(p.classes, c));
        if (const Teacher* t = by_id(p.teachers, item.teacher_id)) teachers.insert(index_of(p.teachers, t));
        if (const Subject* s = by_id(p.subjects, item.subject_id)) subjects.insert(index_of(p.subjects, s));
      }
      size_t periods = 0;
      for (const LessonUnit& unit : model.lessons) {
        if (unit.combined_id != ca.id) continue;
        periods += unit.periods;
        ++combined_seen;
        EXPECT_EQ(std::set<uint32_t>(unit.classes.begin(), unit.classes.end()), classes) << "round " << round;
        EXPECT_EQ(std::set<uint32_t>(unit.teachers.begin(), unit.teachers.end()), teachers)
            << "round " << round;
        EXPECT_EQ(std::set<uint32_t>(unit.subjects.begin(), unit.subjects.end()), subjects)
            << "round " << round;
        for (uint32_t k = 0; k < model.cells.size(); ++k) {
          if (!unit.allowed_cells.contains(k)) continue;
          const CellCoord& at = model.cells[k];
          const std::string at_text = where(round, "combined", ca.id, at);
          EXPECT_TRUE(session_allows(ca.session_pref, at.session)) << at_text;
          for (uint32_t c : classes) EXPECT_TRUE(facts.class_free(p.classes[c], at)) << at_text;
          for (uint32_t t : teachers) EXPECT_TRUE(facts.teacher_free(p.teachers[t], at)) << at_text;
          for (uint32_t s : subjects) EXPECT_TRUE(facts.subject_free(p.subjects[s], at)) << at_text;
          if (const Room* room = by_id(p.rooms, ca.room_id)) {
            EXPECT_FALSE(facts.blocked("room", room->id, at)) << at_text;
          }
          if (!ca.fixed_slots.empty()) {
            const bool fixed =
                std::any_of(ca.fixed_slots.begin(), ca.fixed_slots.end(), [&](const FixedSlotCoord& f) {
                  return f.day == at.day && f.session == at.session && f.period == at.period;
                });
            EXPECT_TRUE(fixed) << at_text;
          }
          if (unit.periods == 2 && unit.allowed_starts.contains(k)) {
            std::optional<uint32_t> next = facts.next_in_session(at);
            ASSERT_TRUE(next.has_value()) << at_text;
            EXPECT_TRUE(unit.allowed_cells.contains(*next)) << at_text;
          }
        }
      }
      const bool makes_lessons = ca.periods_per_week > 0 && !ca.items.empty();
      EXPECT_EQ(periods, makes_lessons ? ca.periods_per_week : 0)
          << "round " << round << " combined " << ca.id;
    }
  }
  EXPECT_GT(combined_seen, 100u);
}

}  // namespace
}  // namespace kestrova
