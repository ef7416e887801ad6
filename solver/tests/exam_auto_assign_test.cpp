// exam_auto_assign_test.cpp - the greedy fill: hardest posts first, the
// seeded tie-break, pinned posts kept, relaxed fills and their warnings, and
// a campaign that asks for more staff than it has.

#include "kestrova/exam/auto_assign.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "exam_test_school.hpp"
#include "kestrova/exam/staff_context.hpp"

namespace kestrova::exam {
namespace {

using testing::exam;
using testing::post;
using testing::staff;

// Builds the project and its staff context afresh on each call, so a test varies only the bundle,
// the seed and the relax flag. Strict filling is the default; a test must ask for relaxing
// explicitly.
ExamAssignmentPlan plan(const ExamCampaignBundle& b, uint64_t seed = 5, bool relax = false) {
  const ProjectData project = testing::project();
  return plan_exam_assignment(b, project, build_exam_staff_context(project), seed, relax);
}

// Every placement and pinned assignment of the plan, checked against the
// limits a person cannot break: one post at a time, the daily limit, and
// one hallway or standby duty per campaign.
void expect_nobody_overbooked(const ExamCampaignBundle& b, const ExamAssignmentPlan& p) {
  // These maps hold pointers into the bundle's own vectors, so the bundle must stay unchanged
  // while the check runs. Each post id in the plan or in a pinned assignment must exist in the
  // bundle, because the loops below follow the pointer found under it.
  std::map<int64_t, const ExamSlotPosition*> posts;
  for (const ExamSlotPosition& x : b.positions) posts[x.id] = &x;
  std::map<int64_t, const ExamSlot*> slots;
  for (const ExamSlot& s : b.slots) slots[s.id] = &s;
  std::map<int64_t, std::vector<const ExamSlotPosition*>> held;
  std::set<int64_t> filled;
  // Only pinned assignments count as held. An unpinned one is open to being replaced by the plan,
  // so counting it would report clashes that the plan does not contain.
  for (const ExamAssignment& a : b.assignments)
    if (a.is_locked) held[a.staff_id].push_back(posts[a.position_id]);
  for (const ExamPlacement& x : p.placements) {
    // insert() returns false in its second member when the id is already in the set, so a post
    // placed twice fails here with its id.
    EXPECT_TRUE(filled.insert(x.position_id).second) << "post filled twice: " << x.position_id;
    held[x.staff_id].push_back(posts[x.position_id]);
  }
  for (const auto& [staff_id, list] : held) {
    std::map<std::string, int> per_day;
    int side_posts = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      const ExamSlot& si = *slots[list[i]->slot_id];
      ++per_day[si.date];
      // The comparison yields 0 or 1, so this counts hallway and standby posts together, whatever
      // slot they belong to.
      side_posts += list[i]->position_type == "hallway" || list[i]->position_type == "standby";
      // Starting at i + 1 compares each pair once: three held posts give the pairs 0-1, 0-2 and
      // 1-2. Two posts of one slot hand the same slot over twice, so a slot has to count as
      // overlapping itself.
      for (size_t j = i + 1; j < list.size(); ++j)
        EXPECT_FALSE(exam_slots_overlap(si, *slots[list[j]->slot_id]))
            << "staff " << staff_id << " in two posts at once";
    }
    // The bounds of 2 posts a day and 1 side post are written out here and not read from the
    // bundle's rules. A test that changes those rules needs other bounds.
    for (const auto& [date, count] : per_day) EXPECT_LE(count, 2) << "staff " << staff_id << " on " << date;
    EXPECT_LE(side_posts, 1) << "staff " << staff_id;
  }
}

TEST(ExamAutoAssign, DemandBeyondStaffLeavesPostsEmptyWithWarningsAndOverbooksNobody) {
  // Five posts share one slot and each of the three people can hold just one of them, so three
  // posts are filled and two are left, each with its own warning.
  ExamCampaignBundle b =
      testing::campaign({staff(1), staff(2), staff(3)}, {exam(1, "2027-05-10", "07:30", "09:00")},
                        {post(10, 1, "gt1", 1), post(11, 1, "gt2", 1), post(12, 1, "gt1", 2),
                         post(13, 1, "gt2", 2), post(14, 1, "hallway")});
  ExamAssignmentPlan p = plan(b);
  EXPECT_EQ(p.placements.size(), 3u);
  ASSERT_EQ(p.warnings.size(), 2u);
  // rfind with position 0 can match only at the start, so this is a prefix test. The post named in
  // between is left open because the tie-break decides which posts stay empty.
  EXPECT_EQ(p.warnings[0].rfind("Chưa xếp được ", 0), 0u) << p.warnings[0];
  EXPECT_NE(p.warnings[0].find(": không còn nhân sự thỏa ràng buộc."), std::string::npos);
  expect_nobody_overbooked(b, p);
}

TEST(ExamAutoAssign, ALargerCampaignStaysWithinEveryPersonalLimit) {
  std::vector<ExamStaffProfile> people;
  // Ids 5 and 10 become office staff, who may take only hallway or standby posts. The other twelve
  // people are left for the room posts.
  for (int64_t id = 1; id <= 14; ++id) people.push_back(staff(id, id % 5 == 0 ? "staff" : "subject_teacher"));
  std::vector<ExamSlot> slots;
  std::vector<ExamSlotPosition> posts;
  int64_t post_id = 1;
  for (int64_t day = 0; day < 3; ++day) {
    for (int64_t k = 0; k < 3; ++k) {
      // Numbers the slots 1 to 9 without gaps: day 1 with k = 2 gives 1 * 3 + 2 + 1 = 6. Each slot
      // gets three rooms with two proctors and one hallway post, so the campaign has 9 * 7 = 63
      // posts.
      const int64_t slot_id = day * 3 + k + 1;
      const char* starts[] = {"07:30", "09:00", "13:30"};  // the first two overlap with buffers
      const char* ends[] = {"09:00", "10:30", "15:00"};
      slots.push_back(exam(slot_id, "2027-05-1" + std::to_string(day), starts[k], ends[k]));
      for (int64_t room = 1; room <= 3; ++room) {
        posts.push_back(post(post_id++, slot_id, "gt1", room));
        posts.push_back(post(post_id++, slot_id, "gt2", room));
      }
      posts.push_back(post(post_id++, slot_id, "hallway"));
    }
  }
  ExamCampaignBundle b = testing::campaign(people, slots, posts);
  ExamAssignmentPlan p = plan(b, 99);
  expect_nobody_overbooked(b, p);
  // In a strict plan with nothing pinned, a post ends either as a placement or as a warning, so
  // the two add up to 63. A relaxed plan would break this sum, since a relaxed post yields both.
  EXPECT_EQ(p.placements.size() + p.warnings.size(), b.positions.size());
}

TEST(ExamAutoAssign, TheSameSeedGivesTheSamePlan) {
  std::vector<ExamStaffProfile> people;
  // Eight people with like profiles compete for six posts, which leaves many equal choices for the
  // seed to settle.
  for (int64_t id = 1; id <= 8; ++id) people.push_back(staff(id));
  ExamCampaignBundle b = testing::campaign(
      people, {exam(1, "2027-05-10", "07:30", "09:00"), exam(2, "2027-05-10", "13:30", "15:00")},
      {post(10, 1, "gt1", 1), post(11, 1, "gt2", 1), post(12, 1, "gt1", 2), post(13, 1, "gt2", 2),
       post(20, 2, "gt1", 1), post(21, 2, "gt2", 1)});
  EXPECT_EQ(plan(b, 1234).placements, plan(b, 1234).placements);
  // Equal plans collapse in the set, so its size is the number of different plans among the twenty
  // seeds. The pairs keep the order of the placements, so a changed visiting order also counts as
  // a difference.
  std::set<std::vector<std::pair<int64_t, int64_t>>> distinct;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    std::vector<std::pair<int64_t, int64_t>> pairs;
    for (const ExamPlacement& x : plan(b, seed).placements) pairs.emplace_back(x.position_id, x.staff_id);
    distinct.insert(pairs);
  }
  EXPECT_GT(distinct.size(), 1u);  // the seed does break ties
}

