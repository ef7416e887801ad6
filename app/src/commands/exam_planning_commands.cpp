// exam_planning_commands.cpp - the exam commands that plan rather than edit:
// copying a campaign, the candidate list, the pre-check, the automatic
// assignment and the emergency substitution.
//
// Three load the whole project first: the rules test staff against the
// teachers' lessons, classes and subjects.  The project is only read and is
// never part of the answer.

#include "exam_frame.hpp"
#include "kestrova/commands/exam_commands.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/db/exam_planning_store.hpp"
#include "kestrova/exam_planning/planning_operations.hpp"

namespace kestrova {

// Passes planning requests to the store or the planning functions, all on the open database. The
// candidate search, the pre-check and the automatic assignment each read a fresh ProjectData and
// stop with the loader's error before any planning starts. Optional arguments are replaced by
// defaults here, so the planning functions receive plain values. Copying and substitution need
// only the database and answer with a campaign bundle.
Result<ExamCampaignBundle> duplicate_exam_campaign_cmd(AppState& state, int64_t source_campaign_id,
                                                       const std::string& new_name) {
  return with_open_project(state, [&](OpenProject& project) {
    // The store's own bundle is returned because the only id at hand is the source's; reloading by
    // it through bundle_after would answer the original campaign, not the copy.
    return db::duplicate_exam_campaign(project.db, source_campaign_id, new_name);
  });
}

Result<std::vector<ExamCandidate>> find_exam_candidates_cmd(AppState& state, int64_t campaign_id,
                                                            int64_t position_id,
                                                            std::optional<bool> for_substitution) {
  return with_open_project(state, [&](OpenProject& project) -> Result<std::vector<ExamCandidate>> {
    Result<ProjectData> data = db::load_project_data(project.db, project.path);
    if (!data.ok()) return std::move(data).take_error();
    // An absent flag counts as false, so a caller searching for a substitute has to pass true
    // explicitly.
    return find_exam_candidates(project.db, campaign_id, position_id, *data,
                                for_substitution.value_or(false));
  });
}

Result<std::vector<ExamPrecheckIssue>> precheck_exam_campaign_cmd(AppState& state, int64_t campaign_id) {
  return with_open_project(state, [&](OpenProject& project) -> Result<std::vector<ExamPrecheckIssue>> {
    Result<ProjectData> data = db::load_project_data(project.db, project.path);
    // A failed load is answered as an error, which keeps it distinct from a list of issues that
    // happens to be empty.
    if (!data.ok()) return std::move(data).take_error();
    return precheck_exam_campaign(project.db, campaign_id, *data);
  });
}

// Without a seed the planner gets 0, a fixed number and not a random one, so omitting it and
// passing 0 are the same request. The deficit is relaxed only on an explicit true; an absent flag
// and false both keep it off.
Result<ExamAutoAssignResult> auto_assign_exam_campaign_cmd(AppState& state, int64_t campaign_id,
                                                           std::optional<uint64_t> seed,
                                                           std::optional<bool> allow_relax_deficit) {
  return with_open_project(state, [&](OpenProject& project) -> Result<ExamAutoAssignResult> {
    Result<ProjectData> data = db::load_project_data(project.db, project.path);
    if (!data.ok()) return std::move(data).take_error();
    return auto_assign_exam_campaign(project.db, campaign_id, *data, seed.value_or(0),
                                     allow_relax_deficit.value_or(false));
  });
}

Result<ExamCampaignBundle> substitute_exam_proctor_cmd(AppState& state, int64_t campaign_id,
                                                       int64_t position_id, int64_t substitute_staff_id,
                                                       const std::string& reason) {
  return with_open_project(state, [&](OpenProject& project) {
    // The substitution runs to its end before bundle_after looks at its result; a refusal is
    // answered with the store's text and nothing is reloaded. The three ids share one type, so the
    // compiler would not notice a changed order.
    return bundle_after(
        project.db,
        db::substitute_exam_proctor(project.db, campaign_id, position_id, substitute_staff_id, reason),
        campaign_id);
  });
}

}  // namespace kestrova
