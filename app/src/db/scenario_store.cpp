// scenario_store.cpp - stored timetables, snapshots, activation and the
// descriptive fields of scenarios.

#include "kestrova/db/scenario_store.hpp"

#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "foreign_key_failure.hpp"
#include "kestrova/db/audit_log_store.hpp"
#include "kestrova/db/constraint_store.hpp"
#include "kestrova/db/delete_store.hpp"
#include "kestrova/db/project_loader.hpp"
#include "kestrova/db/timestamp.hpp"
#include "kestrova/diagnostics/timetable_figures.hpp"
#include "kestrova/records/snapshot.hpp"
#include "kestrova/util/unicode_text.hpp"
#include "table_lists.hpp"

namespace kestrova::db {

bool is_foreign_key_error(std::string_view error_text) {
  return unicode_lower(error_text).find("foreign key constraint failed") != std::string::npos ||
         is_foreign_key_failure_text(error_text);
}

Result<std::vector<ScheduleSlot>> load_scenario_slots(Database& db, int64_t scenario_id) {
  Result<Statement> stmt =
      db.prepare(schedule_slots_columns().select() + " WHERE scenario_id = ?1 ORDER BY day, session, period");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(scenario_id));
  std::vector<ScheduleSlot> slots;
  for (;;) {
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) return slots;
    Result<ScheduleSlot> slot = schedule_slots_columns().decode(*stmt);
    if (!slot.ok()) return std::move(slot).take_error();
    slots.push_back(std::move(slot).value());
  }
}

namespace {

// The figures of `slots` under the project's stored rules and lessons: the
// project is read inside the caller's transaction, with the given slots in
// place of the active scenario's, so a timetable is judged as it will be
// stored whichever scenario it goes to.
Result<TimetableFigures> figures_of(Database& db, const std::vector<ScheduleSlot>& slots) {
  Result<ProjectData> project = load_project_data(db, "");
  if (!project.ok()) return std::move(project).take_error();
  project->schedule_slots = slots;
  return timetable_figures(*project);
}

Status refuse_history_locked(Database& db, int64_t scenario_id) {
  Result<Statement> stmt = db.prepare("SELECT name, is_locked_history FROM scenarios WHERE id = ?1");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(scenario_id));
  Result<bool> row = stmt->step();
  if (!row.ok()) return std::move(row).take_error();
  if (!*row) return {};
  // A lock flag that does not read counts as locked: a damaged row is never
  // overwritten on a guess.
  if (stmt->column_type(1) == ColumnType::integer && stmt->raw_int64(1) == 0) return {};
  Result<std::string> name = stmt->get_text(0);
  return fail("Phương án '" + (name.ok() ? *name : std::string()) +
              "' đang được khóa lịch sử áp dụng, không thể thay đổi thời khóa biểu.");
}

// SQLite stores a NaN as NULL, which the NOT NULL figure columns refuse;
// a figure that is not a number is kept as 0 so the timetable still saves.
double stored_figure(double figure) { return std::isnan(figure) ? 0.0 : figure; }

}  // namespace

// What is stored must be a timetable: every lesson belongs to an assignment
// or a combined lesson (a slot of neither would be a lesson of nobody).
Status check_timetable_to_store(const std::vector<ScheduleSlot>& slots) {
  for (size_t i = 0; i < slots.size(); ++i)
    if (!slots[i].assignment_id && !slots[i].combined_id)
      return fail(
          "Tiết thứ " + std::to_string(i + 1) +
          " của thời khóa biểu không thuộc phân công hay tiết ghép nào, nên thời khóa biểu không được "
          "lưu.");
  return {};
}

Status replace_schedule_slots(Database& db, int64_t scenario_id, const std::vector<ScheduleSlot>& slots,
                              std::optional<double> quality_score) {
  KESTROVA_TRY(refuse_history_locked(db, scenario_id));
  KESTROVA_TRY(run_statement(db, "DELETE FROM schedule_slots WHERE scenario_id=?1", scenario_id));
  const TableColumns<ScheduleSlot>& table = schedule_slots_columns();
  for (ScheduleSlot slot : slots) {
    slot.scenario_id = scenario_id;
    KESTROVA_TRY(table.run_insert(db, slot));
  }
  Result<TimetableFigures> figures = figures_of(db, slots);
  if (!figures.ok()) return std::move(figures).take_error();
  const std::string now = local_timestamp_now();
  const int64_t valid = figures->valid ? 1 : 0;
  if (quality_score)
    return run_statement(
        db,
        "UPDATE scenarios SET updated_at=?1, placement_rate=?2, quality_score=?3, is_valid=?4 "
        "WHERE id=?5",
        now, figures->placement_rate, stored_figure(*quality_score), valid, scenario_id);
  return run_statement(db, "UPDATE scenarios SET updated_at=?1, placement_rate=?2, is_valid=?3 WHERE id=?4",
                       now, figures->placement_rate, valid, scenario_id);
}

