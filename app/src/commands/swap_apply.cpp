// swap_apply.cpp - storing a timetable the planner changed by hand (a move
// planned as a swap chain) together with the constraints the move breaks.
//
// The move planner names every rule a plan breaks as a BrokenConstraint;
// accepting the plan removes or relaxes each of them as the solver's lists
// of liftable rules say, so the stored timetable never contradicts the
// stored constraints, and the plan was judged against what is stored here.
// The rules, the new slots and the audit row go into one transaction: one
// entry the command cannot handle - an unknown kind or a field not in those
// lists - rolls back the whole call, the entries before it included.
//
// The column to change comes only from those fixed lists, never from the
// text the interface sent, so no field name can reach the SQL.
#include <string_view>

#include "kestrova/commands/active_timetable.hpp"
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/timetable_audit.hpp"
#include "kestrova/commands/week_checks.hpp"
#include "kestrova/db/scenario_store.hpp"
#include "kestrova/diagnostics/rule_lift.hpp"
#include "kestrova/util/quoted_text.hpp"

namespace kestrova {

namespace {

// The literal a lifted value is stored as.
std::string_view lifted_literal(LiftedValue value) {
  switch (value) {
    case LiftedValue::NoLimit:
      return "NULL";
    case LiftedValue::Off:
    case LiftedValue::Zero:
      return "0";
    case LiftedValue::NoCells:
      return "'[]'";
    case LiftedValue::AnySession:
      return "'any'";
  }
  return "NULL";
}

// The SET clause of a lift: the column and the literal come from the
// solver's fixed lists, never from the text the interface sent.
std::string set_clause(const RuleLift& lift) {
  return std::string(lift.column) + " = " + std::string(lifted_literal(lift.value));
}

// The field as an optional value is written in refusals: Some("name"),
// quoted as every error text quotes a string, or None.
std::string optional_field_text(const std::optional<std::string>& field) {
  if (!field) return "None";
  return "Some(" + quote_for_error(*field) + ")";
}

template <class... V>
Status run_removal(db::Database& db, const std::string& sql, const V&... values) {
  Result<db::Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(values...));
  return stmt->run();
}

Status remove_broken_constraint(db::Database& db, const ProjectData& project,
                                const std::vector<ScheduleSlot>& slots, const BrokenConstraint& broken) {
  const int64_t id = broken.record_id;
  if (broken.kind == "blocked_slot") return run_removal(db, "DELETE FROM blocked_slots WHERE id = ?1", id);
  if (broken.kind == "assignment_session")
    return run_removal(db, "UPDATE assignments SET session_pref = 'any' WHERE id = ?1", id);
  if (broken.kind == "class_session") {
    const std::string mode = lifted_session_mode(project, slots, id);
    return run_removal(db, "UPDATE classes SET session_mode = ?1 WHERE id = ?2", mode, id);
  }
  if (broken.kind == "teacher_constraint") {
    const RuleLift* lift = broken.field ? teacher_rule_lift(*broken.field) : nullptr;
    if (!lift) return fail("Trường ràng buộc giáo viên không hợp lệ: " + optional_field_text(broken.field));
    return run_removal(db, "UPDATE teacher_constraints SET " + set_clause(*lift) + " WHERE teacher_id = ?1",
                       id);
  }
  if (broken.kind == "subject_constraint") {
    const RuleLift* lift = broken.field ? subject_rule_lift(*broken.field) : nullptr;
    if (!lift) return fail("Trường ràng buộc môn học không hợp lệ: " + optional_field_text(broken.field));
    return run_removal(db, "UPDATE subject_constraints SET " + set_clause(*lift) + " WHERE id = ?1", id);
  }
  return fail("Loại ràng buộc cần gỡ không hợp lệ: " + broken.kind);
}

}  // namespace

Result<ProjectData> apply_swap_with_constraints_cmd(AppState& state, const std::vector<ScheduleSlot>& slots,
                                                    const std::vector<BrokenConstraint>& broken_constraints) {
  return with_open_project(state, [&](OpenProject& open) -> Result<ProjectData> {
    Result<ProjectData> project = db::load_project_data(open.db, open.path);
    if (!project.ok()) return std::move(project).take_error();
    KESTROVA_TRY(check_active_scenario_unlocked(*project));
    // The plan's timetable is stored as every save stores one: checked
    // first, its figures worked out from its lessons once the rules it
    // breaks are lifted.
    KESTROVA_TRY(db::check_timetable_to_store(slots));
    KESTROVA_TRY(check_cells_in_week(open.db, slots));
    const int64_t scenario_id = project->active_scenario_id;
    KESTROVA_TRY(in_transaction(open.db, [&]() -> Status {
      for (const BrokenConstraint& broken : broken_constraints)
        KESTROVA_TRY(remove_broken_constraint(open.db, *project, slots, broken));
      // A hand-made change keeps the scenario's quality score.
      KESTROVA_TRY(db::replace_schedule_slots(open.db, scenario_id, slots, std::nullopt));
      write_audit(open.db, apply_swap_audit(broken_constraints.size(), scenario_id));
      return {};
    }));
    supersede_background_runs(state);
    return db::load_project_data(open.db, open.path);
  });
}

}  // namespace kestrova
