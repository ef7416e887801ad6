// move_planner.hpp - plans for dragging placed periods onto a target cell.
//
// The selected periods go to the target day and session, keeping their
// distances from the first of them; every period they displace gets a new
// cell through a bounded chain of further moves.  The answer lists the
// plans found, best first, each with its moves, the constraints it breaks
// and a sentence describing it; or one refusal that says why no plan can
// be made.  Works on the stored timetable of the project, which it only
// reads.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova {

// The most plans a request can ask for.
inline constexpr uint64_t kMostMoveOptions = 5;

// Up to `max_options` plans (0 asks for one, more than 5 for five), ordered
// by the number of broken constraints, then moves, then classes touched; or
// exactly one MovePreview with `feasible` false.  Never empty, never fails.
std::vector<MovePreview> suggest_swap_chain_options(const ProjectData& project,
                                                    const std::vector<int64_t>& slot_ids, uint8_t target_day,
                                                    uint8_t target_session, uint8_t target_period,
                                                    uint64_t max_options);

// Orders plans by the number of broken constraints, then of moves, then of
// classes touched, each ascending; ties keep their order (stable).
void sort_move_options(std::vector<MovePreview>& plans);

// The best of five options, or the refusal.
MovePreview suggest_swap_chain(const ProjectData& project, const std::vector<int64_t>& slot_ids,
                               uint8_t target_day, uint8_t target_session, uint8_t target_period);

}  // namespace kestrova
