// exam_staff_context_test.cpp - the main-timetable facts and the time tests
// the exam rules share.

#include "kestrova/exam/staff_context.hpp"

#include <gtest/gtest.h>

#include "exam_test_school.hpp"
#include "kestrova/exam/assignment_state.hpp"

namespace kestrova::exam {
namespace {

using testing::exam;

// Class 5 (grade 5), class 8 (grade 8), class 10 (grade 10); teacher 1
// teaches assignment 100 in class 5, teacher 2 assignment 200 in class 8.
ProjectData school() {
  ProjectData p;
  // Class id and grade are equal, so a class id in a lesson below can be read as its grade.
  for (auto [id, grade] : {std::pair<int64_t, uint8_t>{5, 5}, {8, 8}, {10, 10}}) {
    SchoolClass c;
    c.id = id;
    c.grade = grade;
    p.classes.push_back(c);
  }
  // The same object is refilled for each assignment; push_back stores a copy, so later changes do
  // not reach the earlier entries.
  Assignment a;
  a.id = 100;
  a.class_id = 5;
  a.teacher_id = 1;
  p.assignments.push_back(a);
  a.id = 200;
  a.class_id = 8;
  a.teacher_id = 2;
  p.assignments.push_back(a);
  a.id = 300;
  a.class_id = 77;  // not a class of the project
  a.teacher_id = 3;
  p.assignments.push_back(a);
  return p;
}

// Callers give either an assignment or a combined id, never both. Day 0 is Monday, session 0 the
// morning and session 1 the afternoon, and periods count from 0.
ScheduleSlot lesson(std::optional<int64_t> assignment, uint8_t day, uint8_t session, uint8_t period,
                    std::optional<int64_t> combined = std::nullopt) {
  ScheduleSlot s;
  s.assignment_id = assignment;
  s.combined_id = combined;
  s.day = day;
  s.session = session;
  s.period = period;
  return s;
}

TEST(ExamStaffContext, FallbackPeriodTimesFollowTheGrade) {
  ProjectData p = school();
  // The project sets no period times, so the windows come from the fallback. Grade 5 gets
  // 35-minute periods and grade 8 gets 45; the third lesson belongs to the class that does not
  // exist and must still yield a window.
  p.schedule_slots = {lesson(100, 0, 0, 0), lesson(200, 0, 1, 2), lesson(300, 0, 0, 0)};
  ExamStaffContext c = build_exam_staff_context(p);
  // Indexed by teacher, weekday and then position in that day's list; times are minutes after
  // midnight, so 07:30 is 7 * 60 + 30 = 450.
  const TeachingWindow& primary = c.teaching_windows[1][0][0];
  EXPECT_EQ(primary.start, 450);  // 07:30
  EXPECT_EQ(primary.end, 485);    // 08:05
  const TeachingWindow& afternoon = c.teaching_windows[2][0][0];
  EXPECT_EQ(afternoon.start, 910);  // 15:10
  EXPECT_EQ(afternoon.end, 955);    // 15:55
  const TeachingWindow& unknown_class = c.teaching_windows[3][0][0];
  EXPECT_EQ(unknown_class.end - unknown_class.start, 45);  // grade 10
}

TEST(ExamStaffContext, ACombinedLessonCountsOnceForATeacherOfTwoItems) {
  ProjectData p = school();
  CombinedAssignment combined;
  combined.id = 9;
  // The order matters: the grade 5 class comes first, and the window takes its 35 minutes from
  // that item, not the 45 of grade 8.
  for (int64_t class_id : {5, 8}) {
    CombinedAssignmentItem item;
    item.class_id = class_id;
    item.teacher_id = 4;
    combined.items.push_back(item);
  }
  p.combined_assignments = {combined};
  p.schedule_slots = {lesson(std::nullopt, 2, 0, 0, 9)};
  ExamStaffContext c = build_exam_staff_context(p);
  ASSERT_EQ(c.teaching_windows[4][2].size(), 1u);
  EXPECT_EQ(c.teaching_windows[4][2][0].end - c.teaching_windows[4][2][0].start, 35);  // grade 5 first
  EXPECT_EQ(session_periods_taught_on(c, 4, 2, 0), 1);
}

TEST(ExamStaffContext, SessionLoadsStopAt255) {
  ProjectData p = school();
  // Every repeat of the same period is counted, so the load would reach 300. A count that wrapped
  // at 256 would show 44 and make a heavily loaded teacher look almost free.
  for (int i = 0; i < 300; ++i) p.schedule_slots.push_back(lesson(100, 1, 0, 0));
  ExamStaffContext c = build_exam_staff_context(p);
  EXPECT_EQ(session_periods_taught_on(c, 1, 1, 0), 255);
}

TEST(ExamStaffContext, BufferedExamWindowAgainstTaughtPeriods) {
  // 2027-05-10 is a Monday.  Exam 07:30-09:00 with 15 minutes of buffer.
  const ExamSlot slot = exam(1, "2027-05-10", "07:30", "09:00");
  // Weekdays run from Monday as 0 to Sunday as 6. Surrounding blanks and a month without its
  // leading zero are accepted, while an impossible day or a day-first date gives no value.
  EXPECT_EQ(exam_date_weekday("2027-05-10"), 0);
  EXPECT_EQ(exam_date_weekday(" 2027-5-16 "), 6);
  EXPECT_FALSE(exam_date_weekday("2027-02-30"));
  EXPECT_FALSE(exam_date_weekday("10/05/2027"));
  ExamStaffContext c;
  // The buffered exam runs from 435 to 555. A lesson starting at 550 falls inside it; one starting
  // at 555 only touches the end, which does not count as teaching during the exam.
  c.teaching_windows[1][0] = {TeachingWindow{550, 595, 0}};  // 09:10
  c.teaching_windows[2][0] = {TeachingWindow{555, 600, 0}};  // 09:15
  EXPECT_TRUE(teaches_during_slot(c, 1, slot));
  EXPECT_FALSE(teaches_during_slot(c, 2, slot));
  c.session_loads[1][0] = 4;
  EXPECT_EQ(session_periods_taught(c, 1, slot), 4);
  // Teacher 1 still has his window and load, so false and 0 here come from the unreadable date,
  // which yields no weekday to look up.
  const ExamSlot undated = exam(2, "ngày 10", "07:30", "09:00");
  EXPECT_FALSE(teaches_during_slot(c, 1, undated));
  EXPECT_EQ(session_periods_taught(c, 1, undated), 0);
}

TEST(ExamStaffContext, ExamWindowFallsBackToSessionAndDuration) {
  // Neither time can be read. The start then comes from the afternoon session, 13:30 or 810, the
  // end from the duration, 810 + 90 = 900, and the buffer of 20 widens both sides to 790 and 920.
  ExamSlot slot = exam(1, "2027-05-10", "sáng", "");
  slot.session = 1;
  slot.duration_minutes = 90;
  slot.buffer_minutes = 20;
  ExamSlotWindow w = exam_slot_window(slot);
  EXPECT_EQ(w.start, 810);
  EXPECT_EQ(w.end, 900);
  EXPECT_EQ(w.buffered_start, 790);
  EXPECT_EQ(w.buffered_end, 920);
}

TEST(ExamStaffContext, BusyWindowsAndExamOverlaps) {
  const ExamSlot slot = exam(1, " 2027-05-10", "07:30", "09:00");
  const ExamSlot plain = exam(2, "2027-05-10", "07:30", "09:00");
  // An empty start blocks the whole day even though an end is given, whereas a start that is
  // filled in but unreadable, as on the next line, blocks nothing. The leading blank in the slot's
  // date does not prevent the match here.
  EXPECT_TRUE(overlaps_busy_window({{"2027-05-10", "", "10:00", ""}}, slot));  // whole day
  EXPECT_FALSE(overlaps_busy_window({{"2027-05-10", "ba giờ", "10:00", ""}}, slot));
  EXPECT_TRUE(overlaps_busy_window({{"2027-05-10", "09:10", "10:00", ""}}, slot));
  EXPECT_FALSE(overlaps_busy_window({{"2027-05-11", "", "", ""}}, slot));
  EXPECT_FALSE(exam_slots_overlap(slot, plain));  // dates compare as stored
  EXPECT_TRUE(exam_slots_overlap(plain, plain));
  // Both buffers count. With 15 minutes each, 09:15 passes 09:05 and the exams overlap; with 10
  // minutes each, both sides meet at 09:10, and touching is no overlap.
  EXPECT_TRUE(
      exam_slots_overlap(exam(3, "2027-05-10", "07:30", "09:00"), exam(4, "2027-05-10", "09:20", "10:50")));
  EXPECT_FALSE(exam_slots_overlap(exam(3, "2027-05-10", "07:30", "09:00", "thcs", 10),
                                  exam(4, "2027-05-10", "09:20", "10:50", "thcs", 10)));
}

TEST(ExamAssignmentState, RoomProctorsMakePairsAndSidePostsDoNot) {
  ExamAssignmentState state;
  // Staff 5 is recorded before staff 3, yet the pair is expected under the smaller id first. The
  // room list, in contrast, keeps the order of recording. The standby post names the same room and
  // slot but adds neither a pair nor a proctor.
  record_staff_assignment(state, 5, testing::post(1, 1, "gt1", 3));
  record_staff_assignment(state, 3, testing::post(2, 1, "gt2", 3));
  record_staff_assignment(state, 3, testing::post(3, 1, "hallway"));
  record_staff_assignment(state, 9, testing::post(4, 1, "standby", 3));
  EXPECT_EQ((state.pair_counts[{3, 5}]), 1u);
  EXPECT_EQ(state.pair_counts.size(), 1u);
  EXPECT_EQ(count_staff_positions_of_type(state, 3, "hallway"), 1u);
  EXPECT_EQ(count_staff_positions_of_type(state, 3, "gt2"), 1u);
  EXPECT_EQ(count_staff_positions_of_type(state, 8, "gt1"), 0u);
  EXPECT_EQ((state.proctors_by_room[{1, 3}]), (std::vector<int64_t>{5, 3}));
}

}  // namespace
}  // namespace kestrova::exam
