// background_solve_slot.hpp - the bookkeeping of the one current background solve.
//
// Only one background solve is current at a time.  Each start raises the
// previous run's cancel flag, installs a fresh one and moves to the next
// generation; a finished run may save its timetable only while the
// generation is still the one it received, so a stale run never saves over
// a newer one.  The slot is read and written only under its lock in
// AppState; the flag itself is atomic because the solver's workers poll it
// without any lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace kestrova {

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

inline CancelFlag make_cancel_flag() { return std::make_shared<std::atomic<bool>>(false); }

struct BackgroundSolveSlot {
  // Shared with the running solver; never cleared once raised - a new run
  // gets a new flag.
  CancelFlag cancel_flag = make_cancel_flag();
  uint64_t generation = 0;
  // Counts the project files installed as the open project.  A run saves
  // only into the installation it was started on: a file reopened, or
  // replaced by a new project under the same path, has the same path text
  // but other data.  Written with this lock innermost, inside the
  // connection and path locks of the install.
  uint64_t project_installs = 0;
};

}  // namespace kestrova
