// move_plan_labels.cpp - the planner's rows: one per stored period, with the
// ids it involves and the texts a plan shows; and the indexes built over
// them once per request.
//
// The room of an assignment's period is the first that is set of: the
// slot's own room, the assignment's, the subject's required room, the
// class's main room.  A combined lesson lists each class, subject, teacher
// and room of its items once, in item order.
#include <algorithm>

#include "kestrova/util/unicode_text.hpp"
#include "message_text.hpp"
#include "move_plan_data.hpp"

namespace kestrova::diagnostics {
namespace {

// Turns the stored timetable into labelled rows and lookup maps, so that planning need not search
// the project's records again. PlannerTables first maps ids to records; label_plan_lesson then
// hands each slot to label_assignment or label_combined, which fill ids and texts through those
// maps. The PlannerData constructor runs both steps in that order, then files each row's position
// by slot id, cell, day, teacher and room. The maps hold pointers into the ProjectData, which must
// outlive them with its record vectors unchanged. An id with no record is not an error: find_in
// yields a null pointer and the caller falls back or skips it.
template <class Map>
auto find_in(const Map& table, int64_t id) -> decltype(table.begin()->second) {
  auto found = table.find(id);
  return found == table.end() ? nullptr : found->second;
}

// Keeps first-seen order, which matters to label_combined: the first teacher and first subject
// added become the row's main ones.
void add_unique(std::vector<int64_t>& ids, int64_t id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

std::string room_text(const Room& room) { return room.code.empty() ? room.name : room.code; }
std::string subject_text(const Subject& subject) {
  return subject.code.empty() ? subject.short_name : subject.code;
}
std::string teacher_code_text(const Teacher& teacher) {
  return teacher.code.empty() ? teacher.short_name : teacher.code;
}

constexpr std::string_view kNoTeacher = "Chưa gán GV";

void label_assignment(PlanSlot& row, const ScheduleSlot& slot, const Assignment& assignment,
                      const PlannerTables& tables) {
  // The ids are stored whether or not their records exist, so a row with a dangling teacher or
  // room id still enters the indexes of PlannerData.
  row.class_ids = {assignment.class_id};
  row.subject_ids = {assignment.subject_id};
  if (assignment.teacher_id) {
    row.teacher_ids = {*assignment.teacher_id};
    row.teacher_id = assignment.teacher_id;
  }
  const SchoolClass* school_class = find_in(tables.classes, assignment.class_id);
  const Subject* subject = find_in(tables.subjects, assignment.subject_id);

  // The fallback stops at the first id that is set, not the first that resolves. A slot room 5
  // with no record leaves 5 in room_ids and adds no room text, even when the class has a main
  // room.
  std::optional<int64_t> room = slot.room_id ? slot.room_id : assignment.room_id;
  if (!room && subject) room = subject->requires_room_id;
  if (!room && school_class) room = school_class->default_room_id;
  if (room) {
    row.room_ids = {*room};
    if (const Room* record = find_in(tables.rooms, *room)) row.room_code = room_text(*record);
  }

  row.class_name = school_class ? school_class->name : "?";
  row.subject_code = subject ? subject_text(*subject) : "?";
  const std::string subject_name = subject ? subject->name : "?";
  std::string teacher_label(kNoTeacher);
  // This text also stays when a teacher id is set but has no record.
  row.teacher_code = std::string(kNoTeacher);
  if (assignment.teacher_id) {
    if (const Teacher* teacher = find_in(tables.teachers, *assignment.teacher_id)) {
      row.teacher_code = teacher_code_text(*teacher);
      // Trimming covers a missing half of the name: an empty last name and "An" give "An". With
      // both empty only the blank is left, it trims to nothing, and the label shows the bare code.
      const std::string name = trim_unicode_space(teacher->last_name + " " + teacher->first_name);
      teacher_label = name.empty() ? teacher->code : fill_message("{} ({})", {name, teacher->code});
    }
  }
  row.label = fill_message("Lớp {} — {} ({}) — GV {}",
                           {row.class_name, row.subject_code, subject_name, teacher_label});
}

void label_combined(PlanSlot& row, const ScheduleSlot& slot, const CombinedAssignment& lesson,
                    const PlannerTables& tables) {
  // Rooms add up here, unlike for a single assignment where the first one found wins. The row
  // arrives with empty lists, so this first push needs no duplicate check.
  if (slot.room_id) row.room_ids.push_back(*slot.room_id);
  if (lesson.room_id) add_unique(row.room_ids, *lesson.room_id);
  for (const CombinedAssignmentItem& item : lesson.items) {
    add_unique(row.class_ids, item.class_id);
    add_unique(row.subject_ids, item.subject_id);
    if (item.teacher_id) add_unique(row.teacher_ids, *item.teacher_id);
    std::optional<int64_t> room = item.room_id;
    // The subject's required room counts only when neither the item nor the lesson names one; the
    // slot's own room does not suppress it. With slot room 5 and a subject requiring room 7,
    // room_ids becomes 5, 7.
    if (!room && !lesson.room_id) {
      if (const Subject* subject = find_in(tables.subjects, item.subject_id))
        room = subject->requires_room_id;
    }
    if (room) add_unique(row.room_ids, *room);
  }
  if (!row.teacher_ids.empty()) row.teacher_id = row.teacher_ids.front();

  std::vector<std::string> rooms, classes, teacher_codes, teacher_labels;
  // Ids without a record are left out of the texts but stay in the row's id lists, so a text may
  // name fewer rooms, classes or teachers than the row holds.
  for (int64_t id : row.room_ids)
    if (const Room* room = find_in(tables.rooms, id)) rooms.push_back(room_text(*room));
  for (int64_t id : row.class_ids)
    if (const SchoolClass* school_class = find_in(tables.classes, id)) classes.push_back(school_class->name);
  for (int64_t id : row.teacher_ids) {
    if (const Teacher* teacher = find_in(tables.teachers, id))
      teacher_codes.push_back(teacher_code_text(*teacher));
    if (std::optional<std::string> label = teacher_display_label(tables, id))
      teacher_labels.push_back(*label);
  }
  row.room_code = join_texts(rooms, ", ");
  row.class_name = join_texts(classes, "+");
  // Only the first item's subject gives the code; a lesson with no items, or whose first subject
  // has no record, shows its own name instead.
  const Subject* first_subject =
      row.subject_ids.empty() ? nullptr : find_in(tables.subjects, row.subject_ids[0]);
  row.subject_code = first_subject ? subject_text(*first_subject) : lesson.name;
  row.teacher_code = teacher_codes.empty() ? std::string("Chưa gán") : join_texts(teacher_codes, ", ");
  row.label =
      fill_message("{} (Lớp {}) — GV {}",
                   {lesson.name, row.class_name,
                    teacher_labels.empty() ? std::string("Chưa gán") : join_texts(teacher_labels, ", ")});
}

}  // namespace

// When two records share an id, the later one replaces the earlier in its map.
PlannerTables::PlannerTables(const ProjectData& project) {
  for (const Assignment& record : project.assignments) assignments[record.id] = &record;
  for (const CombinedAssignment& record : project.combined_assignments) combined[record.id] = &record;
  for (const SchoolClass& record : project.classes) classes[record.id] = &record;
  for (const Subject& record : project.subjects) subjects[record.id] = &record;
  for (const Teacher& record : project.teachers) teachers[record.id] = &record;
  for (const Room& record : project.rooms) rooms[record.id] = &record;
  // Keyed by grade number rather than by record id, because callers look a grade up by the number
  // a class carries.
  for (const GradeInfo& record : project.grades) grades[record.grade_number] = &record;
  for (const SubjectGroup& record : project.subject_groups) subject_group_names[record.id] = &record.name;
}

// The brackets are kept even without a name: code "T1" alone gives "(T1)", where label_assignment
// would give "T1".
std::optional<std::string> teacher_display_label(const PlannerTables& tables, int64_t teacher_id) {
  const Teacher* teacher = find_in(tables.teachers, teacher_id);
  if (!teacher) return std::nullopt;
  return trim_unicode_space(
      fill_message("{} {} ({})", {teacher->last_name, teacher->first_name, teacher->code}));
}

std::string teacher_message_label(const PlannerTables& tables, int64_t teacher_id) {
  const Teacher* teacher = find_in(tables.teachers, teacher_id);
  if (!teacher) return "GV";
  return teacher_code_text(*teacher);
}

// Emits exactly one row per slot in stored order, so a row's position equals its slot's position
// in the input.
std::vector<PlanSlot> label_plan_lesson(const std::vector<ScheduleSlot>& slots, const PlannerTables& tables) {
  std::vector<PlanSlot> rows;
  rows.reserve(slots.size());
  for (const ScheduleSlot& slot : slots) {
    PlanSlot& row = rows.emplace_back();
    row.slot_id = slot.id;
    row.is_locked = slot.is_locked;
    row.day = slot.day;
    row.session = slot.session;
    row.period = slot.period;
    row.assignment_id = slot.assignment_id;
    // A placeholder such as "Tiết #42", which survives when the slot refers to no lesson or to one
    // without a record; otherwise the labelling call overwrites it.
    row.label = fill_message("Tiết #{}", {slot.id});
    // An assignment takes precedence: a slot with both ids keeps its combined_id but is labelled
    // and given ids from the assignment alone.
    if (slot.assignment_id) {
      row.combined_id = slot.combined_id;
      if (const Assignment* assignment = find_in(tables.assignments, *slot.assignment_id))
        label_assignment(row, slot, *assignment, tables);
    } else if (slot.combined_id) {
      row.combined_id = slot.combined_id;
      if (const CombinedAssignment* lesson = find_in(tables.combined, *slot.combined_id))
        label_combined(row, slot, *lesson, tables);
    }
  }
  return rows;
}

// The rows are built from tables, so tables must be initialised before slots. C++ follows the
// order in which the members are declared in the class, not the order of this list.
PlannerData::PlannerData(const ProjectData& data)
    : project(data),
      school(data.school_info),
      tables(data),
      slots(label_plan_lesson(data.schedule_slots, tables)) {
  // One bucket for each 8-bit day number, so a stored day beyond the school's week still has a
  // place to go.
  slots_by_day.resize(256);
  // The indexes hold positions in slots, filed in ascending order; reordering or erasing rows
  // afterwards would make them point at the wrong periods.
  for (size_t i = 0; i < slots.size(); ++i) {
    const PlanSlot& row = slots[i];
    plan_slot_by_id[row.slot_id] = i;
    slots_by_day[row.day].push_back(i);
    slots_by_cell[row.cell().key()].push_back(i);
    // A row's teacher ids hold no repeats, so it is filed once per teacher; the same goes for
    // rooms below.
    for (int64_t teacher : row.teacher_ids) {
      slots_by_teacher_day[id_day_key(teacher, row.day)].push_back(i);
      slots_by_teacher[teacher].push_back(i);
    }
    for (int64_t room : row.room_ids) slots_by_room_day[id_day_key(room, row.day)].push_back(i);
  }
  // Cells come out by day, then session, then period, using the school's counts and not a grade's
  // own. Mornings of 5 and afternoons of 4 periods over 6 days give 54 cells.
  for (uint8_t day = 0; day < school.days_per_week; ++day) {
    const std::pair<bool, uint8_t> sessions[3] = {{school.has_morning, school.morning_periods},
                                                  {school.has_afternoon, school.afternoon_periods},
                                                  {school.has_evening, school.evening_periods}};
    for (uint8_t session = 0; session < 3; ++session) {
      // The flag decides, since a session that is not held may still carry a period count.
      if (!sessions[session].first) continue;
      for (uint8_t period = 0; period < sessions[session].second; ++period)
        calendar_cells.push_back({day, session, period});
    }
  }
  for (const ExceptionItem& exception : project.exceptions)
    exceptions_by_cell[PlanCell{exception.day, exception.session, exception.period}.key()].push_back(
        &exception);
  for (const BlockedSlot& blocked : project.blocked_slots)
    blocked_by_cell[PlanCell{blocked.day, blocked.session, blocked.period}.key()].push_back(&blocked);
  for (const SubjectConstraint& rule : project.subject_constraints)
    subject_rules_by_subject[rule.subject_id].push_back(&rule);
}

const std::optional<PeriodMinutes>& PlannerData::period_time(uint8_t grade, uint8_t session,
                                                             uint8_t period) const {
  // Packs the three bytes without overlap: grade 10, session 1, period 2 gives 655360 + 256 + 2 =
  // 655618.
  const uint32_t key = (uint32_t{grade} << 16) | (uint32_t{session} << 8) | period;
  auto found = period_times_.find(key);
  if (found != period_times_.end()) return found->second;
  // An empty result is cached too, so a period without a time is resolved only once. The method is
  // const yet writes to this cache.
  return period_times_.emplace(key, resolve_period_time(school, project.grades, grade, session, period))
      .first->second;
}

// Gives one entry per class found, repeats included: two classes of grade 10 yield 10, 10.
std::vector<uint8_t> PlannerData::grades_of(const PlanSlot& slot) const {
  std::vector<uint8_t> grades;
  for (int64_t id : slot.class_ids)
    if (const SchoolClass* school_class = find_in(tables.classes, id)) grades.push_back(school_class->grade);
  return grades;
}

uint8_t PlannerData::grade_session_periods(uint8_t grade, uint8_t session) const {
  const bool held = session == 0   ? school.has_morning
                    : session == 1 ? school.has_afternoon
                    : session == 2 ? school.has_evening
                                   : false;
  // Comes before the grade lookup, so a grade's own count cannot open a session the school does
  // not hold; session numbers above 2 also end here.
  if (!held) return 0;
  const uint8_t school_count = session == 0   ? school.morning_periods
                               : session == 1 ? school.afternoon_periods
                                              : school.evening_periods;
  const GradeInfo* info = find_in(tables.grades, grade);
  if (!info) return school_count;
  const std::optional<uint8_t>& own = session == 0   ? info->morning_periods
                                      : session == 1 ? info->afternoon_periods
                                                     : info->evening_periods;
  // Only an unset count falls back: with 5 school mornings periods, a grade set to 4 gets 4, one
  // set to 0 gets 0, and one left unset gets 5.
  return own.value_or(school_count);
}

}  // namespace kestrova::diagnostics
