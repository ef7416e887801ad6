// exam_staff_store.hpp - the staff profiles of an exam campaign.
//
// Most profiles are taken over from the project's teachers by the sync,
// which adds a profile for every teacher who has none in the campaign yet
// and never changes or removes one that exists; staff without a teacher
// record (boarding and foreign teachers, office staff) and every edit go
// through the upsert.
#pragma once

#include <cstdint>

#include "kestrova/db/database.hpp"
#include "kestrova/records/exam.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova::db {

// Adds the missing teachers of `project` to the campaign (see
// exam/staff_from_teachers.hpp for the role, level and subjects).  Runs in
// the caller's transaction when one is open, else in its own, so a failed
// sync leaves no part of itself behind.
Status sync_exam_staff(Database& db, int64_t campaign_id, const ProjectData& project);

// A profile with an id below 1 is inserted and the new id answered; any
// other id updates that row of the profile's campaign (code, name and note
// trimmed; role and level stored as given) and is itself answered.  An
// update never moves a profile to another campaign: a profile of another
// campaign is refused.
Result<int64_t> upsert_exam_staff_profile(Database& db, const ExamStaffProfile& profile);

// Removes a profile of `campaign_id` with its assignments and log rows.
// Refused when the profile belongs to another campaign or the campaign is
// locked (its assignments are final then); an id without a row is no
// failure.
Status delete_exam_staff_profile(Database& db, int64_t campaign_id, int64_t profile_id);

}  // namespace kestrova::db
