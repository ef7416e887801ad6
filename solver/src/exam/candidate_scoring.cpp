// candidate_scoring.cpp - the terms of a candidate's cost, added in this
// order:
//
//   1  load                    +120 per post he holds
//   2  staff_on_side_post      -45 for office staff on a hallway or standby post
//   3  room_post_imbalance     +35 per first/second proctor duty in excess
//   4  same_room_again         +55 per earlier post in this room
//   5  same_partner_again      +70 per room shared before with a proctor already here
//   6  other_site_same_halfday +90 once when he is at another site that half-day
//   7  cross_level_preferred   -30 for a thcs/thpt cross-level room proctor (rule "prefer")
//   8  random tie-break        +0..14 drawn from the run's generator

#include "kestrova/exam/candidate_scoring.hpp"

#include <algorithm>

namespace kestrova::exam {
namespace {

// Prices each candidate for one post, where a lower cost is better and a negative one is possible.
// score_exam_candidates gathers what is the same for all candidates into PostFacts, then adds up
// the terms, each worked out from those facts, the person and the posts he holds. Nobody is
// refused here and the state is only read; the generator is the one thing that moves on. Results
// come back in the order the staff were passed in, so the caller has to sort them.
struct PostFacts {
  const ExamSlotPosition& post;
  const ExamSlotFacts& slot;
  const ExamCampaignFacts& facts;
  const ExamRulesConfig& rules;
  const ExamAssignmentState& state;
  // Refers either to the list inside the state or to an empty one, so it must not be used after
  // the state has recorded another proctor.
  const std::vector<int64_t>& proctors_here;
  std::optional<int64_t> site;  // the room's location
};

// The strongest single step, but not an absolute one: one post more costs 120, while one repeated
// room plus one repeated partner costs 125 and can tip the choice to the busier person.
int64_t load(const PostFacts&, const ExamStaffProfile&, const std::vector<StaffPostEntry>& held) {
  return 120 * static_cast<int64_t>(held.size());
}

int64_t staff_on_side_post(const PostFacts& f, const ExamStaffProfile& s,
                           const std::vector<StaffPostEntry>&) {
  const std::string& type = f.post.position_type;
  const bool side_post = type == exam_position::kHallway || type == exam_position::kStandby;
  return side_post && s.role == exam_role::kStaff ? -45 : 0;
}

int64_t room_post_imbalance(const PostFacts& f, const ExamStaffProfile&,
                            const std::vector<StaffPostEntry>& held) {
  int64_t firsts = 0, seconds = 0;
  for (const StaffPostEntry& entry : held) {
    firsts += entry.position_type == exam_position::kGt1;
    seconds += entry.position_type == exam_position::kGt2;
  }
  // Only the duty he already has too much of is charged: with 3 first and 1 second proctor duties,
  // another first costs 70 and a second costs nothing. This evens out the two roles over the
  // campaign.
  if (f.post.position_type == exam_position::kGt1 && firsts > seconds) return 35 * (firsts - seconds);
  if (f.post.position_type == exam_position::kGt2 && seconds > firsts) return 35 * (seconds - firsts);
  return 0;
}

int64_t same_room_again(const PostFacts& f, const ExamStaffProfile&,
                        const std::vector<StaffPostEntry>& held) {
  // Two empty room ids compare equal, so without this test a post without a room would be charged
  // for each roomless post held before.
  if (!f.post.room_id) return 0;
  return 55 * std::count_if(held.begin(), held.end(),
                            [&](const StaffPostEntry& entry) { return entry.room_id == f.post.room_id; });
}

int64_t same_partner_again(const PostFacts& f, const ExamStaffProfile& s,
                           const std::vector<StaffPostEntry>&) {
  int64_t cost = 0;
  for (int64_t partner : f.proctors_here) {
    // The key must have the smaller id first, as record_staff_assignment writes it, or the lookup
    // misses. With two proctors already here, shared with 2 times and once, the cost is 140 + 70 =
    // 210.
    auto shared = f.state.pair_counts.find({std::min(s.id, partner), std::max(s.id, partner)});
    if (shared != f.state.pair_counts.end()) cost += 70 * static_cast<int64_t>(shared->second);
  }
  return cost;
}

int64_t other_site_same_halfday(const PostFacts& f, const ExamStaffProfile&,
                                const std::vector<StaffPostEntry>& held, const ExamStaffContext& context) {
  if (!f.site) return 0;
  const ExamSlot& here = *f.slot.slot;
  for (const StaffPostEntry& entry : held) {
    const ExamSlotFacts* other = f.facts.slot(entry.slot_id);
    // Only posts with a room in the same date and session can show that he is elsewhere in that
    // half-day.
    if (!other || other->slot->date != here.date || other->slot->session != here.session || !entry.room_id)
      continue;
    auto site = context.location_by_room.find(*entry.room_id);
    // A room whose location is unknown is no sign of another site, so the search goes on. The
    // first differing site settles it, and more of them add nothing.
    if (site != context.location_by_room.end() && site->second && *site->second != *f.site) return 90;
  }
  return 0;
}

int64_t cross_level_preferred(const PostFacts& f, const ExamStaffProfile& s,
                              const std::vector<StaffPostEntry>&) {
  if (f.rules.cross_level_thcs_thpt != exam_cross_level::kPrefer || !is_room_post(f.post.position_type))
    return 0;
  const std::string& exam = f.slot.slot->level;
  // Only the two opposite levels earn the bonus; staff marked for all levels get none here,
  // although the "require" form of the rule accepts them.
  if ((exam == exam_level::kLowerSecondary && s.level == exam_level::kUpperSecondary) ||
      (exam == exam_level::kUpperSecondary && s.level == exam_level::kLowerSecondary))
    return -30;
  return 0;
}

}  // namespace

std::vector<ScoredCandidate> score_exam_candidates(const std::vector<const ExamStaffProfile*>& staff,
                                                   const ExamSlotPosition& post, const ExamSlotFacts& slot,
                                                   const ExamCampaignFacts& facts,
                                                   const ExamRulesConfig& rules,
                                                   const ExamAssignmentState& state,
                                                   const ExamStaffContext& context, ChaCha12& random) {
  static const std::vector<int64_t> kNobody;
  const std::vector<int64_t>* proctors = &kNobody;
  std::optional<int64_t> site;
  if (post.room_id) {
    auto here = state.proctors_by_room.find({post.slot_id, *post.room_id});
    if (here != state.proctors_by_room.end()) proctors = &here->second;
    auto location = context.location_by_room.find(*post.room_id);
    // The stored location may itself be empty; the site then stays unset and the other-site term
    // gives 0.
    if (location != context.location_by_room.end()) site = location->second;
  }
  const PostFacts f{post, slot, facts, rules, state, *proctors, site};

  std::vector<ScoredCandidate> scored;
  scored.reserve(staff.size());
  for (const ExamStaffProfile* s : staff) {
    // A reference into the state, which stays valid through the loop because scoring records
    // nothing.
    const std::vector<StaffPostEntry>& held = state.posts_of(s->id);
    int64_t cost = load(f, *s, held);
    cost += staff_on_side_post(f, *s, held);
    cost += room_post_imbalance(f, *s, held);
    cost += same_room_again(f, *s, held);
    cost += same_partner_again(f, *s, held);
    cost += other_site_same_halfday(f, *s, held, context);
    cost += cross_level_preferred(f, *s, held);
    // Each candidate takes one draw, even when he is the only one, so the number of candidates
    // affects later draws. Costs of 120 and 125 can change places through it, but costs 15 or more
    // apart cannot.
    cost += static_cast<int64_t>(random.below(15));
    scored.push_back(ScoredCandidate{cost, s});
  }
  return scored;
}

}  // namespace kestrova::exam