TEST(ExamAutoAssign, HardestPostsComeFirst) {
  // Only staff 1 is an IT teacher.  The technician post comes last in the
  // bundle but is visited first, so staff 1 is still free for it.
  ExamCampaignBundle b = testing::campaign({staff(1), staff(2)}, {exam(1, "2027-05-10", "07:30", "09:00")},
                                           {post(10, 1, "gt1", 1, 1), post(11, 1, "it_tech", 2, 2)});
  b.staff_profiles[0].subject_ids = {3};  // Tin học
  ExamAssignmentPlan p = plan(b);
  ASSERT_EQ(p.placements.size(), 2u);
  // Placements stand in the order in which posts were visited, so index 0 shows that the
  // technician post went first. Had staff 1 been used up on post 10, staff 2 could not have taken
  // post 11.
  EXPECT_EQ(p.placements[0], (ExamPlacement{11, 1}));
  EXPECT_EQ(p.placements[1], (ExamPlacement{10, 2}));
  EXPECT_TRUE(p.warnings.empty());
}

TEST(ExamAutoAssign, PinnedPostsAreKeptAndCount) {
  ExamCampaignBundle b = testing::campaign({staff(1), staff(2)}, {exam(1, "2027-05-10", "07:30", "09:00")},
                                           {post(10, 1, "gt1", 1), post(11, 1, "gt2", 1)});
  // Both entries name staff 1, but only the first is pinned. The second does not hold post 11,
  // which is filled again and goes to staff 2.
  b.assignments = {{1, 1, 10, 1, true, false}, {2, 1, 11, 1, false, true}};
  ExamAssignmentPlan p = plan(b);
  EXPECT_EQ(p.locked_kept, 1u);
  ASSERT_EQ(p.placements.size(), 1u);
  EXPECT_EQ(p.placements[0], (ExamPlacement{11, 2}));  // staff 1 is busy on the pinned post

  // With both posts pinned there is nothing left to fill, so the plan is empty without being a
  // failure and gives no warning.
  b.assignments = {{1, 1, 10, 1, true, false}, {2, 1, 11, 2, true, false}};
  p = plan(b);
  EXPECT_EQ(p.locked_kept, 2u);
  EXPECT_TRUE(p.placements.empty() && p.warnings.empty());
}

