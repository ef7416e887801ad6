// exam_precheck_test.cpp - the findings of the campaign pre-check.

#include "kestrova/exam/precheck.hpp"

#include <gtest/gtest.h>

#include "exam_test_school.hpp"

namespace kestrova::exam {
namespace {

using testing::exam;
using testing::post;
using testing::staff;

// Runs the campaign pre-check on small hand-built campaigns and compares the findings it returns:
// how many, in which order, and with which severity, slot, category and Vietnamese message. A
// helper builds the staff context from the same project it passes to the pre-check, so teachers
// and departments agree between the two. Most tests check one bundle, change a single thing in
// place and check again, so a later expectation depends on the changes above it. The last test
// runs a table of cases against its own department and teacher.
std::vector<ExamPrecheckIssue> check(const ExamCampaignBundle& b, ProjectData project = testing::project()) {
  return precheck_exam_bundle(b, project, build_exam_staff_context(project));
}

// Drops severity, slot and message but keeps the order, so comparing the result with a list checks
// both the number of findings and their sequence.
std::vector<std::string> categories(const std::vector<ExamPrecheckIssue>& issues) {
  std::vector<std::string> out;
  for (const ExamPrecheckIssue& i : issues) out.push_back(i.category);
  return out;
}

TEST(ExamPrecheck, ACampaignWithoutSlotsHasOnlyThatWarning) {
  ExamCampaignBundle b = testing::campaign({}, {}, {});
  std::vector<ExamPrecheckIssue> issues = check(b);
  // The size is asserted, not just expected, because reading issues[0] from an empty vector would
  // be undefined behaviour.
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0], (ExamPrecheckIssue{"warning", std::nullopt, "Chưa có lịch thi",
                                          "Đợt thi chưa khai báo khung giờ thi nào."}));
}

TEST(ExamPrecheck, RoomsSharedByOverlappingSlotsClash) {
  // The exams on 2027-05-10 lie 15 minutes apart, so they clash only through their buffers: with
  // 15 minutes on each side the first runs until 09:15 and the second starts at 09:00. Slot 3 uses
  // room 1 again on the next day and must add no finding. Room 99 is there for the message, which
  // falls back to the number when the room has no name.
  ExamCampaignBundle b =
      testing::campaign({staff(1), staff(2), staff(3), staff(4)},
                        {exam(1, "2027-05-10", "07:30", "09:00"), exam(2, "2027-05-10", "09:15", "10:45"),
                         exam(3, "2027-05-11", "07:30", "09:00")},
                        {post(10, 1, "gt1", 1), post(11, 1, "gt1", 99), post(20, 2, "gt1", 1),
                         post(21, 2, "gt1", 99), post(30, 3, "gt1", 1)});
  // A different subject lets the messages show which exam is named first.
  b.slots[1].subject_name = "Văn";
  std::vector<ExamPrecheckIssue> issues = check(b);
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[0].severity, "error");
  EXPECT_EQ(issues[0].slot_id, 1);
  EXPECT_EQ(issues[0].category, "Trùng phòng thi");
  EXPECT_EQ(issues[0].message,
            "Phòng P1 bị trùng khung giờ ngày 2027-05-10 giữa Toán (07:30–09:00) và Văn (09:15–10:45).");
  EXPECT_EQ(issues[1].message,
            "Phòng #99 bị trùng khung giờ ngày 2027-05-10 giữa Toán (07:30–09:00) và Văn (09:15–10:45).");

  // Without buffers 09:00 and 09:15 no longer overlap. That the list is then empty also shows that
  // four staff are enough for each slot, so the clashes above were the only findings.
  for (ExamSlot& s : b.slots) s.buffer_minutes = 0;
  EXPECT_TRUE(check(b).empty());
}

TEST(ExamPrecheck, ShortagesOfEnglishBoardingAndTotalStaff) {
  // One slot with three gt1 and two gt2 posts against two staff members, so that three separate
  // counts fall short at once: 3 English teachers needed with 1 present, 2 boarding teachers
  // needed with 1 present, and 5 posts for 2 people.
  ExamCampaignBundle b =
      testing::campaign({staff(1, "subject_teacher", "tieu_hoc"), staff(2, "boarding_teacher", "tieu_hoc")},
                        {exam(1, "2027-05-10", "07:30", "09:00", "tieu_hoc")},
                        {post(10, 1, "gt1", 1), post(11, 1, "gt1", 2), post(12, 1, "gt1", 3),
                         post(13, 1, "gt2", 1), post(14, 1, "gt2", 2)});
  b.slots[0].subject_name = "Tiếng Anh";
  // Subject 2 is what makes staff member 1 count as the one available English teacher; the role
  // subject_teacher alone does not say which subject he has.
  b.staff_profiles[0].subject_ids = {2};
  std::vector<ExamPrecheckIssue> issues = check(b);
  EXPECT_EQ(categories(issues),
            (std::vector<std::string>{"Thiếu GV Tiếng Anh (GT1)", "Thiếu GV bán trú (GT2 Tiểu học)",
                                      "Thiếu tổng quân số"}));
  EXPECT_EQ(issues[0].message,
            "Ca Tiếng Anh ngày 2027-05-10 (07:30–09:00): cần 3 GV Tiếng Anh cho GT1 nhưng chỉ có 1 người khả "
            "dụng (thiếu 2 người).");
  EXPECT_EQ(issues[1].message,
            "Ca Tiếng Anh ngày 2027-05-10 (07:30–09:00): cần 2 GV bán trú cho GT2 Tiểu học nhưng chỉ có 1 "
            "người khả dụng (thiếu 1 người).");
  EXPECT_EQ(issues[2].message,
            "Ca Tiếng Anh ngày 2027-05-10 (07:30–09:00): cần 5 vị trí nhưng tổng nhân sự rảnh chỉ có 2 người "
            "(thiếu 3).");

  // With nobody at all the same three shortages remain and no fourth finding joins them, although
  // no post can be filled. The counts must reach zero without the findings being dropped.
  b.staff_profiles.clear();
  issues = check(b);
  ASSERT_EQ(issues.size(), 3u);
  EXPECT_NE(issues[2].message.find("chỉ có 0 người"), std::string::npos);
}

