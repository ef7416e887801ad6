// planning_operations.cpp - the exam planning run against the project file.

#include "kestrova/exam_planning/planning_operations.hpp"

#include <chrono>
#include <limits>

#include "kestrova/db/exam_campaign_store.hpp"
#include "kestrova/db/exam_planning_store.hpp"
#include "kestrova/exam/auto_assign.hpp"
#include "kestrova/exam/candidate_list.hpp"
#include "kestrova/exam/precheck.hpp"
#include "kestrova/exam/staff_context.hpp"

namespace kestrova {

// Runs exam planning for one campaign: it loads the campaign's bundle from the database, pairs it
// with the caller's project data and a staff context built for that call, and passes them to the
// planning rules. No bundle is kept between calls, so each one works on the campaign as stored at
// that moment. The automatic assignment also stores its placements and reads the campaign back for
// its result.
Result<std::vector<ExamCandidate>> find_exam_candidates(db::Database& db, int64_t campaign_id,
                                                        int64_t position_id, const ProjectData& project,
                                                        bool for_substitution) {
  Result<ExamCampaignBundle> bundle = db::load_exam_campaign_bundle(db, campaign_id);
  if (!bundle.ok()) return std::move(bundle).take_error();
  return exam::list_exam_candidates(*bundle, position_id, project, exam::build_exam_staff_context(project),
                                    for_substitution);
}

Result<std::vector<ExamPrecheckIssue>> precheck_exam_campaign(db::Database& db, int64_t campaign_id,
                                                              const ProjectData& project) {
  Result<ExamCampaignBundle> bundle = db::load_exam_campaign_bundle(db, campaign_id);
  if (!bundle.ok()) return std::move(bundle).take_error();
  return exam::precheck_exam_bundle(*bundle, project, exam::build_exam_staff_context(project));
}

// Zero asks for a seed from the clock; another value is used as given, so 7 stays 7 and a run can
// be repeated with it. A clock reading before 1970 or beyond the signed 64-bit range falls back to
// the fixed 42.
uint64_t exam_run_seed(uint64_t given) {
  if (given != 0) return given;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  if (nanoseconds < 0 || static_cast<uint64_t>(nanoseconds) > std::numeric_limits<int64_t>::max()) return 42;
  return static_cast<uint64_t>(nanoseconds);
}

Result<ExamAutoAssignResult> auto_assign_exam_campaign(db::Database& db, int64_t campaign_id,
                                                       const ProjectData& project, uint64_t seed,
                                                       bool allow_relax_deficit) {
  Result<ExamCampaignBundle> bundle = db::load_exam_campaign_bundle(db, campaign_id);
  if (!bundle.ok()) return std::move(bundle).take_error();
  // Checked before planning, so a locked campaign returns its error with no placement stored.
  if (bundle->campaign.is_locked) return fail(std::string(kLockedAutoAssignText));

  const exam::ExamAssignmentPlan plan = exam::plan_exam_assignment(
      *bundle, project, exam::build_exam_staff_context(project), exam_run_seed(seed), allow_relax_deficit);
  KESTROVA_TRY(db::store_exam_auto_assignment(db, campaign_id, plan.placements));

  // The counts and the returned bundle describe what is now stored, not the plan. If this second
  // load fails, the caller gets an error although the placements were already written.
  Result<ExamCampaignBundle> reloaded = db::load_exam_campaign_bundle(db, campaign_id);
  if (!reloaded.ok()) return std::move(reloaded).take_error();
  ExamAutoAssignResult result;
  result.total_positions = reloaded->positions.size();
  result.assigned_positions = reloaded->assignments.size();
  // 10 positions with 7 assignments give 3; 5 positions with 6 assignments give 0 instead of
  // wrapping below zero.
  result.unassigned_positions = result.total_positions > result.assigned_positions
                                    ? result.total_positions - result.assigned_positions
                                    : 0;
  result.locked_kept = plan.locked_kept;
  result.relaxed_count = plan.relaxed_count;
  result.warnings = plan.warnings;
  // Moved last, because the counts above still read it.
  result.bundle = std::move(reloaded).value();
  return result;
}

}  // namespace kestrova
