// diagnostics_validate_pcgd_test.cpp - the check of the teaching assignment:
// one small school per kind of finding, the load rows and totals, and the
// fixed order of the findings.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "diagnostics_fixture.hpp"
#include "kestrova/diagnostics/validate_pcgd.hpp"
#include "kestrova/json/json_writer.hpp"

namespace kestrova {
namespace {

using testing::SmallSchool;

// A school that raises nothing: one class of both sessions with a 4-period
// mathematics lesson, and three teachers, of whom 2 and 3 have no quota so
// that heavy loads in the cases below raise no quota warning.
SmallSchool quiet_school() {
  SmallSchool s;
  s.add_class(1, "10A1");
  s.add_teacher(1, "Nguyễn Văn", "An");
  s.add_teacher(2, "Trần Thị", "Bình", 0);
  s.add_teacher(3, "Lê", "Cường", 0);
  s.add_subject(1, "Toán");
  s.add_subject(2, "Văn");
  // Later cases build on these 4 periods, so their totals are 4 higher than the lessons they add
  // to class 1 or teacher 1.
  s.assign(1, 1, 1, 1, 4);
  return s;
}

// One change to the quiet school and the single finding it must cause.
struct FindingCase {
  const char* name;
  std::function<void(SmallSchool&)> build;
  PcgdIssue expected;
};

// Keeps the argument order of PcgdIssue: the type and id name the record the finding points to,
// which may be a lesson or a constraint rather than a class or teacher.
PcgdIssue issue(std::string severity, std::string category, std::string message, std::string type,
                int64_t id) {
  return PcgdIssue{std::move(severity), std::move(category), std::move(message), std::move(type), id};
}

// The table is built once and shared; the builders hold no state. Most numbers sit one step past a
// limit, so an off-by-one in the check shows up. In the case of 13 double sessions the constraint
// is tied to class 99, which does not exist, so that the finding per class stays out and only the
// limit of 6 days × 2 sessions = 12 is reported.
const std::vector<FindingCase>& finding_cases() {
  static const std::vector<FindingCase> cases = {
      {"assignment without a teacher", [](SmallSchool& s) { s.assign(2, 1, 2, std::nullopt, 3); },
       issue("error", "Thiếu giáo viên", "Lớp 10A1 - môn Văn (3 tiết) chưa phân công giáo viên.",
             "assignment", 2)},
      {"combined lesson without members", [](SmallSchool& s) { s.combine(7, "Ghép Tin", 2); },
       issue("error", "Thiếu giáo viên",
             "Nhóm ghép/tổ hợp 'Ghép Tin' (2 tiết) chưa có lớp và giáo viên phụ trách.",
             "combined_assignment", 7)},
      {"combined item without a teacher",
       [](SmallSchool& s) { SmallSchool::item(s.combine(7, "GDQP", 3), 1, 2, std::nullopt); },
       issue("error", "Thiếu giáo viên",
             "Nhóm ghép 'GDQP' - lớp 10A1 môn Văn (3 tiết) chưa phân công giáo viên.", "combined_assignment",
             7)},
      {"class overload",
       [](SmallSchool& s) {
         // Mornings only leaves 6 days × 5 periods = 30 cells, and 4 + 27 = 31 periods exceed them
         // by one.
         s.project.classes[0].session_mode = "morning";
         // Teacher 2 has no quota, so the 27 periods raise nothing about the teacher.
         s.assign(2, 1, 2, 2, 27);
       },
       issue("error", "Quá tải lớp học",
             "Lớp 10A1 có 31 tiết nhưng chỉ còn 30 ô trống khả dụng (sau khi trừ tiết nghỉ và ngoại lệ).",
             "class", 1)},
      {"class without lessons", [](SmallSchool& s) { s.add_class(2, "10A2"); },
       issue("warning", "Chưa phân công", "Lớp 10A2 chưa được phân công tiết học nào.", "class", 2)},
      {"main room over a session",
       [](SmallSchool& s) {
         s.add_room(5, "P5");
         // Both classes attend mornings only, so their 20 + 15 = 35 periods compete for the room's
         // 30 morning cells. Each class alone fits its own week, which keeps class overload out of
         // the result.
         s.add_class(2, "10A2", "morning").default_room_id = 5;
         s.add_class(3, "10A3", "morning").default_room_id = 5;
         s.assign(2, 2, 2, 2, 20);
         s.assign(3, 3, 2, 3, 15);
       },
       issue("error", "Quá tải phòng chính",
             "Phòng P5 là phòng chính của 2 lớp học buổi sáng (tổng 35 tiết) vượt sức chứa buổi sáng (30 "
             "tiết/tuần).",
             "room", 5)},
      {"main room over morning and afternoon",
       [](SmallSchool& s) {
         s.add_room(5, "P5");
         s.add_class(2, "10A2", "both").default_room_id = 5;
         s.add_class(3, "10A3", "both").default_room_id = 5;
         // 31 + 30 = 61 is one more than the 60 morning and afternoon cells, while each class
         // stays well below 60.
         s.assign(2, 2, 2, 2, 31);
         s.assign(3, 3, 2, 3, 30);
       },
       issue("error", "Quá tải phòng chính",
             "Phòng P5 là phòng chính của 2 lớp học sáng/chiều (tổng 61 tiết) vượt sức chứa sáng+chiều (60 "
             "tiết/tuần).",
             "room", 5)},
      {"main room over the week",
       [](SmallSchool& s) {
         s.add_room(5, "P5");
         // With mode "all" the finding is about the whole week and its message names no session.
         // The capacity is still 60, as this school holds no evening.
         s.add_class(2, "10A2", "all").default_room_id = 5;
         s.add_class(3, "10A3", "all").default_room_id = 5;
         s.assign(2, 2, 2, 2, 31);
         s.assign(3, 3, 2, 3, 30);
       },
       issue("error", "Quá tải phòng chính",
             "Phòng P5 là phòng chính của 2 lớp (tổng 61 tiết) vượt sức chứa 60 tiết/tuần.", "room", 5)},
      {"subject room",
       [](SmallSchool& s) {
         s.add_room(8, "Lab");
         s.add_subject(3, "Lý").requires_room_id = 8;
         // Closing one day takes 10 of the room's 60 cells, so 51 periods are one too many. The
         // class carries 4 + 51 = 55 and still fits.
         s.block_day("room", 8, 0);
         s.assign(2, 1, 3, 2, 51);
       },
       issue("error", "Quá tải phòng bộ môn", "Phòng Lab được yêu cầu 51 tiết/tuần nhưng chỉ có 50 ô trống.",
             "room", 8)},
      {"room group",
       [](SmallSchool& s) {
         // No room belongs to this group, so its capacity is 0 and even 2 periods overload it.
         s.project.room_groups.push_back(RoomGroup{9, "Phòng máy", ""});
         s.add_subject(4, "Tin").requires_room_group_id = 9;
         s.assign(2, 1, 4, 2, 2);
       },
       issue("error", "Quá tải nhóm phòng",
             "Nhóm phòng Phòng máy (0 phòng) cần 2 tiết/tuần nhưng tổng sức chứa chỉ có 0 ô trống.",
             "room_group", 9)},
      {"teacher overload",
       [](SmallSchool& s) {
         // The blocked day leaves teacher 1 with 50 cells for 4 + 47 = 51 periods. That is also
         // far above the quota of 17, yet one finding is expected: an overloaded teacher gets no
         // quota warning as well.
         s.block_day("teacher", 1, 5);
         // A second class takes the extra lesson, so no class comes near its own limit.
         s.add_class(2, "10A2");
         s.assign(2, 2, 2, 1, 47);
       },
       issue("error", "Quá tải giáo viên",
             "GV Nguyễn Văn An có 51 tiết dạy nhưng chỉ còn 50 tiết khả dụng (sau khi trừ tiết nghỉ).",
             "teacher", 1)},
      {"teacher above quota",
       [](SmallSchool& s) {
         // Duties lower the quota to 17 - 2 = 15, and 4 + 16 = 20 periods are 5 above it.
         s.project.teachers[0].concurrent_duty_periods = 2;
         s.assign(2, 1, 2, 1, 16);
       },
       issue("warning", "Vượt định mức",
             "GV Nguyễn Văn An dạy 20 tiết, vượt định mức 5 tiết (định mức chuẩn 17 - kiêm nhiệm 2 = "
             "15 tiết/tuần).",
             "teacher", 1)},
      // One period over is over quota, as the dashboard and the report's
      // rows say it: the check once waited for a margin of 4.
      {"teacher one period above quota",
       [](SmallSchool& s) {
         s.project.teachers[0].concurrent_duty_periods = 2;
         // 4 + 12 = 16 against 15, the smallest excess there can be.
         s.assign(2, 1, 2, 1, 12);
       },
       issue("warning", "Vượt định mức",
             "GV Nguyễn Văn An dạy 16 tiết, vượt định mức 1 tiết (định mức chuẩn 17 - kiêm nhiệm 2 = "
             "15 tiết/tuần).",
             "teacher", 1)},
      {"teacher session limit",
       [](SmallSchool& s) {
         TeacherConstraint& limits = s.teacher_limits(1);
         // 1 session × 3 periods = 3, one less than the 4 periods the teacher already has. Both
         // limits are needed to form the product.
         limits.max_sessions_per_week = 1;
         limits.max_periods_per_session = 3;
       },
       issue("error", "Xung đột ràng buộc GV",
             "GV Nguyễn Văn An có 4 tiết nhưng giới hạn tối đa 1 buổi × 3 tiết/buổi = 3 tiết.", "teacher",
             1)},
      {"teacher day limit",
       [](SmallSchool& s) {
         TeacherConstraint& limits = s.teacher_limits(1);
         // The same product by days: 1 × 3 = 3 against 4 periods.
         limits.max_days_per_week = 1;
         limits.max_periods_per_day = 3;
       },
       issue("error", "Xung đột ràng buộc GV",
             "GV Nguyễn Văn An có 4 tiết nhưng giới hạn tối đa 1 ngày × 3 tiết/ngày = 3 tiết.", "teacher",
             1)},
      {"more double sessions than the week holds", [](SmallSchool& s) { s.doubles(3, 1, 13).class_id = 99; },
       issue("error", "Tiết đôi vượt số buổi",
             "Môn Toán đặt 13 buổi tiết đôi/tuần vượt tổng số buổi học của trường (12 buổi/tuần).",
             "subject_constraint", 3)},
      {"double periods the lessons cannot form", [](SmallSchool& s) { s.doubles(3, 1, 3); },
       issue("error", "Tiết đôi không khả dụng",
             "Lớp 10A1 - môn Toán có 4 tiết/tuần nhưng theo từng phân công GV chỉ ghép được tối đa 2 buổi "
             "tiết đôi (đang "
             "yêu cầu 3 buổi).",
             "subject_constraint", 3)},
      {"duplicate assignment", [](SmallSchool& s) { s.assign(2, 1, 1, 1, 4); },
       issue("warning", "Trùng phân công", "Phân công trùng lặp cho lớp 10A1 - môn Toán - GV An (ID 1 và 2).",
             "assignment", 2)},
  };
  return cases;
}

// The other cases rely on this: only if the base school is silent can a finding be put down to the
// change a case makes.
TEST(ValidatePcgd, TheQuietSchoolRaisesNothing) {
  EXPECT_TRUE(validate_pcgd(quiet_school().project).issues.empty());
}

TEST(ValidatePcgd, EachKindOfFindingFromItsOwnSmallSchool) {
  for (const FindingCase& c : finding_cases()) {
    SCOPED_TRACE(c.name);
    // Each case gets a new school, so changes do not add up from one case to the next.
    SmallSchool s = quiet_school();
    c.build(s);
    PcgdReport report = validate_pcgd(s.project);
    // Some of these schools ask one lesson for more periods than any week
    // can give it; that lesson is named as well, after the finding shown.
    std::erase_if(report.issues, [](const PcgdIssue& i) { return i.category == "Không thể xếp"; });
    // Stops before the first finding is read when there is none. The message is formed only on
    // failure and checks for an empty list itself.
    ASSERT_EQ(report.issues.size(), 1u) << (report.issues.empty() ? "" : report.issues[0].message);
    EXPECT_EQ(report.issues[0], c.expected) << report.issues[0].message;
  }
}

TEST(ValidatePcgd, AnEmptyProjectGivesAnEmptyReport) {
  const PcgdReport report = validate_pcgd(ProjectData{});
  EXPECT_EQ(report, PcgdReport{});
  // Compares the whole text, so the key names, their order and the empty arrays are all fixed by
  // this test.
  EXPECT_EQ(to_json_text(report),
            R"({"issues":[],"teacherStats":[],"classStats":[],"totalAssignments":0,"totalPeriods":0})");
}

TEST(ValidatePcgd, CombinedLessonsCountOncePerClassTeacherAndRoom) {
  SmallSchool s = quiet_school();
  s.add_room(5, "P5");
  s.add_room(6, "P6");
  CombinedAssignment& lesson = s.combine(7, "Ghép", 3);
  lesson.room_id = 5;
  // Three items share class 1, and two of them share teacher 2. The lesson's 3 periods must reach
  // the class once, not as 9, and teachers 2 and 3 once each.
  SmallSchool::item(lesson, 1, 1, 2);
  SmallSchool::item(lesson, 1, 2, 2);
  SmallSchool::item(lesson, 1, 2, 3, 6);  // its own room as well as the lesson's
  s.combine(8, "Trống", 0);               // counts as an assignment, adds no period
  // This exception and the school's one below fall on the same cell, the first period of day 0,
  // and together make one exception period.
  s.exception("class", 1, 0, 0, 0, true);
  s.exception("school", std::nullopt, 0, 0, 0, true);  // the same cell again
  s.exception("class", 1, 1, 0, 0, false);

  const PcgdReport report = validate_pcgd(s.project);
  // One single assignment and two combined lessons, the empty one included.
  EXPECT_EQ(report.total_assignments, 3u);
  // 4 + 3 + 0. Exception periods are left out here, though they are part of the class row's total
  // of 4 + 3 + 1 = 8.
  EXPECT_EQ(report.total_periods, 7u);
  ASSERT_EQ(report.class_stats.size(), 1u);
  const ClassLoadStat& row = report.class_stats[0];
  EXPECT_EQ(row.class_name, "10A1");
  EXPECT_EQ(row.assigned_periods, 4);
  EXPECT_EQ(row.combined_periods, 3);
  EXPECT_EQ(row.exception_periods, 1);
  EXPECT_EQ(row.total_periods, 8);
  EXPECT_EQ(row.max_available_periods, 59);  // the non-counting exception closes one cell

  ASSERT_EQ(report.teacher_stats.size(), 3u);
  EXPECT_EQ(report.teacher_stats[1].combined_periods, 3);
  // Two items of teacher 2 name the same class, which counts as one class.
  EXPECT_EQ(report.teacher_stats[1].class_count, 1);
  EXPECT_EQ(report.teacher_stats[2].combined_periods, 3);
  EXPECT_EQ(report.teacher_stats[0].assigned_periods, 4);
  // The empty lesson 8 has 0 periods and raises nothing, unlike the memberless lesson of 2 periods
  // among the finding cases.
  EXPECT_TRUE(report.issues.empty()) << report.issues[0].message;
}

TEST(ValidatePcgd, TeacherRowsTrimNamesAndNameTheGroup) {
  SmallSchool s;
  s.project.teacher_groups.push_back(TeacherGroup{4, "Tổ Toán", std::nullopt, ""});
  // With one name part empty, the joined name must not keep the space between the parts.
  s.add_teacher(1, "", "Hà").group_id = 4;
  // The name ends in a no-break space, which has to be trimmed like an ordinary one. A group id
  // without a record gives an empty group name.
  s.add_teacher(2, "Phạm\u00a0", "").group_id = 40;  // a deleted group
  s.exception("teacher", 1, 0, 0, 0, true);
  // A non-counting exception only closes its cell, so the row stays at one exception period.
  s.exception("teacher", 1, 0, 0, 1, false);
  const PcgdReport report = validate_pcgd(s.project);
  ASSERT_EQ(report.teacher_stats.size(), 2u);
  EXPECT_EQ(report.teacher_stats[0].teacher_name, "Hà");
  EXPECT_EQ(report.teacher_stats[0].group_name, "Tổ Toán");
  EXPECT_EQ(report.teacher_stats[0].exception_periods, 1);
  EXPECT_EQ(report.teacher_stats[0].total_periods, 1);
  EXPECT_EQ(report.teacher_stats[1].teacher_name, "Phạm");
  EXPECT_EQ(report.teacher_stats[1].group_name, "");
}

// Over 6 days with 4 morning, 5 afternoon and 3 evening periods: "both" gives 6 × 9 = 54 even when
// evenings are held, and "all" gives 6 × 12 = 72.
TEST(ValidatePcgd, ClassCellsFollowTheGradeAndTheSessionMode) {
  struct Case {
    const char* mode;
    bool evening;
    uint16_t free_cells;
  };
  const Case cases[] = {{"both", true, 54},    {"morning", false, 24}, {"afternoon", false, 30},
                        {"evening", true, 18}, {"all", true, 72},      {"evening", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SmallSchool s;
    s.project.school_info.has_evening = c.evening;
    // Set in every case, also where evenings are not held. The last case must still give 0 cells,
    // so the flag decides and not the count.
    s.project.school_info.evening_periods = 3;
    GradeInfo grade;
    grade.grade_number = 10;
    // Only the morning is overridden; afternoon and evening come from the school's counts.
    grade.morning_periods = 4;
    s.project.grades.push_back(grade);
    s.add_class(1, "10A1", c.mode);
    s.block("class", 1, 0, 0, 4);  // beyond the grade's morning: closes nothing
    const PcgdReport report = validate_pcgd(s.project);
    ASSERT_EQ(report.class_stats.size(), 1u);
    EXPECT_EQ(report.class_stats[0].max_available_periods, c.free_cells);
  }
}

// Each lesson gives half its periods, rounded down. {5} forms 2 doubles, {3, 2} forms 1 + 1 = 2,
// {4, 1} forms 2 + 0 = 2, and five single periods form none although they add up to 5. A subject
// with 0 periods raises nothing, even with a double requested.
TEST(ValidatePcgd, DoubleCapacityIsTheSumOfEachLessonsHalves) {
  struct Case {
    std::vector<uint8_t> lessons;
    uint8_t requested;
    bool raised;
  };
  const Case cases[] = {
      {{5}, 3, true}, {{5}, 2, false}, {{3, 2}, 2, false}, {{4, 1}, 2, false}, {{1, 1, 1, 1, 1}, 1, true},
      {{0}, 1, false}};
  for (const Case& c : cases) {
    SmallSchool s;
    s.add_class(1, "10A1");
    s.add_subject(1, "Toán");
    int64_t id = 1;
    // The running id is also the teacher id, so every lesson has a teacher of its own and periods
    // cannot be paired across lessons. It is raised only after the call has used it twice.
    for (uint8_t periods : c.lessons) s.assign(id, 1, 1, id, periods), ++id;
    s.doubles(1, 1, c.requested);
    const PcgdReport report = validate_pcgd(s.project);
    bool raised = false;
    for (const PcgdIssue& i : report.issues) raised |= i.category == "Tiết đôi không khả dụng";
    // The braces turn the uint8_t into an int, which would otherwise be printed as a character.
    EXPECT_EQ(raised, c.raised) << c.lessons.size() << " lessons, " << int{c.requested} << " requested";
  }
}

// Each repeat is reported against the one just before it, giving 1-2 and 2-3 but not 1-3.
// Assignments without a teacher share a key too.
TEST(ValidatePcgd, ThreeAssignmentsWithOneKeyGiveTwoDuplicates) {
  SmallSchool s;
  s.add_class(1, "10A1");
  s.add_subject(1, "Toán");
  s.assign(1, 1, 1, std::nullopt, 0);
  s.assign(2, 1, 1, std::nullopt, 0);
  s.assign(3, 1, 1, std::nullopt, 0);
  s.assign(4, 1, 1, 77, 0);  // a teacher id no record has: another key
  const PcgdReport report = validate_pcgd(s.project);
  std::vector<std::string> messages;
  for (const PcgdIssue& i : report.issues)
    if (i.category == "Trùng phân công") messages.push_back(i.message);
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Phân công trùng lặp cho lớp 10A1 - môn Toán - GV Chưa gán (ID 1 và 2).",
                          "Phân công trùng lặp cho lớp 10A1 - môn Toán - GV Chưa gán (ID 2 và 3).",
                      }));
}

