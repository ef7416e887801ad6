// active_timetable.cpp - the history-lock guard of the active timetable and
// the generation raised by a timetable written in the foreground.
#include "kestrova/commands/active_timetable.hpp"

#include <string>

namespace kestrova {

Status check_active_scenario_unlocked(const ProjectData& project) {
  for (const Scenario& scenario : project.scenarios) {
    if (scenario.id != project.active_scenario_id) continue;
    if (!scenario.is_locked_history) return {};
    return fail("Phương án '" + scenario.name +
                "' đang được khóa lịch sử áp dụng (chỉ đọc). Hãy tạo hoặc chuyển sang phương án mới trước "
                "khi chỉnh sửa TKB.");
  }
  return {};
}

void supersede_background_runs(AppState& state) {
  auto slot = state.background_solve.lock();
  if (slot.ok()) ++slot->get().generation;
}

void note_project_installed(AppState& state) {
  auto slot = state.background_solve.lock();
  if (slot.ok()) ++slot->get().project_installs;
}

std::optional<uint64_t> project_installs(AppState& state) {
  auto slot = state.background_solve.lock();
  if (!slot.ok()) return std::nullopt;
  return slot->get().project_installs;
}

}  // namespace kestrova
