// auto_assign.cpp - the greedy fill of a campaign's open posts.

#include "kestrova/exam/auto_assign.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "kestrova/exam/campaign_facts.hpp"
#include "kestrova/exam/candidate_scoring.hpp"
#include "kestrova/exam/eligibility.hpp"
#include "kestrova/util/chacha12.hpp"

namespace kestrova::exam {
namespace {

// Fills a campaign's open posts greedily, in one pass that never takes a placement back. Locked
// assignments are recorded first, then the open posts are ordered by how few staff can take them,
// and each goes to the cheapest eligible candidate. Locked posts and new placements go into the
// same state in Run, so the checks and costs of later posts depend on earlier ones. A post with a
// known slot that nobody can take gives a warning instead of a placement.
std::string upper_ascii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// "GT1 (P101) ca Toán ngày 2027-05-09 (07:30–09:00)"
std::string post_words(const ExamSlotPosition& post, const ExamSlot& slot) {
  return upper_ascii(post.position_type) + " (" + post.label + ") ca " + slot.subject_name + " ngày " +
         slot.date + " (" + slot.start_time + "–" + slot.end_time + ")";
}

struct Run {
  const ExamCampaignBundle& bundle;
  const ExamStaffContext& context;
  const ExamCampaignFacts& facts;
  ExamAssignmentState state;

  // Asks the eligibility rules about each profile against the state as it is at the call, so the
  // same post can get a shorter list later in the run. The pointers refer to the bundle's own
  // profiles, in bundle order.
  std::vector<const ExamStaffProfile*> allowed(const ExamSlotPosition& post, const ExamSlotFacts& slot,
                                               bool relax) const {
    std::vector<const ExamStaffProfile*> staff;
    for (const ExamStaffProfile& profile : bundle.staff_profiles) {
      const EligibilityQuestion q{profile, slot, post, bundle.rules, context, facts, state, relax, false};
      if (!check_exam_eligibility(q)) staff.push_back(&profile);
    }
    return staff;
  }
};

}  // namespace

ExamAssignmentPlan plan_exam_assignment(const ExamCampaignBundle& bundle, const ProjectData& project,
                                        const ExamStaffContext& context, uint64_t seed, bool allow_relax) {
  const ExamCampaignFacts facts = build_exam_campaign_facts(bundle, project);
  Run run{bundle, context, facts, {}};
  ExamAssignmentPlan plan;

  std::unordered_map<int64_t, const ExamSlotPosition*> posts_by_id;
  for (const ExamSlotPosition& p : bundle.positions) posts_by_id.emplace(p.id, &p);
  std::unordered_set<int64_t> kept;
  for (const ExamAssignment& a : bundle.assignments) {
    // An unlocked assignment holds nothing: its post counts as open and is filled anew.
    if (!a.is_locked) continue;
    auto post = posts_by_id.find(a.position_id);
    if (post == posts_by_id.end()) continue;
    record_staff_assignment(run.state, a.staff_id, *post->second);
    kept.insert(a.position_id);
    ++plan.locked_kept;
  }

  // Hardest first: the number of staff allowed against the pinned posts
  // only, taken once before anything is placed.
  struct OpenPost {
    const ExamSlotPosition* post;
    const ExamSlotFacts* slot;
    size_t allowed;
  };
  std::vector<OpenPost> open;
  for (const ExamSlotPosition& p : bundle.positions) {
    if (kept.count(p.id)) continue;
    const ExamSlotFacts* slot = facts.slot(p.slot_id);
    // A post without a known slot gets 0 and so sorts to the front, where the fill loop passes
    // over it.
    open.push_back(OpenPost{&p, slot, slot ? run.allowed(p, *slot, false).size() : 0});
  }
  // Posts with 5, 2 and 2 allowed staff and sort orders 1, 9 and 4 are filled in the order 4, 9,
  // 1. Full ties keep the order of the bundle.
  std::stable_sort(open.begin(), open.end(), [](const OpenPost& a, const OpenPost& b) {
    if (a.allowed != b.allowed) return a.allowed < b.allowed;
    return a.post->sort_order < b.post->sort_order;
  });

  // One generator serves the whole run, so a change in the order of posts or candidates shifts the
  // later draws too.
  ChaCha12 random(seed);
  for (const OpenPost& o : open) {
    // A post whose exam slot is not in the campaign cannot be judged.
    if (!o.slot) continue;
    // The count used for sorting is out of date by now, since placements made meanwhile use up
    // limits and times, so the staff are asked again.
    std::vector<const ExamStaffProfile*> staff = run.allowed(*o.post, *o.slot, false);
    bool relaxed = false;
    if (staff.empty() && allow_relax) {
      staff = run.allowed(*o.post, *o.slot, true);
      relaxed = !staff.empty();
    }
    if (staff.empty()) {
      plan.warnings.push_back("Chưa xếp được " + post_words(*o.post, *o.slot->slot) +
                              ": không còn nhân sự thỏa ràng buộc.");
      continue;
    }
    std::vector<ScoredCandidate> scored =
        score_exam_candidates(staff, *o.post, *o.slot, facts, bundle.rules, run.state, context, random);
    std::stable_sort(scored.begin(), scored.end(),
                     [](const ScoredCandidate& a, const ScoredCandidate& b) { return a.cost < b.cost; });
    // front() needs a non-empty list: the empty case has left the loop above, and scoring returns
    // one entry per candidate.
    const ExamStaffProfile& chosen = *scored.front().staff;
    record_staff_assignment(run.state, chosen.id, *o.post);
    plan.placements.push_back(ExamPlacement{o.post->id, chosen.id});
    if (relaxed) {
      plan.warnings.push_back("Đã nới lỏng tạm ràng buộc vai trò cho " + post_words(*o.post, *o.slot->slot) +
                              ".");
      ++plan.relaxed_count;
    }
  }
  return plan;
}

}  // namespace kestrova::exam