// Neither id has a record. The finding must still appear, with a placeholder for each name.
TEST(ValidatePcgd, UnknownClassesAndSubjectsAreNamedWithAQuestionMark) {
  SmallSchool s;
  s.assign(1, 41, 42, std::nullopt, 2);
  const PcgdReport report = validate_pcgd(s.project);
  ASSERT_EQ(report.issues.size(), 1u);
  EXPECT_EQ(report.issues[0].message, "Lớp ? - môn ? (2 tiết) chưa phân công giáo viên.");
}

// Findings of every stage at once: they come stage by stage, rooms by
// ascending id within a pass, and the same project gives the same report.
TEST(ValidatePcgd, FindingsComeInStageOrderAndRepeatExactly) {
  SmallSchool s = quiet_school();
  // Room 9 is added before room 3, so the ascending order expected below cannot come from the
  // order of insertion.
  s.add_room(9, "P9");
  s.add_room(3, "P3");
  // Each room keeps 50 cells, and the 51 periods given to it below overload it by one.
  s.block_day("room", 9, 0);
  s.block_day("room", 3, 0);
  Subject& lab = s.add_subject(3, "Lý");
  lab.requires_room_id = 9;
  s.add_subject(4, "Hóa").requires_room_id = 3;
  s.add_class(2, "10A2");
  s.assign(2, 2, 3, 2, 51);
  s.add_class(3, "10A3");
  s.assign(3, 3, 4, 3, 51);
  s.assign(4, 1, 1, 1, 4);             // duplicate of 1
  s.assign(5, 1, 2, std::nullopt, 2);  // no teacher
  s.add_class(4, "10A4");              // no lessons
  // One constraint raises two findings: 13 is above the 12 sessions of the week, and also above
  // the 2 + 2 = 4 doubles that the two lessons of 4 periods can form.
  s.doubles(1, 1, 13);
  TeacherConstraint& limits = s.teacher_limits(1);
  limits.max_days_per_week = 1;
  // 1 day × 2 periods = 2, against the 8 periods teacher 1 now has.
  limits.max_periods_per_day = 2;

  const PcgdReport first = validate_pcgd(s.project);
  std::vector<std::string> order;
  // Category and id are enough to show the order; the wording is checked in the other tests.
  for (const PcgdIssue& i : first.issues) order.push_back(i.category + " " + std::to_string(*i.entity_id));
  EXPECT_EQ(order, (std::vector<std::string>{
                       "Thiếu giáo viên 5", "Chưa phân công 4", "Quá tải phòng bộ môn 3",
                       "Quá tải phòng bộ môn 9", "Xung đột ràng buộc GV 1", "Tiết đôi vượt số buổi 1",
                       "Tiết đôi không khả dụng 1", "Trùng phân công 4", "Không thể xếp 1", "Không thể xếp 2",
                       "Không thể xếp 3", "Không thể xếp 4"}));
  // A second run on the same project must give the same text, so nothing in the report may depend
  // on an unstable order.
  EXPECT_EQ(to_json_text(validate_pcgd(s.project)), to_json_text(first));
  ASSERT_EQ(first.class_stats.size(), 4u);
  // The class without lessons still has its row, in its place in the project.
  EXPECT_EQ(first.class_stats[3].class_id, 4);
}

