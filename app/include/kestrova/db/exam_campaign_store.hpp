// exam_campaign_store.hpp - exam campaigns, their rule switches, and the
// loading of one campaign with everything that belongs to it.
//
// The bundle is what nearly every exam command answers with, so the
// interface always replaces its whole copy of a campaign, and it is the
// input of the planning operations, which read a campaign through it rather
// than table by table.  Its lists come in fixed orders:
//   staff profiles  role, code, full name
//   exam slots      date, session, start time, id
//   posts           slot id, sort order, id
//   assignments     id
//   substitutions   id descending (newest first)
// Texts compare byte-wise, so dates and clock times sort in time order when
// written with leading zeros.
//
// Failures are the database library's message without a prefix, except the
// campaign look-up of the bundle loader ("Không tìm thấy đợt thi #{}: {}").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/records/exam.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova::db {

inline constexpr std::string_view kEmptyCampaignNameText = "Tên đợt thi không được để trống.";

// Every campaign, newest id first.
Result<std::vector<ExamCampaign>> list_exam_campaigns(Database& db);

// A new unlocked campaign with the default rules and the project's teachers
// as its staff.  The row, its rules and its staff are written in one
// transaction: a campaign is never left behind half made.  The name is
// required; name, school year, semester and note are stored trimmed.
Result<ExamCampaignBundle> create_exam_campaign(Database& db, const ProjectData& project,
                                                const std::string& name, const std::string& school_year,
                                                const std::string& semester, uint8_t default_buffer_minutes,
                                                const std::string& note);

// Name, school year, semester, lock flag, default buffer and note (texts
// trimmed); the creation time never changes.  This is how a campaign is
// locked and unlocked.  An id without a row changes nothing.
Status update_exam_campaign(Database& db, const ExamCampaign& campaign);

// The campaign and, through the tables' cascades, all that belongs to it.
Status delete_exam_campaign(Database& db, int64_t campaign_id);

// The stored rules, or the defaults with the campaign's id when the
// campaign has no rules row (nothing is written then).
Result<ExamRulesConfig> read_exam_rules_config(Database& db, int64_t campaign_id);

// Stores the rules of `rules.campaign_id`, replacing its row whole.
Status save_exam_rules_config(Database& db, const ExamRulesConfig& rules);

// The campaign with its rules, staff, slots, posts, assignments and log.
Result<ExamCampaignBundle> load_exam_campaign_bundle(Database& db, int64_t campaign_id);

}  // namespace kestrova::db
