// exam_duplicate_store.cpp - starting a campaign from a copy of another.
//
// New ids follow the insertion order: the staff in the source's staff order,
// then each exam slot followed by its posts.  The copy records who may
// invigilate and where, never who was put where.

#include "exam_statements.hpp"
#include "kestrova/db/exam_campaign_store.hpp"
#include "kestrova/db/exam_planning_store.hpp"
#include "kestrova/db/timestamp.hpp"
#include "kestrova/util/unicode_text.hpp"
#include "table_lists.hpp"

namespace kestrova::db {
namespace {

Status copy_staff(Database& db, int64_t campaign_id, const std::vector<ExamStaffProfile>& staff) {
  for (ExamStaffProfile p : staff) {
    p.campaign_id = campaign_id;
    p.busy_windows.clear();  // the source's dates do not carry over
    KESTROVA_TRY(exam_staff_profiles_columns().run_insert(db, p));
  }
  return ok_status();
}

Status copy_slots_and_posts(Database& db, int64_t campaign_id, const ExamCampaignBundle& source) {
  for (ExamSlot s : source.slots) {
    const int64_t source_id = s.id;
    s.campaign_id = campaign_id;
    KESTROVA_TRY(exam_slots_columns().run_insert(db, s));
    const int64_t slot_id = db.last_insert_rowid();
    for (ExamSlotPosition p : source.positions) {
      if (p.slot_id != source_id) continue;
      p.slot_id = slot_id;
      KESTROVA_TRY(exam_slot_positions_columns().run_insert(db, p));
    }
  }
  return ok_status();
}

}  // namespace

Result<ExamCampaignBundle> duplicate_exam_campaign(Database& db, int64_t source_campaign_id,
                                                   const std::string& new_name) {
  Result<ExamCampaignBundle> source = load_exam_campaign_bundle(db, source_campaign_id);
  if (!source.ok()) return source;
  const std::string name = trim_unicode_space(new_name);
  if (name.empty()) return fail(std::string(kEmptyDuplicateNameText));
  const std::string created_at = local_timestamp_now();

  Result<int64_t> copy_id = in_exam_transaction(db, [&]() -> Result<int64_t> {
    const ExamCampaign& from = source->campaign;
    ExamCampaign row = from;
    row.name = name;
    row.is_locked = false;
    row.created_at = created_at;
    KESTROVA_TRY(exam_campaigns_columns().run_insert(db, row));
    const int64_t id = db.last_insert_rowid();
    ExamRulesConfig rules = source->rules;
    rules.campaign_id = id;
    KESTROVA_TRY(save_exam_rules_config(db, rules));
    KESTROVA_TRY(copy_staff(db, id, source->staff_profiles));
    KESTROVA_TRY(copy_slots_and_posts(db, id, *source));
    return id;
  });
  if (!copy_id.ok()) return std::move(copy_id).take_error();
  return load_exam_campaign_bundle(db, *copy_id);
}

}  // namespace kestrova::db
