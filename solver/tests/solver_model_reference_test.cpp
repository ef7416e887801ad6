// A second, deliberately plain reading of how the model makes lesson units
// and their cell sets, compared with build_solver_model on random schools.
// The oracle recomputes every set from the project's records with cell
// look-ups and list searches; it trusts only the model's calendar.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "kestrova/solver/build_model.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::ProjectBuilder;
using testing::random_school;

// Rebuilds from the project's records the lesson units that each assignment and combined
// assignment should give, and checks them field by field against the model's. The constructor runs
// first and works out the cells open to each class, teacher, subject and room. assignment_base and
// combined_base then intersect those sets into one base unit, and starts_of narrows the starts of
// a double. The test copies the base once per lesson and walks model.lessons in step, so the order
// of the units is checked as well as their content. The oracle holds references, so the project
// and the model must outlive it.
struct ModelOracle {
  const ProjectData& project;
  const SolverModel& m;
  // session_set is indexed by session number: 0 morning, 1 afternoon, 2 evening, as restrict reads
  // it.
  CellSet all, session_set[3];
  // Indexed by position in the project's lists, not by record id; the same positions go into a
  // unit's classes, teachers, subjects and rooms.
  std::vector<CellSet> class_allowed, teacher_allowed, subject_allowed, room_allowed;
  std::vector<CellSet> class_exceptions;  // exception cells within the class's week

