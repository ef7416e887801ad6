// db_exam_planning_test.cpp - duplication, emergency substitution and the
// planning commands against a project file.

#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>

#include "exam_test_fixture.hpp"
#include "kestrova/commands/exam_commands.hpp"
#include "kestrova/db/exam_planning_store.hpp"
#include "kestrova/db/exam_slot_store.hpp"
#include "kestrova/db/exam_staff_store.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/exam_planning/planning_operations.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova::db::testing {
namespace {

// gtest creates a new object for each test, so each one starts with its own project file, one
// campaign of three staff members and five posts, and the ids of all of these at hand.
class ExamPlanning : public ::testing::Test {
 protected:
  void SetUp() override {
    seed_small_school(db);
    b = make_campaign(db);
    c = b.campaign.id;
    // Slot A 07:30-09:00 with gt1, gt2 and standby; slot B the same day at
    // 08:30 (overlapping) with one gt1; slot C the next day.
    ExamSlot a = slot_of(c, "2027-05-10", "07:30");
    a.end_time = "09:00";
    // Shares the half hour from 08:30 to 09:00 with slot A, which is enough for the two to count
    // as simultaneous.
    ExamSlot overlapping = slot_of(c, "2027-05-10", "08:30");
    overlapping.end_time = "10:00";
    ExamSlot next_day = slot_of(c, "2027-05-11", "07:30");
    next_day.end_time = "09:00";
    slot_a = *upsert_exam_slot_with_positions(db, a,
                                              {post("gt1", 0, 0, 1), post("gt2", 0, 0, 1), post("standby")});
    slot_b = *upsert_exam_slot_with_positions(db, overlapping, {post("gt1", 0, 0, 2)});
    slot_c = *upsert_exam_slot_with_positions(db, next_day, {post("standby")});
    // The bundle from make_campaign was read before the slots existed, so it has to be loaded
    // again to contain the posts and their ids.
    b = *load_exam_campaign_bundle(db, c);
    // Slot A has three posts and needs the type to tell them apart; slots B and C have one each,
    // so the slot is enough.
    for (const ExamSlotPosition& p : b.positions) {
      if (p.slot_id == slot_a && p.position_type == "gt1") a_gt1 = p.id;
      if (p.slot_id == slot_a && p.position_type == "gt2") a_gt2 = p.id;
      if (p.slot_id == slot_a && p.position_type == "standby") a_standby = p.id;
      if (p.slot_id == slot_b) b_gt1 = p.id;
      if (p.slot_id == slot_c) c_standby = p.id;
    }
    s1 = b.staff_profiles[0].id;
    s2 = b.staff_profiles[1].id;
    s3 = b.staff_profiles[2].id;
  }
  // Writes each assignment as post:staff:flags, where the first flag is the pin and the second
  // marks an automatic choice. "12:3:10" is post 12 held by staff 3, pinned by hand. The inner
  // query sorts by post, so two results can be compared as plain text.
  std::string assignments() {
    return one(
        db,
        "SELECT group_concat(position_id || ':' || staff_id || ':' || is_locked || assigned_by_auto, ' ') "
        "FROM (SELECT * FROM exam_assignments ORDER BY position_id)");
  }
  Database db = open_project();
  ExamCampaignBundle b;
  int64_t c = 0, slot_a = 0, slot_b = 0, slot_c = 0;
  int64_t a_gt1 = 0, a_gt2 = 0, a_standby = 0, b_gt1 = 0, c_standby = 0, s1 = 0, s2 = 0, s3 = 0;
};

TEST_F(ExamPlanning, SubstitutionMovesTheStandbyProctorPinsAndLogs) {
  ASSERT_TRUE(set_exam_assignment(db, c, a_gt1, s1, false).ok());
  ASSERT_TRUE(set_exam_assignment(db, c, a_standby, s2, false).ok());
  // The same person is also on standby the next day, which shows how far the removal of standby
  // posts reaches.
  ASSERT_TRUE(set_exam_assignment(db, c, c_standby, s2, false).ok());
  ExamCampaign locked = b.campaign;
  // Locking the campaign does not block a substitution, though it does block the automatic
  // assignment.
  locked.is_locked = true;
  ASSERT_TRUE(update_exam_campaign(db, locked).ok());

  ASSERT_TRUE(substitute_exam_proctor(db, c, a_gt1, s2, "  ốm đột xuất ").ok());
  // Slot A's standby row is gone because its holder moved to the room. The post taken over ends in
  // 10, pinned and not automatic, so a later automatic run leaves it alone; the untouched standby
  // post on the next day ends in 00.
  const std::string expected = std::to_string(a_gt1) + ":" + std::to_string(s2) + ":10 " +
                               std::to_string(c_standby) + ":" + std::to_string(s2) + ":00";
  EXPECT_EQ(assignments(), expected);  // the other day's standby post stays
  ExamCampaignBundle after = *load_exam_campaign_bundle(db, c);
  ASSERT_EQ(after.substitutions.size(), 1u);
  EXPECT_EQ(after.substitutions[0].original_staff_id, s1);
  EXPECT_EQ(after.substitutions[0].substitute_staff_id, s2);
  // The reason is stored without the blanks around it.
  EXPECT_EQ(after.substitutions[0].reason, "ốm đột xuất");

  // Again, by s3: the log keeps the chain.
  ASSERT_TRUE(substitute_exam_proctor(db, c, a_gt1, s3, "").ok());
  // The newest entry comes first, so index 0 is now the change from s2 to s3. The third person
  // held no post at all, so a substitute need not come from standby.
  after = *load_exam_campaign_bundle(db, c);
  ASSERT_EQ(after.substitutions.size(), 2u);
  EXPECT_EQ(after.substitutions[0].original_staff_id, s2);
  EXPECT_EQ(after.substitutions[0].reason, "");
}

// The log of an exam day outlives the profiles it names: deleting either
// staff member keeps the row, with his name as it was.
TEST_F(ExamPlanning, ADeletedProfileLeavesItsSubstitutionsInTheLogByName) {
  ASSERT_TRUE(set_exam_assignment(db, c, a_gt1, s1, false).ok());
  ASSERT_TRUE(substitute_exam_proctor(db, c, a_gt1, s2, "ốm").ok());
  ExamCampaignBundle before = *load_exam_campaign_bundle(db, c);
  ASSERT_EQ(before.substitutions.size(), 1u);
  // The names are read now because the profiles they come from are deleted below.
  const std::string first =
      one(db, "SELECT full_name FROM exam_staff_profiles WHERE id = " + std::to_string(s1));
  const std::string second =
      one(db, "SELECT full_name FROM exam_staff_profiles WHERE id = " + std::to_string(s2));
  // The log carries its own copy of both names, which is what lets it stay readable later.
  EXPECT_EQ(before.substitutions[0].original_staff_name, first);
  EXPECT_EQ(before.substitutions[0].substitute_staff_name, second);

  // Neither deletion is refused, although one person appears in the log and the other holds the
  // post at this moment.
  ASSERT_TRUE(delete_exam_staff_profile(db, c, s1).ok());
  ASSERT_TRUE(delete_exam_staff_profile(db, c, s2).ok());
  ExamCampaignBundle after = *load_exam_campaign_bundle(db, c);
  ASSERT_EQ(after.substitutions.size(), 1u);
  // The links to the deleted profiles are cleared to no value, while the copied names and the
  // reason stay.
  EXPECT_EQ(after.substitutions[0].original_staff_id, std::nullopt);
  EXPECT_EQ(after.substitutions[0].substitute_staff_id, std::nullopt);
  EXPECT_EQ(after.substitutions[0].original_staff_name, first);
  EXPECT_EQ(after.substitutions[0].substitute_staff_name, second);
  EXPECT_EQ(after.substitutions[0].reason, "ốm");
  EXPECT_TRUE(after.assignments.empty());  // his posts are empty again
}

TEST_F(ExamPlanning, SubstitutionRefusals) {
  // Without a current holder there is nobody to replace; filling an empty post is the job of the
  // manual assignment.
  EXPECT_EQ(substitute_exam_proctor(db, c, a_gt1, s2, "").error(),
            "Vị trí này chưa có giám thị để thực hiện thay thế.");
  ASSERT_TRUE(set_exam_assignment(db, c, a_gt1, s1, false).ok());
  EXPECT_EQ(substitute_exam_proctor(db, c, a_gt1, s1, "").error(),
            "Người thay thế phải khác giám thị hiện tại.");

  // A substitute already on a room post of the same slot, or of an
  // overlapping one, would be in two places at once.
  ASSERT_TRUE(set_exam_assignment(db, c, a_gt2, s2, false).ok());
  // A room post in the same slot blocks the substitute, while a standby post there would simply
  // have been given up.
  EXPECT_EQ(substitute_exam_proctor(db, c, a_gt1, s2, "").error(),
            "Người thay thế đang coi ca Toán (07:30–09:00) cùng thời gian.");
  // Slot B runs from 08:30 to 10:00 and the post to fill from 07:30 to 09:00. The message gives
  // the times of the slot that keeps the person busy, not those of the post to fill.
  ASSERT_TRUE(set_exam_assignment(db, c, b_gt1, s3, false).ok());
  EXPECT_EQ(substitute_exam_proctor(db, c, a_gt1, s3, "").error(),
            "Người thay thế đang coi ca Toán (08:30–10:00) cùng thời gian.");

  // The profile exists, but in a second campaign; staff are looked up within the campaign given.
  ExamCampaignBundle other = make_campaign(db, "Khác");
  EXPECT_EQ(substitute_exam_proctor(db, c, a_gt1, other.staff_profiles[0].id, "").error(),
            "Cán bộ coi thi #" + std::to_string(other.staff_profiles[0].id) + " không thuộc đợt thi #" +
                std::to_string(c) + ".");
  // None of the five refusals may leave a log entry or change who holds the post.
  EXPECT_EQ(one(db, "SELECT count(*) FROM exam_substitutions"), "0");
  EXPECT_EQ(one(db, "SELECT staff_id FROM exam_assignments WHERE position_id = " + std::to_string(a_gt1)),
            std::to_string(s1));
}

TEST_F(ExamPlanning, ManualAssignmentRefusesASecondPostOfTheSameSlot) {
  ASSERT_TRUE(set_exam_assignment(db, c, a_gt1, s1, false).ok());
  EXPECT_EQ(set_exam_assignment(db, c, a_gt2, s1, false).error(),
            "Cán bộ này đã có vị trí khác trong cùng ca thi.");
  // The post being saved is left out of the check for a second one; otherwise a held post could
  // not be pinned afterwards.
  EXPECT_TRUE(set_exam_assignment(db, c, a_gt1, s1, true).ok());  // the same post again is fine
  EXPECT_TRUE(set_exam_assignment(db, c, c_standby, s1, false).ok());
}

TEST_F(ExamPlanning, DuplicationCopiesRulesStaffSlotsAndPostsButNoAssignment) {
  // Gives the source assignments and a log entry, so that their absence from the copy means
  // something.
  ASSERT_TRUE(set_exam_assignment(db, c, a_gt1, s1, false).ok());
  ASSERT_TRUE(set_exam_assignment(db, c, a_standby, s2, false).ok());
  ASSERT_TRUE(substitute_exam_proctor(db, c, a_gt1, s2, "ốm").ok());
  ExamStaffProfile busy = b.staff_profiles[2];
  // A busy time is tied to a date of the old campaign, so the copy is expected to come without it.
  busy.busy_windows = {{"2027-05-10", "", "", "họp"}};
  ASSERT_TRUE(upsert_exam_staff_profile(db, busy).ok());
  ExamRulesConfig rules = b.rules;
  rules.forbid_own_subject_group = true;
  // A limit that was removed must arrive as removed; the copy may not fall back to the default
  // limit.
  rules.max_shifts_per_day.reset();
  ASSERT_TRUE(save_exam_rules_config(db, rules).ok());
  ExamCampaign locked = b.campaign;
  locked.is_locked = true;
  locked.note = "gốc";
  ASSERT_TRUE(update_exam_campaign(db, locked).ok());

  EXPECT_EQ(duplicate_exam_campaign(db, c, "  ").error(), "Tên đợt thi mới không được để trống.");
  EXPECT_EQ(duplicate_exam_campaign(db, 999, "X").error(),
            "Không tìm thấy đợt thi #999: Query returned no rows");
  Result<ExamCampaignBundle> copy = duplicate_exam_campaign(db, c, " Cuối kỳ I ");
  ASSERT_TRUE(copy.ok()) << copy.error();
  // The fixture's bundle predates the changes above, so the comparison needs a fresh one.
  ExamCampaignBundle source = *load_exam_campaign_bundle(db, c);
  EXPECT_EQ(copy->campaign.name, "Cuối kỳ I");
  EXPECT_EQ(copy->campaign.note, "gốc");
  // The source is locked at this point, but the copy must be open for editing, while the note is
  // carried over.
  EXPECT_FALSE(copy->campaign.is_locked);
  // The campaign id is the one field of the rules that has to differ; with it adjusted, the rest
  // can be compared as a whole.
  rules.campaign_id = copy->campaign.id;
  EXPECT_EQ(copy->rules, rules);
  ASSERT_EQ(copy->staff_profiles.size(), source.staff_profiles.size());
  // The copied profiles have ids of their own, so they are matched by their place in the list,
  // which relies on both campaigns loading in the same order.
  for (size_t i = 0; i < source.staff_profiles.size(); ++i) {
    EXPECT_EQ(copy->staff_profiles[i].code, source.staff_profiles[i].code);
    EXPECT_EQ(copy->staff_profiles[i].subject_ids, source.staff_profiles[i].subject_ids);
    EXPECT_TRUE(copy->staff_profiles[i].busy_windows.empty());
  }
  ASSERT_EQ(copy->slots.size(), 3u);
  ASSERT_EQ(copy->positions.size(), source.positions.size());
  for (size_t i = 0; i < source.positions.size(); ++i) {
    const ExamSlotPosition& from = source.positions[i];
    const ExamSlotPosition& to = copy->positions[i];
    EXPECT_EQ(to.position_type, from.position_type);
    EXPECT_EQ(to.room_id, from.room_id);
    EXPECT_EQ(to.sort_order, from.sort_order);
    // Each copied post hangs on the copy of its own slot.
    const auto slot_index = [](const ExamCampaignBundle& x, int64_t id) {
      // Slot ids differ between the two campaigns, so a slot is identified by its index in its own
      // bundle.
      for (size_t k = 0; k < x.slots.size(); ++k)
        if (x.slots[k].id == id) return k;
      return x.slots.size();
    };
    EXPECT_EQ(slot_index(*copy, to.slot_id), slot_index(source, from.slot_id));
  }
  EXPECT_TRUE(copy->assignments.empty());
  EXPECT_TRUE(copy->substitutions.empty());
}

TEST_F(ExamPlanning, DuplicationThatFailsPartWayLeavesNoCopy) {
  // A trigger makes the second post insert of any copy fail.
  exec(db,
       "CREATE TRIGGER refuse_copy BEFORE INSERT ON exam_slot_positions "
       "WHEN (SELECT count(*) FROM exam_campaigns) > 1 BEGIN SELECT RAISE(ABORT, 'đĩa đầy'); END;");
  // The trigger's condition holds once a second campaign row exists, so the failure comes after
  // the copy has begun to be written. Its text reaches the caller unchanged.
  EXPECT_EQ(duplicate_exam_campaign(db, c, "Bản sao").error(), "đĩa đầy");
  // The copied campaign row and its staff have to disappear along with the failed post, which
  // takes one transaction around the whole copy.
  EXPECT_EQ(one(db, "SELECT count(*) FROM exam_campaigns"), "1");
  EXPECT_EQ(one(db, "SELECT count(*) FROM exam_staff_profiles"), "3");
}

TEST_F(ExamPlanning, AutoAssignReplacesUnpinnedRowsAndRepeatsWithTheSameSeed) {
  ASSERT_TRUE(set_exam_assignment(db, c, a_gt1, s3, true).ok());       // pinned
  ASSERT_TRUE(set_exam_assignment(db, c, c_standby, s3, false).ok());  // replaced
  ProjectData project = load(db);
  Result<ExamAutoAssignResult> first = auto_assign_exam_campaign(db, c, project, 77, false);
  ASSERT_TRUE(first.ok()) << first.error();
  // Three posts in slot A and one each in slots B and C. The pinned post is part of the total and
  // also counts as assigned, as the sum below requires.
  EXPECT_EQ(first->total_positions, 5u);
  EXPECT_EQ(first->locked_kept, 1u);
  EXPECT_EQ(first->assigned_positions + first->unassigned_positions, first->total_positions);
  const std::string once = assignments();
  // This run starts from the rows the first one left. They are not pinned, so they are discarded
  // and chosen again, and the same seed must lead to the same plan.
  Result<ExamAutoAssignResult> second = auto_assign_exam_campaign(db, c, project, 77, false);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(assignments(), once);
  for (const ExamAssignment& a : second->bundle.assignments) {
    if (a.position_id == a_gt1) {
      // A pinned row keeps its mark as a manual choice; the run does not claim it as its own.
      EXPECT_TRUE(a.is_locked && !a.assigned_by_auto);
    } else {
      EXPECT_TRUE(!a.is_locked && a.assigned_by_auto);
    }
  }
  ExamCampaign locked = b.campaign;
  locked.is_locked = true;
  ASSERT_TRUE(update_exam_campaign(db, locked).ok());
  // A locked campaign is refused outright, and the plan stays as it was.
  EXPECT_EQ(auto_assign_exam_campaign(db, c, project, 77, false).error(),
            "Đợt thi đã Chốt khóa. Vui lòng mở khóa trước khi xếp tự động.");
  EXPECT_EQ(assignments(), once);
}

TEST(ExamRunSeed, ZeroTakesTheClockAndAnyOtherSeedStays) {
  // A caller's own seed passes through unchanged, which is what makes a run repeatable. Zero
  // stands for "choose one", and the chosen seed is never zero itself, so it can be passed in
  // again and kept.
  EXPECT_EQ(exam_run_seed(5), 5u);
  EXPECT_NE(exam_run_seed(0), 0u);
}

// ----- through the dispatcher -------------------------------------------------

CommandReply call(AppState& state, std::string_view name, const nlohmann::json& args) {
  // The reply arrives through a callback, so the future turns it into a return value whichever
  // thread delivers it. The callback holds the promise by reference, and waiting in get keeps the
  // promise alive until the answer is there. A reply that never came would block the test, and a
  // second one would make set_value throw.
  std::promise<CommandReply> answer;
  std::future<CommandReply> arrived = answer.get_future();
  dispatch_command(state, name, args.dump(),
                   [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
  return arrived.get();
}

TEST_F(ExamPlanning, PlanningCommandsAnswerTheirRecords) {
  // The state takes over the fixture's open project, so from here on the test must go through
  // commands and leave db alone.
  AppState state;
  **state.connection.lock() = std::move(db);
  using json = nlohmann::ordered_json;

  CommandReply candidates =
      call(state, "find_exam_candidates_cmd", {{"campaignId", c}, {"positionId", a_gt1}});
  ASSERT_TRUE(candidates.ok()) << candidates.error();
  // No post is filled yet, and all three staff members are listed for this one.
  EXPECT_EQ(json::parse(*candidates).size(), 3u);

  CommandReply auto_assign = call(state, "auto_assign_exam_campaign_cmd", {{"campaignId", c}, {"seed", 9}});
  ASSERT_TRUE(auto_assign.ok()) << auto_assign.error();
  json result = json::parse(*auto_assign);
  EXPECT_EQ(result["totalPositions"], 5);
  EXPECT_EQ(result["bundle"]["campaign"]["id"], c);

  CommandReply precheck = call(state, "precheck_exam_campaign_cmd", {{"campaignId", c}});
  ASSERT_TRUE(precheck.ok()) << precheck.error();
  EXPECT_EQ(call(state, "precheck_exam_campaign_cmd", {{"campaignId", 404}}).error(),
            "Không tìm thấy đợt thi #404: Query returned no rows");

  // Takes a post from the automatic run's result, so it is certain to have a holder who could be
  // replaced.
  const int64_t holder = json::parse(
      *call(state, "load_exam_campaign_bundle_cmd", {{"campaignId", c}}))["assignments"][0]["positionId"];
  CommandReply substitutes = call(state, "find_exam_candidates_cmd",
                                  {{"campaignId", c}, {"positionId", holder}, {"forSubstitution", true}});
  ASSERT_TRUE(substitutes.ok());

  CommandReply copy =
      call(state, "duplicate_exam_campaign_cmd", {{"sourceCampaignId", c}, {"newName", "Bản sao"}});
  ASSERT_TRUE(copy.ok()) << copy.error();
  // The source has assignments by now, so the empty list shows that the copy leaves them behind.
  EXPECT_TRUE(json::parse(*copy)["assignments"].empty());
}

}  // namespace
}  // namespace kestrova::db::testing
