// diagnostics_plan_labels_test.cpp - the planner's rows: ids, texts and
// labels of assignment and combined periods, and the cell rules' words.

#include <gtest/gtest.h>

#include "../src/diagnostics/move_plan_data.hpp"
#include "diagnostics_fixture.hpp"

namespace kestrova {
namespace {

using diagnostics::PlanCell;
using diagnostics::PlannerData;
using diagnostics::PlanSlot;
using testing::SmallSchool;

ScheduleSlot stored(int64_t id, std::optional<int64_t> assignment, std::optional<int64_t> combined,
                    std::optional<int64_t> room = std::nullopt) {
  ScheduleSlot slot;
  slot.id = id;
  slot.assignment_id = assignment;
  slot.combined_id = combined;
  slot.room_id = room;
  return slot;
}

SmallSchool labelled_school() {
  SmallSchool s;
  s.add_class(1, "10A1").default_room_id = 4;
  s.add_class(2, "10A2");
  s.add_teacher(1, "Nguyễn Văn", "An");
  s.add_teacher(2, "", "").code = "";  // no names, no code
  s.project.teachers[1].short_name = "Bé";
  s.add_subject(1, "Toán").requires_room_id = 3;
  s.project.subjects[0].code = "TOAN";
  s.add_subject(2, "Văn").code = "";
  s.add_room(3, "Lab");
  s.add_room(4, "P4").code = "";
  s.assign(1, 1, 1, 1, 2);
  s.assign(2, 2, 2, std::nullopt, 2);
  s.assign(3, 1, 2, 2, 1);
  CombinedAssignment& lesson = s.combine(7, "GDQP", 2);
  SmallSchool::item(lesson, 1, 2, 1);
  SmallSchool::item(lesson, 2, 2, 1);
  SmallSchool::item(lesson, 1, 1, 2);
  s.project.schedule_slots = {stored(1, 1, std::nullopt),           stored(2, 1, std::nullopt, 4),
                              stored(3, 2, std::nullopt),           stored(4, 3, std::nullopt),
                              stored(5, 7, std::nullopt),           stored(6, std::nullopt, 7),
                              stored(7, std::nullopt, std::nullopt)};
  return s;
}

TEST(PlanLabels, AssignmentRowsNameClassSubjectTeacherAndRoom) {
  const SmallSchool s = labelled_school();
  const PlannerData data(s.project);
  ASSERT_EQ(data.slots.size(), 7u);
  const PlanSlot& first = data.slots[0];
  EXPECT_EQ(first.label, "Lớp 10A1 — TOAN (Toán) — GV Nguyễn Văn An (GV1)");
  EXPECT_EQ(first.room_ids, std::vector<int64_t>{3});  // the subject's room before the class's
  EXPECT_EQ(first.room_code, "Lab");
  EXPECT_EQ(first.teacher_code, "GV1");
  EXPECT_EQ(data.slots[1].room_ids, std::vector<int64_t>{4});  // the slot's own room wins
  EXPECT_EQ(data.slots[1].room_code, "P4");                    // named when the code is empty
  EXPECT_EQ(data.slots[2].label, "Lớp 10A2 — Văn (Văn) — GV Chưa gán GV");
  EXPECT_EQ(data.slots[2].teacher_code, "Chưa gán GV");
  EXPECT_TRUE(data.slots[2].room_ids.empty());
  EXPECT_EQ(data.slots[3].label, "Lớp 10A1 — Văn (Văn) — GV ");  // no names and no code
  EXPECT_EQ(data.slots[3].teacher_code, "Bé");
  EXPECT_EQ(data.slots[4].label, "Tiết #5");  // assignment 7 does not exist
  EXPECT_EQ(data.slots[4].assignment_id, 7);
  EXPECT_TRUE(data.slots[4].class_ids.empty());
  EXPECT_EQ(data.slots[6].label, "Tiết #7");
  EXPECT_FALSE(data.slots[6].combined_id);
}

TEST(PlanLabels, CombinedRowsListEachClassTeacherAndRoomOnce) {
  const SmallSchool s = labelled_school();
  const PlannerData data(s.project);
  const PlanSlot& row = data.slots[5];
  EXPECT_EQ(row.class_ids, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(row.teacher_ids, (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(row.subject_ids, (std::vector<int64_t>{2, 1}));
  EXPECT_EQ(row.room_ids, std::vector<int64_t>{3});  // no lesson room: the item subject's
  EXPECT_EQ(row.teacher_id, 1);
  EXPECT_EQ(row.class_name, "10A1+10A2");
  EXPECT_EQ(row.subject_code, "Văn");
  EXPECT_EQ(row.teacher_code, "GV1, Bé");
  EXPECT_EQ(row.label, "GDQP (Lớp 10A1+10A2) — GV Nguyễn Văn An (GV1), ()");
}

TEST(PlanCellRules, WordsOfTheMessagesAndTheSessionRule) {
  SmallSchool s = labelled_school();
  s.project.classes[0].session_mode = "morning";
  s.block("teacher", 1, 6, 1, 0).reason = "   ";
  s.block("subject", 1, 6, 1, 0);
  const PlannerData data(s.project);
  const std::vector<BrokenConstraint> broken =
      diagnostics::cell_broken_constraints(data, data.slots[0], {6, 1, 0});
  ASSERT_EQ(broken.size(), 3u);
  EXPECT_EQ(broken[0].message, "Giáo viên GV1 không có tiết học vào Chủ nhật, Tiết 1, Buổi chiều (Nghỉ).");
  EXPECT_EQ(broken[1].message, "Môn Toán không xếp vào Chủ nhật, Tiết 1, Buổi chiều (Nghỉ).");
  EXPECT_EQ(broken[2].kind, "class_session");
  EXPECT_EQ(broken[2].message, "Lớp 10A1 đang cấu hình chỉ học buổi sáng (không học buổi chiều).");
  EXPECT_TRUE(diagnostics::cell_broken_constraints(data, data.slots[0], {6, 0, 0}).empty());
}

// A lesson's session choice is read as the solver reads it: a text that
// names no single session ("both" is a class mode, not a choice) keeps the
// lesson out of nothing, so a move there breaks no rule to lift.
TEST(PlanCellRules, SessionChoicesAreReadAsTheSolverReadsThem) {
  struct Case {
    const char* choice;
    uint8_t session;
    bool broken;
  };
  const Case cases[] = {{"morning", 1, true}, {"morning", 0, false}, {"evening", 0, true},
                        {"any", 2, false},    {"both", 2, false},    {"Morning", 1, false}};
  for (const Case& c : cases) {
    SmallSchool s = labelled_school();
    s.project.school_info.has_evening = true;
    s.project.classes[0].session_mode = "all";
    s.project.assignments[0].session_pref = c.choice;
    const PlannerData data(s.project);
    const std::vector<BrokenConstraint> broken =
        diagnostics::cell_broken_constraints(data, data.slots[0], {1, c.session, 0});
    EXPECT_EQ(!broken.empty(), c.broken) << c.choice << " in session " << int{c.session};
  }
}

TEST(PlanCellRules, ClashesInOneCellAndByClockTime) {
  SmallSchool s = labelled_school();
  s.project.school_info.period_times["0_4"] = {"11:00", "11:45"};
  s.project.school_info.period_times["1_0"] = {"11:30", "12:15"};
  s.project.school_info.period_times["1_1"] = {"11:45", "12:30"};
  const PlannerData data(s.project);
  const PlanSlot& an = data.slots[0];     // teacher 1, class 10A1
  const PlanSlot& other = data.slots[2];  // no teacher, class 10A2, no room
  EXPECT_TRUE(diagnostics::plan_slots_clash(data, an, {0, 0, 0}, data.slots[1], {0, 0, 0}));
  EXPECT_FALSE(diagnostics::plan_slots_clash(data, an, {0, 0, 0}, other, {0, 0, 0}));
  EXPECT_FALSE(diagnostics::plan_slots_clash(data, an, {0, 0, 0}, data.slots[1], {1, 0, 0}));
  // The same teacher in two sessions of one day: only overlapping times.
  EXPECT_TRUE(diagnostics::plan_slots_clash(data, an, {0, 0, 4}, data.slots[5], {0, 1, 0}));
  EXPECT_FALSE(diagnostics::plan_slots_clash(data, an, {0, 0, 4}, data.slots[5], {0, 1, 1}));  // touching
  EXPECT_FALSE(
      diagnostics::plan_slots_clash(data, an, {0, 0, 3}, data.slots[5], {0, 1, 0}));  // no time known
}

}  // namespace
}  // namespace kestrova
