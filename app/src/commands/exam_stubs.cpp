// exam_stubs.cpp - handlers of the exam planning commands whose bodies are not
// written yet.
//
// Each answers "Lệnh {name} chưa được hỗ trợ." and nothing else.  A handler
// that gets its real body moves out of this file into its own.
#include "kestrova/commands/exam_commands.hpp"
#include "kestrova/commands/not_built.hpp"

namespace kestrova {

Result<std::vector<ExamCampaign>> list_exam_campaigns_cmd(AppState&) {
  return command_not_built("list_exam_campaigns_cmd");
}
Result<ExamCampaignBundle> create_exam_campaign_cmd(AppState&, const std::string&, const std::string&,
                                                    const std::string&, uint8_t, const std::string&) {
  return command_not_built("create_exam_campaign_cmd");
}
Result<ExamCampaignBundle> update_exam_campaign_cmd(AppState&, const ExamCampaign&) {
  return command_not_built("update_exam_campaign_cmd");
}
Result<ExamCampaignBundle> duplicate_exam_campaign_cmd(AppState&, int64_t, const std::string&) {
  return command_not_built("duplicate_exam_campaign_cmd");
}
Status delete_exam_campaign_cmd(AppState&, int64_t) { return command_not_built("delete_exam_campaign_cmd"); }
Result<ExamCampaignBundle> load_exam_campaign_bundle_cmd(AppState&, int64_t) {
  return command_not_built("load_exam_campaign_bundle_cmd");
}
Result<ExamCampaignBundle> save_exam_rules_config_cmd(AppState&, const ExamRulesConfig&) {
  return command_not_built("save_exam_rules_config_cmd");
}
Result<ExamCampaignBundle> sync_exam_staff_cmd(AppState&, int64_t) {
  return command_not_built("sync_exam_staff_cmd");
}
Result<ExamCampaignBundle> upsert_exam_staff_profile_cmd(AppState&, const ExamStaffProfile&) {
  return command_not_built("upsert_exam_staff_profile_cmd");
}
Result<ExamCampaignBundle> delete_exam_staff_profile_cmd(AppState&, int64_t, int64_t) {
  return command_not_built("delete_exam_staff_profile_cmd");
}
Result<ExamCampaignBundle> upsert_exam_slot_with_positions_cmd(AppState&, const ExamSlot&,
                                                               const std::vector<ExamSlotPosition>&) {
  return command_not_built("upsert_exam_slot_with_positions_cmd");
}
Result<ExamCampaignBundle> delete_exam_slot_cmd(AppState&, int64_t, int64_t) {
  return command_not_built("delete_exam_slot_cmd");
}
Result<ExamCampaignBundle> set_exam_assignment_cmd(AppState&, int64_t, int64_t, std::optional<int64_t>,
                                                   bool) {
  return command_not_built("set_exam_assignment_cmd");
}
Result<ExamCampaignBundle> toggle_exam_assignment_lock_cmd(AppState&, int64_t, int64_t, bool) {
  return command_not_built("toggle_exam_assignment_lock_cmd");
}
Result<ExamCampaignBundle> clear_unlocked_exam_assignments_cmd(AppState&, int64_t) {
  return command_not_built("clear_unlocked_exam_assignments_cmd");
}
Result<std::vector<ExamCandidate>> find_exam_candidates_cmd(AppState&, int64_t, int64_t,
                                                            std::optional<bool>) {
  return command_not_built("find_exam_candidates_cmd");
}
Result<std::vector<ExamPrecheckIssue>> precheck_exam_campaign_cmd(AppState&, int64_t) {
  return command_not_built("precheck_exam_campaign_cmd");
}
Result<ExamAutoAssignResult> auto_assign_exam_campaign_cmd(AppState&, int64_t, std::optional<uint64_t>,
                                                           std::optional<bool>) {
  return command_not_built("auto_assign_exam_campaign_cmd");
}
Result<ExamCampaignBundle> substitute_exam_proctor_cmd(AppState&, int64_t, int64_t, int64_t,
                                                       const std::string&) {
  return command_not_built("substitute_exam_proctor_cmd");
}

}  // namespace kestrova
