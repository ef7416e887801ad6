// exam_planning_store.hpp - the writes of exam planning: copying a campaign,
// replacing a proctor in an emergency, and storing an automatic assignment.
// Each runs in one transaction: it happens whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/exam/auto_assign.hpp"
#include "kestrova/records/exam.hpp"

namespace kestrova::db {

inline constexpr std::string_view kEmptyDuplicateNameText = "Tên đợt thi mới không được để trống.";
inline constexpr std::string_view kNoProctorToReplaceText =
    "Vị trí này chưa có giám thị để thực hiện thay thế.";
inline constexpr std::string_view kSameProctorText = "Người thay thế phải khác giám thị hiện tại.";

// A new unlocked campaign with the source's settings, rules, staff (busy
// windows emptied), exam slots and posts under the trimmed new name; no
// assignment and no log row is copied.  The source's lock does not matter.
Result<ExamCampaignBundle> duplicate_exam_campaign(Database& db, int64_t source_campaign_id,
                                                   const std::string& new_name);

// Puts the substitute on the post in place of its proctor, pinned and
// manual, frees him from his standby posts of that exam slot, and logs the
// change.  Works on a locked campaign too.  Refused when the post or the
// substitute belongs to another campaign, or when the substitute holds
// another post at the same time (he cannot be in two places).
Status substitute_exam_proctor(Database& db, int64_t campaign_id, int64_t position_id,
                               int64_t substitute_staff_id, const std::string& reason);

// Replaces every unpinned assignment of the campaign with the placements,
// each automatic and unpinned.
Status store_exam_auto_assignment(Database& db, int64_t campaign_id,
                                  const std::vector<exam::ExamPlacement>& placements);

}  // namespace kestrova::db