Status save_schedule_slots(Database& db, int64_t scenario_id, const std::vector<ScheduleSlot>& slots,
                           std::optional<double> quality_score) {
  KESTROVA_TRY(check_timetable_to_store(slots));
  Result<Transaction> tx = Transaction::begin(db);
  if (!tx.ok()) return std::move(tx).take_error();
  KESTROVA_TRY(replace_schedule_slots(db, scenario_id, slots, quality_score));
  return tx->commit();
}

Status restate_timetable_figures(Database& db, ProjectData& project) {
  for (Scenario& scenario : project.scenarios) {
    if (scenario.id != project.active_scenario_id) continue;
    // A history-locked timetable is a record of what was taught: it keeps
    // the figures it was locked with.
    if (scenario.is_locked_history) return {};
    const TimetableFigures figures = timetable_figures(project);
    if (figures.placement_rate == scenario.placement_rate && figures.valid == scenario.is_valid) return {};
    // The timetable itself did not change, so its time stamp stays.
    KESTROVA_TRY(run_statement(db, "UPDATE scenarios SET placement_rate=?1, is_valid=?2 WHERE id=?3",
                               figures.placement_rate, figures.valid ? int64_t{1} : int64_t{0}, scenario.id));
    scenario.placement_rate = figures.placement_rate;
    scenario.is_valid = figures.valid;
    return {};
  }
  return {};
}

Status restate_timetable_figures(Database& db) {
  Result<ProjectData> project = load_project_data(db, "");
  if (!project.ok()) return std::move(project).take_error();
  return restate_timetable_figures(db, *project);
}

// The scenario row and its slots are written in one transaction, so a
// failing slot copy never leaves a scenario without its timetable.
Result<int64_t> save_scenario_snapshot(Database& db, const ProjectData& project, std::string_view name,
                                       std::string_view description) {
  int64_t count = 0;
  {
    Result<Statement> stmt = db.prepare("SELECT COUNT(*) FROM scenarios");
    if (stmt.ok()) {
      Result<bool> row = stmt->step();
      if (row.ok() && *row) {
        Result<int64_t> value = stmt->get_int64(0);
        if (value.ok()) count = *value;
      }
    }
  }
  if (count >= kMaxScenarios)
    return fail("Đã đạt giới hạn tối đa 20 phương án TKB. Vui lòng xóa bớt phương án cũ.");

  ConstraintsSnapshot snapshot{project.blocked_slots, project.teacher_constraints,
                               project.subject_constraints, project.subject_group_constraints,
                               project.concurrent_limits};
  std::string snapshot_text = constraints_snapshot_json_text(snapshot);
  if (snapshot_text.empty()) snapshot_text = "{}";
  const std::string now = local_timestamp_now();
  double quality_score = 0.0;
  for (const Scenario& scenario : project.scenarios) {
    if (scenario.id != project.active_scenario_id) continue;
    quality_score = scenario.quality_score;
    break;
  }

  Result<Transaction> tx = Transaction::begin(db);
  if (!tx.ok()) return std::move(tx).take_error();
  KESTROVA_TRY(run_statement(
      db,
      "INSERT INTO scenarios (name, description, sort_order, created_at, updated_at, "
      "is_active, quality_score, constraints_snapshot_json) VALUES (?1, ?2, ?3, ?4, ?4, 0, ?5, ?6)",
      name, description, count, now, quality_score, snapshot_text));
  const int64_t id = db.last_insert_rowid();
  KESTROVA_TRY(replace_schedule_slots(db, id, project.schedule_slots, quality_score));
  KESTROVA_TRY(tx->commit());
  return id;
}