  // Turns an id into a list position. An empty id and an id with no record both give nothing, so
  // callers treat a dangling reference like an absent one.
  template <class Record>
  static std::optional<std::size_t> find(const std::vector<Record>& records, std::optional<int64_t> id) {
    if (!id) return std::nullopt;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (records[i].id == *id) found = i;  // the later record wins, as in a map
    }
    return found;
  }
  // Unlike find, the first record with the number wins here.
  const GradeInfo* grade_of(uint8_t number) const {
    for (const GradeInfo& grade : project.grades) {
      if (grade.grade_number == number) return &grade;
    }
    return nullptr;
  }
  // Narrows the set to one session. Any other value, such as "any" or "all", leaves it as it was,
  // so "both" has to be handled by the caller.
  void restrict(const std::string& value, CellSet& set) const {
    if (value == "morning") set &= session_set[0];
    if (value == "afternoon") set &= session_set[1];
    if (value == "evening") set &= session_set[2];
  }

  // The steps depend on their order: session sets before the class sets that use them, and blocked
  // slots before exceptions, because a class's exception cells are judged against its week with
  // the blocks already taken out.
  ModelOracle(const ProjectData& data, const SolverModel& model) : project(data), m(model) {
    for (uint32_t k = 0; k < m.cells.size(); ++k) {
      all.insert(k);
      session_set[m.cells[k].session].insert(k);
    }
    for (const SchoolClass& c : project.classes) {
      CellSet set = all;
      // "both" means morning and afternoon; passed to restrict it would change nothing and leave
      // the evening open.
      if (c.session_mode == "both")
        set &= session_set[0] | session_set[1];
      else
        restrict(c.session_mode, set);
      // A grade's own count cuts the session short. Periods count from 0, so a morning count of 4
      // keeps periods 0 to 3 and erases period 4 onwards; a session with no count of its own keeps
      // every calendar period.
      if (const GradeInfo* grade = grade_of(c.grade)) {
        const std::optional<uint8_t> own[3] = {grade->morning_periods, grade->afternoon_periods,
                                               grade->evening_periods};
        for (uint32_t k = 0; k < m.cells.size(); ++k) {
          if (own[m.cells[k].session] && m.cells[k].period >= *own[m.cells[k].session]) set.erase(k);
        }
      }
      class_allowed.push_back(set);
    }
    // Teachers, subjects and rooms have no week of their own, so they start with every cell and
    // lose some to the records below.
    teacher_allowed.assign(project.teachers.size(), all);
    subject_allowed.assign(project.subjects.size(), all);
    room_allowed.assign(project.rooms.size(), all);
    for (const BlockedSlot& blocked : project.blocked_slots) {
      // A slot outside the calendar has no cell to remove and is skipped; the exceptions below
      // follow the same rule.
      std::optional<uint32_t> k = m.cell_index(blocked.day, blocked.session, blocked.period);
      if (!k) continue;
      const std::string& type = blocked.target_type;
      if (type == "teacher" && find(project.teachers, blocked.target_id))
        teacher_allowed[*find(project.teachers, blocked.target_id)].erase(*k);
      if (type == "class" && find(project.classes, blocked.target_id))
        class_allowed[*find(project.classes, blocked.target_id)].erase(*k);
      if (type == "room" && find(project.rooms, blocked.target_id))
        room_allowed[*find(project.rooms, blocked.target_id)].erase(*k);
      if (type == "subject" && find(project.subjects, blocked.target_id))
        subject_allowed[*find(project.subjects, blocked.target_id)].erase(*k);
      // A block on a subject group is spread over its member subjects, so the later intersections
      // need to look at the subject's set alone.
      for (std::size_t j = 0; j < project.subjects.size(); ++j) {
        if (type == "subject_group" && project.subjects[j].group_id == blocked.target_id)
          subject_allowed[j].erase(*k);
      }
    }
    // The class's week after session mode, grade counts and blocks, but before exceptions. An
    // exception on a blocked cell therefore does not count as a period attended.
    const std::vector<CellSet> class_week = class_allowed;
    class_exceptions.assign(project.classes.size(), CellSet{});
    for (const ExceptionItem& exception : project.exceptions) {
      std::optional<uint32_t> k = m.cell_index(exception.day, exception.session, exception.period);
      if (!k) continue;
      const std::string& type = exception.target_type;
      for (std::size_t c = 0; c < project.classes.size(); ++c) {
        // The target_id test matters for groups: without it, an exception with no target would
        // equal a class with no group, since two empty optionals compare equal.
        if (type == "school" || (type == "class" && find(project.classes, exception.target_id) == c) ||
            (type == "class_group" && exception.target_id &&
             project.classes[c].group_id == exception.target_id)) {
          if (class_week[c].contains(*k)) class_exceptions[c].insert(*k);
          class_allowed[c].erase(*k);
        }
      }
      // A "school" exception is not applied to teachers here; a lesson loses that cell through its
      // class's set instead.
      for (std::size_t t = 0; t < project.teachers.size(); ++t) {
        if ((type == "teacher" && find(project.teachers, exception.target_id) == t) ||
            (type == "teacher_group" && exception.target_id &&
             project.teachers[t].group_id == exception.target_id))
          teacher_allowed[t].erase(*k);
      }
    }
  }

  // The two rows stay apart because explicit_m ranks the subject's per-grade limit between them;
  // elsewhere chosen() picks the specific one first.
  struct Chosen {
    const SubjectConstraint* specific = nullptr;
    const SubjectConstraint* general = nullptr;
    const SubjectConstraint* chosen() const { return specific ? specific : general; }
  };
  // Ranks a row for the class itself above one for its class group, and that above the school-wide
  // row; within a rank the first row wins. Rows listed as group, school-wide, class still give the
  // class row as specific.
  Chosen choose(int64_t subject_id, const SchoolClass& c) const {
    Chosen result;
    // Held aside until the scan ends, since a row for the class itself may come later in the list
    // and outrank it.
    const SubjectConstraint* by_group = nullptr;
    for (const SubjectConstraint& row : project.subject_constraints) {
      if (row.subject_id != subject_id) continue;
      if (!result.specific && row.class_id == c.id) result.specific = &row;
      // The check on c.group_id keeps a class without a group from matching rows that name no
      // group.
      if (!by_group && c.group_id && row.class_group_id == c.group_id) by_group = &row;
      if (!result.general && !row.class_id && !row.class_group_id) result.general = &row;
    }
    if (!result.specific) result.specific = by_group;
    return result;
  }
  // The limit of periods per session that the records state outright: specific row, then the
  // subject's value for the grade, then the school-wide row. With no specific limit, a grade value
  // of 3 beats a school-wide 1. Nothing means the caller must supply its own default.
  std::optional<uint8_t> explicit_m(const Chosen& chosen, const Subject& subject, uint8_t grade) const {
    if (chosen.specific && chosen.specific->max_periods_per_session)
      return chosen.specific->max_periods_per_session;
    // The map is keyed by the grade number as text, and a stored 0 counts as no limit, so the
    // search goes on to the school-wide row.
    auto entry = subject.max_periods_per_session_by_grade.find(std::to_string(grade));
    if (entry != subject.max_periods_per_session_by_grade.end() && entry->second != 0) return entry->second;
    if (chosen.general && chosen.general->max_periods_per_session)
      return chosen.general->max_periods_per_session;
    return std::nullopt;
  }
  // Every matching row applies, unlike choose, where one row wins: a morning row and an afternoon
  // row together leave no cell. A row naming both a class and a class group must match both.
  void restrict_by_groups(const Subject& subject, const SchoolClass& c, CellSet& set) const {
    if (!subject.group_id) return;
    for (const SubjectGroupConstraint& row : project.subject_group_constraints) {
      if (row.subject_group_id != *subject.group_id) continue;
      if (row.class_id && row.class_id != c.id) continue;
      if (row.class_group_id && row.class_group_id != c.group_id) continue;
      restrict(row.session_only, set);
    }
  }
  // Finds the cells where a two-period lesson can begin. It reads allowed_cells and the double
  // rules from the unit, so these must be filled in before the call.
  CellSet starts_of(const LessonUnit& unit) const {
    CellSet starts;
    for (uint32_t k = 0; k < m.cells.size(); ++k) {
      const CellCoord& at = m.cells[k];
      // The second period is looked up in the same day and session, so a double cannot run from
      // the last morning period into the afternoon.
      std::optional<uint32_t> next = m.cell_index(at.day, at.session, static_cast<uint8_t>(at.period + 1));
      if (!next || !unit.allowed_cells.contains(k) || !unit.allowed_cells.contains(*next)) continue;
      if (unit.avoid_double_across_break && m.break_cells.contains(k)) continue;
      // Periods count from 0: a start at period 1 would cover the second and third periods, a
      // start at period 2 the third and fourth.
      if ((unit.avoid_double_23 && at.period == 1) || (unit.avoid_double_34 && at.period == 2)) continue;
      if (std::count(unit.avoid_double_days.begin(), unit.avoid_double_days.end(), at.day)) continue;
      starts.insert(k);
    }
    return starts;
  }

  // The shared fields of an assignment's units, or nothing when it makes none.
  std::optional<LessonUnit> assignment_base(const Assignment& a, uint8_t& doubles_wanted) const {
    std::optional<std::size_t> ci = find(project.classes, a.class_id),
                               si = find(project.subjects, a.subject_id);
    // A missing class or subject means no lessons at all, while a missing teacher still gives
    // units, with an empty teacher list and "?" in the label. On this return doubles_wanted keeps
    // the caller's value.
    if (a.periods_per_week == 0 || !ci || !si) return std::nullopt;
    std::optional<std::size_t> ti = find(project.teachers, a.teacher_id);
    const SchoolClass& c = project.classes[*ci];
    const Subject& subject = project.subjects[*si];
    LessonUnit unit;
    unit.assignment_id = a.id;
    Chosen chosen = choose(a.subject_id, c);
    CellSet set = subject_allowed[*si] & class_allowed[*ci];
    if (ti) set &= teacher_allowed[*ti];
    // The assignment's own preference wins; "any" hands the choice to the governing row, if there
    // is one.
    restrict(a.session_pref == "any" && chosen.chosen() ? chosen.chosen()->session_only : a.session_pref,
             set);
    restrict_by_groups(subject, c, set);
    // The room comes from the assignment, else the subject, else the subject's room group, else
    // the class's default room. A named id without a room record leaves the unit roomless; it does
    // not fall through to the group or the default.
    std::optional<int64_t> room_id = a.room_id ? a.room_id : subject.requires_room_id;
    if (room_id) {
      if (std::optional<std::size_t> r = find(project.rooms, room_id)) {
        unit.rooms = {static_cast<uint32_t>(*r)};
        set &= room_allowed[*r];
      }
    } else if (subject.requires_room_group_id) {
      // A union, because one free room of the group is enough for the lesson to stand in the cell.
      CellSet any;
      for (std::size_t r = 0; r < project.rooms.size(); ++r) {
        if (project.rooms[r].group_id != subject.requires_room_group_id) continue;
        unit.room_candidates.push_back(static_cast<uint32_t>(r));
        any |= room_allowed[r];
      }
      // A group with no rooms sets no limit; intersecting with the empty union would wipe out
      // every cell.
      if (!unit.room_candidates.empty()) set &= any;
    } else if (std::optional<std::size_t> r = find(project.rooms, c.default_room_id)) {
      unit.rooms = {static_cast<uint32_t>(*r)};
      set &= room_allowed[*r];
    }
    unit.location = c.location_id;
    // A fixed room's location replaces the class's. Room candidates do not, since no one room is
    // settled yet.
    if (!unit.rooms.empty() && project.rooms[unit.rooms[0]].location_id)
      unit.location = project.rooms[unit.rooms[0]].location_id;
    if (const SubjectConstraint* row = chosen.chosen()) {
      unit.max_sessions_per_week = row->max_sessions_per_week;
      unit.max_morning_periods_per_week = row->max_morning_periods_per_week;
      unit.max_afternoon_periods_per_week = row->max_afternoon_periods_per_week;
      unit.alternate_days = row->alternate_days;
      unit.avoid_double_across_break = row->avoid_double_across_break;
      unit.avoid_double_23 = row->avoid_double_23;
      unit.avoid_double_34 = row->avoid_double_34;
      unit.avoid_double_days = row->avoid_double_days;
    }
    unit.difficulty = subject.difficulty;
    if (std::optional<uint8_t> value = explicit_m(chosen, subject, c.grade)) {
      unit.max_periods_per_session = *value;
    } else {
      // With no stated limit, the default depends on whether the periods fit one per session. A
      // morning class in a 5-day week has 5 sessions: 6 periods give a limit of 2, while 5 periods
      // give 1 unless the governing row asks for doubles.
      const SchoolInfo& school = project.school_info;
      std::size_t sessions = school.days_per_week;
      if (c.session_mode == "all")
        sessions = std::size_t{school.days_per_week} * (school.has_evening ? 3 : 2);
      if (c.session_mode == "both" && school.has_morning && school.has_afternoon)
        sessions = std::size_t{school.days_per_week} * 2;
      unit.max_periods_per_session =
          sessions < a.periods_per_week
              ? 2
              : (chosen.chosen() && chosen.chosen()->double_period_sessions > 0 ? 2 : 1);
    }
    // For a single lesson each allowed cell is also a start; the test replaces allowed_starts for
    // doubles.
    unit.allowed_cells = unit.allowed_starts = set;
    unit.classes = {static_cast<uint32_t>(*ci)};
    unit.subjects = {static_cast<uint32_t>(*si)};
    if (ti) unit.teachers = {static_cast<uint32_t>(*ti)};
    unit.label =
        c.name + " - " + subject.short_name + " (" + (ti ? project.teachers[*ti].short_name : "?") + ")";
    // The count as the row states it; the test caps it at half the weekly periods.
    doubles_wanted = chosen.chosen() ? chosen.chosen()->double_period_sessions : 0;
    return unit;
  }

  // Keeps the order in which values are first met, which matters because expect_same_unit compares
  // these lists in order.
  static void push_unique(std::vector<uint32_t>& list, std::size_t value) {
    if (std::find(list.begin(), list.end(), value) == list.end())
      list.push_back(static_cast<uint32_t>(value));
  }

  // The shared fields of a combined assignment's units, or nothing when it
  // makes none.
  std::optional<LessonUnit> combined_base(const CombinedAssignment& ca) const {
    if (ca.periods_per_week == 0 || ca.items.empty()) return std::nullopt;
    LessonUnit unit;
    unit.combined_id = ca.id;
    // A floor: the hardest subject among the items can raise it, but an easier one does not lower
    // it.
    unit.difficulty = 2;
    CellSet set = all;
    // Collected in order of priority: the combined room, then for each item its class and its
    // room. The first one that is set becomes the unit's location at the end.
    std::vector<std::optional<int64_t>> locations;
    if (std::optional<std::size_t> r = find(project.rooms, ca.room_id)) {
      unit.rooms = {static_cast<uint32_t>(*r)};
      set &= room_allowed[*r];
      locations.push_back(project.rooms[*r].location_id);
    }
    // The first item whose room group has rooms supplies the candidates; groups of later items
    // still narrow the cells.
    bool candidates_taken = false;
    std::optional<uint8_t> m_value;
    for (const CombinedAssignmentItem& item : ca.items) {
      std::optional<std::size_t> ci = find(project.classes, item.class_id);
      std::optional<std::size_t> ti = find(project.teachers, item.teacher_id);
      std::optional<std::size_t> si = find(project.subjects, item.subject_id);
      if (ci) {
        push_unique(unit.classes, *ci);
        set &= class_allowed[*ci];
        locations.push_back(project.classes[*ci].location_id);
      }
      if (ti) {
        push_unique(unit.teachers, *ti);
        set &= teacher_allowed[*ti];
      }
      if (si) {
        push_unique(unit.subjects, *si);
        set &= subject_allowed[*si];
        unit.difficulty = std::max(unit.difficulty, project.subjects[*si].difficulty);
      }
      std::optional<int64_t> room_id = item.room_id;
      // The subject's required room applies when neither the item nor the combined assignment
      // names one. A subject's room group is still looked at below when the combined assignment
      // has a room.
      if (!room_id && si && !ca.room_id) room_id = project.subjects[*si].requires_room_id;
      if (room_id) {
        if (std::optional<std::size_t> r = find(project.rooms, room_id)) {
          push_unique(unit.rooms, *r);
          set &= room_allowed[*r];
          locations.push_back(project.rooms[*r].location_id);
        }
      } else if (si && project.subjects[*si].requires_room_group_id) {
        std::vector<uint32_t> group;
        CellSet any;
        for (std::size_t r = 0; r < project.rooms.size(); ++r) {
          if (project.rooms[r].group_id != project.subjects[*si].requires_room_group_id) continue;
          group.push_back(static_cast<uint32_t>(r));
          any |= room_allowed[r];
        }
        if (!group.empty()) {
          set &= any;
          if (!candidates_taken) unit.room_candidates = group;
          candidates_taken = true;
        }
      }
      // Rows need both a class and a subject to be chosen. An item lacking either has still added
      // its blocks and rooms above.
      if (!ci || !si) continue;
      const SchoolClass& c = project.classes[*ci];
      const Subject& subject = project.subjects[*si];
      Chosen chosen = choose(item.subject_id, c);
      // The strictest item wins: limits of 3 and 2 give 2.
      if (std::optional<uint8_t> value = explicit_m(chosen, subject, c.grade))
        m_value = m_value ? std::min(*m_value, *value) : *value;
      if (const SubjectConstraint* row = chosen.chosen()) {
        // An empty limit means unlimited, not zero, so it neither replaces nor lowers one already
        // taken.
        auto take_min = [](std::optional<uint8_t>& into, std::optional<uint8_t> value) {
          if (value) into = into ? std::min(*into, *value) : *value;
        };
        take_min(unit.max_sessions_per_week, row->max_sessions_per_week);
        take_min(unit.max_morning_periods_per_week, row->max_morning_periods_per_week);
        take_min(unit.max_afternoon_periods_per_week, row->max_afternoon_periods_per_week);
        // A double rule or alternate-days wish of one item binds the whole lesson, since all items
        // share the same cells.
        unit.alternate_days = unit.alternate_days || row->alternate_days;
        unit.avoid_double_across_break = unit.avoid_double_across_break || row->avoid_double_across_break;
        unit.avoid_double_23 = unit.avoid_double_23 || row->avoid_double_23;
        unit.avoid_double_34 = unit.avoid_double_34 || row->avoid_double_34;
        for (uint8_t day : row->avoid_double_days) {
          if (!std::count(unit.avoid_double_days.begin(), unit.avoid_double_days.end(), day))
            unit.avoid_double_days.push_back(day);
        }
        // Item rows restrict the session when the combined assignment has no preference of its
        // own. Rows asking for different sessions intersect to nothing.
        if (ca.session_pref == "any") restrict(row->session_only, set);
      }
      restrict_by_groups(subject, c, set);
    }
    restrict(ca.session_pref, set);
    unit.max_periods_per_session = m_value ? *m_value : 2;
    if (!ca.fixed_slots.empty()) {
      CellSet fixed;
      for (const FixedSlotCoord& slot : ca.fixed_slots) {
        if (std::optional<uint32_t> k = m.cell_index(slot.day, slot.session, slot.period)) fixed.insert(*k);
      }
      set &= fixed;
      // With no more slots than periods, the cap must not stop the slots from being filled. Three
      // slots in one morning and 3 periods raise a limit of 2 to 3; four slots for 3 periods leave
      // it at 2, as one slot can stay empty.
      if (ca.fixed_slots.size() <= ca.periods_per_week) {
        uint8_t most = 0;
        // Finds the largest number of fixed cells sharing a day and session. Counting on the set
        // makes a repeated slot count once.
        for (uint32_t k = 0; k < m.cells.size(); ++k) {
          if (!fixed.contains(k)) continue;
          uint8_t same = 0;
          for (uint32_t l = 0; l < m.cells.size(); ++l)
            same += fixed.contains(l) && m.cells[l].day == m.cells[k].day &&
                    m.cells[l].session == m.cells[k].session;
          most = std::max(most, same);
        }
        unit.max_periods_per_session = std::max(unit.max_periods_per_session, most);
      }
    }
    for (const std::optional<int64_t>& location : locations) {
      if (location) {
        unit.location = location;
        break;
      }
    }
    unit.allowed_cells = unit.allowed_starts = set;
    unit.label = ca.name;
    return unit;
  }
};

