// commands_exam_test.cpp - the exam commands through the dispatcher, as the
// interface calls them: named JSON arguments in, the reloaded campaign
// bundle (or the refusal text) out.

#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>

#include "exam_test_fixture.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova {
namespace {

using db::testing::open_project;
using db::testing::seed_small_school;
using json = nlohmann::ordered_json;

// Turns the dispatcher's callback into a blocking call. The callback captures the local promise by
// reference, which holds because get() doesn't return until the answer has been set. A command
// that never answered would hang the test here.
CommandReply call(AppState& state, std::string_view name, const json& args) {
  std::promise<CommandReply> answer;
  std::future<CommandReply> arrived = answer.get_future();
  dispatch_command(state, name, args.dump(),
                   [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
  return arrived.get();
}

// A refusal is recorded as a test failure and returned as a null value, so the test carries on. A
// command with nothing to return also gives null, which means only the check inside this function
// tells the two apart.
json ok(AppState& state, std::string_view name, const json& args) {
  CommandReply reply = call(state, name, args);
  EXPECT_TRUE(reply.ok()) << name << ": " << reply.error();
  return reply.ok() ? json::parse(*reply) : json();
}

class ExamCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test has its own fixture object, so it starts from a new state and a newly seeded
    // school, and ids or campaigns from one test can't reach another.
    db::Database db = open_project();
    seed_small_school(db);
    **state.connection.lock() = std::move(db);
  }
  json create(const std::string& name = "Giữa kỳ I") {
    return ok(state, "create_exam_campaign_cmd",
              {{"name", name},
               {"schoolYear", "2026-2027"},
               {"semester", "HK1"},
               {"defaultBufferMinutes", 15},
               {"note", ""}});
  }
  AppState state;
};

// The order counts as well as the names: ordered_json keeps keys in the order they arrive, where
// the plain json type would sort them. Reordering the fields of the reply therefore fails the
// comparison.
const std::vector<std::string> kBundleKeys = {"campaign",  "rules",       "staffProfiles", "slots",
                                              "positions", "assignments", "substitutions"};

std::vector<std::string> keys_of(const json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST(ExamCommandsWithoutProject, EveryCommandRefusesWithoutAnOpenProject) {
  AppState state;
  // Campaign 1, slot 1 and position 1 exist nowhere, yet the answer must be the no-project text,
  // so the open project is checked before any id is looked up.
  const std::pair<const char*, json> calls[] = {
      {"list_exam_campaigns_cmd", json::object()},
      {"load_exam_campaign_bundle_cmd", {{"campaignId", 1}}},
      {"delete_exam_campaign_cmd", {{"campaignId", 1}}},
      {"sync_exam_staff_cmd", {{"campaignId", 1}}},
      {"clear_unlocked_exam_assignments_cmd", {{"campaignId", 1}}},
      {"delete_exam_slot_cmd", {{"campaignId", 1}, {"slotId", 1}}},
      {"toggle_exam_assignment_lock_cmd", {{"campaignId", 1}, {"positionId", 1}, {"isLocked", true}}},
  };
  for (const auto& [name, args] : calls)
    EXPECT_EQ(call(state, name, args).error(), kNoProjectOpenText) << name;
}

TEST_F(ExamCommands, AFullRoundAnswersTheReloadedBundleEachTime) {
  // The steps below depend on their order: each one takes its ids and records from the bundle that
  // the previous command returned.
  json bundle = create();
  EXPECT_EQ(keys_of(bundle), kBundleKeys);
  const int64_t c = bundle["campaign"]["id"];
  // No sync has been called yet, so creating the campaign has itself drawn up the three staff
  // profiles from the seeded school.
  EXPECT_EQ(bundle["staffProfiles"].size(), 3u);
  EXPECT_EQ(ok(state, "list_exam_campaigns_cmd", json::object())[0]["id"], c);

  // An id of 0 asks for a new record. The slotId of the position below is 0 too, since the slot
  // has no id before it is saved; the real ids are read from the reply.
  json slot = {{"id", 0},
               {"campaignId", c},
               {"date", "2027-05-09"},
               {"session", 0},
               {"startTime", "07:30"},
               {"endTime", "09:00"},
               {"bufferMinutes", 15},
               {"level", "thcs"},
               {"grade", 7},
               {"subjectId", 1},
               {"subjectName", "Toán"},
               {"durationMinutes", 90},
               {"proctorsPerRoom", 2},
               {"standbyCount", 1},
               {"note", ""}};
  json post = {{"id", 0},       {"slotId", 0},        {"positionType", "gt1"},
               {"roomId", 1},   {"classId", nullptr}, {"label", "P101"},
               {"sortOrder", 0}};
  bundle =
      ok(state, "upsert_exam_slot_with_positions_cmd", {{"slot", slot}, {"positions", json::array({post})}});
  ASSERT_EQ(bundle["positions"].size(), 1u);
  const int64_t p = bundle["positions"][0]["id"];
  const int64_t staff = bundle["staffProfiles"][1]["id"];

  bundle = ok(state, "set_exam_assignment_cmd",
              {{"campaignId", c}, {"positionId", p}, {"staffId", staff}, {"isLocked", false}});
  ASSERT_EQ(bundle["assignments"].size(), 1u);
  EXPECT_EQ(bundle["assignments"][0]["assignedByAuto"], false);
  bundle = ok(state, "toggle_exam_assignment_lock_cmd",
              {{"campaignId", c}, {"positionId", p}, {"isLocked", true}});
  EXPECT_EQ(bundle["assignments"][0]["isLocked"], true);
  bundle = ok(state, "clear_unlocked_exam_assignments_cmd", {{"campaignId", c}});
  EXPECT_EQ(bundle["assignments"].size(), 1u);  // pinned stays
  // Leaving out staffId empties the position. This works although the assignment was locked just
  // above: the lock holds against the bulk clearing, not against an explicit change.
  bundle = ok(state, "set_exam_assignment_cmd", {{"campaignId", c}, {"positionId", p}, {"isLocked", false}});
  EXPECT_TRUE(bundle["assignments"].empty());

  // Starting from the stored rules keeps all the other keys, so the whole object can be compared
  // after the reload. The null limit must come back as null and not as 0.
  json rules = bundle["rules"];
  rules["forbidOwnSubjectGroup"] = true;
  rules["maxShiftsPerDay"] = nullptr;
  bundle = ok(state, "save_exam_rules_config_cmd", {{"rules", rules}});
  EXPECT_EQ(bundle["rules"], rules);

  // Copying an existing profile supplies every field the command reads. The id of 0 turns the copy
  // into a new record, and the null teacherId marks someone who isn't a teacher. The spaces around
  // the code must be gone in the reply.
  json item = bundle["staffProfiles"][0];
  item["id"] = 0;
  item["teacherId"] = nullptr;
  item["code"] = " NV01 ";
  item["fullName"] = "Lê Văn Bảo vệ";
  item["role"] = "staff";
  bundle = ok(state, "upsert_exam_staff_profile_cmd", {{"item", item}});
  EXPECT_EQ(bundle["staffProfiles"].size(), 4u);
  // Ordered by role byte for byte: "staff" before "subject_teacher".
  EXPECT_EQ(bundle["staffProfiles"][1]["code"], "NV01");
  bundle = ok(state, "delete_exam_staff_profile_cmd",
              {{"campaignId", c}, {"id", bundle["staffProfiles"][1]["id"]}});
  EXPECT_EQ(bundle["staffProfiles"].size(), 3u);
  // The three seeded people already have profiles, so syncing again must add no duplicates.
  bundle = ok(state, "sync_exam_staff_cmd", {{"campaignId", c}});
  EXPECT_EQ(bundle["staffProfiles"].size(), 3u);

  json campaign = bundle["campaign"];
  campaign["isLocked"] = true;
  // Updating the campaign has to stay possible while it is locked, because the same command is
  // used to unlock it a few lines below.
  bundle = ok(state, "update_exam_campaign_cmd", {{"campaign", campaign}});
  EXPECT_EQ(bundle["campaign"]["isLocked"], true);
  EXPECT_EQ(
      call(state, "delete_exam_slot_cmd", {{"campaignId", c}, {"slotId", bundle["slots"][0]["id"]}}).error(),
      "Đợt thi đang ở trạng thái Chốt khóa. Vui lòng mở khóa trước khi chỉnh sửa lịch thi.");
  campaign["isLocked"] = false;
  ok(state, "update_exam_campaign_cmd", {{"campaign", campaign}});
  // Deleting the slot takes its positions with it; nothing in this test removes them separately.
  bundle = ok(state, "delete_exam_slot_cmd", {{"campaignId", c}, {"slotId", bundle["slots"][0]["id"]}});
  EXPECT_TRUE(bundle["slots"].empty() && bundle["positions"].empty());

  // A separate load must give exactly what the last change returned, which shows that the replies
  // reflect what is stored.
  EXPECT_EQ(ok(state, "load_exam_campaign_bundle_cmd", {{"campaignId", c}}), bundle);
  EXPECT_EQ(ok(state, "delete_exam_campaign_cmd", {{"campaignId", c}}), json());
  // Deleting a campaign that is already gone succeeds as well, with the same null reply.
  EXPECT_EQ(ok(state, "delete_exam_campaign_cmd", {{"campaignId", c}}), json());
  EXPECT_TRUE(ok(state, "list_exam_campaigns_cmd", json::object()).empty());
}

TEST_F(ExamCommands, ReloadFailuresAndRefusalsComeBackAsText) {
  json bundle = create();
  json ghost = bundle["campaign"];
  ghost["id"] = 77;
  // Updating a campaign that doesn't exist ends with the same text as the delete further down,
  // whose reload finds no campaign.
  EXPECT_EQ(call(state, "update_exam_campaign_cmd", {{"campaign", ghost}}).error(),
            "Không tìm thấy đợt thi #77: Query returned no rows");
  EXPECT_EQ(
      call(
          state, "create_exam_campaign_cmd",
          {{"name", "   "}, {"schoolYear", ""}, {"semester", ""}, {"defaultBufferMinutes", 15}, {"note", ""}})
          .error(),
      "Tên đợt thi không được để trống.");
  // The staff member is deleted, then the reload of a missing campaign fails.
  EXPECT_EQ(call(state, "delete_exam_staff_profile_cmd", {{"campaignId", 77}, {"id", 999}}).error(),
            "Không tìm thấy đợt thi #77: Query returned no rows");
}

}  // namespace
}  // namespace kestrova
