// candidate_scoring.hpp - the cost of putting each allowed staff member on
// one post, lower being better.
//
// A sum of weighted terms (listed in candidate_scoring.cpp) that spreads the
// load, balances first and second proctor duties, avoids the same room and
// the same partner again, keeps a person at one site within a half-day,
// prefers cross-level room proctors when the campaign asks for it, and adds
// a small random term from the run's generator that breaks ties.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrova/exam/assignment_state.hpp"
#include "kestrova/exam/campaign_facts.hpp"
#include "kestrova/exam/staff_context.hpp"
#include "kestrova/records/exam.hpp"
#include "kestrova/util/chacha12.hpp"

namespace kestrova::exam {

struct ScoredCandidate {
  int64_t cost = 0;
  const ExamStaffProfile* staff = nullptr;
};

// One entry per staff member, in the order given; each draws one number from
// 0 to 14 from `random`, in that order.
std::vector<ScoredCandidate> score_exam_candidates(const std::vector<const ExamStaffProfile*>& staff,
                                                   const ExamSlotPosition& post, const ExamSlotFacts& slot,
                                                   const ExamCampaignFacts& facts,
                                                   const ExamRulesConfig& rules,
                                                   const ExamAssignmentState& state,
                                                   const ExamStaffContext& context, ChaCha12& random);

}  // namespace kestrova::exam
