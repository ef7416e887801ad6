// exam_commands.hpp - handlers of the exam invigilation commands.
//
// All take AppState and work on the open project's exam campaigns; most
// answer with the whole bundle of the campaign, which the interface puts in
// place of its copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kestrova/records/exam.hpp"
#include "kestrova/state/app_state.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

Result<std::vector<ExamCampaign>> list_exam_campaigns_cmd(AppState& state);
Result<ExamCampaignBundle> create_exam_campaign_cmd(AppState& state, const std::string& name,
                                                    const std::string& school_year,
                                                    const std::string& semester,
                                                    uint8_t default_buffer_minutes, const std::string& note);
Result<ExamCampaignBundle> update_exam_campaign_cmd(AppState& state, const ExamCampaign& campaign);
Result<ExamCampaignBundle> duplicate_exam_campaign_cmd(AppState& state, int64_t source_campaign_id,
                                                       const std::string& new_name);
Status delete_exam_campaign_cmd(AppState& state, int64_t campaign_id);
Result<ExamCampaignBundle> load_exam_campaign_bundle_cmd(AppState& state, int64_t campaign_id);
Result<ExamCampaignBundle> save_exam_rules_config_cmd(AppState& state, const ExamRulesConfig& rules);
Result<ExamCampaignBundle> sync_exam_staff_cmd(AppState& state, int64_t campaign_id);
Result<ExamCampaignBundle> upsert_exam_staff_profile_cmd(AppState& state, const ExamStaffProfile& item);
Result<ExamCampaignBundle> delete_exam_staff_profile_cmd(AppState& state, int64_t campaign_id, int64_t id);
// Without `allowDrop` a save that would drop assignments or substitution
// log rows is refused, naming how many; the window asks the planner first
// with the counts of `preview_exam_slot_save_cmd`.
Result<ExamCampaignBundle> upsert_exam_slot_with_positions_cmd(AppState& state, const ExamSlot& slot,
                                                               const std::vector<ExamSlotPosition>& positions,
                                                               std::optional<bool> allow_drop);
Result<ExamSlotSaveImpact> preview_exam_slot_save_cmd(AppState& state, const ExamSlot& slot,
                                                      const std::vector<ExamSlotPosition>& positions);
Result<ExamCampaignBundle> delete_exam_slot_cmd(AppState& state, int64_t campaign_id, int64_t slot_id);
// A staff id of none clears the post.
Result<ExamCampaignBundle> set_exam_assignment_cmd(AppState& state, int64_t campaign_id, int64_t position_id,
                                                   std::optional<int64_t> staff_id, bool is_locked);
Result<ExamCampaignBundle> toggle_exam_assignment_lock_cmd(AppState& state, int64_t campaign_id,
                                                           int64_t position_id, bool is_locked);
Result<ExamCampaignBundle> clear_unlocked_exam_assignments_cmd(AppState& state, int64_t campaign_id);
Result<std::vector<ExamCandidate>> find_exam_candidates_cmd(AppState& state, int64_t campaign_id,
                                                            int64_t position_id,
                                                            std::optional<bool> for_substitution);
Result<std::vector<ExamPrecheckIssue>> precheck_exam_campaign_cmd(AppState& state, int64_t campaign_id);
// No seed: the handler takes one from the clock; no allowRelaxDeficit: false.
Result<ExamAutoAssignResult> auto_assign_exam_campaign_cmd(AppState& state, int64_t campaign_id,
                                                           std::optional<uint64_t> seed,
                                                           std::optional<bool> allow_relax_deficit);
Result<ExamCampaignBundle> substitute_exam_proctor_cmd(AppState& state, int64_t campaign_id,
                                                       int64_t position_id, int64_t substitute_staff_id,
                                                       const std::string& reason);

}  // namespace kestrova
