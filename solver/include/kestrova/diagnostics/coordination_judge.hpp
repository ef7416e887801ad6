// coordination_judge.hpp - the hard test's verdict on the proposals of the
// coordination page, each judged exactly as it would be carried out.
//
// A proposal moves stored periods (each to its cell, in the room it names)
// and gives periods to another teacher for the day.  The proposal is made
// in a copy of the project (a period given away becomes a one-period lesson
// of the substitute, in the same class, subject and room), the periods are
// moved in the solver's placement state, and every lesson it changes is
// asked of the hard test where it then lies; a room it names must be free
// there, and a double moves as the pair it is.  The page offers only
// accepted proposals.
#pragma once

#include <vector>

#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova {

// One verdict per proposal, in order.
std::vector<ProposalVerdict> judge_coordination_proposals(const ProjectData& project,
                                                          const std::vector<CoordinationProposal>& proposals);

}  // namespace kestrova
