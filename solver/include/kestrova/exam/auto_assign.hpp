// auto_assign.hpp - filling every open post of a campaign.
//
// Pinned assignments stay and count; the others are set aside and made
// again.  Open posts are visited once, hardest to staff first (fewest
// allowed staff against the pinned posts alone, then by sort order), and
// each gets the allowed staff member of lowest cost, the random term drawn
// from a generator seeded once per run, so a seed repeats its plan.  Every
// placement counts at once in the rules and costs of the posts after it, so
// nobody is put in two overlapping exam slots or over a limit.  A post that
// nobody may take can be filled with the role and special-post rules
// relaxed, when the caller allows it; a post left empty and a post filled
// relaxed each get a warning.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kestrova/exam/staff_context.hpp"
#include "kestrova/records/exam.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova::exam {

struct ExamPlacement {
  int64_t position_id = 0;
  int64_t staff_id = 0;
  bool operator==(const ExamPlacement&) const = default;
};

struct ExamAssignmentPlan {
  std::vector<ExamPlacement> placements;  // in the order made
  std::vector<std::string> warnings;      // at most one per post, in visiting order
  uint64_t locked_kept = 0;
  uint64_t relaxed_count = 0;
};

ExamAssignmentPlan plan_exam_assignment(const ExamCampaignBundle& bundle, const ProjectData& project,
                                        const ExamStaffContext& context, uint64_t seed, bool allow_relax);

}  // namespace kestrova::exam
