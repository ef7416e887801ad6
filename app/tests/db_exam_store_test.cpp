// db_exam_store_test.cpp - campaigns, rules, staff sync, slots with posts and
// the fixed orders of the campaign bundle.

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "exam_test_fixture.hpp"
#include "kestrova/db/exam_planning_store.hpp"
#include "kestrova/db/exam_slot_store.hpp"
#include "kestrova/db/exam_staff_store.hpp"

namespace kestrova::db::testing {
namespace {

// Runs the exam planning, staff and slot stores against a seeded school database and checks what
// they return and what they leave in the tables. A typical test creates a campaign, adds slots
// with their posts, assigns staff, then reloads the campaign bundle, because a returned value
// alone would not prove that the write reached storage. Raw SQL sets up states the store calls do
// not produce directly and counts rows the bundle would hide. Tests on the fixture share one
// database between their steps, so later checks depend on earlier writes. The table-driven tests
// open a database for each row, so one case cannot affect the next.
class ExamStore : public ::testing::Test {
 protected:
  void SetUp() override { seed_small_school(db); }
  // The initialiser runs while googletest constructs the fixture, which it does anew for each
  // test, so the database is open by the time SetUp seeds it.
  Database db = open_project();
};

// The text arguments are padded with spaces on purpose: the expected values below are the trimmed
// ones.
TEST_F(ExamStore, ANewCampaignIsUnlockedWithDefaultRulesAndTheTeachersAsStaff) {
  Result<ExamCampaignBundle> made =
      create_exam_campaign(db, load(db), "  Giữa kỳ I ", " 2026-2027 ", " HK1 ", 20, " ghi chú ");
  ASSERT_TRUE(made.ok()) << made.error();
  const ExamCampaignBundle& b = *made;
  EXPECT_EQ(b.campaign.name, "Giữa kỳ I");
  EXPECT_EQ(b.campaign.school_year, "2026-2027");
  EXPECT_EQ(b.campaign.semester, "HK1");
  EXPECT_EQ(b.campaign.note, "ghi chú");
  EXPECT_EQ(b.campaign.default_buffer_minutes, 20);
  EXPECT_FALSE(b.campaign.is_locked);
  // The creation time depends on the clock, so just its shape is checked: date, one space, time to
  // the second.
  EXPECT_TRUE(std::regex_match(b.campaign.created_at, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
  // The defaults belong to no particular campaign, so the new id is filled in before the two
  // configs are compared as whole values.
  ExamRulesConfig defaults = default_exam_rules();
  defaults.campaign_id = b.campaign.id;
  EXPECT_EQ(b.rules, defaults);
  // Comparing the rules is not enough, since reading a campaign without a rules row also gives the
  // defaults. The count proves that creation stored a row.
  EXPECT_EQ(one(db, "SELECT count(*) FROM exam_rules_config"), "1");
  ASSERT_EQ(b.staff_profiles.size(), 3u);
  EXPECT_TRUE(b.slots.empty() && b.positions.empty() && b.assignments.empty() && b.substitutions.empty());
}

// The three seeded teachers cover both derived roles: teacher 3 becomes a homeroom profile with no
// subjects, while teachers 1 and 2 become subject teachers with one subject each.
TEST_F(ExamStore, SyncDerivesRoleLevelAndSubjectsAndTrimsTheName) {
  ExamCampaignBundle b = make_campaign(db);
  // Ordered by role, then code: primary_homeroom before subject_teacher.
  ASSERT_EQ(b.staff_profiles.size(), 3u);
  const ExamStaffProfile& homeroom = b.staff_profiles[0];
  EXPECT_EQ(homeroom.teacher_id, 3);
  EXPECT_EQ(homeroom.role, "primary_homeroom");
  EXPECT_EQ(homeroom.level, "tieu_hoc");
  EXPECT_EQ(homeroom.full_name, "Cúc");
  EXPECT_TRUE(homeroom.subject_ids.empty());
  const ExamStaffProfile& maths = b.staff_profiles[1];
  EXPECT_EQ(maths.code, "GV01");
  EXPECT_EQ(maths.full_name, "Nguyễn Văn An");
  EXPECT_EQ(maths.role, "subject_teacher");
  EXPECT_EQ(maths.level, "thcs");
  EXPECT_EQ(maths.subject_ids, std::vector<int64_t>{1});
  EXPECT_EQ(b.staff_profiles[2].subject_ids, std::vector<int64_t>{2});
  // Both columns are read as stored text. An empty list has to be written as "[]": with NULL in
  // either column, the SQL concatenation would give NULL instead of "[1][]".
  EXPECT_EQ(
      one(db, "SELECT subject_ids_json || busy_windows_json FROM exam_staff_profiles WHERE teacher_id=1"),
      "[1][]");
}

// Three syncs' worth of cases: with all profiles present nothing is added, a deleted profile comes
// back, and a new teacher gets one.
TEST_F(ExamStore, SyncAddsOnlyTeachersWithoutAProfile) {
  ExamCampaignBundle b = make_campaign(db);
  ASSERT_TRUE(sync_exam_staff(db, b.campaign.id, load(db)).ok());
  EXPECT_EQ(one(db, "SELECT count(*) FROM exam_staff_profiles"), "3");
  // By the role and code order, index 1 is the profile of GV01, teacher 1. The next sync has to
  // restore it along with adding teacher 4.
  ASSERT_TRUE(delete_exam_staff_profile(db, b.campaign.id, b.staff_profiles[1].id).ok());
  exec(db, "INSERT INTO teachers (id, code, first_name, short_name) VALUES (4, 'GV04', 'Dung', 'Dung')");
  // The project data is loaded again here because the sync works from the data it is given, and
  // the earlier load did not contain teacher 4.
  ASSERT_TRUE(sync_exam_staff(db, b.campaign.id, load(db)).ok());
  // The inner query sorts the ids first, so the joined text does not depend on the order in which
  // profiles were inserted.
  EXPECT_EQ(one(db,
                "SELECT group_concat(teacher_id) FROM (SELECT teacher_id FROM exam_staff_profiles "
                "ORDER BY teacher_id)"),
            "1,2,3,4");
}

// Creation includes the staff sync, so a failing sync has to undo the campaign and rules rows too.
// The second half checks the same for a sync called on its own.
TEST_F(ExamStore, ASyncThatFailsPartWayLeavesNothingAndCreationLeavesNoCampaign) {
  ProjectData data = load(db);
  Teacher ghost;
  ghost.id = 99;  // no such teacher row: its insert fails at the foreign key
  ghost.first_name = "Ma";
  // The ghost goes behind the real teachers, so a sync walking the list in order has valid
  // profiles to undo when it fails.
  data.teachers.push_back(ghost);
  Result<ExamCampaignBundle> made = create_exam_campaign(db, data, "Cuối kỳ", "", "", 15, "");
  EXPECT_FALSE(made.ok());
  EXPECT_EQ(one(db, "SELECT count(*) FROM exam_campaigns"), "0");
  EXPECT_EQ(one(db, "SELECT count(*) FROM exam_rules_config"), "0");

  ExamCampaignBundle b = make_campaign(db);
  // With the profiles still there, the sync would have nothing to insert before the ghost, and a
  // later count could not show whether earlier inserts were undone. Starting from zero makes any
  // leftover visible.
  exec(db, "DELETE FROM exam_staff_profiles");
  EXPECT_FALSE(sync_exam_staff(db, b.campaign.id, data).ok());
  EXPECT_EQ(one(db, "SELECT count(*) FROM exam_staff_profiles"), "0");
}

// A name of spaces and a tab is not empty as passed in. It is refused because nothing remains once
// it is trimmed.
TEST_F(ExamStore, ABlankNameIsRefusedAndWritesNothing) {
  Result<ExamCampaignBundle> made = create_exam_campaign(db, load(db), " \t ", "", "", 15, "");
  EXPECT_EQ(made.error(), "Tên đợt thi không được để trống.");
  EXPECT_EQ(one(db, "SELECT count(*) FROM exam_campaigns"), "0");
}

// Creation times are kept to the second, so both campaigns may carry the same one. The expected
// order, second campaign first, has to hold on such a tie as well.
TEST_F(ExamStore, CampaignsListNewestFirstAndUpdateKeepsCreationTime) {
  ExamCampaignBundle first = make_campaign(db, "Một");
  ExamCampaignBundle second = make_campaign(db, "Hai");
  Result<std::vector<ExamCampaign>> list = list_exam_campaigns(db);
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].id, second.campaign.id);
  ExamCampaign changed = first.campaign;
  changed.is_locked = true;
  changed.name = " Một (sửa) ";
  // A caller can hand back a struct with a different creation time. The update must ignore that
  // field while it stores the lock and the trimmed name.
  changed.created_at = "2000-01-01 00:00:00";
  ASSERT_TRUE(update_exam_campaign(db, changed).ok());
  Result<ExamCampaignBundle> reloaded = load_exam_campaign_bundle(db, first.campaign.id);
  ASSERT_TRUE(reloaded.ok());
  EXPECT_TRUE(reloaded->campaign.is_locked);
  EXPECT_EQ(reloaded->campaign.name, "Một (sửa)");
  EXPECT_EQ(reloaded->campaign.created_at, first.campaign.created_at);
}

TEST_F(ExamStore, AMissingCampaignIsNotFoundAndMissingRulesAreTheDefaults) {
  // No campaign exists yet, so 42 cannot match. The expected text is the store's own sentence
  // followed by the database's message.
  EXPECT_EQ(load_exam_campaign_bundle(db, 42).error(), "Không tìm thấy đợt thi #42: Query returned no rows");
  ExamCampaignBundle b = make_campaign(db);
  exec(db, "DELETE FROM exam_rules_config");
  Result<ExamRulesConfig> rules = read_exam_rules_config(db, b.campaign.id);
  ASSERT_TRUE(rules.ok());
  EXPECT_EQ(rules->campaign_id, b.campaign.id);
  EXPECT_EQ(rules->max_shifts_per_day, 2);
  // Reading falls back to defaults without writing them, so the table is still empty after the
  // read.
  EXPECT_EQ(one(db, "SELECT count(*) FROM exam_rules_config"), "0");
  ExamRulesConfig off = *rules;
  // An empty optional is a value of its own here. It must come back empty after saving, not as the
  // default of 2. The save also has to insert, as the rules row was deleted above.
  off.max_shifts_per_day.reset();
  off.cross_level_thcs_thpt = "require";
  ASSERT_TRUE(save_exam_rules_config(db, off).ok());
  EXPECT_EQ(*read_exam_rules_config(db, b.campaign.id), off);
}

// Teachers 1 and 2 each had one subject before the damage, so an empty list after reloading comes
// from the fallback and not from the seed.
TEST_F(ExamStore, UnreadableListColumnsLoadEmptyAndKeepTheProfile) {
  ExamCampaignBundle b = make_campaign(db);
  // Four kinds of bad content: text that is not JSON, an array cut off before its bracket, a blob,
  // and a bare number. The cut-off "[1, 2" must give an empty list, not the two readable numbers.
  exec(db,
       "UPDATE exam_staff_profiles SET busy_windows_json = 'not json', subject_ids_json = '[1, 2' "
       "WHERE teacher_id = 1;"
       "UPDATE exam_staff_profiles SET busy_windows_json = X'00', subject_ids_json = 5 WHERE teacher_id = 2");
  Result<ExamCampaignBundle> reloaded = load_exam_campaign_bundle(db, b.campaign.id);
  ASSERT_TRUE(reloaded.ok()) << reloaded.error();
  for (const ExamStaffProfile& p : reloaded->staff_profiles) {
    // Teacher 3 was not damaged and had no subjects to begin with, so that profile would show
    // nothing here.
    if (p.teacher_id == 3) continue;
    EXPECT_TRUE(p.subject_ids.empty()) << p.code;
    EXPECT_TRUE(p.busy_windows.empty()) << p.code;
    EXPECT_FALSE(p.full_name.empty()) << p.code;
  }
}

TEST_F(ExamStore, BundleListsComeInTheirFixedOrders) {
  ExamCampaignBundle b = make_campaign(db);
  const int64_t c = b.campaign.id;
  // A profile entered by hand. Its role and code put it first although its name, Zed, would put it
  // last, so sorting by name would fail the check below.
  ExamStaffProfile hand;
  hand.campaign_id = c;
  hand.code = "A00";
  hand.full_name = "Zed";
  hand.role = "boarding_teacher";
  ASSERT_TRUE(upsert_exam_staff_profile(db, hand).ok());

  // Inserted out of order: 10 May 07:30, 9 May 13:30, 9 May 07:30 twice.
  auto later = upsert_exam_slot_with_positions(db, slot_of(c, "2027-05-10", "07:30"), {});
  auto afternoon = upsert_exam_slot_with_positions(db, slot_of(c, "2027-05-09", "13:30", 1), {post("gt1")});
  // The sort orders run against the order of insertion: gt2 has 2, while gt1 and standby share 1.
  // The expected result is gt1, standby, gt2.
  auto twin_a = upsert_exam_slot_with_positions(
      db, slot_of(c, "2027-05-09", "07:30"), {post("gt2", 0, 2), post("gt1", 0, 1), post("standby", 0, 1)});
  auto twin_b = upsert_exam_slot_with_positions(db, slot_of(c, "2027-05-09", "07:30"), {post("gt1")});
  ASSERT_TRUE(later.ok() && afternoon.ok() && twin_a.ok() && twin_b.ok());

  Result<ExamCampaignBundle> loaded = load_exam_campaign_bundle(db, c);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  std::vector<std::string> roles;
  for (const auto& p : loaded->staff_profiles) roles.push_back(p.role + "/" + p.code);
  EXPECT_EQ(roles, (std::vector<std::string>{"boarding_teacher/A00", "primary_homeroom/GV03",
                                             "subject_teacher/GV01", "subject_teacher/GV02"}));
  std::vector<int64_t> slot_ids;
  for (const auto& s : loaded->slots) slot_ids.push_back(s.id);
  // Slots go by date and start time. The twins agree on both, so the one with the lower id comes
  // first.
  EXPECT_EQ(slot_ids, (std::vector<int64_t>{*twin_a, *twin_b, *afternoon, *later}));
  std::vector<std::string> posts;
  for (const auto& p : loaded->positions) posts.push_back(std::to_string(p.slot_id) + ":" + p.position_type);
  const std::string a = std::to_string(*afternoon), t = std::to_string(*twin_a), u = std::to_string(*twin_b);
  // Posts follow the slot id, not the slot's date. The afternoon slot was saved before the twins,
  // so its post leads here although the slot itself comes after them in the slot list.
  EXPECT_EQ(posts,
            (std::vector<std::string>{a + ":gt1", t + ":gt1", t + ":standby", t + ":gt2", u + ":gt1"}));

  // Substitutions newest first.
  exec(db, "INSERT INTO exam_assignments (id, campaign_id, position_id, staff_id) VALUES (1, " +
               std::to_string(c) + ", " + std::to_string(loaded->positions[0].id) + ", " +
               std::to_string(loaded->staff_profiles[0].id) + ")");
  // The three log rows name assignment 1, which is why the insert above fixes that id. They are
  // alike apart from their own ids, so the ids show the order in which they come back.
  for (int i = 0; i < 3; ++i)
    exec(db,
         "INSERT INTO exam_substitutions (campaign_id, assignment_id, position_id, original_staff_id, "
         "substitute_staff_id) VALUES (" +
             std::to_string(c) + ", 1, " + std::to_string(loaded->positions[0].id) + ", " +
             std::to_string(loaded->staff_profiles[0].id) + ", " +
             std::to_string(loaded->staff_profiles[1].id) + ")");
  // The bundle is a snapshot, so it has to be loaded again to contain the rows just inserted by
  // SQL.
  loaded = load_exam_campaign_bundle(db, c);
  ASSERT_EQ(loaded->substitutions.size(), 3u);
  EXPECT_GT(loaded->substitutions[0].id, loaded->substitutions[1].id);
  EXPECT_GT(loaded->substitutions[1].id, loaded->substitutions[2].id);
}

// A sort order of 0 means that the post's index in the list is used. The posts at index 0 and 1
// get 0 and 1, while the third keeps its explicit 5 instead of taking 2.
TEST_F(ExamStore, PostsTakeTheirPlaceAsSortOrderWhenItIsZero) {
  ExamCampaignBundle b = make_campaign(db);
  auto id = upsert_exam_slot_with_positions(db, slot_of(b.campaign.id, "2027-05-09", "07:30"),
                                            {post("gt1"), post("gt2"), post("standby", 0, 5)});
  ASSERT_TRUE(id.ok()) << id.error();
  EXPECT_EQ(one(db,
                "SELECT group_concat(sort_order) FROM (SELECT sort_order FROM exam_slot_positions "
                "ORDER BY id)"),
            "0,1,5");
}

TEST_F(ExamStore, SavingASlotAgainKeepsTheAssignmentsOfPostsThatStillExist) {
  ExamCampaignBundle b = make_campaign(db);
  const int64_t c = b.campaign.id;
  auto slot_id = upsert_exam_slot_with_positions(
      db, slot_of(c, "2027-05-09", "07:30"), {post("gt1", 0, 0, 1), post("gt2", 0, 0, 1), post("standby")});
  ASSERT_TRUE(slot_id.ok());
  ExamCampaignBundle loaded = *load_exam_campaign_bundle(db, c);
  ASSERT_EQ(loaded.positions.size(), 3u);
  // All three posts were saved with sort order 0 and so took 0, 1 and 2, which makes these indexes
  // match the order of the list passed in.
  const int64_t gt1 = loaded.positions[0].id, gt2 = loaded.positions[1].id, standby = loaded.positions[2].id;
  // Each post gets a different proctor, so three assignments exist before the second save and the
  // single survivor can be traced to gt1.
  for (size_t i = 0; i < 3; ++i)
    ASSERT_TRUE(set_exam_assignment(db, c, loaded.positions[i].id, loaded.staff_profiles[i].id, false).ok());

  // Keep gt1 (new label), turn gt2 into a hallway post, drop the standby
  // post and add a second room's gt1.
  ExamSlot again = slot_of(c, "2027-05-09", "07:45");
  again.id = *slot_id;
  // Passing the existing id makes the save update that row. The post with id 0 further down is
  // inserted as a new one.
  ExamSlotPosition kept = post("gt1", gt1, 0, 1);
  kept.label = " Phòng 101 ";
  // The allow_drop argument is left out, yet this save removes two assignments. Leaving it out
  // therefore counts as agreement, and a caller that wants the refusal has to pass false.
  ASSERT_TRUE(
      upsert_exam_slot_with_positions(db, again, {kept, post("hallway", gt2, 1), post("gt1", 0, 0, 2)}).ok());
  loaded = *load_exam_campaign_bundle(db, c);
  EXPECT_EQ(loaded.slots[0].start_time, "07:45");
  ASSERT_EQ(loaded.positions.size(), 3u);
  EXPECT_EQ(loaded.positions[0].id, gt1);
  EXPECT_EQ(loaded.positions[0].label, "Phòng 101");
  // The row of gt2 keeps its id when it turns into a hallway post, but its assignment does not
  // survive the change of type. With the standby's assignment gone as well, one of three remains.
  EXPECT_EQ(loaded.positions[1].id, gt2);
  EXPECT_EQ(loaded.positions[1].position_type, "hallway");
  ASSERT_EQ(loaded.assignments.size(), 1u);
  EXPECT_EQ(loaded.assignments[0].position_id, gt1);
  EXPECT_EQ(one(db, "SELECT count(*) FROM exam_slot_positions WHERE id = " + std::to_string(standby)), "0");
}

// The editor rebuilds a slot's posts from the chosen rooms, without ids.  A
// save that leaves them as they were keeps the plan and its history; one
// that would drop assignments or log rows is refused with the counts (and
// changes nothing) until the planner agrees.
TEST(ExamSlotSave, AnUnchangedSlotKeepsItsPlanAndADroppingSaveAsksFirst) {
  // The posts built here have id 0, so the store has to recognise existing posts by their content
  // rather than by id.
  auto labelled = [](std::string type, std::optional<int64_t> room, std::string label) {
    ExamSlotPosition p = post(std::move(type), 0, 0, room);
    p.label = std::move(label);
    return p;
  };
  const std::vector<ExamSlotPosition> planned = {labelled("gt1", 1, "Phòng 101"),
                                                 labelled("gt2", 1, "Phòng 101"),
                                                 labelled("standby", std::nullopt, "Dự phòng 1")};
  // One save to try on the same prepared plan, with the expected preview, the refusal if there is
  // one, and the number of assignments left once the save has gone through.
  struct Row {
    const char* what;
    std::vector<ExamSlotPosition> posts;
    // The counts are, in order, assignments dropped, how many of those are pinned, and
    // substitution log rows dropped, as the refusal texts below show.
    ExamSlotSaveImpact impact;
    const char* refusal;  // without the planner's agreement; nullptr: saved at once
    size_t assignments_after;
  };
  std::vector<ExamSlotPosition> with_standby = planned;
  with_standby.push_back(labelled("standby", std::nullopt, "Dự phòng 2"));
  // Before the save, gt1 holds a pinned assignment and one log row, gt2 an unpinned assignment,
  // and the standby post is empty. Changing the room loses both assignments and the log row,
  // giving {2, 1, 1}. Leaving out gt2 costs one unpinned assignment, giving {1, 0, 0}, and the
  // refusal then omits the pinned and log parts.
  const Row rows[] = {
      {"saved unchanged", planned, {0, 0, 0}, nullptr, 2},
      {"a standby post added", with_standby, {0, 0, 0}, nullptr, 2},
      {"the room changed",
       {labelled("gt1", 2, "Phòng 102"), labelled("gt2", 2, "Phòng 102"), planned[2]},
       {2, 1, 1},
       "Lưu khung giờ thi này sẽ gỡ 2 phân công giám thị (1 ô đã ghim) và 1 lượt trong nhật ký thay thế. "
       "Chưa "
       "lưu gì; hãy xác nhận để lưu.",
       0},
      {"the second proctor left out",
       {planned[0], planned[2]},
       {1, 0, 0},
       "Lưu khung giờ thi này sẽ gỡ 1 phân công giám thị. Chưa lưu gì; hãy xác nhận để lưu.",
       1},
  };
  for (const Row& row : rows) {
    Database db = open_project();
    seed_small_school(db);
    ExamCampaignBundle b = make_campaign(db);
    const int64_t c = b.campaign.id;
    Result<int64_t> slot_id = upsert_exam_slot_with_positions(db, slot_of(c, "2027-05-09", "07:30"), planned);
    ASSERT_TRUE(slot_id.ok()) << slot_id.error();
    ExamCampaignBundle loaded = *load_exam_campaign_bundle(db, c);
    ASSERT_EQ(loaded.positions.size(), 3u);
    const int64_t gt1 = loaded.positions[0].id, gt2 = loaded.positions[1].id,
                  standby = loaded.positions[2].id;
    // Three assignments are made, but the substitution below moves the third proctor from the
    // standby post to gt1 in place of the first. That leaves two, the number the unchanged save
    // must keep.
    ASSERT_TRUE(set_exam_assignment(db, c, gt1, loaded.staff_profiles[0].id, false).ok());
    ASSERT_TRUE(set_exam_assignment(db, c, gt2, loaded.staff_profiles[1].id, false).ok());
    ASSERT_TRUE(set_exam_assignment(db, c, standby, loaded.staff_profiles[2].id, false).ok());
    // The standby steps in on the first post: pinned, one log row, his
    // standby post empty.
    ASSERT_TRUE(substitute_exam_proctor(db, c, gt1, loaded.staff_profiles[2].id, "ốm").ok());

    // The new start time marks whether a save took effect: 07:30 must still be stored after a
    // refusal and 08:00 after a successful save.
    ExamSlot again = slot_of(c, "2027-05-09", "08:00");
    again.id = *slot_id;
    // The preview runs before the save, and the stored time and assignment count checked after a
    // refusal would also reveal a preview that wrote something.
    Result<ExamSlotSaveImpact> impact = preview_exam_slot_save(db, again, row.posts);
    ASSERT_TRUE(impact.ok()) << impact.error();
    EXPECT_EQ(*impact, row.impact) << row.what;
    Result<int64_t> saved = upsert_exam_slot_with_positions(db, again, row.posts, /*allow_drop=*/false);
    if (row.refusal) {
      // If the save wrongly succeeds, the placeholder text stands in for the error, so the check
      // fails with a readable message and the error is not asked of a successful result.
      EXPECT_EQ(saved.ok() ? "<saved>" : saved.error(), row.refusal) << row.what;
      EXPECT_EQ(one(db, "SELECT start_time FROM exam_slots"), "07:30") << row.what;
      EXPECT_EQ(one(db, "SELECT count(*) FROM exam_assignments"), "2") << row.what;
      // The same posts are sent again with agreement. This second result replaces the refused one,
      // so the checks below apply to both kinds of row.
      saved = upsert_exam_slot_with_positions(db, again, row.posts, /*allow_drop=*/true);
    }
    ASSERT_TRUE(saved.ok()) << row.what << ": " << saved.error();
    loaded = *load_exam_campaign_bundle(db, c);
    EXPECT_EQ(loaded.slots[0].start_time, "08:00") << row.what;
    EXPECT_EQ(loaded.assignments.size(), row.assignments_after) << row.what;
    // The plan has just one log row, so any expected drop leaves none and otherwise that one has
    // to remain.
    EXPECT_EQ(loaded.substitutions.size(), row.impact.dropped_substitutions > 0 ? 0u : 1u) << row.what;
    // Rows saved at once must have matched gt1 and gt2 to their old rows although the posts came
    // without ids. The pin set by the substitution has to survive too.
    if (!row.refusal) {
      EXPECT_EQ(loaded.positions[0].id, gt1) << row.what;
      EXPECT_EQ(loaded.positions[1].id, gt2) << row.what;
      EXPECT_TRUE(loaded.assignments[0].is_locked) << row.what;
    }
  }
}

TEST_F(ExamStore, ManualAssignmentKeepsTheRowAndMakesItManual) {
  ExamCampaignBundle b = make_campaign(db);
  const int64_t c = b.campaign.id;
  ASSERT_TRUE(upsert_exam_slot_with_positions(db, slot_of(c, "2027-05-09", "07:30"), {post("gt1")}).ok());
  const int64_t p = load_exam_campaign_bundle(db, c)->positions[0].id;
  // The row is inserted by SQL with a fixed id and marked as automatic, so the test can tell an
  // updated row from one that was deleted and inserted again.
  exec(db,
       "INSERT INTO exam_assignments (id, campaign_id, position_id, staff_id, assigned_by_auto) VALUES (7, " +
           std::to_string(c) + ", " + std::to_string(p) + ", " + std::to_string(b.staff_profiles[0].id) +
           ", 1)");
  // The call replaces the first proctor with the second and pins the post. Row 7 has to stay, with
  // its automatic mark cleared.
  ASSERT_TRUE(set_exam_assignment(db, c, p, b.staff_profiles[1].id, true).ok());
  ExamCampaignBundle loaded = *load_exam_campaign_bundle(db, c);
  ASSERT_EQ(loaded.assignments.size(), 1u);
  EXPECT_EQ(loaded.assignments[0].id, 7);
  EXPECT_EQ(loaded.assignments[0].staff_id, b.staff_profiles[1].id);
  EXPECT_TRUE(loaded.assignments[0].is_locked);
  EXPECT_FALSE(loaded.assignments[0].assigned_by_auto);

  // The pin has to go first: clearing removes unpinned assignments, so a pinned one would still be
  // counted below.
  ASSERT_TRUE(toggle_exam_assignment_lock(db, c, p, false).ok());
  ASSERT_TRUE(clear_unlocked_exam_assignments(db, c).ok());
  EXPECT_EQ(one(db, "SELECT count(*) FROM exam_assignments"), "0");
  EXPECT_TRUE(set_exam_assignment(db, c, p, std::nullopt, false).ok());  // empty post stays empty
}

// ----- the campaign lock ----------------------------------------------------------

struct LockRow {
  const char* operation;
  // Receives the database and the bundle as they stand under the lock: one slot, a first post held
  // by the first proctor, and an empty second post.
  std::function<Status(Database&, const ExamCampaignBundle&)> run;
  const char* refusal;  // nullptr: performed under the lock
};

// Changes to slots, assignments and the removal of staff are refused under the lock, each with its
// own wording. Pinning, editing a profile, syncing staff and saving rules still go through.
TEST_F(ExamStore, WhatALockedCampaignRefuses) {
  const LockRow rows[] = {
      {"save a slot",
       [](Database& db, const ExamCampaignBundle& b) -> Status {
         ExamSlot s = b.slots[0];
         auto saved = upsert_exam_slot_with_positions(db, s, b.positions);
         // The save returns a result with an id, while the table expects a plain status, so the id
         // is dropped and the error text carried over.
         return saved.ok() ? ok_status() : fail(saved.error());
       },
       "Đợt thi đang ở trạng thái Chốt khóa. Vui lòng mở khóa trước khi chỉnh sửa lịch thi."},
      {"delete a slot",
       [](Database& db, const ExamCampaignBundle& b) {
         return delete_exam_slot(db, b.campaign.id, b.slots[0].id);
       },
       "Đợt thi đang ở trạng thái Chốt khóa. Vui lòng mở khóa trước khi chỉnh sửa lịch thi."},
      {"set a post",
       [](Database& db, const ExamCampaignBundle& b) {
         // The second post is empty and the second proctor has no assignment, so the lock is left
         // as the reason for the refusal.
         return set_exam_assignment(db, b.campaign.id, b.positions[1].id, b.staff_profiles[1].id, false);
       },
       "Đợt thi đã Chốt khóa. Hãy mở khóa hoặc dùng chức năng Thay thế đột xuất."},
      {"clear a post",
       [](Database& db, const ExamCampaignBundle& b) {
         return set_exam_assignment(db, b.campaign.id, b.positions[0].id, std::nullopt, false);
       },
       "Đợt thi đã Chốt khóa. Hãy mở khóa hoặc dùng chức năng Thay thế đột xuất."},
      {"clear unpinned",
       [](Database& db, const ExamCampaignBundle& b) {
         return clear_unlocked_exam_assignments(db, b.campaign.id);
       },
       "Đợt thi đang Chốt khóa, không thể xóa phân công."},
      {"delete a staff profile",
       [](Database& db, const ExamCampaignBundle& b) {
         return delete_exam_staff_profile(db, b.campaign.id, b.staff_profiles[0].id);
       },
       "Đợt thi đang ở trạng thái Chốt khóa. Vui lòng mở khóa trước khi xóa cán bộ coi thi."},
      {"pin",
       [](Database& db, const ExamCampaignBundle& b) {
         return toggle_exam_assignment_lock(db, b.campaign.id, b.positions[0].id, true);
       },
       nullptr},
      {"edit a staff profile",
       [](Database& db, const ExamCampaignBundle& b) -> Status {
         ExamStaffProfile p = b.staff_profiles[2];
         p.note = "ốm";
         auto saved = upsert_exam_staff_profile(db, p);
         return saved.ok() ? ok_status() : fail(saved.error());
       },
       nullptr},
      {"sync staff",
       [](Database& db, const ExamCampaignBundle& b) { return sync_exam_staff(db, b.campaign.id, load(db)); },
       nullptr},
      {"save rules",
       [](Database& db, const ExamCampaignBundle& b) { return save_exam_rules_config(db, b.rules); },
       nullptr},
  };
  for (const LockRow& row : rows) {
    Database fresh = open_project();
    seed_small_school(fresh);
    ExamCampaignBundle b = make_campaign(fresh);
    ASSERT_TRUE(upsert_exam_slot_with_positions(fresh, slot_of(b.campaign.id, "2027-05-09", "07:30"),
                                                {post("gt1"), post("gt2")})
                    .ok());
    // The bundle from creation has no slots or posts. It is loaded again here for the post ids,
    // and once more below so that it includes the new assignment.
    b = *load_exam_campaign_bundle(fresh, b.campaign.id);
    ASSERT_TRUE(
        set_exam_assignment(fresh, b.campaign.id, b.positions[0].id, b.staff_profiles[0].id, false).ok());
    b = *load_exam_campaign_bundle(fresh, b.campaign.id);
    ExamCampaign locked = b.campaign;
    locked.is_locked = true;
    // The lock is set last because the preparation above uses slot and assignment calls that a
    // locked campaign refuses.
    ASSERT_TRUE(update_exam_campaign(fresh, locked).ok());
    b.campaign.is_locked = true;

    Status outcome = row.run(fresh, b);
    ExamCampaignBundle after = *load_exam_campaign_bundle(fresh, b.campaign.id);
    if (row.refusal) {
      EXPECT_EQ(locked_text_of(outcome), row.refusal) << row.operation;
      // The bundle taken before the lock serves as the reference. Comparing whole lists shows that
      // a refusal changed nothing, not merely that an error came back.
      EXPECT_EQ(after.slots, b.slots) << row.operation;
      EXPECT_EQ(after.positions, b.positions) << row.operation;
      EXPECT_EQ(after.assignments, b.assignments) << row.operation;
      EXPECT_EQ(after.staff_profiles, b.staff_profiles) << row.operation;
    } else {
      EXPECT_TRUE(outcome.ok()) << row.operation << ": " << outcome.error();
    }
  }
}

TEST_F(ExamStore, AnUnreadableLockCountsAsLocked) {
  ExamCampaignBundle b = make_campaign(db);
  // The column now holds text that is not a number. The store has to treat this as locked and
  // refuse, since reading it as unlocked would let the plan be cleared.
  exec(db, "UPDATE exam_campaigns SET is_locked = 'có' WHERE id = " + std::to_string(b.campaign.id));
  EXPECT_EQ(clear_unlocked_exam_assignments(db, b.campaign.id).error(),
            "Đợt thi đang Chốt khóa, không thể xóa phân công.");
}

// ----- ids of another campaign --------------------------------------------------------

TEST_F(ExamStore, IdsOfAnotherCampaignAreRefused) {
  // Both campaigns get their own profiles for the same teachers, so a matching teacher does not
  // make a profile id valid in the other campaign.
  ExamCampaignBundle mine = make_campaign(db, "Của tôi");
  ExamCampaignBundle other = make_campaign(db, "Khác");
  const int64_t m = mine.campaign.id, o = other.campaign.id;
  auto other_slot = upsert_exam_slot_with_positions(db, slot_of(o, "2027-05-09", "07:30"), {post("gt1")});
  auto my_slot = upsert_exam_slot_with_positions(db, slot_of(m, "2027-05-09", "07:30"), {post("gt1")});
  ASSERT_TRUE(other_slot.ok() && my_slot.ok());
  const int64_t other_post = load_exam_campaign_bundle(db, o)->positions[0].id;
  const int64_t my_post = load_exam_campaign_bundle(db, m)->positions[0].id;
  const int64_t other_staff = other.staff_profiles[0].id, my_staff = mine.staff_profiles[0].id;
  ASSERT_TRUE(set_exam_assignment(db, o, other_post, other_staff, false).ok());
  // A snapshot of id, proctor and pin for the assignments, compared again once all the refused
  // calls have run.
  const std::string before =
      one(db, "SELECT group_concat(id || staff_id || is_locked) FROM exam_assignments");

  const std::string post_text =
      "Vị trí coi thi #" + std::to_string(other_post) + " không thuộc đợt thi #" + std::to_string(m) + ".";
  const std::string staff_text =
      "Cán bộ coi thi #" + std::to_string(other_staff) + " không thuộc đợt thi #" + std::to_string(m) + ".";
  const std::string slot_text =
      "Ca thi #" + std::to_string(*other_slot) + " không thuộc đợt thi #" + std::to_string(m) + ".";
  // Each call mixes just one foreign id with otherwise valid ones, so the error text shows which
  // id was checked. Clearing a post needs the same check as filling it.
  EXPECT_EQ(set_exam_assignment(db, m, other_post, my_staff, false).error(), post_text);
  EXPECT_EQ(set_exam_assignment(db, m, other_post, std::nullopt, false).error(), post_text);
  EXPECT_EQ(set_exam_assignment(db, m, my_post, other_staff, false).error(), staff_text);
  EXPECT_EQ(toggle_exam_assignment_lock(db, m, other_post, true).error(), post_text);
  EXPECT_EQ(delete_exam_staff_profile(db, m, other_staff).error(), staff_text);
  EXPECT_EQ(delete_exam_slot(db, m, *other_slot).error(), slot_text);
  // Saving this would pull the other campaign's slot into this one and change its date. The date
  // is compared at the end to show that neither happened.
  ExamSlot moved = slot_of(m, "2027-06-01", "07:30");
  moved.id = *other_slot;
  EXPECT_EQ(upsert_exam_slot_with_positions(db, moved, {}).error(), slot_text);
  ExamStaffProfile stolen = other.staff_profiles[0];
  stolen.campaign_id = m;
  EXPECT_EQ(upsert_exam_staff_profile(db, stolen).error(), staff_text);

  EXPECT_EQ(one(db, "SELECT group_concat(id || staff_id || is_locked) FROM exam_assignments"), before);
  EXPECT_EQ(load_exam_campaign_bundle(db, o)->slots[0].date, "2027-05-09");
  // The full count covers both the refused deletion and the refused attempt to move a profile.
  EXPECT_EQ(load_exam_campaign_bundle(db, o)->staff_profiles.size(), 3u);
}

// Deleting or pinning something that has no row counts as success, because there is nothing to
// change. Assigning a proctor to a missing post fails, since it would have to write a row for that
// post.
TEST_F(ExamStore, IdsWithoutARowChangeNothingWhereNothingIsWritten) {
  ExamCampaignBundle b = make_campaign(db);
  EXPECT_TRUE(delete_exam_slot(db, b.campaign.id, 404).ok());
  EXPECT_TRUE(delete_exam_staff_profile(db, b.campaign.id, 404).ok());
  EXPECT_TRUE(toggle_exam_assignment_lock(db, b.campaign.id, 404, true).ok());
  EXPECT_FALSE(set_exam_assignment(db, b.campaign.id, 404, b.staff_profiles[0].id, false).ok());
  ExamStaffProfile ghost = b.staff_profiles[0];
  ghost.id = 404;
  Result<int64_t> id = upsert_exam_staff_profile(db, ghost);
  ASSERT_TRUE(id.ok()) << id.error();
  // The save accepts an id that has no row yet and returns that same id, not a newly chosen one.
  EXPECT_EQ(*id, 404);
}

}  // namespace
}  // namespace kestrova::db::testing
