// exam_scoring_test.cpp - the cost terms of a candidate and the order of the
// candidate list.

#include <gtest/gtest.h>

#include "exam_test_school.hpp"
#include "kestrova/exam/candidate_list.hpp"
#include "kestrova/exam/candidate_scoring.hpp"

namespace kestrova::exam {
namespace {

using testing::exam;
using testing::post;
using testing::staff;

// The random draws the same seed gives, so costs can be compared exactly.
std::vector<int64_t> draws(uint64_t seed, size_t n) {
  ChaCha12 random(seed);
  std::vector<int64_t> out;
  for (size_t i = 0; i < n; ++i) out.push_back(static_cast<int64_t>(random.below(15)));
  return out;
}

struct ScoreScene {
  ProjectData project = testing::project();
  ExamCampaignBundle bundle = testing::campaign(
      {staff(1), staff(2, "staff"), staff(3, "subject_teacher", "thpt")},
      {exam(1, "2027-05-10", "07:30", "09:00"), exam(2, "2027-05-10", "09:30", "11:00"),
       exam(3, "2027-05-11", "07:30", "09:00", "thpt")},
      {post(10, 1, "gt1", 1), post(11, 1, "hallway"), post(12, 1, "gt2", 5), post(20, 2, "gt1", 1),
       post(21, 2, "gt2", 2), post(22, 2, "standby"), post(30, 3, "gt1", 3), post(31, 3, "gt2", 3)});
  ExamStaffContext context = build_exam_staff_context(project);
  ExamAssignmentState state;

