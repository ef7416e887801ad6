// relaxation_apply.cpp - carrying out one relaxation that the diagnostics
// proposed: a one-click fix of the issue list or a ranked suggestion.
//
// The interface hands back the action type and the payload text exactly as
// the diagnostics wrote them.  Each action is one statement on the
// constraint tables, run with its audit row in one transaction.  The
// payload is read leniently, as a suggestion of an older version may carry
// keys this one does not write: a key that is missing, or whose value is
// not a whole number (or not a text, for the texts), counts as absent and
// takes its default.  A relaxation names what it relaxes, and a name the
// project does not hold (a teacher, a subject rule, a day outside the week)
// is refused in words rather than answered as done with an audit row of a
// change that never happened; so is a blocked day with nothing to remove.
// A teacher without a constraint row is no failure: he has no limit to
// lift, and the relaxation leaves him as he is.
//
// Only constraint rows change, never the timetable, so a history-locked
// active scenario does not stop a relaxation.
#include <algorithm>

#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/timetable_audit.hpp"
#include "kestrova/db/constraint_store.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/json/json_text.hpp"
#include "kestrova/solver/build_model.hpp"

namespace kestrova {

namespace {

// A JSON number written as an integer that fits in 64 signed bits; a
// fraction, an exponent, a text or null is no integer.
std::optional<int64_t> payload_integer(const JsonValue& payload, const char* key) {
  if (!payload.is_object()) return std::nullopt;
  auto value = payload.find(key);
  if (value == payload.end()) return std::nullopt;
  if (value->is_number_unsigned()) {
    const uint64_t number = value->get<uint64_t>();
    if (number > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(number);
  }
  if (value->is_number_integer()) return value->get<int64_t>();
  return std::nullopt;
}

std::optional<std::string> payload_text(const JsonValue& payload, const char* key) {
  if (!payload.is_object()) return std::nullopt;
  auto value = payload.find(key);
  if (value == payload.end() || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// Whether the statement, its value bound to ?1, reads a row.
Status require_row(db::Database& db, std::string_view sql, int64_t id, std::string refusal) {
  Result<db::Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(id));
  Result<bool> row = stmt->step();
  if (!row.ok()) return std::move(row).take_error();
  if (!*row) return fail(std::move(refusal));
  return {};
}

Status require_teacher(db::Database& db, int64_t teacher_id) {
  return require_row(db, "SELECT 1 FROM teachers WHERE id = ?1", teacher_id,
                     "Không tìm thấy giáo viên có mã " + std::to_string(teacher_id) + ".");
}

template <class... V>
Status run_relaxation(db::Database& db, std::string_view sql, const V&... values) {
  Result<db::Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(values...));
  return stmt->run();
}

// The class's own limit of periods a session for the subject.  A class
// that has its own row of the subject gets the value there; otherwise the
// row that governs it (its group's or the subject's general one) is copied
// as the class's own with the new limit, so every other rule of the
// subject stays as it was for that class.  Without any row a new one
// carries the limit alone (no double or break rule of its own).
Status set_class_periods_per_session(db::Database& db, const JsonValue& payload) {
  const int64_t class_id = payload_integer(payload, "classId").value_or(0);
  const int64_t subject_id = payload_integer(payload, "subjectId").value_or(0);
  const std::optional<int64_t> new_value = payload_integer(payload, "newValue");
  if (!new_value || *new_value < 1 || *new_value > 255)
    return fail("Giá trị mới của giới hạn 'max_periods_per_session' không hợp lệ (chỉ nhận từ 1 đến 255).");
  Result<ProjectData> project = db::load_project_data(db, "");
  if (!project.ok()) return std::move(project).take_error();
  const SchoolClass* school_class = nullptr;
  for (const SchoolClass& record : project->classes)
    if (record.id == class_id) school_class = &record;
  if (!school_class) return fail("Không tìm thấy lớp học có mã " + std::to_string(class_id) + ".");
  const bool subject_known = std::any_of(project->subjects.begin(), project->subjects.end(),
                                         [&](const Subject& subject) { return subject.id == subject_id; });
  if (!subject_known) return fail("Không tìm thấy môn học có mã " + std::to_string(subject_id) + ".");
  SubjectConstraint row;
  row.subject_id = subject_id;
  row.class_id = class_id;
  row.avoid_double_across_break = false;
  if (const SubjectConstraint* governing =
          governing_subject_constraint(*project, subject_id, *school_class)) {
    row = *governing;
    if (governing->class_id != class_id) {
      row.id = 0;
      row.class_id = class_id;
      row.class_group_id.reset();
    }
  }
  row.max_periods_per_session = static_cast<uint8_t>(*new_value);
  Result<int64_t> saved = db::upsert_subject_constraint(db, row);
  if (!saved.ok()) return std::move(saved).take_error();
  return {};
}

// Double periods are lowered by one, never below zero; alternate days are
// switched off; a class's periods a session take the new limit.
Status relax_subject_constraint(db::Database& db, const JsonValue& payload) {
  const int64_t id = payload_integer(payload, "id").value_or(0);
  const std::string field = payload_text(payload, "field").value_or("");
  if (field == "max_periods_per_session") return set_class_periods_per_session(db, payload);
  if (field == "double_period_sessions" || field == "alternate_days")
    KESTROVA_TRY(require_row(db, "SELECT 1 FROM subject_constraints WHERE id = ?1", id,
                             "Không tìm thấy ràng buộc môn học có mã " + std::to_string(id) + "."));
  if (field == "double_period_sessions")
    return run_relaxation(
        db,
        "UPDATE subject_constraints SET double_period_sessions = CASE WHEN "
        "double_period_sessions > 0 THEN double_period_sessions - 1 ELSE 0 END WHERE id = ?1",
        id);
  if (field == "alternate_days")
    return run_relaxation(db, "UPDATE subject_constraints SET alternate_days = 0 WHERE id = ?1", id);
  return fail("Trường nới lỏng ràng buộc môn học không hợp lệ: '" + field + "'");
}

// A limit takes the suggested value, or goes (NULL) when the payload names
// none; a yes/no rule is switched off.  The limits are period and day
// counts of one byte: a value outside 0-255 would be read back wrapped (300
// as 44, -1 as 255, which is no limit at all), so it is refused instead.
Status relax_teacher_field(db::Database& db, const JsonValue& payload) {
  const int64_t teacher_id = payload_integer(payload, "teacherId").value_or(0);
  const std::string field = payload_text(payload, "field").value_or("");
  const std::optional<int64_t> new_value = payload_integer(payload, "newValue");
  const bool takes_value = field == "max_days_per_week" || field == "max_periods_per_session" ||
                           field == "max_consecutive_periods";
  const bool known_field =
      takes_value || field == "one_session_per_day" || field == "one_location_per_session";
  if (known_field) KESTROVA_TRY(require_teacher(db, teacher_id));
  if (takes_value && new_value && (*new_value < 0 || *new_value > 255))
    return fail("Giá trị mới của giới hạn '" + field + "' không hợp lệ: " + std::to_string(*new_value) +
                " (chỉ nhận từ 0 đến 255).");
  if (field == "max_days_per_week")
    return run_relaxation(db, "UPDATE teacher_constraints SET max_days_per_week = ?1 WHERE teacher_id = ?2",
                          new_value, teacher_id);
  if (field == "max_periods_per_session")
    return run_relaxation(db,
                          "UPDATE teacher_constraints SET max_periods_per_session = ?1 WHERE teacher_id = ?2",
                          new_value, teacher_id);
  if (field == "max_consecutive_periods")
    return run_relaxation(db,
                          "UPDATE teacher_constraints SET max_consecutive_periods = ?1 WHERE teacher_id = ?2",
                          new_value, teacher_id);
  if (field == "one_session_per_day")
    return run_relaxation(db, "UPDATE teacher_constraints SET one_session_per_day = 0 WHERE teacher_id = ?1",
                          teacher_id);
  if (field == "one_location_per_session")
    return run_relaxation(
        db, "UPDATE teacher_constraints SET one_location_per_session = 0 WHERE teacher_id = ?1", teacher_id);
  return fail("Trường nới lỏng ràng buộc giáo viên không hợp lệ: '" + field + "'");
}

// Every blocked period of the target on that day, in all sessions.
Status remove_blocked_day(db::Database& db, const JsonValue& payload) {
  const std::string target_type = payload_text(payload, "targetType").value_or("teacher");
  const int64_t target_id = payload_integer(payload, "targetId").value_or(0);
  const int64_t day = payload_integer(payload, "day").value_or(0);
  Result<ProjectData> project = db::load_project_data(db, "");
  if (!project.ok()) return std::move(project).take_error();
  if (day < 0 || day >= project->school_info.days_per_week)
    return fail("Ngày " + std::to_string(day) + " không có trong tuần học của trường (" +
                std::to_string(project->school_info.days_per_week) + " ngày).");
  KESTROVA_TRY(
      run_relaxation(db, "DELETE FROM blocked_slots WHERE target_type = ?1 AND target_id = ?2 AND day = ?3",
                     target_type, target_id, day));
  if (db.changes() == 0) return fail("Không có tiết nghỉ cố định nào để gỡ vào ngày đã chọn.");
  return {};
}

// Action types are matched exactly, letter case included.
Status apply_one_relaxation(db::Database& db, const std::string& action_type, const JsonValue& payload) {
  if (action_type == "relax_subject_constraint") return relax_subject_constraint(db, payload);
  if (action_type == "relax_teacher_field") return relax_teacher_field(db, payload);
  if (action_type == "remove_blocked_day") return remove_blocked_day(db, payload);
  return fail("Loại hành động nới lỏng ràng buộc không hợp lệ: '" + action_type + "'");
}

}  // namespace

Result<ProjectData> apply_relaxation_cmd(AppState& state, const std::string& action_type,
                                         const std::string& payload_json) {
  return with_open_project(state, [&](OpenProject& project) -> Result<ProjectData> {
    // An unreadable payload changes nothing: it is refused before the
    // transaction begins.
    // The parser's own words (English, with the place) follow a sentence the
    // planner can read.
    Result<JsonValue> payload = parse_json_text(payload_json);
    if (!payload.ok())
      return fail("Dữ liệu của thao tác nới lỏng ràng buộc không đọc được (JSON không hợp lệ): " +
                  payload.error());
    KESTROVA_TRY(in_transaction(project.db, [&]() -> Status {
      KESTROVA_TRY(apply_one_relaxation(project.db, action_type, *payload));
      write_audit(project.db, apply_relaxation_audit(action_type, payload_json));
      return {};
    }));
    Result<ProjectData> reloaded = db::load_project_data(project.db, project.path);
    if (!reloaded.ok()) return reloaded;
    // A lifted rule can make the stored timetable valid.
    KESTROVA_TRY(db::restate_timetable_figures(project.db, *reloaded));
    return reloaded;
  });
}

}  // namespace kestrova
