// entity_store.cpp - the entity upserts.
//
// Each routine holds its two statements, INSERT without the id and UPDATE of
// every other column ending in WHERE id=?n+1, and hands them to
// upsert_row, which applies the id rule.  Statements are prepared at each
// call and released after it.

#include "kestrova/db/entity_store.hpp"

#include <map>
#include <string>

#include "kestrova/db/json_columns.hpp"

namespace kestrova::db {

std::string missing_row_text(std::string_view what, int64_t id) {
  return "Không tìm thấy " + std::string(what) + " #" + std::to_string(id) + " để cập nhật.";
}

namespace {

struct UpsertSql {
  std::string_view insert;
  std::string_view update;
  std::string_view what;  // the entity in the refusal of a missing row
};

template <class... V>
Status run_statement(Database& db, std::string_view sql, const V&... values) {
  Result<Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(values...));
  return stmt->run();
}

// The id rule.  The update's count of changed rows tells an id that names
// no row, which is refused instead of silently doing nothing.
template <class... V>
Result<int64_t> upsert_row(Database& db, const UpsertSql& sql, int64_t id, const V&... values) {
  if (id < 1) {
    KESTROVA_TRY(run_statement(db, sql.insert, values...));
    return db.last_insert_rowid();
  }
  KESTROVA_TRY(run_statement(db, sql.update, values..., id));
  if (db.changes() == 0) return fail(missing_row_text(sql.what, id));
  return id;
}

}  // namespace

Result<int64_t> upsert_room(Database& db, const Room& r) {
  static constexpr UpsertSql sql{
      "INSERT INTO rooms (code, name, group_id, location_id, capacity, is_subject_room, note) VALUES (?1, "
      "?2, "
      "?3, ?4, ?5, ?6, ?7)",
      "UPDATE rooms SET code=?1, name=?2, group_id=?3, location_id=?4, capacity=?5, is_subject_room=?6, "
      "note=?7 WHERE id=?8",
      "phòng học"};
  return upsert_row(db, sql, r.id, r.code, r.name, r.group_id, r.location_id, r.capacity, r.is_subject_room,
                    r.note);
}

Result<int64_t> upsert_class(Database& db, const SchoolClass& c) {
  static constexpr UpsertSql sql{
      "INSERT INTO classes (code, name, grade, group_id, session_mode, homeroom_teacher_id, location_id, "
      "default_room_id, note) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
      "UPDATE classes SET code=?1, name=?2, grade=?3, group_id=?4, session_mode=?5, homeroom_teacher_id=?6, "
      "location_id=?7, default_room_id=?8, note=?9 WHERE id=?10",
      "lớp"};
  return upsert_row(db, sql, c.id, c.code, c.name, c.grade, c.group_id, c.session_mode, c.homeroom_teacher_id,
                    c.location_id, c.default_room_id, c.note);
}

// INSERT OR REPLACE on the insert path: grade_number is unique and a new
// grade of an existing number takes that row's place.  No table refers to a
// grade by id, so the fresh id breaks nothing.
Result<int64_t> upsert_grade(Database& db, const GradeInfo& g) {
  static constexpr UpsertSql sql{
      "INSERT OR REPLACE INTO grades (grade_number, name, default_session_mode, morning_periods, "
      "afternoon_periods, evening_periods, period_times_json, note) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
      "UPDATE grades SET grade_number=?1, name=?2, default_session_mode=?3, morning_periods=?4, "
      "afternoon_periods=?5, evening_periods=?6, period_times_json=?7, note=?8 WHERE id=?9",
      "khối"};
  return upsert_row(db, sql, g.id, g.grade_number, g.name, g.default_session_mode, g.morning_periods,
                    g.afternoon_periods, g.evening_periods, write_column_json(g.period_times), g.note);
}

Result<int64_t> upsert_subject(Database& db, const Subject& s) {
  static constexpr UpsertSql sql{
      "INSERT INTO subjects (code, name, short_name, group_id, color, requires_room_id, "
      "requires_room_group_id, "
      "category, difficulty, standard_periods_json, max_periods_per_session_by_grade_json, "
      "standard_notes_by_grade_json, note) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)",
      "UPDATE subjects SET code=?1, name=?2, short_name=?3, group_id=?4, color=?5, requires_room_id=?6, "
      "requires_room_group_id=?7, category=?8, difficulty=?9, standard_periods_json=?10, "
      "max_periods_per_session_by_grade_json=?11, standard_notes_by_grade_json=?12, note=?13 WHERE id=?14",
      "môn học"};
  return upsert_row(db, sql, s.id, s.code, s.name, s.short_name, s.group_id, s.color, s.requires_room_id,
                    s.requires_room_group_id, s.category, s.difficulty, write_column_json(s.standard_periods),
                    write_column_json(s.max_periods_per_session_by_grade),
                    write_column_json(s.standard_notes_by_grade), s.note);
}

Result<int64_t> upsert_teacher(Database& db, const Teacher& t) {
  static constexpr UpsertSql sql{
      "INSERT INTO teachers (code, last_name, first_name, short_name, group_id, email, phone, zalo_id, "
      "quota_periods, concurrent_duty_periods, employment_type, note) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
      "?8, "
      "?9, ?10, ?11, ?12)",
      "UPDATE teachers SET code=?1, last_name=?2, first_name=?3, short_name=?4, group_id=?5, email=?6, "
      "phone=?7, zalo_id=?8, quota_periods=?9, concurrent_duty_periods=?10, employment_type=?11, note=?12 "
      "WHERE id=?13",
      "giáo viên"};
  return upsert_row(db, sql, t.id, t.code, t.last_name, t.first_name, t.short_name, t.group_id, t.email,
                    t.phone, t.zalo_id, t.quota_periods, t.concurrent_duty_periods, t.employment_type,
                    t.note);
}