namespace {

// Runs one restore; a row refused by a foreign key (its entity was deleted
// since the snapshot) is skipped and counted, any other failure ends the
// activation.
Status restore_row(const Status& outcome, int64_t& skipped) {
  if (outcome.ok()) return {};
  if (is_foreign_key_error(outcome.error())) {
    ++skipped;
    return {};
  }
  return outcome;
}

template <class T>
Status status_of(const Result<T>& result) {
  if (result.ok()) return {};
  return fail(result.error());
}

Status restore_snapshot(Database& db, int64_t scenario_id, const ConstraintsSnapshot& snapshot) {
  KESTROVA_TRY(clear_constraints(db, "all"));
  int64_t skipped = 0;
  const TableColumns<BlockedSlot>& blocked = blocked_slots_columns();
  // One row per cell of a target, even if the snapshot was taken from a
  // file that held one twice.
  std::set<std::tuple<std::string, int64_t, int, int, int>> restored;
  for (const BlockedSlot& cell : snapshot.blocked_slots) {
    if (!restored.emplace(cell.target_type, cell.target_id, cell.day, cell.session, cell.period).second)
      continue;
    KESTROVA_TRY(restore_row(blocked.run_insert(db, cell), skipped));
  }
  for (const TeacherConstraint& constraint : snapshot.teacher_constraints)
    KESTROVA_TRY(restore_row(upsert_teacher_constraint(db, constraint), skipped));
  for (SubjectConstraint constraint : snapshot.subject_constraints) {
    constraint.id = 0;
    KESTROVA_TRY(restore_row(status_of(upsert_subject_constraint(db, constraint)), skipped));
  }
  for (SubjectGroupConstraint constraint : snapshot.subject_group_constraints) {
    constraint.id = 0;
    KESTROVA_TRY(restore_row(status_of(upsert_subject_group_constraint(db, constraint)), skipped));
  }
  for (ConcurrentLimit limit : snapshot.concurrent_limits) {
    limit.id = 0;
    KESTROVA_TRY(restore_row(status_of(upsert_concurrent_limit(db, limit)), skipped));
  }
  if (skipped > 0) {
    (void)insert_audit_log(db, "activate_scenario", "scenarios",
                           "Kích hoạt phương án #" + std::to_string(scenario_id) + ": bỏ qua " +
                               std::to_string(skipped) + " ràng buộc tham chiếu thực thể đã bị xóa",
                           "{}");
  }
  return {};
}

}  // namespace

Status activate_scenario(Database& db, int64_t scenario_id, bool restore_constraints) {
  std::string snapshot_text;
  {
    Result<Statement> stmt = db.prepare("SELECT constraints_snapshot_json FROM scenarios WHERE id=?1");
    if (!stmt.ok()) return std::move(stmt).take_error();
    KESTROVA_TRY(stmt->bind_all(scenario_id));
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) return fail("Không tìm thấy phương án TKB #" + std::to_string(scenario_id) + " để kích hoạt.");
    Result<std::string> text = stmt->get_text(0);
    if (!text.ok()) return std::move(text).take_error();
    snapshot_text = std::move(text).value();
  }

  Result<Transaction> tx = Transaction::begin(db);
  if (!tx.ok()) return std::move(tx).take_error();
  KESTROVA_TRY(run_statement(db, "UPDATE scenarios SET is_active = 0"));
  KESTROVA_TRY(run_statement(db, "UPDATE scenarios SET is_active = 1 WHERE id = ?1", scenario_id));
  if (!restore_constraints) return tx->commit();

  // Only exactly "{}" means no snapshot; "{ }" is a damaged one.
  const std::string trimmed = trim_unicode_space(snapshot_text);
  if (trimmed.empty() || trimmed == "{}") return tx->commit();
  Result<ConstraintsSnapshot> snapshot = read_constraints_snapshot(trimmed);
  if (!snapshot.ok()) return fail("Dữ liệu snapshot ràng buộc của phương án bị lỗi: " + snapshot.error());
  KESTROVA_TRY(restore_snapshot(db, scenario_id, *snapshot));
  return tx->commit();
}

Status update_scenario_meta(Database& db, int64_t scenario_id, std::string_view name,
                            std::string_view description, int32_t sort_order,
                            const std::optional<std::string>& effective_from,
                            const std::optional<std::string>& effective_to,
                            std::optional<bool> is_locked_history) {
  return run_statement(
      db,
      "UPDATE scenarios SET name=?1, description=?2, sort_order=?3, updated_at=?4, "
      "effective_from=COALESCE(?5, effective_from), effective_to=COALESCE(?6, effective_to), "
      "is_locked_history=COALESCE(?7, is_locked_history) WHERE id=?8",
      name, description, sort_order, local_timestamp_now(), effective_from, effective_to, is_locked_history,
      scenario_id);
}

}  // namespace kestrova::db
