// exam_campaign_store.cpp - campaigns and their rule switches.
//
// A campaign row, its rules row and its first staff are made together in one
// transaction, so a failure part-way leaves no campaign without rules or
// staff behind.  Other operations are single statements.

#include "kestrova/db/exam_campaign_store.hpp"

#include "exam_statements.hpp"
#include "kestrova/db/exam_staff_store.hpp"
#include "kestrova/db/single_row_reads.hpp"
#include "kestrova/db/timestamp.hpp"
#include "kestrova/util/unicode_text.hpp"
#include "table_lists.hpp"

namespace kestrova::db {

// Lists, creates, changes and deletes exam campaigns, and reads and saves the rules that go with
// each one. Creation inserts the campaign, gives it the default rules, fills its staff from the
// project, and then returns the whole bundle as loaded from the database. Rules are optional when
// read: a campaign without a stored row gets the defaults under its own id. Saving rules replaces
// the row as a whole, so callers must pass a complete record.
Result<std::vector<ExamCampaign>> list_exam_campaigns(Database& db) {
  const TableColumns<ExamCampaign>& table = exam_campaigns_columns();
  // Ids are handed out in rising order, so descending id puts the newest campaign first.
  Result<Statement> stmt = db.prepare(table.select() + " ORDER BY id DESC");
  if (!stmt.ok()) return std::move(stmt).take_error();
  std::vector<ExamCampaign> campaigns;
  for (;;) {
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) return campaigns;
    Result<ExamCampaign> campaign = table.decode(*stmt);
    if (!campaign.ok()) return std::move(campaign).take_error();
    campaigns.push_back(std::move(campaign).value());
  }
}

Result<ExamCampaignBundle> create_exam_campaign(Database& db, const ProjectData& project,
                                                const std::string& name, const std::string& school_year,
                                                const std::string& semester, uint8_t default_buffer_minutes,
                                                const std::string& note) {
  const std::string trimmed_name = trim_unicode_space(name);
  // Tested after trimming and before the transaction, so a name of spaces writes nothing.
  if (trimmed_name.empty()) return fail(std::string(kEmptyCampaignNameText));
  const std::string created_at = local_timestamp_now();

  Result<int64_t> campaign_id = in_exam_transaction(db, [&]() -> Result<int64_t> {
    ExamCampaign row;
    row.name = trimmed_name;
    row.school_year = trim_unicode_space(school_year);
    row.semester = trim_unicode_space(semester);
    row.default_buffer_minutes = default_buffer_minutes;
    row.note = trim_unicode_space(note);
    row.created_at = created_at;
    KESTROVA_TRY(exam_campaigns_columns().run_insert(db, row));
    // Must follow the campaign insert directly: saving the rules inserts another row and would
    // change the last row id.
    const int64_t id = db.last_insert_rowid();
    ExamRulesConfig rules = default_exam_rules();
    // The defaults belong to no campaign until this id is set, and it is the key they are saved
    // under.
    rules.campaign_id = id;
    KESTROVA_TRY(save_exam_rules_config(db, rules));
    KESTROVA_TRY(sync_exam_staff(db, id, project));
    return id;
  });
  if (!campaign_id.ok()) return std::move(campaign_id).take_error();
  return load_exam_campaign_bundle(db, *campaign_id);
}

// created_at is not among the columns set, so the creation time survives an edit. is_locked is
// written from the record, so the caller must pass its current value to keep it.
Status update_exam_campaign(Database& db, const ExamCampaign& campaign) {
  return run_exam_sql(db,
                      "UPDATE exam_campaigns SET name=?1, school_year=?2, semester=?3, is_locked=?4, "
                      "default_buffer_minutes=?5, note=?6 WHERE id=?7",
                      trim_unicode_space(campaign.name), trim_unicode_space(campaign.school_year),
                      trim_unicode_space(campaign.semester), campaign.is_locked,
                      campaign.default_buffer_minutes, trim_unicode_space(campaign.note), campaign.id);
}

// Only the campaign row is named. The rules, staff, slots, assignments and substitutions are
// declared ON DELETE CASCADE on it, and positions follow their slots, provided foreign keys are
// enforced.
Status delete_exam_campaign(Database& db, int64_t campaign_id) {
  return run_exam_sql(db, "DELETE FROM exam_campaigns WHERE id = ?1", campaign_id);
}

Result<ExamRulesConfig> read_exam_rules_config(Database& db, int64_t campaign_id) {
  Result<ExamRulesConfig> stored = read_exam_rules_row(db, campaign_id);
  // Returns both a stored row and a real read error as they are. Only "no rows" goes on to the
  // defaults, which are returned but not saved.
  if (!is_no_rows(stored)) return stored;
  ExamRulesConfig defaults = default_exam_rules();
  defaults.campaign_id = campaign_id;
  return defaults;
}

Status save_exam_rules_config(Database& db, const ExamRulesConfig& rules) {
  return exam_rules_config_columns().run_insert(db, rules, "INSERT OR REPLACE INTO");
}

}  // namespace kestrova::db
