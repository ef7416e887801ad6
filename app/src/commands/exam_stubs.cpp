// exam_stubs.cpp - handlers of the exam planning commands whose bodies are not
// written yet.
//
// Each answers "Lệnh {name} chưa được hỗ trợ." and nothing else.  A handler
// that gets its real body moves out of this file into its own.
#include "kestrova/commands/exam_commands.hpp"
#include "kestrova/commands/not_built.hpp"

namespace kestrova {

Result<ExamCampaignBundle> duplicate_exam_campaign_cmd(AppState&, int64_t, const std::string&) {
  return command_not_built("duplicate_exam_campaign_cmd");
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
