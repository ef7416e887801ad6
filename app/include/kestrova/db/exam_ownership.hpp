// exam_ownership.hpp - which campaign a slot, post or staff profile belongs
// to, and the refusals of ids that name a record of another campaign.
//
// Commands name a campaign and the ids of records inside it.  Before any
// change, the records are looked up and compared with the campaign named:
// an id of another campaign is refused, so an edit of one campaign never
// touches another (and its lock cannot be bypassed by naming an unlocked
// one).
#pragma once

#include <cstdint>
#include <optional>

#include "kestrova/db/database.hpp"

namespace kestrova::db {

// The owning campaign's id, or none when no row has that id.
Result<std::optional<int64_t>> campaign_of_exam_slot(Database& db, int64_t slot_id);
Result<std::optional<int64_t>> campaign_of_exam_post(Database& db, int64_t position_id);
Result<std::optional<int64_t>> campaign_of_exam_staff(Database& db, int64_t staff_id);

// Succeed when the record exists and belongs to `campaign_id`; `missing_ok`
// also lets an id without a row through (for changes that then do nothing).
Status require_exam_slot_in_campaign(Database& db, int64_t campaign_id, int64_t slot_id, bool missing_ok);
Status require_exam_post_in_campaign(Database& db, int64_t campaign_id, int64_t position_id, bool missing_ok);
Status require_exam_staff_in_campaign(Database& db, int64_t campaign_id, int64_t staff_id, bool missing_ok);

}  // namespace kestrova::db
