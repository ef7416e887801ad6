// school_facts.hpp - the school's facts worked out once from the project:
// the sessions each class attends with their lengths, and each teacher's
// load against the effective quota.
//
// The figures are those of the assignment check (validate_pcgd): a class
// attends a session its mode allows, the school holds and its grade gives
// periods; a teacher's load counts a combined lesson once however many of
// its items he teaches, and an exception that counts as a period once per
// distinct cell of the school's week.  Every page shows these figures, so
// the dashboard, the statistics and the check never disagree.
#pragma once

#include <cstdint>

#include "kestrova/records/project_data.hpp"
#include "kestrova/records/school_facts.hpp"

namespace kestrova {

// The weekly quota less the concurrent-duty periods, 0 when the duty is
// not below the quota.
uint8_t effective_quota(const Teacher& teacher);

// The periods a load goes over the effective quota; 0 when that quota is 0
// (a teacher without a quota is never over it) or the load within it.
uint16_t quota_excess(const Teacher& teacher, uint16_t load);

// Never fails; the project is only read.
SchoolFacts school_facts(const ProjectData& project);

}  // namespace kestrova
