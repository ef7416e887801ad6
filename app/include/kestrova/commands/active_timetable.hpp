// active_timetable.hpp - what every command that writes or regenerates the
// active scenario's timetable checks and records.
//
// A scenario locked as history is the record of a timetable that was
// actually taught; its placed lessons are read-only.  Every solve, save and
// swap refuses it before doing any work, with one text that names the
// scenario, so the planner knows which one to unlock or leave.
//
// A timetable written in the foreground also makes any background run
// still working stale: that run was started on an older timetable and its
// auto-save must not overwrite what was saved since.  The generation is
// raised under the slot's lock taken innermost, inside the connection and
// path locks the caller already holds (the lock order of app_state.hpp).
#pragma once

#include <cstdint>
#include <optional>

#include "kestrova/records/project_data.hpp"
#include "kestrova/state/app_state.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

// Fails when the scenario named by `activeScenarioId` exists and is locked
// as history: "Phương án '{name}' đang được khóa lịch sử áp dụng (chỉ
// đọc). Hãy tạo hoặc chuyển sang phương án mới trước khi chỉnh sửa TKB.".
// An id that names no scenario passes.
Status check_active_scenario_unlocked(const ProjectData& project);

// Moves the background slot to the next generation without touching its
// cancel flag; a run still working finishes, but can no longer auto-save.
// Call it with the connection and path locks held, after the timetable was
// written.  A poisoned slot is left alone: it refuses every auto-save
// already.
void supersede_background_runs(AppState& state);

// Counts one more project installed as the open one, so that a background
// run started before cannot save into it.  Call it with the connection and
// path locks held, as the new connection is installed.
void note_project_installed(AppState& state);

// The count of installed projects, read with the slot's lock innermost;
// none when that lock is poisoned.
std::optional<uint64_t> project_installs(AppState& state);

}  // namespace kestrova
