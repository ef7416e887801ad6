// row_decoding.cpp - the decoders of the loader's list queries.
//
// Each decoder lists its columns in the order they are read.  Where the JSON
// columns come first, that is deliberate: when a row has several unreadable
// columns the first in this order is the one reported, and files damaged by
// earlier releases most often have a broken JSON column, which is the more
// useful message.

#include "kestrova/db/row_decoding.hpp"

#include "row_reader.hpp"

namespace kestrova::db {

Result<GradeInfo> decode_grade_row(const Statement& row) {
  RowReader in(row);
  GradeInfo g;
  g.period_times = in.map_or_empty<PeriodTimeMap>(7);
  g.id = in.integer(0);
  g.grade_number = in.count(1);
  g.name = in.text(2);
  g.default_session_mode = in.text(3);
  g.morning_periods = in.count_or_none(4);
  g.afternoon_periods = in.count_or_none(5);
  g.evening_periods = in.count_or_none(6);
  g.note = in.text(8);
  return in.finish(std::move(g));
}

Result<Location> decode_location_row(const Statement& row) {
  RowReader in(row);
  Location l;
  l.id = in.integer(0);
  l.code = in.text(1);
  l.name = in.text(2);
  l.address = in.text(3);
  l.note = in.text(4);
  return in.finish(std::move(l));
}

namespace {

template <class G>
Result<G> decode_group_row(const Statement& row) {
  RowReader in(row);
  G g;
  g.id = in.integer(0);
  g.name = in.text(1);
  g.note = in.text(2);
  return in.finish(std::move(g));
}

}  // namespace

Result<RoomGroup> decode_room_group_row(const Statement& row) { return decode_group_row<RoomGroup>(row); }
Result<ClassGroup> decode_class_group_row(const Statement& row) { return decode_group_row<ClassGroup>(row); }
Result<SubjectGroup> decode_subject_group_row(const Statement& row) {
  return decode_group_row<SubjectGroup>(row);
}

Result<Room> decode_room_row(const Statement& row) {
  RowReader in(row);
  Room r;
  r.id = in.integer(0);
  r.code = in.text(1);
  r.name = in.text(2);
  r.group_id = in.integer_or_none(3);
  r.location_id = in.integer_or_none(4);
  r.capacity = in.wide_count(5);
  r.is_subject_room = in.flag(6);
  r.note = in.text(7);
  return in.finish(std::move(r));
}

Result<SchoolClass> decode_class_row(const Statement& row) {
  RowReader in(row);
  SchoolClass c;
  c.id = in.integer(0);
  c.code = in.text(1);
  c.name = in.text(2);
  c.grade = in.count(3);
  c.group_id = in.integer_or_none(4);
  c.session_mode = in.text(5);
  c.homeroom_teacher_id = in.integer_or_none(6);
  c.location_id = in.integer_or_none(7);
  c.default_room_id = in.integer_or_none(8);
  c.note = in.text(9);
  return in.finish(std::move(c));
}

Result<TeacherGroup> decode_teacher_group_row(const Statement& row) {
  RowReader in(row);
  TeacherGroup g;
  g.id = in.integer(0);
  g.name = in.text(1);
  g.leader_teacher_id = in.integer_or_none(2);
  g.note = in.text(3);
  return in.finish(std::move(g));
}

Result<Teacher> decode_teacher_row(const Statement& row) {
  RowReader in(row);
  Teacher t;
  t.id = in.integer(0);
  t.code = in.text(1);
  t.last_name = in.text(2);
  t.first_name = in.text(3);
  t.short_name = in.text(4);
  t.group_id = in.integer_or_none(5);
  t.email = in.text(6);
  t.phone = in.text(7);
  t.zalo_id = in.text(8);
  t.quota_periods = in.count(9);
  t.concurrent_duty_periods = in.count_or(10, 0);
  t.employment_type = in.text_or(11, "co_huu");
  t.note = in.text(12);
  return in.finish(std::move(t));
}

Result<Subject> decode_subject_row(const Statement& row) {
  RowReader in(row);
  Subject s;
  s.standard_periods = in.map_required<std::map<std::string, uint8_t>>(10);
  s.max_periods_per_session_by_grade = in.map_or_empty<std::map<std::string, uint8_t>>(11);
  s.standard_notes_by_grade = in.map_or_empty<std::map<std::string, std::string>>(12);
  s.id = in.integer(0);
  s.code = in.text(1);
  s.name = in.text(2);
  s.short_name = in.text(3);
  s.group_id = in.integer_or_none(4);
  s.color = in.text(5);
  s.requires_room_id = in.integer_or_none(6);
  s.requires_room_group_id = in.integer_or_none(7);
  s.category = in.text_or(8, "bat_buoc");
  s.difficulty = in.count_or(9, 2);
  s.note = in.text(13);
  return in.finish(std::move(s));
}

Result<Assignment> decode_assignment_row(const Statement& row) {
  RowReader in(row);
  Assignment a;
  a.id = in.integer(0);
  a.class_id = in.integer(1);
  a.subject_id = in.integer(2);
  a.teacher_id = in.integer_or_none(3);
  a.periods_per_week = in.count(4);
  a.session_pref = in.text(5);
  a.room_id = in.integer_or_none(6);
  a.note = in.text(7);
  return in.finish(std::move(a));
}

Result<CombinedAssignmentItem> decode_combined_item_row(const Statement& row) {
  RowReader in(row);
  CombinedAssignmentItem item;
  item.id = in.integer(0);
  item.combined_id = in.integer(1);
  item.class_id = in.integer(2);
  item.subject_id = in.integer(3);
  item.teacher_id = in.integer_or_none(4);
  item.room_id = in.integer_or_none(5);
  return in.finish(std::move(item));
}

Result<CombinedAssignment> decode_combined_assignment_row(const Statement& row) {
  RowReader in(row);
  CombinedAssignment c;
  c.fixed_slots = in.list_or_empty<FixedSlotCoord>(9);
  c.id = in.integer(0);
  c.name = in.text(1);
  c.kind = in.text(2);
  c.periods_per_week = in.count(3);
  c.session_pref = in.text(4);
  c.room_id = in.integer_or_none(5);
  c.block_code = in.text_or(6, "");
  c.block_color = in.text_or(7, "");
  c.double_sessions = in.count_or(8, 0);
  c.note = in.text(10);
  return in.finish(std::move(c));
}

Result<ExceptionItem> decode_exception_row(const Statement& row) {
  RowReader in(row);
  ExceptionItem e;
  e.id = in.integer(0);
  e.name = in.text(1);
  e.target_type = in.text(2);
  e.target_id = in.integer_or_none(3);
  e.day = in.count(4);
  e.session = in.count(5);
  e.period = in.count(6);
  e.counts_as_period = in.flag(7);
  e.note = in.text(8);
  return in.finish(std::move(e));
}

Result<BlockedSlot> decode_blocked_slot_row(const Statement& row) {
  RowReader in(row);
  BlockedSlot b;
  b.id = in.integer(0);
  b.target_type = in.text(1);
  b.target_id = in.integer(2);
  b.day = in.count(3);
  b.session = in.count(4);
  b.period = in.count(5);
  b.reason = in.text(6);
  return in.finish(std::move(b));
}

Result<TeacherConstraint> decode_teacher_constraint_row(const Statement& row) {
  RowReader in(row);
  TeacherConstraint t;
  t.soft_avoid_slots = in.list_or_empty<SoftSlotRef>(21);
  t.teacher_id = in.integer(0);
  t.max_days_per_week = in.count_or_none(1);
  t.min_days_per_week = in.count_or_none(2);
  t.max_sessions_per_week = in.count_or_none(3);
  t.min_sessions_per_week = in.count_or_none(4);
  t.max_periods_per_session = in.count_or_none(5);
  t.min_periods_per_session = in.count_or_none(6);
  t.max_consecutive_periods = in.count_or_none(7);
  t.max_periods_per_day = in.count_or_none(8);
  t.max_periods_per_session_per_class = in.count_or_none(9);
  t.max_lesson_plans_per_session = in.count_or_none(10);
  t.max_gaps_per_session = in.count_or_none(11);
  t.max_morning_sessions = in.count_or_none(12);
  t.max_afternoon_sessions = in.count_or_none(13);
  t.one_session_per_day = in.flag(14);
  t.no_morning_last_and_afternoon_first = in.flag(15);
  t.one_location_per_session = in.flag(16);
  t.gap_between_locations = in.flag(17);
  t.no_two_location_moves = in.flag(18);
  t.avoid_first_period = in.flag(19);
  t.avoid_last_period = in.flag(20);
  t.weight = in.count(22);
  return in.finish(std::move(t));
}

Result<SubjectConstraint> decode_subject_constraint_row(const Statement& row) {
  RowReader in(row);
  SubjectConstraint s;
  s.avoid_double_days = in.list_required<uint8_t>(8);
  s.id = in.integer(0);
  s.subject_id = in.integer(1);
  s.class_id = in.integer_or_none(2);
  s.class_group_id = in.integer_or_none(3);
  s.double_period_sessions = in.count(4);
  s.avoid_double_across_break = in.flag(5);
  s.avoid_double_23 = in.flag(6);
  s.avoid_double_34 = in.flag(7);
  s.max_periods_per_session = in.count_or_none(9);
  s.min_periods_per_session = in.count_or_none(10);
  s.max_sessions_per_week = in.count_or_none(11);
  s.min_sessions_per_week = in.count_or_none(12);
  s.max_morning_periods_per_week = in.count_or_none(13);
  s.max_afternoon_periods_per_week = in.count_or_none(14);
  s.alternate_days = in.flag(15);
  s.session_only = in.text(16);
  return in.finish(std::move(s));
}

Result<SubjectGroupConstraint> decode_subject_group_constraint_row(const Statement& row) {
  RowReader in(row);
  SubjectGroupConstraint g;
  g.id = in.integer(0);
  g.subject_group_id = in.integer(1);
  g.class_id = in.integer_or_none(2);
  g.class_group_id = in.integer_or_none(3);
  g.max_periods_per_session = in.count_or_none(4);
  g.min_periods_per_session = in.count_or_none(5);
  g.max_periods_per_day = in.count_or_none(6);
  g.max_subjects_per_session = in.count_or_none(7);
  g.max_sessions_per_week = in.count_or_none(8);
  g.max_morning_periods_per_week = in.count_or_none(9);
  g.max_afternoon_periods_per_week = in.count_or_none(10);
  g.session_only = in.text(11);
  return in.finish(std::move(g));
}

Result<ConcurrentLimit> decode_concurrent_limit_row(const Statement& row) {
  RowReader in(row);
  ConcurrentLimit c;
  c.id = in.integer(0);
  c.scope = in.text(1);
  c.target_type = in.text(2);
  c.target_id = in.integer_or_none(3);
  c.day = in.count_or_none(4);
  c.session = in.count_or_none(5);
  c.period = in.count_or_none(6);
  c.max_count = in.wide_count(7);
  c.note = in.text(8);
  return in.finish(std::move(c));
}

Result<Scenario> decode_scenario_row(const Statement& row) {
  RowReader in(row);
  Scenario s;
  s.id = in.integer(0);
  s.name = in.text(1);
  s.description = in.text(2);
  s.sort_order = in.int32(3);
  s.created_at = in.text(4);
  s.updated_at = in.text(5);
  s.is_active = in.flag(6);
  s.placement_rate = in.real(7);
  s.quality_score = in.real(8);
  s.effective_from = in.text_or(9, "");
  s.effective_to = in.text_or(10, "");
  s.is_locked_history = in.flag_or(11, false);
  s.is_valid = in.flag_or(12, false);
  return in.finish(std::move(s));
}

Result<ScheduleSlot> decode_schedule_slot_row(const Statement& row) {
  RowReader in(row);
  ScheduleSlot s;
  s.id = in.integer(0);
  s.scenario_id = in.integer(1);
  s.assignment_id = in.integer_or_none(2);
  s.combined_id = in.integer_or_none(3);
  s.day = in.count(4);
  s.session = in.count(5);
  s.period = in.count(6);
  s.room_id = in.integer_or_none(7);
  s.is_locked = in.flag(8);
  s.color_tag = in.text_or_none(9);
  return in.finish(std::move(s));
}

Result<GdptStudent> decode_gdpt_student_row(const Statement& row) {
  RowReader in(row);
  GdptStudent s;
  s.elective_subject_ids = in.list_or_empty<int64_t>(7);
  s.topic_subject_ids = in.list_or_empty<int64_t>(8);
  s.id = in.integer(0);
  s.code = in.text(1);
  s.full_name = in.text(2);
  s.class_id = in.integer(3);
  s.email = in.text_or(4, "");
  s.phone = in.text_or(5, "");
  s.birth_date = in.text_or(6, "");
  s.note = in.text(9);
  return in.finish(std::move(s));
}

Result<GdptRunningClass> decode_gdpt_running_class_row(const Statement& row) {
  RowReader in(row);
  GdptRunningClass r;
  r.source_class_ids = in.list_or_empty<int64_t>(7);
  r.fixed_slots = in.list_or_empty<FixedSlotCoord>(17);
  r.student_ids = in.list_or_empty<int64_t>(18);
  r.id = in.integer(0);
  r.code = in.text(1);
  r.name = in.text(2);
  r.grade = in.count(3);
  r.block_name = in.text(4);
  r.block_code = in.text_or(5, "");
  r.block_color = in.text_or(6, "#7c3aed");
  r.double_sessions = in.count_or(8, 0);
  r.room_group_id = in.integer_or_none(9);
  r.mode = in.text_or(10, "level2");
  r.subject_id = in.integer(11);
  r.teacher_id = in.integer_or_none(12);
  r.room_id = in.integer_or_none(13);
  r.periods_per_week = in.count(14);
  r.max_students = in.wide_count(15);
  r.session_pref = in.text(16);
  r.note = in.text(19);
  return in.finish(std::move(r));
}

Result<SubstitutionLog> decode_substitution_log_row(const Statement& row) {
  RowReader in(row);
  SubstitutionLog s;
  s.id = in.integer(0);
  s.date = in.text(1);
  s.day = in.count(2);
  s.session = in.count(3);
  s.period = in.count(4);
  s.class_id = in.integer(5);
  s.subject_id = in.integer(6);
  s.absent_teacher_id = in.integer_or_none(7);
  // The substitute's row may be gone (the column is set to NULL with the
  // teacher); the record keeps a number and 0 names nobody.
  s.substitute_teacher_id = in.integer_or_none(8).value_or(0);
  s.kind = in.text(9);
  s.swap_target_info = in.text(10);
  s.note = in.text(11);
  s.created_at = in.text(12);
  return in.finish(std::move(s));
}

Result<AuditLog> decode_audit_log_row(const Statement& row) {
  RowReader in(row);
  AuditLog a;
  a.id = in.integer(0);
  a.created_at = in.text(1);
  a.action = in.text(2);
  a.entity_type = in.text(3);
  a.summary = in.text(4);
  a.detail_json = in.text(5);  // passed on as written, never parsed here
  return in.finish(std::move(a));
}

Result<CoordTeacherBusy> decode_coord_teacher_busy_row(const Statement& row) {
  RowReader in(row);
  CoordTeacherBusy b;
  b.id = in.integer(0);
  b.teacher_id = in.integer(1);
  b.day = in.count(2);
  b.session = in.count(3);
  b.period = in.count(4);
  return in.finish(std::move(b));
}

Result<CoordSubjectException> decode_coord_subject_exception_row(const Statement& row) {
  RowReader in(row);
  CoordSubjectException e;
  e.id = in.integer(0);
  e.teacher_id = in.integer(1);
  e.subject_id = in.integer(2);
  e.created_at = in.text(3);
  return in.finish(std::move(e));
}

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
