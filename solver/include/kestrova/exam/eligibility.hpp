// eligibility.hpp - may this staff member take this post of an exam slot?
//
// The answer is nothing (allowed) or the Vietnamese reason of the first rule
// that refuses, which the candidate list shows beside the staff member.  The
// rules, in the order they are tried, are listed at the top of
// eligibility.cpp, one function each.
//
// Two modes change the rules:
//   relax         automatic assignment's second try for a post nobody may
//                 take: the role, level and special-post rules (English
//                 first proctor, boarding second proctor, primary homeroom,
//                 IT technician, primary first proctor, cross-level) are
//                 skipped; limits, clashes and the homeroom ban still hold.
//   substitution  the staff member's standby posts of the same exam slot
//                 are freed by the swap (the standby proctor is the one who
//                 steps in): they are no clash and count toward no limit.
#pragma once

#include <optional>
#include <string>

#include "kestrova/exam/assignment_state.hpp"
#include "kestrova/exam/campaign_facts.hpp"
#include "kestrova/exam/staff_context.hpp"
#include "kestrova/records/exam.hpp"

namespace kestrova::exam {

struct EligibilityQuestion {
  const ExamStaffProfile& profile;
  const ExamSlotFacts& slot;  // the post's exam slot
  const ExamSlotPosition& post;
  const ExamRulesConfig& rules;
  const ExamStaffContext& context;
  const ExamCampaignFacts& facts;
  const ExamAssignmentState& state;  // the posts held now
  bool relax = false;
  bool substitution = false;
};

std::optional<std::string> check_exam_eligibility(const EligibilityQuestion& question);

}  // namespace kestrova::exam
