// exam_campaign_store.cpp - campaigns and their rule switches.
//
// A campaign row, its rules row and its first staff are made together in one
// transaction, so a failure part-way leaves no campaign without rules or
// staff behind.  Other operations are single statements.

#include "kestrova/db/exam_campaign_store.hpp"

#include "exam_statements.hpp"
#include "kestrova/db/exam_staff_store.hpp"
#include "kestrova/db/row_decoding.hpp"
#include "kestrova/db/single_row_reads.hpp"
#include "kestrova/db/student_code.hpp"
#include "kestrova/db/timestamp.hpp"
#include "row_reader.hpp"

namespace kestrova::db {
namespace {

Result<ExamCampaign> decode_campaign(const Statement& row) {
  RowReader in(row);
  ExamCampaign c;
  c.id = in.integer(0);
  c.name = in.text(1);
  c.school_year = in.text(2);
  c.semester = in.text(3);
  c.is_locked = in.flag(4);
  c.default_buffer_minutes = in.count(5);
  c.note = in.text(6);
  c.created_at = in.text(7);
  return in.finish(std::move(c));
}

}  // namespace

Result<std::vector<ExamCampaign>> list_exam_campaigns(Database& db) {
  Result<Statement> stmt = db.prepare(
      "SELECT id, name, school_year, semester, is_locked, default_buffer_minutes, note, created_at "
      "FROM exam_campaigns ORDER BY id DESC");
  if (!stmt.ok()) return std::move(stmt).take_error();
  return decode_all_rows(*stmt, decode_campaign);
}

Result<ExamCampaignBundle> create_exam_campaign(Database& db, const ProjectData& project,
                                                const std::string& name, const std::string& school_year,
                                                const std::string& semester, uint8_t default_buffer_minutes,
                                                const std::string& note) {
  const std::string trimmed_name = trim_unicode_space(name);
  if (trimmed_name.empty()) return fail(std::string(kEmptyCampaignNameText));
  const std::string created_at = local_timestamp_now();

  Result<int64_t> campaign_id = in_exam_transaction(db, [&]() -> Result<int64_t> {
    KESTROVA_TRY(run_exam_sql(db,
                              "INSERT INTO exam_campaigns (name, school_year, semester, is_locked, "
                              "default_buffer_minutes, note, created_at) VALUES (?1, ?2, ?3, 0, ?4, ?5, ?6)",
                              trimmed_name, trim_unicode_space(school_year), trim_unicode_space(semester),
                              default_buffer_minutes, trim_unicode_space(note), created_at));
    const int64_t id = db.last_insert_rowid();
    ExamRulesConfig rules = default_exam_rules();
    rules.campaign_id = id;
    KESTROVA_TRY(save_exam_rules_config(db, rules));
    KESTROVA_TRY(sync_exam_staff(db, id, project));
    return id;
  });
  if (!campaign_id.ok()) return std::move(campaign_id).take_error();
  return load_exam_campaign_bundle(db, *campaign_id);
}

Status update_exam_campaign(Database& db, const ExamCampaign& campaign) {
  return run_exam_sql(db,
                      "UPDATE exam_campaigns SET name=?1, school_year=?2, semester=?3, is_locked=?4, "
                      "default_buffer_minutes=?5, note=?6 WHERE id=?7",
                      trim_unicode_space(campaign.name), trim_unicode_space(campaign.school_year),
                      trim_unicode_space(campaign.semester), campaign.is_locked,
                      campaign.default_buffer_minutes, trim_unicode_space(campaign.note), campaign.id);
}

Status delete_exam_campaign(Database& db, int64_t campaign_id) {
  return run_exam_sql(db, "DELETE FROM exam_campaigns WHERE id = ?1", campaign_id);
}

Result<ExamRulesConfig> read_exam_rules_config(Database& db, int64_t campaign_id) {
  Result<ExamRulesConfig> stored = read_exam_rules_row(db, campaign_id);
  if (!is_no_rows(stored)) return stored;
  ExamRulesConfig defaults = default_exam_rules();
  defaults.campaign_id = campaign_id;
  return defaults;
}

Status save_exam_rules_config(Database& db, const ExamRulesConfig& r) {
  return run_exam_sql(db,
                      "INSERT OR REPLACE INTO exam_rules_config (campaign_id, primary_english_gt1_english, "
                      "primary_gt2_boarding, primary_homeroom_only_primary, max_one_hallway_standby, "
                      "combine_hallway_standby_limit, forbid_own_subject, forbid_own_subject_group, "
                      "forbid_homeroom_own_class, "
                      "cross_level_thcs_thpt, lock_primary_gt1_primary, enable_listening_english_gt1, "
                      "enable_it_tech_position, "
                      "max_shifts_per_day, forbid_heavy_teaching_session_threshold) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)",
                      r.campaign_id, r.primary_english_gt1_english, r.primary_gt2_boarding,
                      r.primary_homeroom_only_primary, r.max_one_hallway_standby,
                      r.combine_hallway_standby_limit, r.forbid_own_subject, r.forbid_own_subject_group,
                      r.forbid_homeroom_own_class, r.cross_level_thcs_thpt, r.lock_primary_gt1_primary,
                      r.enable_listening_english_gt1, r.enable_it_tech_position, r.max_shifts_per_day,
                      r.forbid_heavy_teaching_session_threshold);
}

}  // namespace kestrova::db