Result<int64_t> upsert_location(Database& db, const Location& l) {
  static constexpr UpsertSql sql{"INSERT INTO locations (code, name, address, note) VALUES (?1, ?2, ?3, ?4)",
                                 "UPDATE locations SET code=?1, name=?2, address=?3, note=?4 WHERE id=?5",
                                 "cơ sở"};
  return upsert_row(db, sql, l.id, l.code, l.name, l.address, l.note);
}

Result<int64_t> upsert_room_group(Database& db, const RoomGroup& g) {
  static constexpr UpsertSql sql{"INSERT INTO room_groups (name, note) VALUES (?1, ?2)",
                                 "UPDATE room_groups SET name=?1, note=?2 WHERE id=?3", "nhóm phòng"};
  return upsert_row(db, sql, g.id, g.name, g.note);
}

Result<int64_t> upsert_class_group(Database& db, const ClassGroup& g) {
  static constexpr UpsertSql sql{"INSERT INTO class_groups (name, note) VALUES (?1, ?2)",
                                 "UPDATE class_groups SET name=?1, note=?2 WHERE id=?3", "nhóm lớp"};
  return upsert_row(db, sql, g.id, g.name, g.note);
}

Result<int64_t> upsert_subject_group(Database& db, const SubjectGroup& g) {
  static constexpr UpsertSql sql{"INSERT INTO subject_groups (name, note) VALUES (?1, ?2)",
                                 "UPDATE subject_groups SET name=?1, note=?2 WHERE id=?3", "nhóm môn"};
  return upsert_row(db, sql, g.id, g.name, g.note);
}

// leader_teacher_id has no foreign key: a group may name a leader that is
// not (or no longer) a teacher of the file.
Result<int64_t> upsert_teacher_group(Database& db, const TeacherGroup& g) {
  static constexpr UpsertSql sql{
      "INSERT INTO teacher_groups (name, leader_teacher_id, note) VALUES (?1, ?2, ?3)",
      "UPDATE teacher_groups SET name=?1, leader_teacher_id=?2, note=?3 WHERE id=?4", "tổ chuyên môn"};
  return upsert_row(db, sql, g.id, g.name, g.leader_teacher_id, g.note);
}

Result<int64_t> upsert_exception(Database& db, const ExceptionItem& e) {
  static constexpr UpsertSql sql{
      "INSERT INTO exceptions (name, target_type, target_id, day, session, period, counts_as_period, note) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
      "UPDATE exceptions SET name=?1, target_type=?2, target_id=?3, day=?4, session=?5, period=?6, "
      "counts_as_period=?7, note=?8 WHERE id=?9",
      "tiết ngoại lệ"};
  return upsert_row(db, sql, e.id, e.name, e.target_type, e.target_id, e.day, e.session, e.period,
                    e.counts_as_period, e.note);
}

Result<int64_t> upsert_assignment(Database& db, const Assignment& a) {
  static constexpr UpsertSql sql{
      "INSERT INTO assignments (class_id, subject_id, teacher_id, periods_per_week, session_pref, room_id, "
      "note) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
      "UPDATE assignments SET class_id=?1, subject_id=?2, teacher_id=?3, periods_per_week=?4, "
      "session_pref=?5, "
      "room_id=?6, note=?7 WHERE id=?8",
      "phân công"};
  return upsert_row(db, sql, a.id, a.class_id, a.subject_id, a.teacher_id, a.periods_per_week, a.session_pref,
                    a.room_id, a.note);
}

Result<int64_t> upsert_combined_assignment(Database& db, const CombinedAssignment& c) {
  static constexpr UpsertSql sql{
      "INSERT INTO combined_assignments (name, kind, periods_per_week, session_pref, room_id, block_code, "
      "block_color, double_sessions, fixed_slots_json, note) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
      "?10)",
      "UPDATE combined_assignments SET name=?1, kind=?2, periods_per_week=?3, session_pref=?4, room_id=?5, "
      "block_code=?6, block_color=?7, double_sessions=?8, fixed_slots_json=?9, note=?10 WHERE id=?11",
      "tiết ghép"};

  Result<Transaction> tx = Transaction::begin(db);
  if (!tx.ok()) return std::move(tx).take_error();
  const std::string fixed_slots = write_column_json(c.fixed_slots);
  Result<int64_t> id =
      upsert_row(db, sql, c.id, c.name, c.kind, c.periods_per_week, c.session_pref, c.room_id, c.block_code,
                 c.block_color, c.double_sessions, fixed_slots, c.note);
  if (!id.ok()) return id;
  if (c.id >= 1)
    KESTROVA_TRY(run_statement(db, "DELETE FROM combined_assignment_items WHERE combined_id=?1", *id));
  for (const CombinedAssignmentItem& item : c.items)
    KESTROVA_TRY(run_statement(db,
                               "INSERT INTO combined_assignment_items (combined_id, class_id, subject_id, "
                               "teacher_id, room_id) VALUES (?1, ?2, ?3, ?4, ?5)",
                               *id, item.class_id, item.subject_id, item.teacher_id, item.room_id));
  KESTROVA_TRY(tx->commit());
  return id;
}

}  // namespace kestrova::db
