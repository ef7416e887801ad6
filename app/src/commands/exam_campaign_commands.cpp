// exam_campaign_commands.cpp - commands on exam campaigns, their rules and
// their staff profiles.
//
// Each runs in the frame of every handler (connection lock, open-project
// test, path lock held for the whole call); two load the project first,
// because a campaign takes its staff from the project's teachers.

#include "exam_frame.hpp"
#include "kestrova/commands/exam_commands.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/db/exam_staff_store.hpp"

namespace kestrova {

// Hands each campaign request to a store operation on the open database and picks the form of the
// answer. Edits of a campaign, its rules or its staff pass their result through bundle_after, so
// the caller gets either the store's error or the campaign as now stored, not its own input
// echoed. Creation takes its bundle straight from the store, and deletion answers a bare Status
// because no campaign remains to reload.
Result<std::vector<ExamCampaign>> list_exam_campaigns_cmd(AppState& state) {
  return with_open_project(state, [](OpenProject& project) { return db::list_exam_campaigns(project.db); });
}

// The new campaign's id is not known here before the store has run, so the bundle comes from the
// store's own result instead of bundle_after.
Result<ExamCampaignBundle> create_exam_campaign_cmd(AppState& state, const std::string& name,
                                                    const std::string& school_year,
                                                    const std::string& semester,
                                                    uint8_t default_buffer_minutes, const std::string& note) {
  return with_open_project(state, [&](OpenProject& project) -> Result<ExamCampaignBundle> {
    Result<ProjectData> data = db::load_project_data(project.db, project.path);
    // Leaving here on a failed load means no campaign is created without its teachers.
    if (!data.ok()) return std::move(data).take_error();
    return db::create_exam_campaign(project.db, *data, name, school_year, semester, default_buffer_minutes,
                                    note);
  });
}

Result<ExamCampaignBundle> update_exam_campaign_cmd(AppState& state, const ExamCampaign& campaign) {
  return with_open_project(state, [&](OpenProject& project) {
    // The update is an argument, so it has finished before bundle_after reads anything: for a
    // campaign with id 7, it is updated first and bundle 7 is loaded after.
    return bundle_after(project.db, db::update_exam_campaign(project.db, campaign), campaign.id);
  });
}

Status delete_exam_campaign_cmd(AppState& state, int64_t campaign_id) {
  return with_open_project(
      state, [&](OpenProject& project) { return db::delete_exam_campaign(project.db, campaign_id); });
}

Result<ExamCampaignBundle> load_exam_campaign_bundle_cmd(AppState& state, int64_t campaign_id) {
  return with_open_project(
      state, [&](OpenProject& project) { return db::load_exam_campaign_bundle(project.db, campaign_id); });
}

Result<ExamCampaignBundle> save_exam_rules_config_cmd(AppState& state, const ExamRulesConfig& rules) {
  return with_open_project(state, [&](OpenProject& project) {
    // The reload goes by the campaign the rules belong to, as named in the record itself; the
    // command has no separate id to compare it with.
    return bundle_after(project.db, db::save_exam_rules_config(project.db, rules), rules.campaign_id);
  });
}

Result<ExamCampaignBundle> sync_exam_staff_cmd(AppState& state, int64_t campaign_id) {
  return with_open_project(state, [&](OpenProject& project) -> Result<ExamCampaignBundle> {
    // Read afresh on each call, so teachers edited since the last sync are taken into account.
    Result<ProjectData> data = db::load_project_data(project.db, project.path);
    if (!data.ok()) return std::move(data).take_error();
    return bundle_after(project.db, db::sync_exam_staff(project.db, campaign_id, *data), campaign_id);
  });
}

Result<ExamCampaignBundle> upsert_exam_staff_profile_cmd(AppState& state, const ExamStaffProfile& item) {
  return with_open_project(state, [&](OpenProject& project) {
    // The reload needs the profile's campaign_id; the profile's own id could name a different
    // campaign or none.
    return bundle_after(project.db, db::upsert_exam_staff_profile(project.db, item), item.campaign_id);
  });
}

Result<ExamCampaignBundle> delete_exam_staff_profile_cmd(AppState& state, int64_t campaign_id, int64_t id) {
  return with_open_project(state, [&](OpenProject& project) {
    // Both ids are int64_t, so swapping them would still compile; campaign_id comes first, as in
    // the command's signature.
    return bundle_after(project.db, db::delete_exam_staff_profile(project.db, campaign_id, id), campaign_id);
  });
}

}  // namespace kestrova
