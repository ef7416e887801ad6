// pcgd_class_load.cpp - each class's weekly load against the cells it can
// really use, and the class rows of the report.
//
// Exceptions are gathered first into cell sets per class and per teacher
// (the teacher stage reads the latter).  An exception that counts as a
// period is part of the class's load and never closes its cell, even where
// a blocked period lies on the same cell; one that does not count closes
// the cell.  Break positions close nothing.
#include "kestrova/solver/record_kinds.hpp"
#include "message_text.hpp"
#include "pcgd_run.hpp"

namespace kestrova::diagnostics {
namespace {

// Cells outside the class's own calendar are dropped here, so both sets hold only cells that are
// part of its week. The counting set is always a subset of the exception set.
void add_class_exception(PcgdRun& run, const SchoolClass& school_class, const ExceptionItem& exception) {
  if (!run.class_cell_in_calendar(school_class, exception.day, exception.session, exception.period)) return;
  const CellKey key = cell_key(exception.day, exception.session, exception.period);
  run.class_exception_cells[school_class.id].insert(key);
  // Sets hold a cell once, so two exceptions on one cell add one period, not two. If only one of
  // them counts, the cell lands in both sets and check_class treats it as counting.
  if (exception.counts_as_period) run.class_counting_cells[school_class.id].insert(key);
}

// Does no calendar test of its own: the caller must have checked the cell against the school
// calendar first.
void add_teacher_exception(PcgdRun& run, int64_t teacher_id, const ExceptionItem& exception) {
  const CellKey key = cell_key(exception.day, exception.session, exception.period);
  run.teacher_exception_cells[teacher_id].insert(key);
  if (exception.counts_as_period) run.teacher_counting_cells[teacher_id].insert(key);
}

void gather_exceptions(PcgdRun& run) {
  const ProjectData& project = run.project;
  for (const ExceptionItem& exception : project.exceptions) {
    const std::string& type = exception.target_type;
    // Tested before the target id because a school-wide exception needs none. It is spread over
    // the classes only; no teacher set receives it.
    if (type == "school") {
      for (const SchoolClass& school_class : project.classes)
        add_class_exception(run, school_class, exception);
      continue;
    }
    if (!exception.target_id) continue;
    const int64_t target = *exception.target_id;
    if (type == "class") {
      auto found = run.class_by_id.find(target);
      if (found != run.class_by_id.end()) add_class_exception(run, *found->second, exception);
    } else if (type == "class_group") {
      for (const SchoolClass& school_class : project.classes)
        if (school_class.group_id == target) add_class_exception(run, school_class, exception);
    } else if (type == "teacher") {
      // Kept under the id as given, whether or not a teacher has it.
      if (run.school_cell_in_calendar(exception.day, exception.session, exception.period))
        add_teacher_exception(run, target, exception);
    } else if (type == "teacher_group") {
      // The cell is the same for the whole group, so one calendar test before the loop serves all
      // its teachers.
      if (!run.school_cell_in_calendar(exception.day, exception.session, exception.period)) continue;
      for (const Teacher& teacher : project.teachers)
        if (teacher.group_id == target) add_teacher_exception(run, teacher.id, exception);
    }
  }
}

// Index 0 is morning, 1 afternoon and 2 evening, and a session the school does not hold counts 0
// whatever its period number says. With 5 morning periods over 6 days the first entry is 30. The
// room checks take their capacity from these figures.
void count_school_cells(PcgdRun& run) {
  const SchoolInfo& school = run.school;
  const uint32_t days = school.days_per_week;
  run.school_session_cells[0] = school.has_morning ? uint32_t{school.morning_periods} * days : 0;
  run.school_session_cells[1] = school.has_afternoon ? uint32_t{school.afternoon_periods} * days : 0;
  run.school_session_cells[2] = school.has_evening ? uint32_t{school.evening_periods} * days : 0;
  run.school_week_cells =
      run.school_session_cells[0] + run.school_session_cells[1] + run.school_session_cells[2];
}

// The cells of the class's sessions in a week, by its grade's period counts
// and its session mode.
uint32_t class_week_cells(const PcgdRun& run, const SchoolClass& school_class) {
  const SchoolInfo& school = run.school;
  const bool held[3] = {school.has_morning, school.has_afternoon, school.has_evening};
  const SessionMode mode = read_session_mode(school_class.session_mode);
  uint32_t cells = 0;
  for (uint8_t session = 0; session < 3; ++session)
    if (held[session] && class_attends_session(mode, session))
      cells += uint32_t{run.grade_session_periods(school_class.grade, session)} * school.days_per_week;
  return cells;
}

// Looks up without inserting, so an id with no exceptions adds no empty set to the run. The null
// result has to be tested by the caller.
const CellSetOfKeys* cells_of(const std::unordered_map<int64_t, CellSetOfKeys>& sets, int64_t id) {
  auto found = sets.find(id);
  return found == sets.end() ? nullptr : &found->second;
}

// Sets the class's load (assigned, combined and counting exceptions) against the cells left open
// to it, raises at most one finding, and adds its row to the report either way.
void check_class(PcgdRun& run, const SchoolClass& school_class) {
  const uint16_t assigned = count_of(run.class_assigned, school_class.id);
  const uint16_t combined = count_of(run.class_combined, school_class.id);
  const CellSetOfKeys* counting = cells_of(run.class_counting_cells, school_class.id);
  const uint16_t exception = capped16(counting ? counting->size() : 0);
  uint16_t total = assigned;
  add_capped(total, combined);
  add_capped(total, exception);

  // A set, because a blocked period and an exception may share a cell, which must be taken off the
  // week only once. Blocked periods outside the class's calendar are skipped, since the week total
  // never included them.
  CellSetOfKeys closed;
  if (auto blocks = run.class_blocks.find(school_class.id); blocks != run.class_blocks.end()) {
    for (const BlockedSlot* blocked : blocks->second)
      if (run.class_cell_in_calendar(school_class, blocked->day, blocked->session, blocked->period))
        closed.insert(cell_key(blocked->day, blocked->session, blocked->period));
  }
  if (const CellSetOfKeys* exceptions = cells_of(run.class_exception_cells, school_class.id))
    closed.insert(exceptions->begin(), exceptions->end());
  // Has to follow both inserts above: a counting cell is in the exception set too, and may also be
  // blocked, so erasing it earlier would let it be closed again.
  if (counting)
    for (CellKey key : *counting) closed.erase(key);

  const uint32_t week = class_week_cells(run, school_class);
  // The comparison keeps the unsigned subtraction from wrapping when more cells are closed than
  // the week has. A week of 30 with 4 closed leaves 26, so a load of 26 still fits and 27 is an
  // error.
  const uint16_t free_cells = capped16(week > closed.size() ? week - closed.size() : 0);

  if (total > free_cells) {
    run.raise(kError, "Quá tải lớp học",
              fill_message(
                  "Lớp {} có {} tiết nhưng chỉ còn {} ô trống khả dụng (sau khi trừ tiết nghỉ và ngoại lệ).",
                  {school_class.name, total, free_cells}),
              "class", school_class.id);
  } else if (total == 0) {
    // A class whose only load is a counting exception has a total above 0 and gets no warning.
    run.raise(kWarning, "Chưa phân công",
              fill_message("Lớp {} chưa được phân công tiết học nào.", {school_class.name}), "class",
              school_class.id);
  }

  // Filled for classes with and without findings, so the report lists each class of the project in
  // project order.
  ClassLoadStat row;
  row.class_id = school_class.id;
  row.class_name = school_class.name;
  row.grade = school_class.grade;
  row.session_mode = school_class.session_mode;
  row.assigned_periods = assigned;
  row.combined_periods = combined;
  row.exception_periods = exception;
  row.total_periods = total;
  row.max_available_periods = free_cells;
  run.class_stats.push_back(std::move(row));
}

}  // namespace

// The exceptions must be gathered before any class is checked, because check_class reads both of
// the class's cell sets.
void check_class_load(PcgdRun& run) {
  gather_exceptions(run);
  count_school_cells(run);
  for (const SchoolClass& school_class : run.project.classes) check_class(run, school_class);
}

}  // namespace kestrova::diagnostics
