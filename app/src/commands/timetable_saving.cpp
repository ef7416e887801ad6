// timetable_saving.cpp - writing the active scenario's placed lessons as the
// planner edited or accepted them, and reading any scenario's.
//
// A save replaces the whole timetable of the scenario that is active in the
// file at the moment of the call (not one the interface names), after the
// history-lock guard.  Reading is allowed for every scenario, locked ones
// included: comparing with a kept timetable is what they are kept for.
#include "kestrova/commands/active_timetable.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/solve_commands.hpp"
#include "kestrova/commands/timetable_audit.hpp"
#include "kestrova/commands/week_checks.hpp"
#include "kestrova/db/scenario_store.hpp"

namespace kestrova {

Result<ProjectData> save_schedule_slots_cmd(AppState& state, const std::vector<ScheduleSlot>& slots,
                                            std::optional<double> quality_score) {
  return edit_project(state, [&](OpenProject& project) -> Result<AuditEntry> {
    Result<ProjectData> loaded = db::load_project_data(project.db, project.path);
    if (!loaded.ok()) return std::move(loaded).take_error();
    KESTROVA_TRY(check_active_scenario_unlocked(*loaded));
    KESTROVA_TRY(check_cells_in_week(project.db, slots));
    const int64_t scenario_id = loaded->active_scenario_id;
    const std::string moves = moved_lessons_text(*loaded, slots);
    KESTROVA_TRY(db::save_schedule_slots(project.db, scenario_id, slots, quality_score));
    supersede_background_runs(state);
    return save_schedule_audit(slots.size(), scenario_id, moves);
  });
}

Result<std::vector<ScheduleSlot>> load_scenario_slots_cmd(AppState& state, int64_t scenario_id) {
  return with_open_project(
      state, [&](OpenProject& project) { return db::load_scenario_slots(project.db, scenario_id); });
}

}  // namespace kestrova
