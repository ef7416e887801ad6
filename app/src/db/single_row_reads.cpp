// single_row_reads.cpp - the named single-row reads and the three small
// multi-row reads that share their column rules.

#include "kestrova/db/single_row_reads.hpp"

#include <array>

#include "kestrova/db/row_decoding.hpp"
#include "kestrova/db/student_code.hpp"
#include "row_reader.hpp"

namespace kestrova::db {
namespace {

// Runs small fixed queries and turns their rows into plain values or records. A public function
// hands its SQL and parameters to a shared query helper, and for records a decoder reads the
// columns by position through a RowReader, whose finish gives the record or the error. Lists for a
// campaign go through read_rows instead. The student code lookups must first register an SQL
// function on the connection, because their statements call it.
constexpr std::string_view kPasswordHashSql = "SELECT value FROM app_meta WHERE key = 'password_hash'";
// COUNT(*) gives one row even for an empty table, so no scenarios reads as 0 and not as a missing
// row.
constexpr std::string_view kCountScenariosSql = "SELECT COUNT(*) FROM scenarios";
constexpr std::string_view kCampaignLockedSql = "SELECT is_locked FROM exam_campaigns WHERE id = ?1";

Result<std::string> read_password_hash(Database& db) {
  return query_single_row<std::string>(db, kPasswordHashSql,
                                       [](const Statement& row) { return row.get_text(0); });
}

// Three outcomes become one bool. A stored 0 gives false and any other number true; a campaign
// that does not exist counts as not locked; every other failure, such as a busy file, counts as
// locked. Callers therefore cannot tell a read error from a real lock.
bool query_campaign_locked(Database& db, int64_t campaign_id) {
  Result<int64_t> locked = query_single_int(db, kCampaignLockedSql, campaign_id);
  if (locked.ok()) return *locked != 0;
  return !is_no_rows(locked);
}

// R is deduced from the decoder passed in. The SQL must have exactly one parameter, ?1, because id
// is the only value bound, and the order of the result is whatever its ORDER BY says.
template <class R>
Result<std::vector<R>> read_rows(Database& db, std::string_view sql, Result<R> (*decode)(const Statement&),
                                 int64_t id) {
  Result<Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(id));
  return decode_all_rows(*stmt, decode);
}

// The positions must match the SELECT in read_exam_assignment_rows. Swapping two integer columns
// there would still compile and would put one id into the other's field.
Result<ExamAssignment> decode_exam_assignment(const Statement& row) {
  RowReader in(row);
  ExamAssignment a;
  a.id = in.integer(0);
  a.campaign_id = in.integer(1);
  a.position_id = in.integer(2);
  a.staff_id = in.integer(3);
  a.is_locked = in.flag(4);
  a.assigned_by_auto = in.flag(5);
  return in.finish(std::move(a));
}

Result<ExamSubstitution> decode_exam_substitution(const Statement& row) {
  RowReader in(row);
  ExamSubstitution s;
  s.id = in.integer(0);
  s.campaign_id = in.integer(1);
  s.assignment_id = in.integer(2);
  s.position_id = in.integer(3);
  // Either staff id may be NULL. The names are columns of the same row, so they are read without
  // looking up the staff member.
  s.original_staff_id = in.integer_or_none(4);
  s.substitute_staff_id = in.integer_or_none(5);
  s.original_staff_name = in.text(6);
  s.substitute_staff_name = in.text(7);
  s.reason = in.text(8);
  s.timestamp = in.text(9);
  return in.finish(std::move(s));
}

}  // namespace

Result<std::string> read_password_hash_on_open(Database& db) { return read_password_hash(db); }
Result<std::string> read_password_hash_for_change(Database& db) { return read_password_hash(db); }

Result<int64_t> count_scenarios_on_open(Database& db) { return query_single_int(db, kCountScenariosSql); }
Result<int64_t> count_scenarios_on_switch(Database& db) { return query_single_int(db, kCountScenariosSql); }

// The table name goes into the statement text, so only the four tables
// that have a group_id column are accepted; nothing the caller passes can
// change what the statement does.
Result<std::vector<int64_t>> query_group_member_ids(Database& db, std::string_view table, int64_t group_id) {
  // A bound parameter can stand for a value but not for a table name, hence the list. The
  // comparison is exact, so "Rooms" is refused although SQLite itself ignores case in table names.
  static constexpr std::array<std::string_view, 4> kGroupedTables = {"rooms", "classes", "teachers",
                                                                     "subjects"};
  bool known = false;
  for (std::string_view name : kGroupedTables) known = known || name == table;
  if (!known) return fail("Bảng không hợp lệ: " + std::string(table));

  // Without an ORDER BY the ids come in no promised order.
  Result<Statement> stmt = db.prepare("SELECT id FROM " + std::string(table) + " WHERE group_id = ?1");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(group_id));
  std::vector<int64_t> ids;
  for (;;) {
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) return ids;
    // The column lists declare id as INTEGER PRIMARY KEY in all four tables, and SQLite keeps such
    // a column an integer, so the check below drops no row.
    Result<int64_t> id = stmt->get_int64(0);
    if (id.ok()) ids.push_back(*id);
  }
}

// Compared with the same Unicode fold as the open-time clean-up, not with
// SQLite's UPPER(TRIM()), which folds ASCII letters only and trims blanks
// only: "đ01" and "Đ01 " must clash here exactly when the clean-up would
// merge them.
Result<int64_t> read_student_code_clash(Database& db, std::string_view code, int64_t student_id) {
  // Registration must come before the query, since preparing a call to an unknown function fails.
  // Repeating it is cheap: a function already there is left alone.
  KESTROVA_TRY(register_student_code_fold(db));
  // The id condition keeps a student's own row from counting as a clash. Finding none is reported
  // as a failed result that is_no_rows recognises. Blank codes all fold to the empty text, so two
  // of them clash, while a NULL code matches nothing.
  return query_single_int(
      db,
      "SELECT id FROM gdpt_students WHERE fold_student_code(code) = fold_student_code(?1) "
      "AND id != ?2 LIMIT 1",
      code, student_id);
}

