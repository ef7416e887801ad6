// app_state.hpp - the one state object shared by every command.
//
// AppState is created once when the program starts and lives until it ends;
// it is never replaced.  It holds the open project (its database connection
// and its path), the bookkeeping of the background solve, the task runtime
// of the asynchronous commands and the sink through which events reach the
// interface.
//
// Lock rules, which every handler follows:
//   1. connection, then current_path inside it; never the reverse.  Both are
//      released before the handler returns.
//   2. background_solve is held only for a few reads and writes, never while
//      waiting for another lock: it is taken alone, except that the
//      background solve's auto-save re-reads the generation with it
//      innermost, inside connection and current_path.  Nobody takes
//      connection or current_path while holding it.
//   3. A lock whose holder ended abnormally answers "poisoned lock: another
//      task failed inside" from then on (guarded.hpp).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kestrova/db/database.hpp"
#include "kestrova/state/background_solve_slot.hpp"
#include "kestrova/state/event_channel.hpp"
#include "kestrova/state/event_sink.hpp"
#include "kestrova/state/guarded.hpp"
#include "kestrova/state/task_runtime.hpp"

namespace kestrova {

// The text of every handler that needs an open project while none is open.
inline constexpr std::string_view kNoProjectOpenText = "Chưa mở tệp dự án nào.";

struct AppState {
  AppState();
  ~AppState();
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  // Path of the open project file; none when no project is open.
  Guarded<std::optional<std::string>> current_path;
  // Connection of the open project; empty means no project is open.
  Guarded<std::optional<db::Database>> connection;
  Guarded<BackgroundSolveSlot> background_solve;

  // Replaces the event sink; events emitted while none is set are dropped.
  void set_event_sink(EventSink sink);
  // Queues an event for the sink.  Safe from any thread and never waits for
  // the sink: a delivery thread hands the events over in order.
  void emit_event(std::string_view name, std::string payload_json);
  // Waits until every event emitted so far has reached the sink.
  void flush_events();

  TaskRuntime& tasks() { return tasks_; }

 private:
  EventChannel events_;
  // Last member: destroyed first, so no task outlives the state or the
  // event channel it uses.
  TaskRuntime tasks_;
};

}  // namespace kestrova
