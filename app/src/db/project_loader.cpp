// project_loader.cpp - load_project_data: the 30 queries and the assembly
// of ProjectData.
//
// The queries run in a fixed order (grades before the school settings,
// combined-assignment items before their lessons) because, when several
// would fail, the order decides which error the user sees.  Every list comes
// in its query's ORDER BY; text compares byte by byte (SQLite's default), so
// names with accented capitals sort after the unaccented ones.

#include "kestrova/db/project_loader.hpp"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kestrova/db/row_decoding.hpp"
#include "kestrova/records/defaults.hpp"
#include "row_reader.hpp"

namespace kestrova::db {
namespace {

constexpr std::string_view kPasswordHashSql = "SELECT value FROM app_meta WHERE key = 'password_hash'";
constexpr std::string_view kNotebookSql = "SELECT value FROM app_meta WHERE key = 'notebook'";
constexpr std::string_view kSchoolInfoSql =
    "SELECT name, level, school_year, semester, effective_date, timetable_number, principal_name, "
    "days_per_week, has_morning, has_afternoon, has_evening, morning_periods, afternoon_periods, "
    "evening_periods, morning_break_after, afternoon_break_after, period_times_json, level_period_times_json "
    "FROM school_info WHERE id = 1";

// Runs a query to its end and decodes every row.
template <class R>
Result<std::vector<R>> load_list(Database& db, std::string_view sql, Result<R> (*decode)(const Statement&)) {
  Result<Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  return decode_all_rows(*stmt, decode);
}

// An app_meta value: no row is no value; a row must hold text.
Result<std::optional<std::string>> load_meta_text(Database& db, std::string_view sql) {
  Result<Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  Result<bool> row = stmt->step();
  if (!row.ok()) return std::move(row).take_error();
  if (!*row) return std::optional<std::string>();
  Result<std::string> value = stmt->get_text(0);
  if (!value.ok()) return std::move(value).take_error();
  return std::optional<std::string>(std::move(value).value());
}

Result<SchoolInfo> load_school_info(Database& db) {
  Result<Statement> stmt = db.prepare(kSchoolInfoSql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  Result<bool> row = stmt->step();
  if (!row.ok()) return std::move(row).take_error();
  if (!*row) return default_school_info();
  return decode_school_info_row(*stmt);
}

// Takes each combined assignment's items out of the map built from the
// item query; items of a lesson that does not exist are dropped with it.
void attach_combined_items(std::vector<CombinedAssignment>& lessons,
                           std::vector<CombinedAssignmentItem>&& items) {
  std::unordered_map<int64_t, std::vector<CombinedAssignmentItem>> by_lesson;
  for (CombinedAssignmentItem& item : items) by_lesson[item.combined_id].push_back(std::move(item));
  for (CombinedAssignment& lesson : lessons) {
    auto found = by_lesson.find(lesson.id);
    if (found == by_lesson.end()) continue;
    lesson.items = std::move(found->second);
    by_lesson.erase(found);
  }
}

}  // namespace

Result<SchoolInfo> decode_school_info_row(const Statement& row) {
  RowReader in(row);
  SchoolInfo s;
  s.period_times = in.map_or_empty<PeriodTimeMap>(16);
  s.level_period_times = in.map_or_empty<std::map<std::string, PeriodTimeMap>>(17);
  s.name = in.text(0);
  s.level = in.text(1);
  s.school_year = in.text(2);
  s.semester = in.text(3);
  s.effective_date = in.text(4);
  s.timetable_number = in.text(5);
  s.principal_name = in.text(6);
  s.days_per_week = in.count(7);
  s.has_morning = in.flag(8);
  s.has_afternoon = in.flag(9);
  s.has_evening = in.flag_or(10, false);
  s.morning_periods = in.count(11);
  s.afternoon_periods = in.count(12);
  s.evening_periods = in.count_or(13, 3);
  s.morning_break_after = in.count(14);
  s.afternoon_break_after = in.count(15);
  return in.finish(std::move(s));
}

// Assigns the decoded list to `target` or returns its error from the
// enclosing function.
#define KESTROVA_LOAD_LIST(target, sql, decoder)                             \
  do {                                                                       \
    auto kestrova_list_ = load_list(db, sql, decoder);                       \
    if (!kestrova_list_.ok()) return std::move(kestrova_list_).take_error(); \
    target = std::move(kestrova_list_).value();                              \
  } while (0)

Result<ProjectData> load_project_data(Database& db, std::string_view file_path) {
  ProjectData p;

  Result<std::optional<std::string>> password = load_meta_text(db, kPasswordHashSql);
  if (!password.ok()) return std::move(password).take_error();
  p.has_password = password->has_value() && !(*password)->empty();

  Result<std::optional<std::string>> notebook = load_meta_text(db, kNotebookSql);
  if (!notebook.ok()) return std::move(notebook).take_error();
  p.notebook = notebook->value_or("");

  KESTROVA_LOAD_LIST(
      p.grades,
      "SELECT id, grade_number, name, default_session_mode, morning_periods, afternoon_periods, "
      "evening_periods, period_times_json, note FROM grades ORDER BY grade_number",
      decode_grade_row);

  Result<SchoolInfo> school = load_school_info(db);
  if (!school.ok()) return std::move(school).take_error();
  p.school_info = std::move(school).value();

  KESTROVA_LOAD_LIST(p.locations, "SELECT id, code, name, address, note FROM locations ORDER BY id",
                     decode_location_row);
  KESTROVA_LOAD_LIST(p.room_groups, "SELECT id, name, note FROM room_groups ORDER BY id",
                     decode_room_group_row);
  KESTROVA_LOAD_LIST(
      p.rooms,
      "SELECT id, code, name, group_id, location_id, capacity, is_subject_room, note FROM rooms "
      "ORDER BY id",
      decode_room_row);
  KESTROVA_LOAD_LIST(p.class_groups, "SELECT id, name, note FROM class_groups ORDER BY id",
                     decode_class_group_row);
  KESTROVA_LOAD_LIST(
      p.classes,
      "SELECT id, code, name, grade, group_id, session_mode, homeroom_teacher_id, location_id, "
      "default_room_id, note FROM classes ORDER BY grade, name",
      decode_class_row);
  KESTROVA_LOAD_LIST(p.teacher_groups,
                     "SELECT id, name, leader_teacher_id, note FROM teacher_groups ORDER BY id",
                     decode_teacher_group_row);
  KESTROVA_LOAD_LIST(p.teachers,
                     "SELECT id, code, last_name, first_name, short_name, group_id, email, phone, zalo_id, "
                     "quota_periods, concurrent_duty_periods, employment_type, note FROM teachers ORDER BY "
                     "first_name, last_name",
                     decode_teacher_row);
  KESTROVA_LOAD_LIST(p.subject_groups, "SELECT id, name, note FROM subject_groups ORDER BY id",
                     decode_subject_group_row);
  KESTROVA_LOAD_LIST(
      p.subjects,
      "SELECT id, code, name, short_name, group_id, color, requires_room_id, "
      "requires_room_group_id, category, difficulty, standard_periods_json, "
      "max_periods_per_session_by_grade_json, standard_notes_by_grade_json, note FROM subjects "
      "ORDER BY id",
      decode_subject_row);
  KESTROVA_LOAD_LIST(
      p.assignments,
      "SELECT id, class_id, subject_id, teacher_id, periods_per_week, session_pref, room_id, note "
      "FROM assignments ORDER BY class_id, subject_id",
      decode_assignment_row);

  std::vector<CombinedAssignmentItem> items;
  KESTROVA_LOAD_LIST(items,
                     "SELECT id, combined_id, class_id, subject_id, teacher_id, room_id FROM "
                     "combined_assignment_items ORDER BY id",
                     decode_combined_item_row);
  KESTROVA_LOAD_LIST(
      p.combined_assignments,
      "SELECT id, name, kind, periods_per_week, session_pref, room_id, block_code, block_color, "
      "double_sessions, fixed_slots_json, note FROM combined_assignments ORDER BY id",
      decode_combined_assignment_row);
  attach_combined_items(p.combined_assignments, std::move(items));

  KESTROVA_LOAD_LIST(
      p.exceptions,
      "SELECT id, name, target_type, target_id, day, session, period, counts_as_period, note FROM "
      "exceptions ORDER BY day, session, period",
      decode_exception_row);
  KESTROVA_LOAD_LIST(
      p.blocked_slots,
      "SELECT id, target_type, target_id, day, session, period, reason FROM blocked_slots ORDER BY "
      "target_type, target_id, day, session, period",
      decode_blocked_slot_row);
  KESTROVA_LOAD_LIST(
      p.teacher_constraints,
      "SELECT teacher_id, max_days_per_week, min_days_per_week, max_sessions_per_week, "
      "min_sessions_per_week, "
      "max_periods_per_session, min_periods_per_session, max_consecutive_periods, max_periods_per_day, "
      "max_periods_per_session_per_class, max_lesson_plans_per_session, max_gaps_per_session, "
      "max_morning_sessions, max_afternoon_sessions, one_session_per_day, "
      "no_morning_last_and_afternoon_first, "
      "one_location_per_session, gap_between_locations, no_two_location_moves, avoid_first_period, "
      "avoid_last_period, soft_avoid_slots_json, weight FROM teacher_constraints ORDER BY teacher_id",
      decode_teacher_constraint_row);
  KESTROVA_LOAD_LIST(p.subject_constraints,
                     "SELECT id, subject_id, class_id, class_group_id, double_period_sessions, "
                     "avoid_double_across_break, avoid_double_23, avoid_double_34, avoid_double_days_json, "
                     "max_periods_per_session, min_periods_per_session, max_sessions_per_week, "
                     "min_sessions_per_week, max_morning_periods_per_week, max_afternoon_periods_per_week, "
                     "alternate_days, session_only FROM subject_constraints ORDER BY id",
                     decode_subject_constraint_row);
  KESTROVA_LOAD_LIST(p.subject_group_constraints,
                     "SELECT id, subject_group_id, class_id, class_group_id, max_periods_per_session, "
                     "min_periods_per_session, max_periods_per_day, max_subjects_per_session, "
                     "max_sessions_per_week, max_morning_periods_per_week, max_afternoon_periods_per_week, "
                     "session_only FROM subject_group_constraints ORDER BY id",
                     decode_subject_group_constraint_row);
  KESTROVA_LOAD_LIST(p.concurrent_limits,
                     "SELECT id, scope, target_type, target_id, day, session, period, max_count, note FROM "
                     "concurrent_limits ORDER BY id",
                     decode_concurrent_limit_row);
  KESTROVA_LOAD_LIST(
      p.scenarios,
      "SELECT id, name, description, sort_order, created_at, updated_at, is_active, "
      "placement_rate, quality_score, effective_from, effective_to, is_locked_history, is_valid "
      "FROM scenarios ORDER BY sort_order, id",
      decode_scenario_row);

  // The list is already in (sort order, id) order: the first active one
  // wins, else the first one; with none at all, id 1.
  p.active_scenario_id = p.scenarios.empty() ? 1 : p.scenarios.front().id;
  for (const Scenario& scenario : p.scenarios) {
    if (!scenario.is_active) continue;
    p.active_scenario_id = scenario.id;
    break;
  }

  {
    Result<Statement> slots = db.prepare(kScenarioSlotsSql);
    if (!slots.ok()) return std::move(slots).take_error();
    KESTROVA_TRY(slots->bind_all(p.active_scenario_id));
    Result<std::vector<ScheduleSlot>> decoded = decode_all_rows(*slots, decode_schedule_slot_row);
    if (!decoded.ok()) return std::move(decoded).take_error();
    p.schedule_slots = std::move(decoded).value();
  }

  KESTROVA_LOAD_LIST(
      p.gdpt_students,
      "SELECT id, code, full_name, class_id, email, phone, birth_date, elective_subject_ids_json, "
      "topic_subject_ids_json, note FROM gdpt_students ORDER BY class_id, full_name",
      decode_gdpt_student_row);
  KESTROVA_LOAD_LIST(
      p.gdpt_running_classes,
      "SELECT id, code, name, grade, block_name, block_code, block_color, source_class_ids_json, "
      "double_sessions, room_group_id, mode, subject_id, teacher_id, room_id, periods_per_week, "
      "max_students, session_pref, fixed_slots_json, student_ids_json, note FROM "
      "gdpt_running_classes ORDER BY grade, block_name, name",
      decode_gdpt_running_class_row);
  KESTROVA_LOAD_LIST(p.substitution_logs,
                     "SELECT id, date, day, session, period, class_id, subject_id, absent_teacher_id, "
                     "substitute_teacher_id, kind, swap_target_info, note, created_at FROM substitution_logs "
                     "ORDER BY date DESC, id DESC LIMIT 500",
                     decode_substitution_log_row);
  KESTROVA_LOAD_LIST(
      p.audit_logs,
      "SELECT id, created_at, action, entity_type, summary, detail_json FROM audit_logs ORDER BY "
      "id DESC LIMIT 300",
      decode_audit_log_row);
  KESTROVA_LOAD_LIST(
      p.coord_teacher_busy,
      "SELECT id, teacher_id, day, session, period FROM coord_teacher_busy ORDER BY teacher_id, "
      "day, session, period",
      decode_coord_teacher_busy_row);
  KESTROVA_LOAD_LIST(p.coord_subject_exceptions,
                     "SELECT id, teacher_id, subject_id, created_at FROM coord_subject_exceptions ORDER BY "
                     "teacher_id, subject_id",
                     decode_coord_subject_exception_row);

  p.file_path = std::string(file_path);
  return p;
}

#undef KESTROVA_LOAD_LIST

}  // namespace kestrova::db
