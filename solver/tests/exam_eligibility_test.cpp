// exam_eligibility_test.cpp - one row for each rule of the eligibility
// check with its refusal text, then the relaxed and substitution modes.

#include "kestrova/exam/eligibility.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "exam_test_school.hpp"

namespace kestrova::exam {
namespace {

using testing::exam;
using testing::post;
using testing::staff;

// A thcs maths exam on Monday 2027-05-10 07:30-09:00 (slot 1), another at
// 13:30 the same day (slot 2) and one the next day (slot 3).  Staff member 1
// is a thpt teacher linked to teacher 11 who teaches nothing; the post is
// the gt1 post of room 1.
struct Scene {
  ProjectData project = testing::project();
  ExamCampaignBundle bundle =
      testing::campaign({staff(1, "subject_teacher", "thpt")},
                        {exam(1, "2027-05-10", "07:30", "09:00"), exam(2, "2027-05-10", "13:30", "15:00"),
                         exam(3, "2027-05-11", "07:30", "09:00")},
                        {post(10, 1, "gt1", 1), post(11, 1, "gt2", 1), post(12, 1, "hallway"),
                         post(13, 1, "standby"), post(14, 1, "it_tech", 2), post(20, 2, "gt1", 3),
                         post(21, 2, "hallway"), post(22, 2, "standby"), post(30, 3, "gt1", 3)});
  // The context and the state start out empty: no lessons, no homeroom classes and no held posts.
  // A row adds just what its rule needs.
  ExamStaffContext context;
  ExamAssignmentState state;
  // The question put by answer(). The post must belong to the slot; the rows change only post_id
  // and stay among posts 10 to 14, which are all in slot 1.
  int64_t slot_id = 1;
  int64_t post_id = 10;
  bool relax = false;
  bool substitution = false;

  Scene() {
    // The timetable and homeroom rules look people up by teacher id, so without this link those
    // rows would refuse nothing. The subject set on the next line is what the own-subject rules
    // compare with.
    bundle.staff_profiles[0].teacher_id = 11;
    bundle.slots[0].subject_id = 1;
  }
  ExamStaffProfile& person() { return bundle.staff_profiles[0]; }
  // Slot ids run from 1 in the order of the vector, so id 2 is at index 1. Slots added to the
  // scene must keep that numbering.
  ExamSlot& slot(int64_t id) { return bundle.slots[static_cast<size_t>(id - 1)]; }
  ExamSlotPosition& the_post(int64_t id) {
    for (ExamSlotPosition& p : bundle.positions)
      if (p.id == id) return p;
    // A mistyped post id in a row stops the test here instead of quietly asking about some other
    // post.
    throw std::logic_error("no post");
  }
  // Records a held post for the person. Only the post is passed, not its slot, so a row may still
  // move the slot to another date after calling hold().
  void hold(int64_t id) { record_staff_assignment(state, person().id, the_post(id)); }

