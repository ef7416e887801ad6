// precheck.hpp - can a campaign be staffed at all?
//
// Before any post is filled: rooms used by two exam slots at once, exam
// slots short of English first proctors, of boarding second proctors in
// primary rooms, posts of a slot that no staff member may take at all (an IT
// post without an IT teacher), or of free staff in total, and hallway and
// standby posts beyond the staff when each person may take one such duty.
// Findings come room clashes first (by the earlier slot, then the later),
// then each slot's shortages in slot order, then the campaign-wide warning.  A campaign
// without exam slots gets only the finding that it has none.
#pragma once

#include <vector>

#include "kestrova/exam/staff_context.hpp"
#include "kestrova/records/exam.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova::exam {

std::vector<ExamPrecheckIssue> precheck_exam_bundle(const ExamCampaignBundle& bundle,
                                                    const ProjectData& project,
                                                    const ExamStaffContext& context);

}  // namespace kestrova::exam