// Lessons no timetable can hold are named before the solve, though every
// total fits: the class 10A2 attends mornings only.
TEST(ValidatePcgd, LessonsThatCanNeverBePlaced) {
  // An empty expected list means the lesson can be placed. Such cases sit beside failing ones and
  // differ from them in little, which pins down the limit from both sides.
  struct Case {
    const char* name;
    std::function<void(SmallSchool&)> build;
    std::vector<PcgdIssue> expected;
  };
  const std::vector<Case> cases = {
      {"a lesson in a session the class never attends",
       [](SmallSchool& s) { s.assign(2, 2, 2, 2, 2).session_pref = "afternoon"; },
       {issue("error", "Không thể xếp",
              "Lớp 10A2 - môn Văn (2 tiết) yêu cầu học buổi chiều nhưng lớp 10A2 không học buổi chiều: không "
              "xếp được tiết nào.",
              "assignment", 2)}},
      {"a lesson in the session the class attends",
       [](SmallSchool& s) { s.assign(2, 2, 2, 2, 2).session_pref = "morning"; },
       {}},
      {"a one-period-a-session subject with more periods than sessions",
       [](SmallSchool& s) {
         // Class 10A2 has 6 mornings, and at one period a session they hold 6 of the 7 periods.
         s.assign(2, 2, 2, 2, 7);
         s.project.subject_constraints.emplace_back().subject_id = 2;
         // Completes the record added on the line above. It names no class, so it applies to 10A2
         // as well.
         s.project.subject_constraints.back().max_periods_per_session = 1;
       },
       {issue("error", "Không thể xếp",
              "Lớp 10A2 - môn Văn cần 7 tiết/tuần nhưng với tối đa 1 tiết/buổi chỉ xếp được 6 tiết vào các ô "
              "khả dụng.",
              "assignment", 2)}},
      {"as many periods as sessions",
       [](SmallSchool& s) {
         s.assign(2, 2, 2, 2, 6);
         s.project.subject_constraints.emplace_back().subject_id = 2;
         s.project.subject_constraints.back().max_periods_per_session = 1;
       },
       {}},
      {"two classes sharing three cells",
       [](SmallSchool& s) {
         // 10A1 is blocked every morning but Monday's first three periods.
         for (uint8_t day = 0; day < 6; ++day)
           for (uint8_t period = day == 0 ? 3 : 0; period < 5; ++period) s.block("class", 1, day, 0, period);
         // Both classes must be free at once, which leaves the three Monday cells. They belong to
         // one session, and at 2 periods a session only 2 of the 4 periods fit.
         CombinedAssignment& lesson = s.combine(7, "Ghép Văn", 4);
         SmallSchool::item(lesson, 1, 2, 2);
         SmallSchool::item(lesson, 2, 2, 3);
       },
       {issue(
           "error", "Không thể xếp",
           "Nhóm ghép 'Ghép Văn' cần 4 tiết/tuần nhưng với tối đa 2 tiết/buổi chỉ xếp được 2 tiết vào các ô "
           "khả dụng.",
           "combined_assignment", 7)}},
      {"a lab with four free morning cells for five periods",
       [](SmallSchool& s) {
         s.add_room(8, "Lab");
         s.add_subject(3, "Lý").requires_room_id = 8;
         // Leaves the lab's first period on days 0 to 3 as its only free morning cells. Its
         // afternoons stay open but do not help, as 10A2 attends mornings only.
         for (uint8_t day = 0; day < 6; ++day)
           for (uint8_t period = 0; period < 5; ++period)
             if (day > 3 || period > 0) s.block("room", 8, day, 0, period);
         s.assign(2, 2, 3, 2, 5);
       },
       {issue("error", "Không thể xếp",
              "Lớp 10A2 - môn Lý cần 5 tiết/tuần nhưng với tối đa 1 tiết/buổi chỉ xếp được 4 tiết vào các ô "
              "khả dụng.",
              "assignment", 2)}},
      {"a teacher teaching on at most two days, for three periods of one a session",
       [](SmallSchool& s) {
         s.assign(2, 2, 2, 2, 3);
         // 2 days × 1 morning × 1 period = 2 of 3. Every morning still has free cells, so the
         // message names the teacher's limit and lists those sessions.
         s.teacher_limits(2).max_days_per_week = 2;
       },
       {issue(
           "error", "Không thể xếp",
           "Lớp 10A2 - môn Văn cần 3 tiết/tuần nhưng chỉ xếp được 2 tiết: tối đa 1 tiết/buổi và ràng buộc GV "
           "GV2 \"Tối đa 2 ngày/tuần\". Các buổi còn ô trống: Thứ 2 buổi sáng, Thứ 3 buổi sáng, Thứ 4 buổi "
           "sáng, Thứ 5 buổi sáng, Thứ 6 buổi sáng, Thứ 7 buổi sáng.",
           "assignment", 2)}},
      {"a teacher free in fewer sessions than the periods",
       [](SmallSchool& s) {
         s.assign(2, 2, 2, 2, 2);
         // Only day 0 is left to the teacher, so the free cells alone hold the lesson to 1 period.
         // The message therefore speaks of cells and does not name the limit of one morning set
         // next.
         for (uint8_t day = 1; day < 6; ++day) s.block_day("teacher", 2, day);
         s.teacher_limits(2).max_morning_sessions = 1;
       },
       {issue("error", "Không thể xếp",
              "Lớp 10A2 - môn Văn cần 2 tiết/tuần nhưng với tối đa 1 tiết/buổi chỉ xếp được 1 tiết vào các ô "
              "khả dụng.",
              "assignment", 2)}},
      {"a teacher with one morning a week for two periods of one a session",
       [](SmallSchool& s) {
         s.assign(2, 2, 2, 2, 2);
         // The same limit with no day blocked. Here it is the cause by itself, so the message must
         // name it.
         s.teacher_limits(2).max_morning_sessions = 1;
       },
       {issue(
           "error", "Không thể xếp",
           "Lớp 10A2 - môn Văn cần 2 tiết/tuần nhưng chỉ xếp được 1 tiết: tối đa 1 tiết/buổi và ràng buộc GV "
           "GV2 \"Tối đa 1 buổi Sáng/tuần\". Các buổi còn ô trống: Thứ 2 buổi sáng, Thứ 3 buổi sáng, Thứ 4 "
           "buổi sáng, Thứ 5 buổi sáng, Thứ 6 buổi sáng, Thứ 7 buổi sáng.",
           "assignment", 2)}},
      {"the same teacher with two mornings",
       [](SmallSchool& s) {
         s.assign(2, 2, 2, 2, 2);
         // Two mornings hold the two periods, so the finding must vanish exactly at this value.
         s.teacher_limits(2).max_morning_sessions = 2;
       },
       {}},
      {"a required double whose teacher never teaches two periods in a row",
       [](SmallSchool& s) {
         s.assign(2, 2, 2, 2, 2);
         s.doubles(5, 2, 1).class_id = 2;
         // A double needs two periods in a row, which this limit forbids, so no pair is valid
         // although there are plenty of free cells.
         s.teacher_limits(2).max_consecutive_periods = 1;
       },
       {issue("error", "Không thể xếp",
              "Lớp 10A2 - môn Văn cần 1 tiết đôi nhưng không có cặp 2 tiết liền kề hợp lệ nào: tiết nghỉ, "
              "giờ ra "
              "chơi, ràng buộc tránh tiết đôi hoặc giới hạn tiết của GV đã chặn hết.",
              "assignment", 2)}},
      {"a required double kept off every day",
       [](SmallSchool& s) {
         s.assign(2, 2, 2, 2, 3);
         // All six days of the week are excluded for doubles. The 3 periods could be placed
         // singly; only the required pair has no place.
         s.doubles(5, 2, 1).avoid_double_days = {0, 1, 2, 3, 4, 5};
       },
       {issue("error", "Không thể xếp",
              "Lớp 10A2 - môn Văn cần 1 tiết đôi nhưng không có cặp 2 tiết liền kề hợp lệ nào: tiết nghỉ, "
              "giờ ra "
              "chơi, ràng buộc tránh tiết đôi hoặc giới hạn tiết của GV đã chặn hết.",
              "assignment", 2)}},
      {"a required double with its pairs",
       [](SmallSchool& s) {
         s.assign(2, 2, 2, 2, 3);
         // The same lesson and request without the excluded days, which shows that those days
         // caused the finding above.
         s.doubles(5, 2, 1);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallSchool s = quiet_school();
    // Added before the builder runs, because the cases refer to class 2 and count on its
    // mornings-only week.
    s.add_class(2, "10A2", "morning");
    c.build(s);
    std::vector<PcgdIssue> found;
    // The report is a temporary, but binding the loop to its member keeps it alive until the loop
    // ends. Other categories are dropped, since some cases may raise them too.
    for (const PcgdIssue& i : validate_pcgd(s.project).issues)
      if (i.category == "Không thể xếp") found.push_back(i);
    // Both lists are read by one index below, so a different length has to end the test first.
    ASSERT_EQ(found.size(), c.expected.size()) << (found.empty() ? "" : found[0].message);
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], c.expected[i]) << found[i].message;
  }
}

}  // namespace
}  // namespace kestrova
