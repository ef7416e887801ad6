// project_loader.cpp - load_project_data: the 30 queries and the assembly
// of ProjectData.  Each query selects its table's column list
// (table_lists.hpp) and adds its own order.
//
// The queries run in a fixed order (grades before the school settings,
// combined-assignment items before their lessons) because, when several
// would fail, the order decides which error the user sees.  Every list comes
// in its query's ORDER BY; text compares byte by byte (SQLite's default), so
// names with accented capitals sort after the unaccented ones.  Classes are
// then put in natural order within their grade (6A2 before 6A10).

#include "kestrova/db/project_loader.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kestrova/db/row_decoding.hpp"
#include "kestrova/diagnostics/school_facts.hpp"
#include "kestrova/records/defaults.hpp"
#include "table_lists.hpp"

namespace kestrova::db {
namespace {

constexpr std::string_view kPasswordHashSql = "SELECT value FROM app_meta WHERE key = 'password_hash'";
constexpr std::string_view kNotebookSql = "SELECT value FROM app_meta WHERE key = 'notebook'";

// Class names in the order a school reads them: runs of digits compare as
// numbers, so 6A2 comes before 6A10 (byte order put 6A10 and 6A11 between
// 6A1 and 6A2); other characters compare byte by byte.
bool natural_less(std::string_view a, std::string_view b) {
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (is_digit(a[i]) && is_digit(b[j])) {
      size_t i_end = i;
      size_t j_end = j;
      while (i_end < a.size() && is_digit(a[i_end])) ++i_end;
      while (j_end < b.size() && is_digit(b[j_end])) ++j_end;
      // Leading zeros do not count; then the longer run is the larger number.
      std::string_view x = a.substr(i, i_end - i);
      std::string_view y = b.substr(j, j_end - j);
      x.remove_prefix(std::min(x.find_first_not_of('0'), x.size()));
      y.remove_prefix(std::min(y.find_first_not_of('0'), y.size()));
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      i = i_end;
      j = j_end;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  return a.size() - i < b.size() - j;
}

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
  Result<Statement> stmt = db.prepare(school_info_columns().select() + " WHERE id = 1");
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

Result<SchoolInfo> decode_school_info_row(const Statement& row) { return school_info_columns().decode(row); }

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

  KESTROVA_LOAD_LIST(p.grades, grades_columns().select() + " ORDER BY grade_number", decode_grade_row);

  Result<SchoolInfo> school = load_school_info(db);
  if (!school.ok()) return std::move(school).take_error();
  p.school_info = std::move(school).value();

  KESTROVA_LOAD_LIST(p.locations, locations_columns().select() + " ORDER BY id", decode_location_row);
  KESTROVA_LOAD_LIST(p.room_groups, room_groups_columns().select() + " ORDER BY id", decode_room_group_row);
  KESTROVA_LOAD_LIST(p.rooms, rooms_columns().select() + " ORDER BY id", decode_room_row);
  KESTROVA_LOAD_LIST(p.class_groups, class_groups_columns().select() + " ORDER BY id",
                     decode_class_group_row);
  KESTROVA_LOAD_LIST(p.classes, classes_columns().select() + " ORDER BY grade, name", decode_class_row);
  std::stable_sort(p.classes.begin(), p.classes.end(), [](const SchoolClass& a, const SchoolClass& b) {
    return a.grade != b.grade ? a.grade < b.grade : natural_less(a.name, b.name);
  });
  KESTROVA_LOAD_LIST(p.teacher_groups, teacher_groups_columns().select() + " ORDER BY id",
                     decode_teacher_group_row);
  KESTROVA_LOAD_LIST(p.teachers, teachers_columns().select() + " ORDER BY first_name, last_name",
                     decode_teacher_row);
  KESTROVA_LOAD_LIST(p.subject_groups, subject_groups_columns().select() + " ORDER BY id",
                     decode_subject_group_row);
  KESTROVA_LOAD_LIST(p.subjects, subjects_columns().select() + " ORDER BY id", decode_subject_row);
  KESTROVA_LOAD_LIST(p.assignments, assignments_columns().select() + " ORDER BY class_id, subject_id",
                     decode_assignment_row);

  std::vector<CombinedAssignmentItem> items;
  KESTROVA_LOAD_LIST(items, combined_assignment_items_columns().select() + " ORDER BY id",
                     decode_combined_item_row);
  KESTROVA_LOAD_LIST(p.combined_assignments, combined_assignments_columns().select() + " ORDER BY id",
                     decode_combined_assignment_row);
  attach_combined_items(p.combined_assignments, std::move(items));

  KESTROVA_LOAD_LIST(p.exceptions, exceptions_columns().select() + " ORDER BY day, session, period",
                     decode_exception_row);
  KESTROVA_LOAD_LIST(
      p.blocked_slots,
      blocked_slots_columns().select() + " ORDER BY target_type, target_id, day, session, period",
      decode_blocked_slot_row);
  KESTROVA_LOAD_LIST(p.teacher_constraints, teacher_constraints_columns().select() + " ORDER BY teacher_id",
                     decode_teacher_constraint_row);
  KESTROVA_LOAD_LIST(p.subject_constraints, subject_constraints_columns().select() + " ORDER BY id",
                     decode_subject_constraint_row);
  KESTROVA_LOAD_LIST(p.subject_group_constraints,
                     subject_group_constraints_columns().select() + " ORDER BY id",
                     decode_subject_group_constraint_row);
  KESTROVA_LOAD_LIST(p.concurrent_limits, concurrent_limits_columns().select() + " ORDER BY id",
                     decode_concurrent_limit_row);
  KESTROVA_LOAD_LIST(p.scenarios, scenarios_columns().select() + " ORDER BY sort_order, id",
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
    Result<Statement> slots = db.prepare(schedule_slots_columns().select() +
                                         " WHERE scenario_id = ?1 ORDER BY day, session, period");
    if (!slots.ok()) return std::move(slots).take_error();
    KESTROVA_TRY(slots->bind_all(p.active_scenario_id));
    Result<std::vector<ScheduleSlot>> decoded = decode_all_rows(*slots, decode_schedule_slot_row);
    if (!decoded.ok()) return std::move(decoded).take_error();
    p.schedule_slots = std::move(decoded).value();
  }

  KESTROVA_LOAD_LIST(p.gdpt_students, gdpt_students_columns().select() + " ORDER BY class_id, full_name",
                     decode_gdpt_student_row);
  KESTROVA_LOAD_LIST(p.gdpt_running_classes,
                     gdpt_running_classes_columns().select() + " ORDER BY grade, block_name, name",
                     decode_gdpt_running_class_row);
  KESTROVA_LOAD_LIST(p.substitution_logs,
                     substitution_logs_columns().select() + " ORDER BY date DESC, id DESC LIMIT 500",
                     decode_substitution_log_row);
  KESTROVA_LOAD_LIST(p.audit_logs, audit_logs_columns().select() + " ORDER BY id DESC LIMIT 300",
                     decode_audit_log_row);
  KESTROVA_LOAD_LIST(p.coord_teacher_busy,
                     coord_teacher_busy_columns().select() + " ORDER BY teacher_id, day, session, period",
                     decode_coord_teacher_busy_row);
  KESTROVA_LOAD_LIST(p.coord_subject_exceptions,
                     coord_subject_exceptions_columns().select() + " ORDER BY teacher_id, subject_id",
                     decode_coord_subject_exception_row);

  p.file_path = std::string(file_path);
  // Worked out here so that every answer carrying the project carries the
  // figures the pages show, computed once by the back end's own rules.
  p.school_facts = school_facts(p);
  return p;
}

#undef KESTROVA_LOAD_LIST

}  // namespace kestrova::db
