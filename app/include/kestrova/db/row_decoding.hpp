// row_decoding.hpp - turning result rows of the project tables into records.
//
// One decoder per list query of the loader.  Each takes a statement standing
// on a row whose columns come in that query's order and gives the record or
// the first column's failure ("Invalid column type Null at index: 3, name:
// grade").  Small counts keep their low 8 bits (a few wide counts their low
// 16) without a range check; flags are 0 for false and anything else true;
// a few columns added by later releases fall back to their default; JSON
// text columns fall back to the empty list or map, except the two that older
// releases always wrote (standard_periods_json, avoid_double_days_json).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrova/db/statement.hpp"
#include "kestrova/records/assignment.hpp"
#include "kestrova/records/constraints.hpp"
#include "kestrova/records/elective.hpp"
#include "kestrova/records/logs.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/school.hpp"
#include "kestrova/records/staff.hpp"
#include "kestrova/records/timetable.hpp"

namespace kestrova::db {

Result<GradeInfo> decode_grade_row(const Statement& row);
Result<Location> decode_location_row(const Statement& row);
Result<RoomGroup> decode_room_group_row(const Statement& row);
Result<Room> decode_room_row(const Statement& row);
Result<ClassGroup> decode_class_group_row(const Statement& row);
Result<SchoolClass> decode_class_row(const Statement& row);
Result<TeacherGroup> decode_teacher_group_row(const Statement& row);
Result<Teacher> decode_teacher_row(const Statement& row);
Result<SubjectGroup> decode_subject_group_row(const Statement& row);
Result<Subject> decode_subject_row(const Statement& row);
Result<Assignment> decode_assignment_row(const Statement& row);
Result<CombinedAssignmentItem> decode_combined_item_row(const Statement& row);
Result<CombinedAssignment> decode_combined_assignment_row(const Statement& row);  // items empty
Result<ExceptionItem> decode_exception_row(const Statement& row);
Result<BlockedSlot> decode_blocked_slot_row(const Statement& row);
Result<TeacherConstraint> decode_teacher_constraint_row(const Statement& row);
Result<SubjectConstraint> decode_subject_constraint_row(const Statement& row);
Result<SubjectGroupConstraint> decode_subject_group_constraint_row(const Statement& row);
Result<ConcurrentLimit> decode_concurrent_limit_row(const Statement& row);
Result<Scenario> decode_scenario_row(const Statement& row);
Result<ScheduleSlot> decode_schedule_slot_row(const Statement& row);
Result<GdptStudent> decode_gdpt_student_row(const Statement& row);
Result<GdptRunningClass> decode_gdpt_running_class_row(const Statement& row);
Result<SubstitutionLog> decode_substitution_log_row(const Statement& row);
Result<AuditLog> decode_audit_log_row(const Statement& row);
Result<CoordTeacherBusy> decode_coord_teacher_busy_row(const Statement& row);
Result<CoordSubjectException> decode_coord_subject_exception_row(const Statement& row);

// The short class row of the school-year rollover ("SELECT id, code, name,
// grade FROM classes"): the grade is kept whole, not narrowed.
struct RolloverClassRow {
  int64_t id = 0;
  std::string code;
  std::string name;
  int64_t grade = 0;

  bool operator==(const RolloverClassRow&) const = default;
};
Result<RolloverClassRow> decode_rollover_class_row(const Statement& row);

// Steps `stmt` to its end, decoding every row in the order the query gives
// them.  The first failing row fails the whole list; nothing is kept.
template <class R>
Result<std::vector<R>> decode_all_rows(Statement& stmt, Result<R> (*decode)(const Statement&)) {
  std::vector<R> records;
  for (;;) {
    Result<bool> row = stmt.step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) return records;
    Result<R> record = decode(stmt);
    if (!record.ok()) return std::move(record).take_error();
    records.push_back(std::move(record).value());
  }
}

}  // namespace kestrova::db