// Uses EXPECT throughout, so one run reports every field that differs, each with the round and
// record id from the trace.
void expect_same_unit(const LessonUnit& tuned, const LessonUnit& plain, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(tuned.assignment_id, plain.assignment_id);
  EXPECT_EQ(tuned.combined_id, plain.combined_id);
  EXPECT_EQ(tuned.label, plain.label);
  EXPECT_EQ(tuned.periods, plain.periods);
  EXPECT_EQ(tuned.allowed_cells, plain.allowed_cells);
  EXPECT_EQ(tuned.allowed_starts, plain.allowed_starts);
  EXPECT_EQ(tuned.classes, plain.classes);
  EXPECT_EQ(tuned.teachers, plain.teachers);
  EXPECT_EQ(tuned.subjects, plain.subjects);
  EXPECT_EQ(tuned.rooms, plain.rooms);
  EXPECT_EQ(tuned.room_candidates, plain.room_candidates);
  EXPECT_EQ(tuned.location, plain.location);
  EXPECT_EQ(tuned.max_periods_per_session, plain.max_periods_per_session);
  EXPECT_EQ(tuned.max_sessions_per_week, plain.max_sessions_per_week);
  EXPECT_EQ(tuned.max_morning_periods_per_week, plain.max_morning_periods_per_week);
  EXPECT_EQ(tuned.max_afternoon_periods_per_week, plain.max_afternoon_periods_per_week);
  EXPECT_EQ(tuned.alternate_days, plain.alternate_days);
  EXPECT_EQ(tuned.avoid_double_across_break, plain.avoid_double_across_break);
  EXPECT_EQ(tuned.avoid_double_23, plain.avoid_double_23);
  EXPECT_EQ(tuned.avoid_double_34, plain.avoid_double_34);
  EXPECT_EQ(tuned.avoid_double_days, plain.avoid_double_days);
  EXPECT_EQ(tuned.difficulty, plain.difficulty);
  // The oracle does not set this field, so the model's units are held to the default of a fresh
  // LessonUnit.
  EXPECT_EQ(tuned.fixed, plain.fixed);
}

