// build_model.cpp - the calendar cells, resource tables, allowed-cell sets
// and lesson units of one solve run.
//
// The build follows the project's lists in their stored order and makes no
// order of its own: resources are indexed by list position, units are made
// assignment by assignment and then combined assignment by combined
// assignment.  Hash maps are used only here, at build time, keyed by record
// id, and are never iterated, so the model does not depend on hash order.
#include "kestrova/solver/build_model.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kestrova/solver/combined_group_rooms.hpp"
#include "kestrova/solver/record_kinds.hpp"

namespace kestrova {
namespace {

// A locked stored slot waiting to become a fixed unit.
struct LockedSlot {
  uint32_t cell = 0;
  // Empty when the stored slot's room id matches no room; make_group_units then falls back to the
  // group's first room, if it has one.
  std::optional<uint32_t> room;
  std::optional<std::string> color_tag;
};

// What the stored timetable holds for one lesson group, in slot order.
struct StoredCells {
  std::vector<LockedSlot> locked;
  // Filled only under minimal perturbation, with the cells of slots that were not taken as locked.
  std::vector<uint32_t> previous;
};

// Working state shared by the build steps. It refers to the project and to the model being filled,
// while the cell sets and stored slots below are needed only until the units exist.
struct Build {
  const ProjectData& project;
  SolverModel& model;
  bool keep_locked = false;
  bool minimal_perturbation = false;
  CellSet morning, afternoon, evening, all;
  // Indexed by list position. They start from the calendar, lose cells to blocked slots and
  // exceptions, and are then intersected into the allowed cells of each unit.
  std::vector<CellSet> class_allowed, teacher_allowed, subject_allowed;
  std::unordered_map<int64_t, StoredCells> by_assignment, by_combined;
};

// ----- Calendar ---------------------------------------------------------------

void make_calendar(const SchoolInfo& school, SolverModel& model) {
  model.days_per_week = school.days_per_week;
  model.session_kinds = school.has_evening ? 3 : 2;
  model.session_periods = {school.morning_periods, school.afternoon_periods,
                           school.has_evening ? school.evening_periods : uint8_t{0}};
  const bool has_session[3] = {school.has_morning, school.has_afternoon, school.has_evening};
  const uint8_t length[3] = {school.morning_periods, school.afternoon_periods, school.evening_periods};
  // The evening has no break setting; 0 means no break.
  const uint8_t break_after[3] = {school.morning_break_after, school.afternoon_break_after, 0};

  // The longest session sets the row length of the lookup table, even if that session is switched
  // off. At least 1 keeps a row for each day and session when all lengths are 0.
  model.lookup_periods = std::max<std::size_t>({1, length[0], length[1], length[2]});
  // One row per day and session, with all three sessions present whatever the school uses. With
  // rows of 5 periods, day 1, session 1, period 2 is at (1 * 3 + 1) * 5 + 2 = 22. Entries without
  // a cell keep kNoCell.
  model.cell_lookup.assign(std::size_t{school.days_per_week} * 3 * model.lookup_periods, kNoCell);
  // Cells are numbered by day, then session, then period. Within a session a later period
  // therefore has a higher number, which count_locked_pairs relies on.
  for (uint8_t day = 0; day < school.days_per_week; ++day) {
    for (uint8_t session = 0; session < 3; ++session) {
      if (!has_session[session]) continue;
      for (uint8_t period = 0; period < length[session]; ++period) {
        // A week holds at most 127 cells; the periods beyond are counted so
        // that the diagnostics can say the calendar was cut.
        if (model.cells.size() >= kMaxCells) {
          // The dropped period gets no lookup entry either, so cell_index answers nothing for it
          // and stored records that name it are ignored.
          ++model.dropped_periods;
          continue;
        }
        uint32_t cell = static_cast<uint32_t>(model.cells.size());
        model.cells.push_back({day, session, period});
        model.cell_lookup[(std::size_t{day} * 3 + session) * model.lookup_periods + period] =
            static_cast<uint8_t>(cell);
        // The setting counts periods while `period` starts at 0: a break after 2 marks the cell of
        // period 1, the last one before the break. A double may then be kept from starting there.
        if (break_after[session] != 0 && period + 1 == break_after[session]) model.break_cells.insert(cell);
      }
    }
  }

  // Links a cell to the next period of the same day and session. The last period of a session
  // keeps kNoCell, so a double cannot run from one session into another.
  model.next_cell.assign(model.cells.size(), kNoCell);
  for (std::size_t cell = 0; cell < model.cells.size(); ++cell) {
    const CellCoord& at = model.cells[cell];
    // Adding 1 to 255 would wrap to 0 in the cast and link the cell to the first period of its
    // session.
    if (at.period == UINT8_MAX) continue;
    std::optional<uint32_t> next = model.cell_index(at.day, at.session, static_cast<uint8_t>(at.period + 1));
    if (next) model.next_cell[cell] = static_cast<uint8_t>(*next);
  }

  // Sized by the number of days and not by the cells found, so a day without cells still has an
  // empty entry and can be indexed.
  model.cells_by_day.assign(model.days_per_week, {});
  model.day_cells.assign(model.days_per_week, {});
  for (std::size_t cell = 0; cell < model.cells.size(); ++cell) {
    uint8_t day = model.cells[cell].day;
    model.cells_by_day[day].push_back(static_cast<uint32_t>(cell));
    model.day_cells[day].insert(cell);
  }
}

// ----- Resources ----------------------------------------------------------------

template <class Record>
std::vector<int64_t> ids_of(const std::vector<Record>& records) {
  std::vector<int64_t> ids;
  ids.reserve(records.size());
  for (const Record& record : records) ids.push_back(record.id);
  return ids;
}

// Gives the first record with this number, or null when the project has none; callers then use the
// school's own session lengths.
const GradeInfo* find_grade(const ProjectData& project, uint8_t grade_number) {
  for (const GradeInfo& grade : project.grades) {
    if (grade.grade_number == grade_number) return &grade;
  }
  return nullptr;
}

// Fixes the numbering used from here on: an index is a position in the project's list. The
// per-resource vectors get one entry per record, in list order, so they must stay parallel to the
// lists they come from.
void index_resources(Build& build) {
  const ProjectData& project = build.project;
  SolverModel& model = build.model;
  model.class_count = project.classes.size();
  model.teacher_count = project.teachers.size();
  model.room_count = project.rooms.size();
  model.subject_count = project.subjects.size();
  // With repeated ids the index leads to the later record, although the earlier one keeps its
  // position and its entries in the tables below.
  model.class_by_id.assign(ids_of(project.classes));
  model.teacher_by_id.assign(ids_of(project.teachers));
  model.room_by_id.assign(ids_of(project.rooms));
  model.subject_by_id.assign(ids_of(project.subjects));

  for (const SchoolClass& school_class : project.classes) {
    model.class_grade.push_back(school_class.grade);
    model.class_location.push_back(school_class.location_id);
    model.class_group_of.push_back(school_class.group_id);
  }
  for (const Teacher& teacher : project.teachers) model.teacher_group_of.push_back(teacher.group_id);
  for (const Room& room : project.rooms) {
    model.room_ids.push_back(room.id);
    model.room_location.push_back(room.location_id);
    model.room_group_of.push_back(room.group_id);
  }
  for (const Subject& subject : project.subjects) model.subject_group_of.push_back(subject.group_id);

  // Session lengths of every grade some class has.
  const SchoolInfo& school = project.school_info;
  for (const SchoolClass& school_class : project.classes) {
    auto known =
        std::find_if(model.grade_session_periods.begin(), model.grade_session_periods.end(),
                     [&](const GradeSessionPeriods& entry) { return entry.grade == school_class.grade; });
    // One entry per grade, however many classes share it. The lookups by grade further down push
    // one value per matching entry, so a repeated grade would shift the tables indexed by class.
    if (known != model.grade_session_periods.end()) continue;
    const GradeInfo* grade = find_grade(project, school_class.grade);
    GradeSessionPeriods entry;
    entry.grade = school_class.grade;
    // A switched-off session has 0 periods whatever the grade says; otherwise the grade's own
    // length goes before the school's. With 5 morning periods in the school and 4 for the grade,
    // the entry is 4.
    entry.periods[0] = !school.has_morning               ? 0
                       : grade && grade->morning_periods ? *grade->morning_periods
                                                         : school.morning_periods;
    entry.periods[1] = !school.has_afternoon               ? 0
                       : grade && grade->afternoon_periods ? *grade->afternoon_periods
                                                           : school.afternoon_periods;
    entry.periods[2] = !school.has_evening               ? 0
                       : grade && grade->evening_periods ? *grade->evening_periods
                                                         : school.evening_periods;
    model.grade_session_periods.push_back(entry);
  }
  // Sorting makes the order of grades, and of the clock time rows built from them, independent of
  // the order of the classes.
  std::sort(model.grade_session_periods.begin(), model.grade_session_periods.end(),
            [](const GradeSessionPeriods& a, const GradeSessionPeriods& b) { return a.grade < b.grade; });
  for (const SchoolClass& school_class : project.classes) {
    for (const GradeSessionPeriods& entry : model.grade_session_periods) {
      // Adds exactly one entry per class, because the grade of each class was collected above and
      // appears once.
      if (entry.grade == school_class.grade) model.class_session_periods.push_back(entry.periods);
    }
  }
}

// ----- Allowed cells --------------------------------------------------------------

CellSet session_cells(const SolverModel& model, uint8_t session) {
  CellSet set;
  for (std::size_t cell = 0; cell < model.cells.size(); ++cell) {
    if (model.cells[cell].session == session) set.insert(cell);
  }
  return set;
}

// Narrows a set by a session value; values other than the three sessions
// ("any" among them) restrict nothing.
void restrict_to_session(const Build& build, SessionChoice choice, CellSet& allowed) {
  // The set is only ever narrowed, so applying two different sessions in turn leaves it empty.
  if (choice == SessionChoice::Morning) allowed &= build.morning;
  if (choice == SessionChoice::Afternoon) allowed &= build.afternoon;
  if (choice == SessionChoice::Evening) allowed &= build.evening;
}

// Needs the calendar and the resource counts. Classes start with the cells of the sessions they
// attend; teachers, subjects and rooms start with the full calendar, and the later steps only take
// cells away.
void make_resource_sets(Build& build) {
  const ProjectData& project = build.project;
  SolverModel& model = build.model;
  build.morning = session_cells(model, 0);
  build.afternoon = session_cells(model, 1);
  build.evening = session_cells(model, 2);
  build.all = CellSet::first(model.cells.size());

  for (const SchoolClass& school_class : project.classes) {
    CellSet allowed = build.all;
    const SessionMode mode = read_session_mode(school_class.session_mode);
    const CellSet* session_cells[3] = {&build.morning, &build.afternoon, &build.evening};
    for (uint8_t session = 0; session < 3; ++session)
      if (!class_attends_session(mode, session)) allowed -= *session_cells[session];
    // A grade with shorter sessions than the school loses the later periods.
    if (const GradeInfo* grade = find_grade(project, school_class.grade)) {
      const std::optional<uint8_t> own[3] = {grade->morning_periods, grade->afternoon_periods,
                                             grade->evening_periods};
      for (std::size_t cell = 0; cell < model.cells.size(); ++cell) {
        const CellCoord& at = model.cells[cell];
        // The length is a count and periods start at 0, so a length of 4 keeps periods 0 to 3. A
        // length above the school's erases nothing, and a missing one leaves the session as it is.
        if (own[at.session] && at.period >= *own[at.session]) allowed.erase(cell);
      }
    }
    build.class_allowed.push_back(allowed);
  }
  build.teacher_allowed.assign(project.teachers.size(), build.all);
  build.subject_allowed.assign(project.subjects.size(), build.all);
  model.room_allowed.assign(project.rooms.size(), build.all);
}

// Closes single cells for the named target. Slots outside the calendar, unknown ids and target
// kinds not handled below have no effect.
void apply_blocked_slots(Build& build) {
  const ProjectData& project = build.project;
  SolverModel& model = build.model;
  for (const BlockedSlot& blocked : project.blocked_slots) {
    std::optional<uint32_t> cell = model.cell_index(blocked.day, blocked.session, blocked.period);
    if (!cell) continue;
    const TargetKind type = read_target_kind(blocked.target_type);
    if (type == TargetKind::Teacher) {
      if (auto teacher = model.teacher_by_id.find(blocked.target_id))
        build.teacher_allowed[*teacher].erase(*cell);
    } else if (type == TargetKind::Class) {
      if (auto found = model.class_by_id.find(blocked.target_id)) build.class_allowed[*found].erase(*cell);
    } else if (type == TargetKind::Room) {
      if (auto room = model.room_by_id.find(blocked.target_id)) model.room_allowed[*room].erase(*cell);
    } else if (type == TargetKind::Subject) {
      if (auto subject = model.subject_by_id.find(blocked.target_id))
        build.subject_allowed[*subject].erase(*cell);
    } else if (type == TargetKind::SubjectGroup) {
      for (std::size_t subject = 0; subject < model.subject_count; ++subject) {
        // A subject without a group compares unequal to any id, so it is not caught here.
        if (model.subject_group_of[subject] == blocked.target_id) build.subject_allowed[subject].erase(*cell);
      }
    }
  }
}

// Runs after the blocked slots, because the copy of the class week taken below must already lack
// the blocked cells. Otherwise a blocked cell would be recorded as lost to an exception.
void apply_exceptions(Build& build) {
  const ProjectData& project = build.project;
  SolverModel& model = build.model;
  model.class_exception_cells.assign(model.class_count, CellSet{});
  // The class's own week, before any exception closes a cell of it.
  const std::vector<CellSet> class_week = build.class_allowed;
  auto close_for_class = [&](std::size_t index, uint32_t cell) {
    build.class_allowed[index].erase(cell);
    // Tests the copy, since the live set has just lost the cell. A cell that was not in the
    // class's week, such as an evening cell of a class without evenings, is not recorded.
    if (class_week[index].contains(cell)) model.class_exception_cells[index].insert(cell);
  };
  for (const ExceptionItem& exception : project.exceptions) {
    std::optional<uint32_t> cell = model.cell_index(exception.day, exception.session, exception.period);
    if (!cell) continue;
    const TargetKind type = read_target_kind(exception.target_type);
    if (type == TargetKind::School) {
      // A school-wide exception needs no target id, so it is handled before the check for one. It
      // closes the cell for the classes and leaves the teachers' sets alone.
      for (std::size_t index = 0; index < model.class_count; ++index) close_for_class(index, *cell);
      continue;
    }
    if (!exception.target_id) continue;
    const int64_t target = *exception.target_id;
    if (type == TargetKind::Class) {
      if (auto found = model.class_by_id.find(target)) close_for_class(*found, *cell);
    } else if (type == TargetKind::ClassGroup) {
      for (std::size_t index = 0; index < model.class_count; ++index) {
        if (model.class_group_of[index] == target) close_for_class(index, *cell);
      }
    } else if (type == TargetKind::Teacher) {
      if (auto teacher = model.teacher_by_id.find(target)) build.teacher_allowed[*teacher].erase(*cell);
    } else if (type == TargetKind::TeacherGroup) {
      for (std::size_t teacher = 0; teacher < model.teacher_count; ++teacher) {
        if (model.teacher_group_of[teacher] == target) build.teacher_allowed[teacher].erase(*cell);
      }
    }
  }
}

// The tables are sized to the teacher count first, so a teacher without a row has an empty entry.
// Rows of unknown teachers are skipped.
void load_teacher_constraints(Build& build) {
  SolverModel& model = build.model;
  model.teacher_constraints.assign(model.teacher_count, std::nullopt);
  model.teacher_soft_avoid.assign(model.teacher_count, {});
  model.teacher_soft_avoid_cells.assign(model.teacher_count, {});
  for (const TeacherConstraint& row : build.project.teacher_constraints) {
    std::optional<std::size_t> teacher = model.teacher_by_id.find(row.teacher_id);
    if (!teacher) continue;
    if (!row.soft_avoid_slots.empty()) {
      std::vector<SoftSlotRef> slots = row.soft_avoid_slots;
      auto key = [](const SoftSlotRef& s) { return std::tuple(s.day, s.session, s.period); };
      // Sorted by day, session and period because std::unique removes only neighbouring
      // duplicates.
      std::sort(slots.begin(), slots.end(),
                [&](const SoftSlotRef& a, const SoftSlotRef& b) { return key(a) < key(b); });
      slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
      CellSet cells;
      for (const SoftSlotRef& slot : slots) {
        // A slot outside the calendar stays in the list of slots but has no cell to add to the
        // set.
        if (auto cell = model.cell_index(slot.day, slot.session, slot.period)) cells.insert(*cell);
      }
      model.teacher_soft_avoid[*teacher] = std::move(slots);
      model.teacher_soft_avoid_cells[*teacher] = cells;
    }
    model.teacher_constraints[*teacher] = row;
  }
}

// ----- Stored slots -------------------------------------------------------------

void collect_stored_slots(Build& build) {
  SolverModel& model = build.model;
  for (const ScheduleSlot& slot : build.project.schedule_slots) {
    // A stored slot that no longer matches a cell of the calendar is dropped, whether locked or
    // not.
    std::optional<uint32_t> cell = model.cell_index(slot.day, slot.session, slot.period);
    if (!cell) continue;
    // The assignment id is looked at first, so a slot that carries both ids belongs to the
    // assignment. A slot with neither is ignored.
    StoredCells* owner = nullptr;
    if (slot.assignment_id)
      owner = &build.by_assignment[*slot.assignment_id];
    else if (slot.combined_id)
      owner = &build.by_combined[*slot.combined_id];
    if (owner == nullptr) continue;
    // Without keep_locked a locked slot is treated like any other: under minimal perturbation its
    // cell becomes a previous cell, and otherwise it leaves no trace.
    if (build.keep_locked && slot.is_locked) {
      std::optional<std::size_t> room = model.room_by_id.find(slot.room_id);
      owner->locked.push_back({*cell,
                               room ? std::optional<uint32_t>(static_cast<uint32_t>(*room)) : std::nullopt,
                               slot.color_tag});
    } else if (build.minimal_perturbation) {
      owner->previous.push_back(*cell);
    }
  }
}

// ----- Lesson units ---------------------------------------------------------------

// The subject constraint that governs one class and subject: the specific
// one (for the class, else for its class group) before the general one.
struct ChosenConstraint {
  // Kept apart from `general` because explicit_max_per_session puts the subject's per-grade number
  // between the two.
  const SubjectConstraint* specific = nullptr;
  const SubjectConstraint* general = nullptr;
  const SubjectConstraint* chosen() const { return specific ? specific : general; }
};

// One pass over the rows, keeping the first match of each rank, so the stored order decides
// between rows of equal rank. The pointers lead into the project's list and are valid only while
// that list is unchanged.
ChosenConstraint choose_subject_constraint(const ProjectData& project, int64_t subject_id,
                                           const SchoolClass& school_class) {
  const SubjectConstraint* by_class = nullptr;
  const SubjectConstraint* by_group = nullptr;
  ChosenConstraint result;
  for (const SubjectConstraint& row : project.subject_constraints) {
    if (row.subject_id != subject_id) continue;
    if (!by_class && row.class_id == school_class.id) by_class = &row;
    // The group test on the class comes first because two empty ids would compare equal, and a row
    // without a group would then match a class without one.
    if (!by_group && school_class.group_id && row.class_group_id == school_class.group_id) by_group = &row;
    if (!result.general && !row.class_id && !row.class_group_id) result.general = &row;
  }
  result.specific = by_class ? by_class : by_group;
  return result;
}

// m by the constraint and per-grade rules; nothing when none of them gives one.
std::optional<uint8_t> explicit_max_per_session(const ChosenConstraint& chosen, const Subject& subject,
                                                uint8_t grade) {
  // The ranking is specific row, per-grade number, general row. With a general limit of 3 and a
  // per-grade limit of 2 the result is 2; a specific row stating 1 would make it 1. A specific row
  // without a limit passes the question on.
  if (chosen.specific && chosen.specific->max_periods_per_session)
    return chosen.specific->max_periods_per_session;
  auto by_grade = subject.max_periods_per_session_by_grade.find(std::to_string(grade));
  // The map is keyed by the grade written as decimal text, and an entry of 0 counts as not stated.
  if (by_grade != subject.max_periods_per_session_by_grade.end() && by_grade->second != 0)
    return by_grade->second;
  if (chosen.general && chosen.general->max_periods_per_session)
    return chosen.general->max_periods_per_session;
  return std::nullopt;
}

// The matching rows add up rather than replace each other: one row for mornings and another for
// afternoons leave no cell. A row with neither a class nor a class group applies to each class.
void restrict_by_subject_groups(const Build& build, const Subject& subject, const SchoolClass& school_class,
                                CellSet& allowed) {
  if (!subject.group_id) return;
  for (const SubjectGroupConstraint& row : build.project.subject_group_constraints) {
    if (row.subject_group_id != *subject.group_id) continue;
    if (row.class_id && *row.class_id != school_class.id) continue;
    if (row.class_group_id && row.class_group_id != school_class.group_id) continue;
    restrict_to_session(build, read_session_choice(row.session_only), allowed);
  }
}

std::vector<uint32_t> rooms_of_group(const SolverModel& model, int64_t group_id) {
  std::vector<uint32_t> rooms;
  for (std::size_t room = 0; room < model.room_count; ++room) {
    if (model.room_group_of[room] == group_id) rooms.push_back(static_cast<uint32_t>(room));
  }
  return rooms;
}

// A cell stays when at least one of the rooms is open, so the set says that some room may do and
// not which one. An empty list gives an empty set.
CellSet union_of_rooms(const SolverModel& model, const std::vector<uint32_t>& rooms) {
  CellSet set;
  for (uint32_t room : rooms) set |= model.room_allowed[room];
  return set;
}

void push_unique(std::vector<uint32_t>& list, uint32_t value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Both cells of the double must be allowed, and the rules about breaks, periods and days are
// tested on the first one. The result is a set of starts; the second cell is found through
// next_cell.
CellSet double_starts(const SolverModel& model, const LessonUnit& unit) {
  CellSet starts;
  unit.allowed_cells.for_each([&](std::size_t cell) {
    if (!model.has_next(static_cast<uint32_t>(cell))) return;
    if (!unit.allowed_cells.contains(model.next_cell[cell])) return;
    const CellCoord& at = model.cells[cell];
    if (unit.avoid_double_across_break && model.break_cells.contains(cell)) return;
    // Periods count from 0, so a start at period 1 covers the second and third periods; the next
    // test bars the third and fourth in the same way.
    if (unit.avoid_double_23 && at.period == 1) return;
    if (unit.avoid_double_34 && at.period == 2) return;
    if (std::find(unit.avoid_double_days.begin(), unit.avoid_double_days.end(), at.day) !=
        unit.avoid_double_days.end())
      return;
    starts.insert(cell);
  });
  return starts;
}

// ----- Subject limits of each class ---------------------------------------------

// What the lessons of one class and subject add up to.
struct ClassSubjectLessons {
  unsigned periods = 0;          // every lesson's periods a week, a combined lesson once
  bool wants_doubles = false;    // some lesson of it is to have double periods
  bool combined = false;         // some lesson of it is a combined lesson
  uint8_t fixed_in_session = 0;  // most fixed cells of a combined lesson in one session
};

// The cells of a combined lesson's fixed slots that are cells.
CellSet fixed_cells_of(const SolverModel& model, const CombinedAssignment& combined) {
  // Being a set, it merges repeated slots and leaves out those outside the calendar.
  CellSet fixed;
  for (const FixedSlotCoord& slot : combined.fixed_slots) {
    if (auto cell = model.cell_index(slot.day, slot.session, slot.period)) fixed.insert(*cell);
  }
  return fixed;
}

// The most fixed cells of a combined lesson in one session, when it has no
// more fixed slots than periods (so each of them is to hold one).
uint8_t most_fixed_in_one_session(const SolverModel& model, const CombinedAssignment& combined) {
  // Zero leaves the limit alone when taken as a maximum. With more fixed slots than periods, some
  // slots stay unused and no session is known to need them all.
  if (combined.fixed_slots.empty() || combined.fixed_slots.size() > combined.periods_per_week) return 0;
  const CellSet fixed = fixed_cells_of(model, combined);
  uint8_t most = 0;
  fixed.for_each([&](std::size_t cell) {
    const CellCoord& at = model.cells[cell];
    // The inner walk counts the cell itself as well. Fixed cells at periods 0 and 1 of one morning
    // and at period 0 of another day give counts of 2, 2 and 1, so the result is 2.
    uint8_t in_session = 0;
    fixed.for_each([&](std::size_t other) {
      if (model.cells[other].day == at.day && model.cells[other].session == at.session) ++in_session;
    });
    most = std::max(most, in_session);
  });
  return most;
}

// Sessions a week the class is in school, for the inferred spread.
std::size_t class_sessions_per_week(const Build& build, const SchoolClass& school_class) {
  const SolverModel& model = build.model;
  const SchoolInfo& school = build.project.school_info;
  const SessionMode mode = read_session_mode(school_class.session_mode);
  // With 6 days and 3 kinds of session this gives 18; a class with both half days gets 12, and the
  // remaining cases count one session a day, here 6.
  if (mode == SessionMode::All) return std::size_t{model.days_per_week} * model.session_kinds;
  if (mode == SessionMode::Both && school.has_morning && school.has_afternoon)
    return std::size_t{model.days_per_week} * 2;
  return model.days_per_week;
}

// One limit per class and subject.  The spread is inferred from the class's
// total periods of the subject, not from the lesson at hand: with two
// lessons of one class and subject (a subject split between teachers, or an
// assignment beside a combined lesson) each would otherwise carry its own
// limit and the verdict would depend on which of them was placed last.  A
// combined lesson (two a session unless a limit is stated) or one with
// several fixed cells in one session raises the limit so that its own
// periods fit; a lesson that is to have doubles lets a session hold the
// two periods of a double (within_session_limit).
void make_subject_limits(Build& build) {
  const ProjectData& project = build.project;
  SolverModel& model = build.model;
  // One entry per class and subject pair; pairs without a lesson keep kNoIndex.
  model.subject_limit_index.assign(model.class_count * model.subject_count, kNoIndex);
  std::vector<ClassSubjectLessons> sums;
  // Creates a limit on first use. `subject_limits` and `sums` grow together, so one index serves
  // both, and the second pass depends on that.
  auto entry = [&](std::size_t class_index, std::size_t subject) -> uint32_t {
    uint32_t& slot = model.subject_limit_index[class_index * model.subject_count + subject];
    if (slot == kNoIndex) {
      slot = static_cast<uint32_t>(model.subject_limits.size());
      SubjectLimit& made = model.subject_limits.emplace_back();
      made.class_index = static_cast<uint32_t>(class_index);
      made.subject = static_cast<uint32_t>(subject);
      sums.emplace_back();
    }
    return slot;
  };

  for (const Assignment& assignment : project.assignments) {
    // The skips here match those of make_assignment_units, so each unit made later finds its limit
    // in the table.
    if (assignment.periods_per_week == 0) continue;
    std::optional<std::size_t> class_index = model.class_by_id.find(assignment.class_id);
    std::optional<std::size_t> subject_index = model.subject_by_id.find(assignment.subject_id);
    if (!class_index || !subject_index) continue;
    ClassSubjectLessons& sum = sums[entry(*class_index, *subject_index)];
    sum.periods += assignment.periods_per_week;
    const SubjectConstraint* chosen =
        choose_subject_constraint(project, assignment.subject_id, project.classes[*class_index]).chosen();
    // One period cannot form a double, so a wish for doubles counts only from two periods a week.
    if (chosen && chosen->double_period_sessions > 0 && assignment.periods_per_week >= 2)
      sum.wants_doubles = true;
  }
  for (const CombinedAssignment& combined : project.combined_assignments) {
    if (combined.periods_per_week == 0 || combined.items.empty()) continue;
    const uint8_t most_fixed = most_fixed_in_one_session(model, combined);
    std::vector<uint32_t> counted;  // entries this lesson already added to
    for (const CombinedAssignmentItem& item : combined.items) {
      std::optional<std::size_t> class_index = model.class_by_id.find(item.class_id);
      std::optional<std::size_t> subject_index = model.subject_by_id.find(item.subject_id);
      if (!class_index || !subject_index) continue;
      const uint32_t slot = entry(*class_index, *subject_index);
      // Two items with the same class and subject, for example with two teachers, are one lesson
      // for that class, so its periods are added once.
      if (std::find(counted.begin(), counted.end(), slot) != counted.end()) continue;
      counted.push_back(slot);
      ClassSubjectLessons& sum = sums[slot];
      sum.periods += combined.periods_per_week;
      sum.combined = true;
      if (combined.double_sessions > 0 && combined.periods_per_week >= 2) sum.wants_doubles = true;
      sum.fixed_in_session = std::max(sum.fixed_in_session, most_fixed);
    }
  }

  // A separate pass, because the spread can be judged only when all lessons of the class and
  // subject have been summed.
  for (std::size_t i = 0; i < model.subject_limits.size(); ++i) {
    SubjectLimit& limit = model.subject_limits[i];
    const ClassSubjectLessons& sum = sums[i];
    const SchoolClass& school_class = project.classes[limit.class_index];
    const Subject& subject = project.subjects[limit.subject];
    const ChosenConstraint constraint = choose_subject_constraint(project, subject.id, school_class);
    const SubjectConstraint* chosen = constraint.chosen();
    // The governing row is copied and its session limit replaced below, so the project's own row
    // stays as stored. Without a row the rule carries only the two ids and its default values.
    if (chosen) {
      limit.rule = *chosen;
      limit.row_id = chosen->id;
    } else {
      limit.rule.subject_id = subject.id;
      limit.rule.class_id = school_class.id;
    }
    // A stated limit ends the search. Otherwise 7 periods in 6 sessions cannot be spread one by
    // one and give 2, while 6 in 6 sessions stay at 1 unless doubles or a combined lesson ask for
    // 2.
    uint8_t m = 1;
    if (std::optional<uint8_t> stated = explicit_max_per_session(constraint, subject, school_class.grade))
      m = *stated;
    else if (class_sessions_per_week(build, school_class) < sum.periods)
      m = 2;
    else if (chosen && chosen->double_period_sessions > 0)
      m = 2;
    else if (sum.combined)
      m = 2;  // a combined lesson without a stated limit allows two a session
    limit.allows_double = sum.wants_doubles;
    // Fixed cells outweigh even a stated limit: with a limit of 2 and three fixed cells in one
    // session the rule allows 3.
    limit.rule.max_periods_per_session = std::max(m, sum.fixed_in_session);
  }
}

// Reads the limit table, so make_subject_limits must have run first.
LessonItem item_of(const SolverModel& model, uint32_t class_index, uint32_t subject) {
  return {class_index, subject,
          model.subject_limit_index[std::size_t{class_index} * model.subject_count + subject]};
}

// Makes the locked, double and single units of one lesson group from a
// template unit that already carries the group's shared fields.
void make_group_units(Build& build, const LessonUnit& base, uint8_t periods_per_week, uint8_t wanted_doubles,
                      StoredCells* stored) {
  SolverModel& model = build.model;
  // Working copies: the previous cells are used up as units claim them, while the stored lists
  // stay complete.
  std::vector<LockedSlot> locked;
  std::vector<uint32_t> previous;
  if (stored) {
    locked = stored->locked;
    previous = stored->previous;
  }
  // The first locked slots in stored order are kept. The cut is needed for the unsigned
  // subtraction that gives `remaining`, which would wrap to a huge number with more locks than
  // periods.
  if (locked.size() > periods_per_week) locked.resize(periods_per_week);

  std::vector<uint32_t> locked_cells;
  for (const LockedSlot& slot : locked) {
    LessonUnit unit = base;
    unit.periods = 1;
    unit.fixed = true;
    unit.fixed_cell = slot.cell;
    unit.previous_cell = slot.cell;
    // The locked cell replaces the allowed cells of the group, so a lock holds even where a
    // blocked slot or an exception has closed the cell.
    unit.allowed_starts = unit.allowed_cells = CellSet::of(slot.cell);
    // The stored room goes before the group's first room. With neither, the fixed unit has no
    // fixed room.
    unit.fixed_room = slot.room            ? slot.room
                      : base.rooms.empty() ? std::nullopt
                                           : std::optional(base.rooms.front());
    unit.color_tag = slot.color_tag;
    // Taken before the push, so the index equals the unit's position in the list; the other two
    // loops keep the same rule.
    unit.unit_index = static_cast<uint32_t>(model.lessons.size());
    model.lessons.push_back(std::move(unit));
    locked_cells.push_back(slot.cell);
  }

  // Locked single units on neighbouring cells already form doubles and are counted against the
  // wanted number.
  const std::size_t locked_pairs = count_locked_pairs(locked_cells, model.next_cell);
  const std::size_t remaining = periods_per_week - locked.size();
  std::size_t doubles = 0;
  if (wanted_doubles > 0) {
    DoubleRequirement requirement;
    requirement.assignment_id = base.assignment_id;
    requirement.combined_id = base.combined_id;
    // At most half the periods can be doubles: a wish for 3 with 5 periods becomes 2. The
    // requirement is recorded even when the locked pairs already meet it.
    requirement.required_doubles = std::min<uint8_t>(wanted_doubles, periods_per_week / 2);
    requirement.avoid_double_across_break = base.avoid_double_across_break;
    model.double_requirements.push_back(requirement);
    // Compared before subtracting, since the unsigned difference would wrap when the locks form
    // more pairs than wanted.
    std::size_t still_wanted = wanted_doubles > locked_pairs ? wanted_doubles - locked_pairs : 0;
    // With 5 periods, 2 wanted doubles and one locked pair, 3 periods remain and one double is
    // still wanted. One double and one single are made, and 2 + 2 + 1 gives 5.
    doubles = std::min(still_wanted, remaining / 2);
  }

  for (std::size_t i = 0; i < doubles; ++i) {
    LessonUnit unit = base;
    unit.periods = 2;
    unit.label = base.label + " [Tiết đôi]";
    // Computed from `base`, which carries the double rules and the allowed cells; a single unit
    // may start at any allowed cell.
    unit.allowed_starts = double_starts(model, base);
    if (build.minimal_perturbation) {
      // Each double claims the first stored pair of neighbouring cells, and both are removed so
      // that no other unit of the group claims them. Doubles come before singles because a single
      // could break up a pair.
      for (std::size_t at = 0; at < previous.size(); ++at) {
        uint8_t next = model.next_cell[previous[at]];
        if (next == kNoCell) continue;
        auto partner = std::find(previous.begin(), previous.end(), uint32_t{next});
        if (partner == previous.end()) continue;
        unit.previous_cell = previous[at];
        // Copied before the erase, which shifts the list so that position `at` no longer holds
        // this cell.
        uint32_t first = previous[at];
        previous.erase(std::find(previous.begin(), previous.end(), first));
        previous.erase(std::find(previous.begin(), previous.end(), uint32_t{next}));
        break;
      }
    }
    unit.unit_index = static_cast<uint32_t>(model.lessons.size());
    model.lessons.push_back(std::move(unit));
  }

  // Does not wrap, since `doubles` is at most half of `remaining`.
  for (std::size_t i = 0; i < remaining - 2 * doubles; ++i) {
    LessonUnit unit = base;
    unit.periods = 1;
    unit.allowed_starts = unit.allowed_cells;
    // Singles take what the doubles left, in stored order; once the list is empty the unit gets no
    // previous cell.
    if (build.minimal_perturbation && !previous.empty()) {
      unit.previous_cell = previous.front();
      previous.erase(previous.begin());
    }
    unit.unit_index = static_cast<uint32_t>(model.lessons.size());
    model.lessons.push_back(std::move(unit));
  }
}

// Without a governing row the unit keeps its default double rules.
void copy_double_rules(const SubjectConstraint* chosen, LessonUnit& unit) {
  if (!chosen) return;
  unit.avoid_double_across_break = chosen->avoid_double_across_break;
  unit.avoid_double_23 = chosen->avoid_double_23;
  unit.avoid_double_34 = chosen->avoid_double_34;
  unit.avoid_double_days = chosen->avoid_double_days;
}

// An assignment without periods, or with an unknown class or subject, makes no unit. An unknown
// teacher is accepted: the unit then has no teacher, no teacher cells restrict it, and its label
// shows "?".
void make_assignment_units(Build& build, const Assignment& assignment) {
  const ProjectData& project = build.project;
  SolverModel& model = build.model;
  if (assignment.periods_per_week == 0) return;
  std::optional<std::size_t> class_index = model.class_by_id.find(assignment.class_id);
  std::optional<std::size_t> subject_index = model.subject_by_id.find(assignment.subject_id);
  if (!class_index || !subject_index) return;
  std::optional<std::size_t> teacher_index = model.teacher_by_id.find(assignment.teacher_id);
  const SchoolClass& school_class = project.classes[*class_index];
  const Subject& subject = project.subjects[*subject_index];

  LessonUnit base;
  base.assignment_id = assignment.id;
  base.classes = {static_cast<uint32_t>(*class_index)};
  base.subjects = {static_cast<uint32_t>(*subject_index)};
  if (teacher_index) base.teachers = {static_cast<uint32_t>(*teacher_index)};

  ChosenConstraint constraint = choose_subject_constraint(project, assignment.subject_id, school_class);
  const SubjectConstraint* chosen = constraint.chosen();

  // Each step from here on only intersects, so the allowed cells are those that all rules leave
  // open, whatever the order of the steps.
  CellSet allowed = build.subject_allowed[*subject_index] & build.class_allowed[*class_index];
  if (teacher_index) allowed &= build.teacher_allowed[*teacher_index];
  // The assignment's own session goes before the constraint's, which is read only when the
  // assignment leaves it open. A morning preference thus overrides an afternoon constraint, while
  // the subject group rules apply in either case.
  const SessionChoice preference = read_session_choice(assignment.session_pref);
  const SessionChoice deciding =
      preference == SessionChoice::Any && chosen ? read_session_choice(chosen->session_only) : preference;
  restrict_to_session(build, deciding, allowed);
  restrict_by_subject_groups(build, subject, school_class, allowed);

  // The first source that states a room decides: the assignment, the subject, the subject's room
  // group, the class's default room. An id that matches no room leaves the unit without one and
  // does not lead on to the later sources.
  std::optional<int64_t> room_id = assignment.room_id ? assignment.room_id : subject.requires_room_id;
  if (room_id) {
    if (std::optional<std::size_t> room = model.room_by_id.find(*room_id)) {
      base.rooms = {static_cast<uint32_t>(*room)};
      allowed &= model.room_allowed[*room];
    }
  } else if (subject.requires_room_group_id) {
    base.room_candidates = rooms_of_group(model, *subject.requires_room_group_id);
    // A group without rooms is skipped on purpose here: the union of no rooms is empty and would
    // leave the lesson no cell at all.
    if (!base.room_candidates.empty()) allowed &= union_of_rooms(model, base.room_candidates);
  } else if (std::optional<std::size_t> room = model.room_by_id.find(school_class.default_room_id)) {
    base.rooms = {static_cast<uint32_t>(*room)};
    allowed &= model.room_allowed[*room];
  }
  // The room's location is used when it has one, otherwise that of the class.
  if (!base.rooms.empty() && model.room_location[base.rooms.front()]) {
    base.location = model.room_location[base.rooms.front()];
  } else {
    base.location = school_class.location_id;
  }

  copy_double_rules(chosen, base);
  base.difficulty = subject.difficulty;
  base.items = {item_of(model, base.classes.front(), base.subjects.front())};
  base.allowed_cells = allowed;
  base.allowed_starts = allowed;

  const std::string teacher_name = teacher_index ? project.teachers[*teacher_index].short_name : "?";
  base.label = school_class.name + " - " + subject.short_name + " (" + teacher_name + ")";

  // Looked up with find, so a group without stored slots gets a null pointer and no empty entry is
  // added to the map.
  auto stored = build.by_assignment.find(assignment.id);
  make_group_units(build, base, assignment.periods_per_week, chosen ? chosen->double_period_sessions : 0,
                   stored == build.by_assignment.end() ? nullptr : &stored->second);
}

// The rooms of the groups that need a room of a room group.  One such
// group chooses at placement among the rooms the lesson does not already
// hold (a room another group of it sits in is not free for it); several
// are booked their rooms here.  A group left without a room makes the
// lesson unplaceable: placing it would tell that group a room that belongs
// to another, or none.
void book_group_rooms(const SolverModel& model, const CombinedRoomNeeds& rooms, LessonUnit& base,
                      CellSet& allowed) {
  if (rooms.needs.empty()) return;
  // With an empty set no cell can be a start, and since the caller only intersects afterwards, the
  // set stays empty.
  if (rooms.short_of_rooms()) {
    allowed = CellSet{};
    return;
  }
  if (!rooms.booked()) {
    // The room is still open at this point, so the cells need only one free room each. Ids that
    // match no room are dropped, and if none is left the union is empty and so is the allowed set.
    for (int64_t id : rooms.needs.front().free_rooms)
      if (std::optional<std::size_t> room = model.room_by_id.find(id))
        base.room_candidates.push_back(static_cast<uint32_t>(*room));
    allowed &= union_of_rooms(model, base.room_candidates);
    return;
  }
  for (const GroupRoomNeed& need : rooms.needs) {
    // Reading the booked id relies on the booked() test above.
    std::optional<std::size_t> room = model.room_by_id.find(*need.booked_room_id);
    if (!room) continue;
    push_unique(base.rooms, static_cast<uint32_t>(*room));
    // An intersection this time, because all the booked rooms are needed at once.
    allowed &= model.room_allowed[*room];
  }
}

void make_combined_units(Build& build, const CombinedAssignment& combined) {
  const ProjectData& project = build.project;
  SolverModel& model = build.model;
  if (combined.periods_per_week == 0 || combined.items.empty()) return;

  LessonUnit base;
  base.combined_id = combined.id;
  // A combined lesson starts at 2 and rises to the highest difficulty among its subjects.
  base.difficulty = 2;
  // All classes, teachers and subjects of the items must be free together, so the set starts full
  // and each item narrows it.
  CellSet allowed = build.all;
  std::optional<std::size_t> combined_room = model.room_by_id.find(combined.room_id);
  if (combined_room) {
    base.rooms = {static_cast<uint32_t>(*combined_room)};
    allowed &= model.room_allowed[*combined_room];
    // The shared room's location comes first. If it has none, the first item whose class or room
    // has one supplies it, through the `if (!base.location)` tests.
    base.location = model.room_location[*combined_room];
  }

  for (const CombinedAssignmentItem& item : combined.items) {
    std::optional<std::size_t> class_index = model.class_by_id.find(item.class_id);
    std::optional<std::size_t> teacher_index = model.teacher_by_id.find(item.teacher_id);
    std::optional<std::size_t> subject_index = model.subject_by_id.find(item.subject_id);
    if (class_index) {
      push_unique(base.classes, static_cast<uint32_t>(*class_index));
      allowed &= build.class_allowed[*class_index];
      if (!base.location) base.location = project.classes[*class_index].location_id;
    }
    if (teacher_index) {
      push_unique(base.teachers, static_cast<uint32_t>(*teacher_index));
      allowed &= build.teacher_allowed[*teacher_index];
    }
    const Subject* subject = subject_index ? &project.subjects[*subject_index] : nullptr;
    if (subject) {
      push_unique(base.subjects, static_cast<uint32_t>(*subject_index));
      allowed &= build.subject_allowed[*subject_index];
      base.difficulty = std::max(base.difficulty, subject->difficulty);
    }

    std::optional<int64_t> room_id = item.room_id;
    // A subject's required room is used only when neither the item nor the combined lesson names a
    // room.
    if (!room_id && subject && !combined.room_id) room_id = subject->requires_room_id;
    if (room_id) {
      if (std::optional<std::size_t> room = model.room_by_id.find(*room_id)) {
        push_unique(base.rooms, static_cast<uint32_t>(*room));
        allowed &= model.room_allowed[*room];
        if (!base.location) base.location = model.room_location[*room];
      }
    }

    // Class, teacher and room are already taken into account; what follows needs a constraint
    // chosen by both class and subject, so an incomplete item stops here.
    if (!class_index || !subject) continue;
    const LessonItem lesson_item =
        item_of(model, static_cast<uint32_t>(*class_index), static_cast<uint32_t>(*subject_index));
    if (std::find(base.items.begin(), base.items.end(), lesson_item) == base.items.end())
      base.items.push_back(lesson_item);
    const SchoolClass& school_class = project.classes[*class_index];
    ChosenConstraint constraint = choose_subject_constraint(project, item.subject_id, school_class);
    if (const SubjectConstraint* chosen = constraint.chosen()) {
      // The restrictions of all items are joined: a ban from one class or subject holds for the
      // whole lesson, since its items share the same cells.
      base.avoid_double_across_break = base.avoid_double_across_break || chosen->avoid_double_across_break;
      base.avoid_double_23 = base.avoid_double_23 || chosen->avoid_double_23;
      base.avoid_double_34 = base.avoid_double_34 || chosen->avoid_double_34;
      for (uint8_t day : chosen->avoid_double_days) {
        if (std::find(base.avoid_double_days.begin(), base.avoid_double_days.end(), day) ==
            base.avoid_double_days.end())
          base.avoid_double_days.push_back(day);
      }
      // As for assignments, the constraint's session counts only when the lesson states none; the
      // lesson's own is applied once after the loop.
      if (read_session_choice(combined.session_pref) == SessionChoice::Any)
        restrict_to_session(build, read_session_choice(chosen->session_only), allowed);
    }
    restrict_by_subject_groups(build, *subject, school_class, allowed);
  }
  restrict_to_session(build, read_session_choice(combined.session_pref), allowed);
  book_group_rooms(model, combined_room_needs(project, combined), base, allowed);
  // Only the fixed slots remain as cells. Slots outside the calendar are not among them, so if
  // none of the slots is a cell the set is empty.
  if (!combined.fixed_slots.empty()) allowed &= fixed_cells_of(model, combined);
  base.allowed_cells = allowed;
  base.allowed_starts = allowed;
  base.label = combined.name;

  auto stored = build.by_combined.find(combined.id);
  make_group_units(build, base, combined.periods_per_week, combined.double_sessions,
                   stored == build.by_combined.end() ? nullptr : &stored->second);
}

// ----- Clock times and the tables of the hard-constraint test ---------------------

void make_clock_times(Build& build) {
  SolverModel& model = build.model;
  const ProjectData& project = build.project;
  // One row per grade, each with a window for every cell in cell order. A window may be empty, and
  // class_window hands that on to its callers.
  for (const GradeSessionPeriods& entry : model.grade_session_periods) {
    GradeCellTimes times;
    times.grade = entry.grade;
    for (const CellCoord& at : model.cells) {
      times.windows.push_back(
          resolve_period_time(project.school_info, project.grades, entry.grade, at.session, at.period));
    }
    model.grade_cell_times.push_back(std::move(times));
  }
  // One row number per class, found by grade; it works because the grades were collected from
  // these same classes.
  for (uint8_t grade : model.class_grade) {
    for (std::size_t row = 0; row < model.grade_cell_times.size(); ++row) {
      if (model.grade_cell_times[row].grade == grade)
        model.class_time_row.push_back(static_cast<uint32_t>(row));
    }
  }

  // Set only when two grades have overlapping times at different cells. Then a teacher or room
  // free at a cell can still be busy by the clock, and the blocker scan must look at the whole
  // day.
  model.clock_checks = false;
  if (model.grade_cell_times.size() < 2 || model.cells.empty() || model.cells_by_day.empty()) return;
  // One day is enough, since the windows are resolved from grade, session and period and do not
  // depend on the day.
  const std::vector<uint32_t>& first_day = model.cells_by_day.front();
  for (const GradeCellTimes& a : model.grade_cell_times) {
    for (const GradeCellTimes& b : model.grade_cell_times) {
      if (&a == &b) continue;
      for (uint32_t k : first_day) {
        for (uint32_t l : first_day) {
          // Overlap at the same cell is no reason for clock checks, because occupancy by cell
          // already shows that clash.
          if (k != l && windows_overlap(a.windows[k], b.windows[l])) {
            model.clock_checks = true;
            return;
          }
        }
      }
    }
  }
}

// Runs last because it walks the finished units and double requirements.
void make_rule_tables(Build& build) {
  SolverModel& model = build.model;
  model.subject_group_constraints = build.project.subject_group_constraints;
  model.concurrent_limits = build.project.concurrent_limits;

  std::vector<int64_t> group_ids;
  for (const std::optional<int64_t>& group : model.subject_group_of) {
    if (group) group_ids.push_back(*group);
  }
  std::sort(group_ids.begin(), group_ids.end());
  // Groups get dense slots in order of id: subjects with groups 40, 7 and 40 give the list 7, 40
  // and the slots 1, 0, 1.
  group_ids.erase(std::unique(group_ids.begin(), group_ids.end()), group_ids.end());
  auto slot_of = [&](int64_t group) {
    auto at = std::lower_bound(group_ids.begin(), group_ids.end(), group);
    // A group that no subject belongs to has no slot, so a rule naming it gets kNoIndex.
    return at != group_ids.end() && *at == group ? static_cast<uint32_t>(at - group_ids.begin()) : kNoIndex;
  };
  model.group_slot_count = group_ids.size();
  for (const std::optional<int64_t>& group : model.subject_group_of) {
    model.subject_group_slot.push_back(group ? slot_of(*group) : kNoIndex);
  }
  for (const SubjectGroupConstraint& rule : model.subject_group_constraints) {
    model.rule_group_slot.push_back(slot_of(rule.subject_group_id));
  }

  // Maps each requirement to the first one with the same two ids, so repeated requirements share a
  // group. The first of a kind maps to itself.
  for (std::size_t i = 0; i < model.double_requirements.size(); ++i) {
    const DoubleRequirement& requirement = model.double_requirements[i];
    uint32_t first = static_cast<uint32_t>(i);
    for (std::size_t j = 0; j < i; ++j) {
      if (model.double_requirements[j].assignment_id == requirement.assignment_id &&
          model.double_requirements[j].combined_id == requirement.combined_id) {
        first = static_cast<uint32_t>(j);
        break;
      }
    }
    model.requirement_group.push_back(first);
  }
  // Compares both ids, empty ones included, so an assignment and a combined lesson with the same
  // number are not confused. Locked units are linked too.
  for (LessonUnit& unit : model.lessons) {
    for (std::size_t i = 0; i < model.double_requirements.size(); ++i) {
      if (model.double_requirements[i].assignment_id == unit.assignment_id &&
          model.double_requirements[i].combined_id == unit.combined_id) {
        unit.double_requirement = static_cast<uint32_t>(i);
        break;
      }
    }
  }

  model.class_group_rules.assign(model.class_count, {});
  for (std::size_t row = 0; row < model.subject_group_constraints.size(); ++row) {
    const SubjectGroupConstraint& rule = model.subject_group_constraints[row];
    for (std::size_t index = 0; index < model.class_count; ++index) {
      // An id that matches no class gives nothing, which differs from each index, so such a row
      // applies to no class. A row with neither id applies to all classes.
      if (rule.class_id && model.class_by_id.find(*rule.class_id) != index) continue;
      if (rule.class_group_id && rule.class_group_id != model.class_group_of[index]) continue;
      model.class_group_rules[index].push_back(static_cast<uint32_t>(row));
    }
  }

  for (const ConcurrentLimit& limit : model.concurrent_limits) {
    ConcurrentRule rule;
    const TargetKind type = read_target_kind(limit.target_type);
    rule.any_target = !limit.target_id;
    // The 0 only fills the field when there is no target; any_target says whether the id means
    // anything.
    rule.group_id = limit.target_id.value_or(0);
    if (type == TargetKind::Subject) {
      rule.target = ConcurrentRule::Target::Subject;
      if (auto subject = model.subject_by_id.find(limit.target_id))
        rule.subject = static_cast<uint32_t>(*subject);
    } else if (type == TargetKind::SubjectGroup) {
      rule.target = ConcurrentRule::Target::SubjectGroup;
    } else if (type == TargetKind::ClassGroup) {
      rule.target = ConcurrentRule::Target::ClassGroup;
    } else if (type == TargetKind::TeacherGroup) {
      rule.target = ConcurrentRule::Target::TeacherGroup;
    } else if (type == TargetKind::RoomGroup) {
      rule.target = ConcurrentRule::Target::RoomGroup;
    }
    rule.per_cell = read_limit_scope(limit.scope) == LimitScope::Timeslot;
    rule.day = limit.day;
    rule.session = limit.session;
    rule.period = limit.period;
    rule.max_count = limit.max_count;
    model.concurrent_rules.push_back(rule);
  }
}

}  // namespace

// Ids 5, 3, 5 become (3,1), (5,0), (5,2) after the sort, and (5,2) then replaces (5,0). The result
// is sorted with unique ids, which the binary search in find requires.
void IdIndex::assign(const std::vector<int64_t>& ids_in_list_order) {
  entries_.clear();
  for (std::size_t i = 0; i < ids_in_list_order.size(); ++i) {
    entries_.emplace_back(ids_in_list_order[i], static_cast<uint32_t>(i));
  }
  // Stable by id, then the last of equal ids is kept: a later record wins.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<int64_t, uint32_t>> unique;
  for (const auto& entry : entries_) {
    if (!unique.empty() && unique.back().first == entry.first)
      unique.back() = entry;
    else
      unique.push_back(entry);
  }
  entries_ = std::move(unique);
}

std::optional<std::size_t> IdIndex::find(int64_t id) const {
  auto at = std::lower_bound(
      entries_.begin(), entries_.end(), id,
      [](const std::pair<int64_t, uint32_t>& entry, int64_t key) { return entry.first < key; });
  // lower_bound stops at the first id not below the one sought, so the hit must still be compared
  // for equality.
  if (at == entries_.end() || at->first != id) return std::nullopt;
  return at->second;
}

std::optional<uint32_t> SolverModel::cell_index(uint8_t day, uint8_t session, uint8_t period) const {
  // The bounds matter beyond the end of the table: a period past the row length would otherwise
  // read the row of the next session. Records with such coordinates get nothing and are skipped by
  // the build.
  if (day >= days_per_week || session > 2 || period >= lookup_periods) return std::nullopt;
  uint8_t cell = cell_lookup[(std::size_t{day} * 3 + session) * lookup_periods + period];
  if (cell == kNoCell) return std::nullopt;
  return cell;
}

const std::optional<PeriodMinutes>& SolverModel::class_window(uint32_t class_index, uint32_t cell) const {
  // A static empty value lets the function return a reference when the class or cell has no entry.
  // Other results refer into the model and last only as long as its tables.
  static const std::optional<PeriodMinutes> kNone;
  if (class_index >= class_time_row.size()) return kNone;
  const std::vector<std::optional<PeriodMinutes>>& windows =
      grade_cell_times[class_time_row[class_index]].windows;
  return cell < windows.size() ? windows[cell] : kNone;
}

// Pairs neighbouring cells greedily from the lowest, using each cell once. Cells 4, 5, 6 of one
// session give one pair, 4 with 5, and leave 6 over; 4, 5, 6, 7 give two.
std::size_t count_locked_pairs(const std::vector<uint32_t>& cells, const std::vector<uint8_t>& next_cell) {
  std::vector<uint32_t> sorted = cells;
  std::sort(sorted.begin(), sorted.end());
  std::vector<bool> used(sorted.size(), false);
  std::size_t pairs = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (used[i] || sorted[i] >= next_cell.size() || next_cell[sorted[i]] == kNoCell) continue;
    // Looking only forward is enough, because a following cell has a higher number and the list is
    // sorted.
    for (std::size_t j = i + 1; j < sorted.size(); ++j) {
      if (!used[j] && sorted[j] == next_cell[sorted[i]]) {
        used[i] = used[j] = true;
        ++pairs;
        break;
      }
    }
  }
  return pairs;
}

// The steps depend on each other. The calendar comes first, since all later steps turn coordinates
// into cells. Allowed sets, stored slots and subject limits must be complete before the units that
// read them are made.
SolverModel build_solver_model(const ProjectData& project, bool keep_locked, bool minimal_perturbation) {
  SolverModel model;
  model.minimal_perturbation = minimal_perturbation;
  model.active_scenario_id = project.active_scenario_id;
  // `build` refers to `model`, so each step fills the object returned at the end.
  Build build{project, model, keep_locked, minimal_perturbation, {}, {}, {}, {}, {}, {}, {}, {}, {}};

  make_calendar(project.school_info, model);
  index_resources(build);
  make_resource_sets(build);
  apply_blocked_slots(build);
  apply_exceptions(build);
  load_teacher_constraints(build);
  collect_stored_slots(build);
  make_subject_limits(build);
  for (const Assignment& assignment : project.assignments) make_assignment_units(build, assignment);
  for (const CombinedAssignment& combined : project.combined_assignments)
    make_combined_units(build, combined);
  make_clock_times(build);
  make_rule_tables(build);
  return model;
}

// Gives other code the same choice of row the build uses. The pointer leads into the project's
// list and is null when no row matches.
const SubjectConstraint* governing_subject_constraint(const ProjectData& project, int64_t subject_id,
                                                      const SchoolClass& school_class) {
  return choose_subject_constraint(project, subject_id, school_class).chosen();
}

// Reports only a limit that is written down; the value inferred in make_subject_limits is not
// included. Nothing is returned for an unknown subject as well.
std::optional<uint8_t> stated_periods_per_session(const ProjectData& project, int64_t subject_id,
                                                  const SchoolClass& school_class) {
  for (const Subject& subject : project.subjects) {
    if (subject.id != subject_id) continue;
    return explicit_max_per_session(choose_subject_constraint(project, subject_id, school_class), subject,
                                    school_class.grade);
  }
  return std::nullopt;
}

}  // namespace kestrova
