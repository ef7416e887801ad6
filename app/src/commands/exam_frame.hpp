// exam_frame.hpp - the step every exam command ends with.
//
// An exam command that changed data answers with the campaign reloaded as
// one bundle, not with the project; a change that succeeded stays even when
// the reload fails (its text is the answer then).  Exam commands write no
// audit row.
#pragma once

#include <cstdint>

#include "kestrova/db/exam_campaign_store.hpp"

namespace kestrova {

// The operation's failure text, or the reloaded bundle of `campaign_id`.
template <class T>
Result<ExamCampaignBundle> bundle_after(db::Database& db, const Result<T>& change, int64_t campaign_id) {
  if (!change.ok()) return fail(change.error());
  return db::load_exam_campaign_bundle(db, campaign_id);
}

}  // namespace kestrova