Result<int64_t> read_student_id_by_code(Database& db, std::string_view code) {
  KESTROVA_TRY(register_student_code_fold(db));
  return query_single_int(
      db, "SELECT id FROM gdpt_students WHERE fold_student_code(code) = fold_student_code(?1) LIMIT 1", code);
}

Result<ExamCampaign> read_exam_campaign_row(Database& db, int64_t campaign_id) {
  // The SQL is joined from adjacent literals, so the space after FROM is needed to keep it apart
  // from the table name.
  return query_single_row<ExamCampaign>(
      db,
      "SELECT id, name, school_year, semester, is_locked, default_buffer_minutes, note, created_at FROM "
      "exam_campaigns WHERE id = ?1",
      [](const Statement& row) {
        RowReader in(row);
        ExamCampaign c;
        c.id = in.integer(0);
        c.name = in.text(1);
        c.school_year = in.text(2);
        c.semester = in.text(3);
        c.is_locked = in.flag(4);
        c.default_buffer_minutes = in.count(5);
        c.note = in.text(6);
        c.created_at = in.text(7);
        return in.finish(std::move(c));
      },
      campaign_id);
}

Result<ExamRulesConfig> read_exam_rules_row(Database& db, int64_t campaign_id) {
  return query_single_row<ExamRulesConfig>(
      db,
      "SELECT campaign_id, primary_english_gt1_english, primary_gt2_boarding, primary_homeroom_only_primary, "
      "max_one_hallway_standby, combine_hallway_standby_limit, forbid_own_subject, forbid_own_subject_group, "
      "forbid_homeroom_own_class, cross_level_thcs_thpt, lock_primary_gt1_primary, "
      "enable_listening_english_gt1, "
      "enable_it_tech_position, max_shifts_per_day, forbid_heavy_teaching_session_threshold FROM "
      "exam_rules_config WHERE campaign_id = ?1",
      [](const Statement& row) {
        // Positions 0 to 14 follow the SELECT above. A column inserted in the middle shifts every
        // later one, so new columns are easiest to add at the end.
        RowReader in(row);
        ExamRulesConfig r;
        r.campaign_id = in.integer(0);
        r.primary_english_gt1_english = in.flag(1);
        r.primary_gt2_boarding = in.flag(2);
        r.primary_homeroom_only_primary = in.flag(3);
        r.max_one_hallway_standby = in.flag(4);
        r.combine_hallway_standby_limit = in.flag(5);
        r.forbid_own_subject = in.flag(6);
        r.forbid_own_subject_group = in.flag(7);
        r.forbid_homeroom_own_class = in.flag(8);
        r.cross_level_thcs_thpt = in.text(9);
        r.lock_primary_gt1_primary = in.flag(10);
        r.enable_listening_english_gt1 = in.flag(11);
        r.enable_it_tech_position = in.flag(12);
        // The last two limits may be NULL, which is kept as no value and not turned into 0.
        r.max_shifts_per_day = in.count_or_none(13);
        r.forbid_heavy_teaching_session_threshold = in.count_or_none(14);
        return in.finish(std::move(r));
      },
      campaign_id);
}

Result<PositionAssignment> read_position_assignment(Database& db, int64_t position_id) {
  return query_single_row<PositionAssignment>(
      db, "SELECT id, staff_id FROM exam_assignments WHERE position_id = ?1",
      [](const Statement& row) {
        RowReader in(row);
        PositionAssignment p;
        p.assignment_id = in.integer(0);
        p.staff_id = in.integer(1);
        return in.finish(std::move(p));
      },
      position_id);
}

Result<int64_t> read_position_slot_id(Database& db, int64_t position_id) {
  // This reads the position itself and not its assignment, so it also answers for a position
  // nobody is assigned to.
  return query_single_int(db, "SELECT slot_id FROM exam_slot_positions WHERE id = ?1", position_id);
}

bool query_campaign_locked_assign(Database& db, int64_t campaign_id) {
  return query_campaign_locked(db, campaign_id);
}
bool query_campaign_locked_clear(Database& db, int64_t campaign_id) {
  return query_campaign_locked(db, campaign_id);
}
bool query_campaign_locked_slot(Database& db, int64_t campaign_id) {
  return query_campaign_locked(db, campaign_id);
}

Result<std::vector<ExamAssignment>> read_exam_assignment_rows(Database& db, int64_t campaign_id) {
  return read_rows(
      db,
      "SELECT id, campaign_id, position_id, staff_id, is_locked, assigned_by_auto FROM exam_assignments "
      "WHERE campaign_id = ?1 ORDER BY id",
      decode_exam_assignment, campaign_id);
}

Result<std::vector<ExamSubstitution>> read_exam_substitution_rows(Database& db, int64_t campaign_id) {
  // Highest id first, the reverse of the assignment list.
  return read_rows(
      db,
      "SELECT id, campaign_id, assignment_id, position_id, original_staff_id, substitute_staff_id, "
      "original_staff_name, substitute_staff_name, reason, timestamp FROM exam_substitutions "
      "WHERE campaign_id = ?1 ORDER BY id DESC",
      decode_exam_substitution, campaign_id);
}

}  // namespace kestrova::db