TEST(ExamAutoAssign, RelaxedFillOnlyWhenAllowedAndOnlyWhenNeeded) {
  // Both people are primary subject teachers. Either may be first proctor, but the second proctor
  // of a primary exam must be boarding staff, so strict rules can fill only one of the two posts.
  ExamCampaignBundle b = testing::campaign(
      {staff(1, "subject_teacher", "tieu_hoc"), staff(2, "subject_teacher", "tieu_hoc")},
      {exam(1, "2027-05-10", "07:30", "09:00", "tieu_hoc")}, {post(10, 1, "gt1", 1), post(11, 1, "gt2", 1)});
  b.positions[1].label = "P1";
  ExamAssignmentPlan strict = plan(b, 3, false);
  EXPECT_EQ(strict.placements.size(), 1u);
  ASSERT_EQ(strict.warnings.size(), 1u);
  EXPECT_EQ(
      strict.warnings[0],
      "Chưa xếp được GT2 (P1) ca Toán ngày 2027-05-10 (07:30–09:00): không còn nhân sự thỏa ràng buộc.");
  EXPECT_EQ(strict.relaxed_count, 0u);

  ExamAssignmentPlan relaxed = plan(b, 3, true);
  EXPECT_EQ(relaxed.placements.size(), 2u);
  // Only the second proctor post needed relaxing; the first was filled under the strict rules and
  // is not counted. The seed is the same as above, so the flag alone makes the difference.
  EXPECT_EQ(relaxed.relaxed_count, 1u);
  ASSERT_EQ(relaxed.warnings.size(), 1u);
  EXPECT_EQ(relaxed.warnings[0],
            "Đã nới lỏng tạm ràng buộc vai trò cho GT2 (P1) ca Toán ngày 2027-05-10 (07:30–09:00).");
  expect_nobody_overbooked(b, relaxed);
}

TEST(ExamAutoAssign, ACampaignWithoutPostsPlansNothing) {
  // Staff and a slot are present, so it is the empty post list alone that leaves the plan without
  // placements or warnings.
  ExamAssignmentPlan p = plan(testing::campaign({staff(1)}, {exam(1, "2027-05-10", "07:30", "09:00")}, {}));
  EXPECT_TRUE(p.placements.empty() && p.warnings.empty());
  EXPECT_EQ(p.locked_kept, 0u);
}

}  // namespace
}  // namespace kestrova::exam
