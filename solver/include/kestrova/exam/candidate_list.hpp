// candidate_list.hpp - every staff member of a campaign rated for one post,
// for the planner's manual choice or an emergency substitute.
//
// Each candidate says whether he may take the post and why, how many posts
// he holds and whether he stands by in the same exam slot.  The list comes
// allowed first; for a substitution the standby proctors of the exam slot
// come next (they are on site), then by fewest posts and by code.  The
// post's current holder is left out.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrova/exam/staff_context.hpp"
#include "kestrova/records/exam.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova::exam {

inline constexpr std::string_view kPostNotFoundText = "Không tìm thấy vị trí coi thi.";
inline constexpr std::string_view kSlotNotFoundText = "Không tìm thấy khung giờ thi.";

Result<std::vector<ExamCandidate>> list_exam_candidates(const ExamCampaignBundle& bundle, int64_t position_id,
                                                        const ProjectData& project,
                                                        const ExamStaffContext& context,
                                                        bool for_substitution);

}  // namespace kestrova::exam
