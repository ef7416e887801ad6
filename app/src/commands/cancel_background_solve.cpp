// cancel_background_solve.cpp - asking the running background solve to stop.
//
// Only the slot is touched: the current run's flag is raised and the run
// answers its own call with the best timetable found so far.  The generation
// stays, so a cancelled run that is still the newest may save.  With no run
// working, raising the flag has no effect: the next start installs a fresh
// one.  Needs no open project.
#include "kestrova/commands/solve_commands.hpp"

namespace kestrova {

Status cancel_background_solve_cmd(AppState& state) {
  auto slot = state.background_solve.lock();
  if (!slot.ok()) return std::move(slot).take_error();
  slot->get().cancel_flag->store(true, std::memory_order_seq_cst);
  return {};
}

}  // namespace kestrova
