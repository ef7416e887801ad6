// candidate_list.cpp - rating a campaign's staff for one post.

#include "kestrova/exam/candidate_list.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "kestrova/exam/campaign_facts.hpp"
#include "kestrova/exam/eligibility.hpp"

namespace kestrova::exam {

// Rates the staff for one post and puts the best choices first, giving each person an eligibility
// flag and a reason but placing nobody. The other assignments are first replayed into a fresh
// state, so the rules see the campaign as it stands without this post's own assignment. The
// present holder is left off the list, while refused staff stay on it with the reason. An unknown
// post or slot ends the call with a failure before anyone is rated.
Result<std::vector<ExamCandidate>> list_exam_candidates(const ExamCampaignBundle& bundle, int64_t position_id,
                                                        const ProjectData& project,
                                                        const ExamStaffContext& context,
                                                        bool for_substitution) {
  auto post = std::find_if(bundle.positions.begin(), bundle.positions.end(),
                           [&](const ExamSlotPosition& p) { return p.id == position_id; });
  if (post == bundle.positions.end()) return fail(std::string(kPostNotFoundText));
  const ExamCampaignFacts facts = build_exam_campaign_facts(bundle, project);
  const ExamSlotFacts* slot = facts.slot(post->slot_id);
  if (!slot) return fail(std::string(kSlotNotFoundText));

  std::unordered_map<int64_t, const ExamSlotPosition*> posts_by_id;
  for (const ExamSlotPosition& p : bundle.positions) posts_by_id.emplace(p.id, &p);

  // Every other assignment counts, pinned or not: they all hold their post.
  ExamAssignmentState state;
  std::unordered_set<int64_t> standby_here;
  std::optional<int64_t> holder;
  for (const ExamAssignment& a : bundle.assignments) {
    if (a.position_id == position_id) {
      holder = a.staff_id;
      continue;
    }
    auto held = posts_by_id.find(a.position_id);
    // An assignment whose post is not in the campaign has no slot or type to record, so it does
    // not count towards load or limits.
    if (held == posts_by_id.end()) continue;
    record_staff_assignment(state, a.staff_id, *held->second);
    if (held->second->slot_id == post->slot_id && held->second->position_type == exam_position::kStandby)
      standby_here.insert(a.staff_id);
  }

  std::vector<ExamCandidate> candidates;
  for (const ExamStaffProfile& profile : bundle.staff_profiles) {
    if (holder && profile.id == *holder) continue;
    const bool standby = standby_here.count(profile.id) > 0;
    // The strict rules are not relaxed here. The last flag is set only for someone on standby in
    // this very slot during a substitution; the check then leaves out that standby duty, which
    // would otherwise clash with the post he steps into.
    const EligibilityQuestion question{
        profile, *slot, *post, bundle.rules, context, facts, state, false, for_substitution && standby};
    std::optional<std::string> refusal = check_exam_eligibility(question);
    ExamCandidate c;
    c.staff_id = profile.id;
    c.code = profile.code;
    c.full_name = profile.full_name;
    c.role = profile.role;
    c.level = profile.level;
    // Counts the posts held now, including a standby duty that the check left out, so this number
    // can be one higher than the one the limits were tested against.
    c.current_shifts = state.posts_of(profile.id).size();
    c.is_standby_in_slot = standby;
    c.eligible = !refusal;
    if (refusal)
      c.reason = std::move(*refusal);
    else if (standby && for_substitution)
      c.reason = "Giám thị dự phòng đang trực ca này";
    else
      c.reason = "Rảnh & thỏa ràng buộc";
    candidates.push_back(std::move(c));
  }

  std::stable_sort(candidates.begin(), candidates.end(), [&](const ExamCandidate& a, const ExamCandidate& b) {
    if (a.eligible != b.eligible) return a.eligible;
    // In a substitution an eligible standby proctor with 5 posts comes before an eligible
    // colleague with 1; without one, the colleague comes first. Refused staff stay behind both, as
    // eligibility is compared before this.
    if (for_substitution && a.is_standby_in_slot != b.is_standby_in_slot) return a.is_standby_in_slot;
    if (a.current_shifts != b.current_shifts) return a.current_shifts < b.current_shifts;
    return a.code < b.code;
  });
  return candidates;
}

}  // namespace kestrova::exam