TEST(SolverModelReference, UnitsMatchAPlainReadingOnRandomSchools) {
  std::mt19937 rng(31337);
  std::size_t units_compared = 0, combined_compared = 0;
  for (int round = 0; round < 300; ++round) {
    ProjectBuilder builder = random_school(rng);
    const ProjectData& project = builder.project;
    SolverModel model = builder.model();
    ModelOracle oracle(project, model);
    // The base sets are compared first, so a wrong room or class set is reported as itself and not
    // as a puzzling difference in some unit.
    for (std::size_t r = 0; r < project.rooms.size(); ++r)
      ASSERT_EQ(model.room_allowed[r], oracle.room_allowed[r]) << "round " << round << " room " << r;
    for (std::size_t c = 0; c < oracle.class_exceptions.size(); ++c)
      ASSERT_EQ(model.class_exception_cells[c], oracle.class_exceptions[c])
          << "round " << round << " class " << c;

    // Runs on through both loops, which fixes the model's order: assignments as recorded, then
    // combined assignments, doubles before singles within each.
    std::size_t next = 0;
    for (const Assignment& assignment : project.assignments) {
      uint8_t wanted = 0;
      std::optional<LessonUnit> base = oracle.assignment_base(assignment, wanted);
      if (!base) continue;
      // No stored slots here: the doubles, then the singles.
      std::size_t doubles = wanted > 0 ? std::min<std::size_t>(wanted, assignment.periods_per_week / 2) : 0;
      // Each double covers two periods, so 5 periods with 2 doubles make 3 units: two doubles and
      // one single.
      for (std::size_t i = 0; i < assignment.periods_per_week - doubles; ++i) {
        LessonUnit expected = *base;
        if (i < doubles) {
          expected.periods = 2;
          expected.label += " [Tiết đôi]";
          expected.allowed_starts = oracle.starts_of(*base);
          // A double needs room for two periods in its session, so a limit of 1 is raised to 2;
          // limits of 3 or more stay.
          if (expected.max_periods_per_session < 3) expected.max_periods_per_session = 2;
        }
        // Must stop the test here, since the next line would read past the end of the list.
        ASSERT_LT(next, model.lessons.size()) << "round " << round;
        expect_same_unit(model.lessons[next], expected,
                         "round " + std::to_string(round) + " assignment " + std::to_string(assignment.id));
        EXPECT_EQ(model.lessons[next].unit_index, next);
        ++next;
        ++units_compared;
      }
      // Stops at the first record that disagrees: if the model made one unit too many or too few,
      // all later comparisons would be shifted and report noise.
      if (::testing::Test::HasFailure()) return;
    }
    for (const CombinedAssignment& combined : project.combined_assignments) {
      std::optional<LessonUnit> base = oracle.combined_base(combined);
      if (!base) continue;
      // The number of doubles comes from the combined assignment itself, not from the subject rows
      // of its items.
      const std::size_t doubles =
          std::min<std::size_t>(combined.double_sessions, combined.periods_per_week / 2);
      for (std::size_t i = 0; i < combined.periods_per_week - doubles; ++i) {
        LessonUnit expected = *base;
        if (i < doubles) {
          expected.periods = 2;
          expected.label += " [Tiết đôi]";
          expected.allowed_starts = oracle.starts_of(*base);
          if (expected.max_periods_per_session < 3) expected.max_periods_per_session = 2;
        }
        ASSERT_LT(next, model.lessons.size()) << "round " << round;
        expect_same_unit(model.lessons[next], expected,
                         "round " + std::to_string(round) + " combined " + std::to_string(combined.id));
        ++next;
        ++combined_compared;
      }
      if (::testing::Test::HasFailure()) return;
    }
    // Catches surplus lessons at the end of the model's list, which the loops above would not
    // reach.
    EXPECT_EQ(next, model.lessons.size()) << "round " << round;
  }
  // Keeps the test from passing on almost nothing, should the random schools come to hold few
  // lessons.
  EXPECT_GT(combined_compared, 100u);
  EXPECT_GT(units_compared, 2000u);
}

}  // namespace
}  // namespace kestrova
