// scenario_commands.cpp - switching the active scenario, saving the current
// state as a new scenario, and editing a scenario's descriptive fields.
//
// Each is one store operation in the editing frame.  Activation writes no
// audit row of its own: the store writes one only when bringing the saved
// constraints back had to skip rows of deleted entities, and that row is
// the one worth reading.  Activating a history-locked scenario is allowed:
// the lock guards its timetable, not the choice of looking at it.
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/solve_commands.hpp"
#include "kestrova/commands/timetable_audit.hpp"
#include "kestrova/commands/week_checks.hpp"
#include "kestrova/db/entity_store.hpp"
#include "kestrova/db/scenario_store.hpp"

namespace kestrova {

Result<ProjectData> activate_scenario_cmd(AppState& state, int64_t scenario_id, bool restore_constraints) {
  return edit_project(state, [&](OpenProject& project) {
    return db::activate_scenario(project.db, scenario_id, restore_constraints);
  });
}

// The snapshot copies what the project holds now: its active timetable,
// figures and five constraint lists, read in one load under the locks.
Result<ProjectData> save_scenario_snapshot_cmd(AppState& state, const std::string& name,
                                               const std::string& description) {
  return edit_project(state, [&](OpenProject& project) -> Result<AuditEntry> {
    Result<ProjectData> loaded = db::load_project_data(project.db, project.path);
    if (!loaded.ok()) return std::move(loaded).take_error();
    KESTROVA_TRY(db::save_scenario_snapshot(project.db, *loaded, name, description));
    return snapshot_scenario_audit(name);
  });
}

// An id that names no scenario is refused rather than answered as a
// success that changed nothing: the planner would believe the lock or the
// dates were saved.
Result<ProjectData> update_scenario_meta_cmd(AppState& state, int64_t id, const std::string& name,
                                             const std::string& description, int32_t sort_order,
                                             const std::optional<std::string>& effective_from,
                                             const std::optional<std::string>& effective_to,
                                             std::optional<bool> is_locked_history) {
  if (effective_from) KESTROVA_TRY(check_real_date("Ngày bắt đầu hiệu lực", *effective_from));
  if (effective_to) KESTROVA_TRY(check_real_date("Ngày kết thúc hiệu lực", *effective_to));
  // A period of validity that ends before it starts is refused, not kept:
  // the dates are ISO text, which orders as the calendar does.
  if (effective_from && effective_to && !effective_from->empty() && !effective_to->empty() &&
      *effective_to < *effective_from)
    return fail("Ngày hết hiệu lực " + *effective_to + " trước ngày bắt đầu hiệu lực " + *effective_from +
                " của phương án.");
  return edit_project(state, [&](OpenProject& project) -> Result<AuditEntry> {
    KESTROVA_TRY(db::update_scenario_meta(project.db, id, name, description, sort_order, effective_from,
                                          effective_to, is_locked_history));
    if (project.db.changes() == 0) return fail(db::missing_row_text("phương án TKB", id));
    return update_scenario_audit(name, effective_from, effective_to, is_locked_history);
  });
}

}  // namespace kestrova
