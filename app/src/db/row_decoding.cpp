// row_decoding.cpp - the decoders of the loader's list queries.
//
// Each decoder is its table's column list (table_lists.hpp) read in the
// order of that list's SELECT; the lists say which columns fall back to
// their default and which JSON columns must hold text.

#include "kestrova/db/row_decoding.hpp"

#include "row_reader.hpp"
#include "table_lists.hpp"

namespace kestrova::db {

// Turns the current row of a statement into one typed record per table. Nearly all the work sits
// in the column lists: a decoder fetches its table's list and lets decode() read the row, so
// column order, fallbacks and errors are settled there. The rollover row is the exception and is
// read by hand through a RowReader. Nothing is kept between calls, and a row that does not read
// comes back as the error in the Result. The statement must have been stepped onto a row first.
Result<GradeInfo> decode_grade_row(const Statement& row) { return grades_columns().decode(row); }
Result<Location> decode_location_row(const Statement& row) { return locations_columns().decode(row); }
Result<RoomGroup> decode_room_group_row(const Statement& row) { return room_groups_columns().decode(row); }
Result<Room> decode_room_row(const Statement& row) { return rooms_columns().decode(row); }
Result<ClassGroup> decode_class_group_row(const Statement& row) { return class_groups_columns().decode(row); }
Result<SchoolClass> decode_class_row(const Statement& row) { return classes_columns().decode(row); }
Result<TeacherGroup> decode_teacher_group_row(const Statement& row) {
  return teacher_groups_columns().decode(row);
}
Result<Teacher> decode_teacher_row(const Statement& row) { return teachers_columns().decode(row); }
Result<SubjectGroup> decode_subject_group_row(const Statement& row) {
  return subject_groups_columns().decode(row);
}
Result<Subject> decode_subject_row(const Statement& row) { return subjects_columns().decode(row); }
Result<Assignment> decode_assignment_row(const Statement& row) { return assignments_columns().decode(row); }
Result<CombinedAssignmentItem> decode_combined_item_row(const Statement& row) {
  return combined_assignment_items_columns().decode(row);
}
Result<CombinedAssignment> decode_combined_assignment_row(const Statement& row) {
  return combined_assignments_columns().decode(row);
}
Result<ExceptionItem> decode_exception_row(const Statement& row) { return exceptions_columns().decode(row); }
Result<BlockedSlot> decode_blocked_slot_row(const Statement& row) {
  return blocked_slots_columns().decode(row);
}
Result<TeacherConstraint> decode_teacher_constraint_row(const Statement& row) {
  return teacher_constraints_columns().decode(row);
}
Result<SubjectConstraint> decode_subject_constraint_row(const Statement& row) {
  return subject_constraints_columns().decode(row);
}
Result<SubjectGroupConstraint> decode_subject_group_constraint_row(const Statement& row) {
  return subject_group_constraints_columns().decode(row);
}
Result<ConcurrentLimit> decode_concurrent_limit_row(const Statement& row) {
  return concurrent_limits_columns().decode(row);
}
Result<Scenario> decode_scenario_row(const Statement& row) { return scenarios_columns().decode(row); }
// load_scenario_slots decodes through this same column list without calling this function, so a
// rule added only here would not reach slots loaded by scenario.
Result<ScheduleSlot> decode_schedule_slot_row(const Statement& row) {
  return schedule_slots_columns().decode(row);
}
Result<GdptStudent> decode_gdpt_student_row(const Statement& row) {
  return gdpt_students_columns().decode(row);
}
Result<GdptRunningClass> decode_gdpt_running_class_row(const Statement& row) {
  return gdpt_running_classes_columns().decode(row);
}
Result<SubstitutionLog> decode_substitution_log_row(const Statement& row) {
  return substitution_logs_columns().decode(row);
}
Result<AuditLog> decode_audit_log_row(const Statement& row) { return audit_logs_columns().decode(row); }
Result<CoordTeacherBusy> decode_coord_teacher_busy_row(const Statement& row) {
  return coord_teacher_busy_columns().decode(row);
}
Result<CoordSubjectException> decode_coord_subject_exception_row(const Statement& row) {
  return coord_subject_exceptions_columns().decode(row);
}

// The positions 0 to 3 follow the SELECT in read_classes (id, code, name, grade); reordering
// either side alone would swap code and name unnoticed, since both are text. The grade is read as
// the full 64-bit value, because promote_classes compares it with the highest grade before
// narrowing it: read as a count, a stored 300 would become 44 and could be promoted instead of
// graduated. If one column fails, finish() returns that error instead of a half-filled record.
Result<RolloverClassRow> decode_rollover_class_row(const Statement& row) {
  RowReader in(row);
  RolloverClassRow c;
  c.id = in.integer(0);
  c.code = in.text(1);
  c.name = in.text(2);
  c.grade = in.integer(3);
  return in.finish(std::move(c));
}

}  // namespace kestrova::db