  std::string answer() {
    // The facts are rebuilt on each call, so changes made to the bundle or the project since the
    // last answer take effect. That lets one scene be changed and asked again.
    const ExamCampaignFacts facts = build_exam_campaign_facts(bundle, project);
    // The last two values are both plain flags, relax first and then substitution. Swapping them
    // would still compile and would ask a different question.
    const EligibilityQuestion q{
        person(), *facts.slot(slot_id), the_post(post_id), bundle.rules, context, facts, state,
        relax,    substitution};
    std::optional<std::string> refusal = check_exam_eligibility(q);
    // Turns the absence of a refusal into a word, so that a row can state either outcome as one
    // string.
    return refusal ? *refusal : "allowed";
  }
};

struct RuleRow {
  // Names the row in the failure message, since all rows of a table run inside one test.
  const char* rule;
  std::function<void(Scene&)> setup;
  const char* answer;
};

TEST(ExamEligibility, EachRuleRefusesWithItsText) {
  // Only one refusal comes back even when several rules apply, so a row that breaks two rules also
  // fixes which of them is reported.
  const RuleRow rows[] = {
      {"nothing refuses", [](Scene&) {}, "allowed"},
      {"1 exempt, even when busy too",
       [](Scene& s) {
         // The person is made exempt and busy at once; the exemption text has to win.
         s.person().is_exempt = true;
         s.person().busy_windows = {{"2027-05-10", "", "", ""}};
       },
       "Miễn coi thi"},
      {"2 busy",
       [](Scene& s) {
         // The busy time lies inside the exam, 08:00-08:30 within 07:30-09:00, so covering part of
         // the exam is enough to refuse.
         s.person().busy_windows = {{"2027-05-10", "08:00", "08:30", "họp"}};
       },
       "Báo bận khung giờ này"},
      {"3 campaign limit",
       [](Scene& s) {
         // The held post is on the next day, so it neither clashes nor counts towards the day of
         // the exam. Only the campaign total, 1 of 1, can refuse.
         s.person().max_shifts = 1;
         s.hold(30);
       },
       "Đã đủ định mức tối đa (1 ca)"},
      {"3 a limit of 0", [](Scene& s) { s.person().max_shifts = 0; }, "Đã đủ định mức tối đa (0 ca)"},
      {"4 daily limit before the clash",
       [](Scene& s) {
         // Post 20 is in the afternoon of the same day, which already uses up a daily limit of 1.
         s.bundle.rules.max_shifts_per_day = 1;
         s.hold(20);
       },
       "Đã đủ tối đa 1 ca/ngày"},
      {"5 clash with a held post of the same slot", [](Scene& s) { s.hold(11); },
       "Trùng giờ với ca Toán (07:30–09:00)"},
      {"5 clash with an overlapping slot",
       [](Scene& s) {
         // The second slot now starts 20 minutes after the first one ends at 09:00, and that gap
         // is still too short. The text names the slot already held, not the one being asked
         // about.
         s.slot(2).start_time = "09:20";
         s.slot(2).end_time = "10:50";
         s.slot(2).subject_name = "Văn";
         s.hold(20);
       },
       "Trùng giờ với ca Văn (09:20–10:50)"},
      {"6 teaches at the time",
       [](Scene& s) {
         // Lessons are stored under the linked teacher id 11, not under staff id 1.
         s.context.teaching_windows[11][0] = {TeachingWindow{500, 545, 0}};
       },
       "Trùng tiết dạy trên TKB chính"},
      {"7 heavy half-day", [](Scene& s) { s.context.session_loads[11][0] = 3; },
       "Buổi này đã dạy 3 tiết trên TKB (≥ 3 tiết)"},
      {"7 threshold 0 refuses a linked teacher",
       [](Scene& s) { s.bundle.rules.forbid_heavy_teaching_session_threshold = 0; },
       "Buổi này đã dạy 0 tiết trên TKB (≥ 0 tiết)"},
      {"8 foreign teacher, even on a hallway post",
       [](Scene& s) {
         s.person().role = "foreign_teacher";
         s.post_id = 12;
       },
       "GV nước ngoài miễn coi môn tiếng Việt"},
      {"9 office staff on a room post", [](Scene& s) { s.person().role = "staff"; },
       "Giáo vụ/Nhân viên chỉ xếp Hành lang hoặc Dự phòng"},
      {"10 combined hallway and standby",
       [](Scene& s) {
         // The held post is a hallway post and the one asked for is a standby post. Under the
         // combined limit they count as the same kind of duty.
         s.hold(21);
         s.post_id = 13;
         s.slot(2).date = "2027-05-12";
       },
       "Đã làm Hành lang/Dự phòng 1 lần trong đợt"},
      {"10 hallway apart",
       [](Scene& s) {
         // With the combined limit off, each kind has a count of its own, so the held post and the
         // wanted post must both be hallway posts to be refused here.
         s.bundle.rules.combine_hallway_standby_limit = false;
         s.slot(2).date = "2027-05-12";
         s.hold(21);
         s.post_id = 12;
       },
       "Đã làm Giám thị hành lang 1 lần trong đợt"},
      {"10 standby apart",
       [](Scene& s) {
         s.bundle.rules.combine_hallway_standby_limit = false;
         s.slot(2).date = "2027-05-12";
         s.hold(22);
         s.post_id = 13;
       },
       "Đã làm Giám thị dự phòng 1 lần trong đợt"},
      {"11 listening exam needs an English first proctor",
       [](Scene& s) { s.slot(1).requires_listening_english = true; }, "Yêu cầu GT1 là GV Tiếng Anh"},
      {"12 primary second proctor",
       [](Scene& s) {
         s.slot(1).level = "tieu_hoc";
         s.post_id = 11;
       },
       "Yêu cầu GT2 Tiểu học là GV bán trú"},
      {"13 primary homeroom teacher above primary",
       [](Scene& s) {
         // The exam is at thcs level. Asking for the hallway post shows that this rule is not
         // confined to room posts.
         s.person().role = "primary_homeroom";
         s.post_id = 12;
       },
       "GVCN Tiểu học chỉ coi cấp Tiểu học"},
      {"14 IT technician", [](Scene& s) { s.post_id = 14; },
       "Yêu cầu Trực kỹ thuật phòng máy là GV Tin học/IT"},
      {"15 primary first proctor", [](Scene& s) { s.slot(1).level = "tieu_hoc"; },
       "Khóa GT1 Tiểu học ưu tiên GV Tiểu học"},
      {"16 cross level, thcs room",
       [](Scene& s) {
         // A thcs room then needs a thpt teacher, so the person is moved to thcs to break the
         // rule. The next row keeps him at thpt and changes the level of the exam instead.
         s.bundle.rules.cross_level_thcs_thpt = "require";
         s.person().level = "thcs";
       },
       "Yêu cầu coi chéo: phòng THCS cần GV THPT"},
      {"16 cross level, thpt room",
       [](Scene& s) {
         s.bundle.rules.cross_level_thcs_thpt = "require";
         s.slot(1).level = "thpt";
       },
       "Yêu cầu coi chéo: phòng THPT cần GV THCS"},
      {"17 own subject", [](Scene& s) { s.person().subject_ids = {1}; }, "Cấm coi môn mình giảng dạy"},
      {"18 own department's subject",
       [](Scene& s) {
         s.bundle.rules.forbid_own_subject_group = true;
         // Subjects 1 and 3 share group 10. The person teaches 3 and the exam is in 1, so the
         // own-subject rule stays silent and only the department rule can refuse.
         s.context.group_by_subject = {{1, 10}, {3, 10}};
         s.person().subject_ids = {3};
       },
       "Cấm coi môn cùng tổ chuyên môn"},
      {"19 own homeroom class",
       [](Scene& s) {
         // The post itself names class 40, whose homeroom teacher is the linked teacher 11. The
         // row after this one reaches the same refusal through the default room of the class, with
         // no class set on the post.
         s.context.homeroom_by_class[40] = 11;
         s.the_post(10).class_id = 40;
       },
       "Cấm GVCN coi phòng lớp mình chủ nhiệm"},
      {"19 room of his homeroom class", [](Scene& s) { s.context.homeroom_by_default_room[1] = 11; },
       "Cấm GVCN coi phòng lớp mình chủ nhiệm"},
  };
  for (const RuleRow& row : rows) {
    // A fresh scene for each row keeps held posts and changed rules from leaking into the next
    // one.
    Scene scene;
    row.setup(scene);
    EXPECT_EQ(scene.answer(), row.answer) << row.rule;
  }
}

TEST(ExamEligibility, SwitchesOffAndUnlinkedStaffRefuseNothing) {
  // These rows stand just outside a rule: each changes one condition of a case that would be
  // refused and expects the rule to stay silent.
  const RuleRow rows[] = {
      {"cross level prefer", [](Scene& s) { s.person().level = "thcs"; }, "allowed"},
      {"cross level require, level all",
       [](Scene& s) {
         s.bundle.rules.cross_level_thcs_thpt = "require";
         s.person().level = "all";
       },
       "allowed"},
      {"cross level require on a hallway post",
       [](Scene& s) {
         s.bundle.rules.cross_level_thcs_thpt = "require";
         s.person().level = "thcs";
         s.post_id = 12;
       },
       "allowed"},
      {"no linked teacher, threshold 0",
       [](Scene& s) {
         // A linked teacher is refused at threshold 0 because 0 lessons already meet it. Without a
         // link there is no teaching load to compare, so the rule does not apply.
         s.person().teacher_id.reset();
         s.bundle.rules.forbid_heavy_teaching_session_threshold = 0;
       },
       "allowed"},
      {"homeroom class on a hallway post",
       [](Scene& s) {
         // The same homeroom entry refuses post 10 in the table above; on a hallway post it has no
         // effect.
         s.context.homeroom_by_default_room[1] = 11;
         s.post_id = 12;
       },
       "allowed"},
      {"office staff on standby",
       [](Scene& s) {
         s.person().role = "staff";
         s.post_id = 13;
       },
       "allowed"},
      {"a standby in one slot and a hallway apart",
       [](Scene& s) {
         // The counterpart of the separate limits above: the held post is a standby post, so it
         // does not use up the one hallway duty.
         s.bundle.rules.combine_hallway_standby_limit = false;
         s.slot(2).date = "2027-05-12";
         s.hold(22);
         s.post_id = 12;
       },
       "allowed"},
      {"foreign teacher allowed on an English exam",
       [](Scene& s) {
         s.person().role = "foreign_teacher";
         s.person().allow_foreign_english = true;
         // Only the subject name changes while the subject id stays 1, so it is the name that
         // makes this an English exam.
         s.slot(1).subject_name = "Tiếng Anh";
         s.post_id = 11;
       },
       "allowed"},
      {"an IT department teacher on the technician post",
       [](Scene& s) {
         s.person().subject_ids = {3};
         s.post_id = 14;
       },
       "allowed"},
  };
  for (const RuleRow& row : rows) {
    Scene scene;
    row.setup(scene);
    EXPECT_EQ(scene.answer(), row.answer) << row.rule;
  }
}

TEST(ExamEligibility, AnEnglishTeacherMayProctorTheEnglishExamOfHisOwnSubject) {
  Scene s;
  s.slot(1).level = "tieu_hoc";
  s.slot(1).subject_name = "Tiếng Anh";
  s.slot(1).subject_id = 2;
  s.person().subject_ids = {2};
  s.person().level = "thcs";
  EXPECT_EQ(s.answer(), "allowed");  // rules 15 and 17 pass an English post

  Scene other;
  // A primary teacher fits the level of the exam, so what remains to refuse him is that he does
  // not teach English. No listening flag is set here; the English exam alone asks for an English
  // first proctor.
  other.slot(1).level = "tieu_hoc";
  other.slot(1).subject_name = "Tiếng Anh";
  other.person().level = "tieu_hoc";
  EXPECT_EQ(other.answer(), "Yêu cầu GT1 là GV Tiếng Anh");
  other.relax = true;
  EXPECT_EQ(other.answer(), "allowed");

  // The department decides for a linked teacher without English subjects.
  Teacher t;
  // Teacher 11 is the one linked to this person, and his group 7 makes him count as an English
  // teacher though his profile lists no such subject.
  t.id = 11;
  t.group_id = 7;
  other.project.teachers = {t};
  // Relaxing has to be off again, or the answer would be allowed whatever the department says.
  other.relax = false;
  EXPECT_EQ(other.answer(), "allowed");
}

TEST(ExamEligibility, RelaxedModeSkipsRoleAndLevelRulesOnly) {
  // The first three rows are cases that strict mode refuses and relaxing lets through. The others
  // break rules on the person's time, exemption or own classes, and these hold in both modes.
  const RuleRow rows[] = {
      {"12 non-boarding primary second proctor",
       [](Scene& s) {
         s.slot(1).level = "tieu_hoc";
         s.post_id = 11;
       },
       "allowed"},
      {"13 primary homeroom teacher at thcs", [](Scene& s) { s.person().role = "primary_homeroom"; },
       "allowed"},
      {"14 technician", [](Scene& s) { s.post_id = 14; }, "allowed"},
      {"exempt still refused", [](Scene& s) { s.person().is_exempt = true; }, "Miễn coi thi"},
      {"busy still refused",
       [](Scene& s) {
         s.person().busy_windows = {{"2027-05-10", "", "", ""}};
       },
       "Báo bận khung giờ này"},
      {"clash still refused", [](Scene& s) { s.hold(12); }, "Trùng giờ với ca Toán (07:30–09:00)"},
      {"own subject still refused", [](Scene& s) { s.person().subject_ids = {1}; },
       "Cấm coi môn mình giảng dạy"},
      {"homeroom still refused", [](Scene& s) { s.context.homeroom_by_default_room[1] = 11; },
       "Cấm GVCN coi phòng lớp mình chủ nhiệm"},
  };
  for (const RuleRow& row : rows) {
    Scene scene;
    scene.relax = true;
    row.setup(scene);
    EXPECT_EQ(scene.answer(), row.answer) << row.rule;
  }
}

TEST(ExamEligibility, SubstitutionPassesOverTheStandbyPostOfTheSameSlotOnly) {
  Scene standby;
  // Post 13 is the standby post of the very slot being asked about, so it clashes with post 10
  // unless the question is a substitution.
  standby.hold(13);
  EXPECT_EQ(standby.answer(), "Trùng giờ với ca Toán (07:30–09:00)");
  standby.substitution = true;
  EXPECT_EQ(standby.answer(), "allowed");

  Scene room;
  // A held room post is not given up by stepping in, so the clash remains even in substitution
  // mode.
  room.hold(11);
  room.substitution = true;
  EXPECT_EQ(room.answer(), "Trùng giờ với ca Toán (07:30–09:00)");
}

// The substitute takes the post and is freed from his standby posts of the
// same exam slot, so he is allowed exactly when the swap adds no post to
// what a limit counts.  Each row: the limit, the posts held, the verdict for
// a substitution into the first proctor post of slot 1.
TEST(ExamEligibility, AStandbyStepsInExactlyWhenTheSwapAddsNoPost) {
  struct Row {
    const char* what;
    std::function<void(Scene&)> limit;
    std::vector<int64_t> held;
    const char* answer;
  };
  // The inner lambda runs long after this call has returned, so it must copy the limit; a
  // reference to the parameter would dangle by then.
  auto campaign_limit = [](uint16_t most) { return [most](Scene& s) { s.person().max_shifts = most; }; };
  auto daily_limit = [](uint8_t most) {
    return [most](Scene& s) { s.bundle.rules.max_shifts_per_day = most; };
  };
  // Worked through for a campaign limit of 2: with posts 13 and 30 held, 13 is freed and one post
  // counts, which leaves room. With 22 and 30 held nothing is freed, so two count and the limit is
  // reached. The daily rows work the same way, counting only posts on the day of the exam.
  const Row rows[] = {
      {"campaign limit 1, his standby of this slot", campaign_limit(1), {13}, "allowed"},
      {"campaign limit 1, a standby of another slot",
       campaign_limit(1),
       {22},
       "Đã đủ định mức tối đa (1 ca)"},
      {"campaign limit 2, this slot's standby and another post", campaign_limit(2), {13, 30}, "allowed"},
      {"campaign limit 2, two posts elsewhere", campaign_limit(2), {22, 30}, "Đã đủ định mức tối đa (2 ca)"},
      {"daily limit 1, his standby of this slot", daily_limit(1), {13}, "allowed"},
      {"daily limit 1, a standby the same afternoon", daily_limit(1), {22}, "Đã đủ tối đa 1 ca/ngày"},
      {"daily limit 2, this slot's standby and the afternoon", daily_limit(2), {13, 21}, "allowed"},
      {"daily limit 1, a post the next day only", daily_limit(1), {30}, "allowed"},
  };
  for (const Row& row : rows) {
    Scene scene;
    row.limit(scene);
    for (int64_t id : row.held) scene.hold(id);
    scene.substitution = true;
    EXPECT_EQ(scene.answer(), row.answer) << row.what;
  }

  // The hallway post of the slot: his standby there is freed, so the one
  // hallway-or-standby duty of the campaign is still his to take.
  Scene hallway;
  hallway.post_id = 12;
  hallway.hold(13);
  hallway.substitution = true;
  EXPECT_EQ(hallway.answer(), "allowed");
  // The same scene is used again, so post 13 is still held as well. It is freed as before, but the
  // hallway post in slot 2 is not, and that one duty fills the campaign's limit.
  hallway.hold(21);
  EXPECT_EQ(hallway.answer(), "Đã làm Hành lang/Dự phòng 1 lần trong đợt");
}

}  // namespace
}  // namespace kestrova::exam