  std::vector<int64_t> costs(int64_t post_id, std::vector<int64_t> staff_ids, uint64_t seed = 7) {
    const ExamCampaignFacts facts = build_exam_campaign_facts(bundle, project);
    const ExamSlotPosition* p = nullptr;
    for (const ExamSlotPosition& candidate : bundle.positions)
      if (candidate.id == post_id) p = &candidate;
    std::vector<const ExamStaffProfile*> who;
    for (int64_t id : staff_ids)
      for (const ExamStaffProfile& s : bundle.staff_profiles)
        if (s.id == id) who.push_back(&s);
    ChaCha12 random(seed);
    std::vector<int64_t> out;
    for (const ScoredCandidate& c :
         score_exam_candidates(who, *p, *facts.slot(p->slot_id), facts, bundle.rules, state, context, random))
      out.push_back(c.cost);
    return out;
  }
  void hold(int64_t staff_id, int64_t post_id) {
    for (const ExamSlotPosition& p : bundle.positions)
      if (p.id == post_id) record_staff_assignment(state, staff_id, p);
  }
};

TEST(ExamScoring, EachTermAddsItsWeight) {
  const std::vector<int64_t> r = draws(7, 3);
  ScoreScene s;
  // Nothing held: only the random term, and the cross-level bonus of the
  // thpt teacher in a thcs room.
  EXPECT_EQ(s.costs(10, {1, 2, 3}), (std::vector<int64_t>{r[0], r[1], r[2] - 30}));

  // Staff 1 holds gt1 in room 1 and a hallway post: for gt1 in room 1 again
  // 240 load + 35 imbalance + 55 same room; for gt2 in another room only
  // the load.
  s.hold(1, 10);
  s.hold(1, 11);
  EXPECT_EQ(s.costs(20, {1}), (std::vector<int64_t>{240 + 35 + 55 + r[0]}));
  EXPECT_EQ(s.costs(21, {1}), (std::vector<int64_t>{240 + r[0]}));

  // Office staff on a side post; others get no such term.
  EXPECT_EQ(s.costs(22, {2, 3}), (std::vector<int64_t>{-45 + r[0], r[1]}));  // no cross level off room posts
}

TEST(ExamScoring, CrossLevelPartnerAndSiteTerms) {
  const std::vector<int64_t> r = draws(7, 2);
  ScoreScene prefer;
  // Staff 1 is thcs: cross-level on the thpt exam's room post.
  EXPECT_EQ(prefer.costs(30, {1, 3}), (std::vector<int64_t>{-30 + r[0], r[1]}));
  ScoreScene require;
  require.bundle.rules.cross_level_thcs_thpt = "require";
  EXPECT_EQ(require.costs(30, {1}), (std::vector<int64_t>{r[0]}));

  // Staff 1 and 3 shared room 1 twice; 3 is already in room 3 of slot 3.
  ScoreScene partners;
  partners.hold(1, 10);
  partners.hold(3, 12);  // room 5: no pair with room 1
  partners.state.pair_counts[{1, 3}] = 2;
  partners.hold(3, 31);
  const int64_t cost = partners.costs(30, {1})[0];
  // load 120, no imbalance (g1 1 > g2 0 gives +35), same room none, partner 140, cross level -30.
  EXPECT_EQ(cost, 120 + 35 + 140 - 30 + r[0]);

  // Another site the same half-day: staff 1 holds room 5 (site 2) in slot 1,
  // rated for room 1 (site 1) of slot 2; once however many such posts.
  ScoreScene site;
  site.hold(1, 12);
  site.hold(1, 12);
  EXPECT_EQ(site.costs(21, {1})[0], 240 + 35 * 2 + 90 + r[0]);
}

TEST(ExamCandidateList, OrderedAllowedFirstThenStandbyThenLoadThenCode) {
  ProjectData project = testing::project();
  ExamCampaignBundle b = testing::campaign(
      {staff(1), staff(2), staff(3), staff(4), staff(5)},
      {exam(1, "2027-05-10", "07:30", "09:00"), exam(2, "2027-05-11", "07:30", "09:00")},
      {post(10, 1, "gt1", 1), post(11, 1, "standby"), post(12, 1, "gt2", 2), post(20, 2, "gt1", 1)});
  b.staff_profiles[0].code = "A9";
  b.staff_profiles[1].code = "A10";
  b.staff_profiles[2].code = "B";
  b.staff_profiles[3].code = "C";
  b.staff_profiles[4].code = "D";
  b.assignments = {{1, 1, 10, 5, false, true},   // the holder of the post asked about
                   {2, 1, 11, 4, false, true},   // standby of the same slot
                   {3, 1, 20, 1, true, false},   // another day
                   {4, 1, 12, 3, false, true}};  // room proctor of the same slot
  const ExamStaffContext context = build_exam_staff_context(project);

  auto list = list_exam_candidates(b, 10, project, context, false);
  ASSERT_TRUE(list.ok());
  std::vector<std::string> order;
  for (const ExamCandidate& c : *list) order.push_back(c.code + (c.eligible ? "+" : "-"));
  EXPECT_EQ(order, (std::vector<std::string>{"A10+", "A9+", "B-", "C-"}));
  EXPECT_EQ((*list)[1].current_shifts, 1u);
  EXPECT_EQ((*list)[0].reason, "Rảnh & thỏa ràng buộc");
  EXPECT_EQ((*list)[3].reason, "Trùng giờ với ca Toán (07:30–09:00)");
  EXPECT_TRUE((*list)[3].is_standby_in_slot);

  auto substitutes = list_exam_candidates(b, 10, project, context, true);
  ASSERT_TRUE(substitutes.ok());
  EXPECT_EQ(substitutes->front().code, "C");
  EXPECT_EQ(substitutes->front().reason, "Giám thị dự phòng đang trực ca này");
  EXPECT_EQ(substitutes->back().code, "B");

  EXPECT_EQ(list_exam_candidates(b, 99, project, context, false).error(), "Không tìm thấy vị trí coi thi.");
  b.slots.pop_back();
  EXPECT_EQ(list_exam_candidates(b, 20, project, context, false).error(), "Không tìm thấy khung giờ thi.");
}

}  // namespace
}  // namespace kestrova::exam