TEST(ExamPrecheck, HallwayAndStandbyBeyondTheParticipatingStaff) {
  // The limit is counted over the whole campaign, not per slot: two hallway posts and one standby
  // post on two days make 3, against 3 staff members. The finding therefore carries no slot id.
  ExamCampaignBundle b =
      testing::campaign({staff(1), staff(2), staff(3)},
                        {exam(1, "2027-05-10", "07:30", "09:00"), exam(2, "2027-05-11", "07:30", "09:00")},
                        {post(10, 1, "hallway"), post(11, 1, "standby"), post(20, 2, "hallway")});
  EXPECT_TRUE(check(b).empty());  // equal is enough
  // An exempt member leaves the participating staff, so 3 posts now stand against 2 people. Slot 1
  // has just two posts, so its own headcount still suffices and this warning stays alone.
  b.staff_profiles[2].is_exempt = true;
  std::vector<ExamPrecheckIssue> issues = check(b);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0],
            (ExamPrecheckIssue{"warning", std::nullopt, "Vượt quỹ Hành lang + Dự phòng",
                               "Tổng vị trí Hành lang (2) + Dự phòng (1) = 3 vượt số nhân sự tham gia "
                               "(2) khi giới hạn gộp 1 lần/đợt."}));
  // The comparison applies only while hallway and standby share one limit; the posts and the staff
  // are unchanged here.
  b.rules.combine_hallway_standby_limit = false;
  EXPECT_TRUE(check(b).empty());
}

// A post no staff member may take is named even where the numbers are fine:
// an IT post in a school whose only mathematics-and-IT department teaches
// no IT, a cross-level room with no staff of the other level.  A teacher of
// the "Tổ Toán - Tin" department is an IT teacher only by his subjects.
TEST(ExamPrecheck, PostsNobodyMayTakeAreNamedWithTheirReason) {
  // One case of the table. An empty categories list means that the pre-check must find nothing.
  struct Row {
    const char* what;
    std::vector<int64_t> subjects;  // of staff member 1, in the maths-and-IT department
    const char* cross_level;
    std::vector<std::string> categories;
  };
  // The first two rows differ only in the subject of staff member 1, the last two only in the
  // cross-level rule. In the third row the IT post is still covered, so the single finding must
  // come from the gt1 post.
  const Row rows[] = {
      {"the department's maths teacher is no IT teacher", {1}, "prefer", {"Vị trí không ai nhận được"}},
      {"its IT teacher takes the post", {3}, "prefer", {}},
      {"no staff of the other level for a required cross-level room",
       {3},
       "require",
       {"Vị trí không ai nhận được"}},
  };
  for (const Row& row : rows) {
    // Three people for two posts keep the headcount sufficient, so a finding can only come from
    // who may take a post. All three are thcs, which is what leaves the required cross-level room
    // without a candidate.
    ExamCampaignBundle b = testing::campaign(
        {staff(1, "subject_teacher", "thcs"), staff(2, "subject_teacher", "thcs"), staff(3, "staff", "thcs")},
        {exam(1, "2027-05-10", "07:30", "09:00")}, {post(10, 1, "gt1", 1), post(11, 1, "it_tech", 2)});
    ProjectData project = testing::project();
    TeacherGroup maths_and_it;
    maths_and_it.id = 9;
    maths_and_it.name = "Tổ Toán - Tin";
    project.teacher_groups.push_back(maths_and_it);
    Teacher teacher;
    teacher.id = 11;
    teacher.group_id = 9;
    project.teachers.push_back(teacher);
    // This link leads from the staff profile through teacher 11 to department 9. Without it the
    // department name would play no part in the first row.
    b.staff_profiles[0].teacher_id = 11;
    b.staff_profiles[0].subject_ids = row.subjects;
    b.rules.cross_level_thcs_thpt = row.cross_level;
    std::vector<ExamPrecheckIssue> issues =
        precheck_exam_bundle(b, project, build_exam_staff_context(project));
    EXPECT_EQ(categories(issues), row.categories) << row.what;
    // The categories check above does not stop the test when it fails, so an empty result must be
    // caught before issues[0] is read.
    if (row.categories.empty() || issues.empty()) continue;
    EXPECT_EQ(issues[0].slot_id, std::optional<int64_t>(1)) << row.what;
    // Both kinds of finding share one category; only the reason in brackets tells whether the
    // cross-level rule or the IT rule shut everyone out.
    const std::string expected =
        std::string(row.cross_level) == "require"
            ? "Ca Toán ngày 2027-05-10 (07:30–09:00): không nhân sự nào nhận được 1 vị trí GT1 (Yêu cầu coi "
              "chéo: phòng THCS cần GV THPT)."
            : "Ca Toán ngày 2027-05-10 (07:30–09:00): không nhân sự nào nhận được 1 vị trí Trực IT (Yêu cầu "
              "Trực kỹ thuật phòng máy là GV Tin học/IT).";
    EXPECT_EQ(issues[0].message, expected) << row.what;
  }
}

}  // namespace
}  // namespace kestrova::exam
