// A small but realistic school, written as the project would send it to the
// interface and read back: every list survives both the keyed and the
// positional form unchanged.  The fixture gives every field of every record
// a value other than its default somewhere, so a field the writer or the
// reader drops cannot go unnoticed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrova/json/read_text.hpp"
#include "kestrova/records/assignment.hpp"
#include "kestrova/records/calendar.hpp"
#include "kestrova/records/constraints.hpp"
#include "kestrova/records/defaults.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/school.hpp"
#include "kestrova/records/staff.hpp"
#include "kestrova/records/timetable.hpp"

namespace kestrova {
namespace {

// Builds one hand-written school and puts each of its record lists through the JSON writer and
// reader. make_fixture fills the lists, expect_round_trip writes a list as text, reads it back in
// keyed form and again as arrays of values, and then expect_every_field_varies checks that the
// list exercises every written key. A second test uses the same school's grades and time tables to
// check which period time wins. Each test builds its own copy, so no state is shared between them.
struct FixtureSchool {
  SchoolInfo school;
  std::vector<GradeInfo> grades;
  std::vector<Location> locations;
  std::vector<RoomGroup> room_groups;
  std::vector<Room> rooms;
  std::vector<ClassGroup> class_groups;
  std::vector<SchoolClass> classes;
  std::vector<TeacherGroup> teacher_groups;
  std::vector<Teacher> teachers;
  std::vector<SubjectGroup> subject_groups;
  std::vector<Subject> subjects;
  std::vector<Assignment> assignments;
  std::vector<CombinedAssignment> combined;
  std::vector<ExceptionItem> exceptions;
  std::vector<ScheduleSlot> slots;
  std::vector<Scenario> scenarios;
  std::vector<TeacherConstraint> teacher_constraints;
  std::vector<SubjectConstraint> subject_constraints;
  std::vector<SubjectGroupConstraint> subject_group_constraints;
  std::vector<ConcurrentLimit> concurrent_limits;
  std::vector<BlockedSlot> blocked_slots;
};

// Records are filled by position, so a field added to or moved within a record shifts the values
// here. A new field also needs a value unlike its default in at least one row, or
// expect_every_field_varies reports it.
FixtureSchool make_fixture() {
  FixtureSchool f;
  // Starting from the defaults does not relax the check: school is the only SchoolInfo in its
  // list, so each of its fields must differ from a plain SchoolInfo{}. That is why every one is
  // overridden below, even where the mix is odd, such as no morning session beside morning period
  // times.
  f.school = default_school_info();
  f.school.name = "Trường THCS & THPT Lê Quý Đôn";
  f.school.level = "lien_cap";
  f.school.school_year = "2027-2028";
  f.school.semester = "Học kỳ 2";
  f.school.effective_date = "2028-01-15";
  f.school.timetable_number = "03/HK2";
  f.school.principal_name = "Phạm Thị Lan";
  f.school.days_per_week = 5;
  f.school.has_morning = false;
  f.school.has_afternoon = false;
  f.school.has_evening = true;
  f.school.morning_periods = 4;
  f.school.afternoon_periods = 4;
  f.school.evening_periods = 2;
  f.school.morning_break_after = 3;
  f.school.afternoon_break_after = 0;
  // Keys are session and period joined by an underscore, both counted from zero: "1_0" is the
  // first afternoon period.
  f.school.period_times = {
      {"0_0", {"07:00", "07:45"}}, {"0_1", {"07:50", "08:35"}}, {"1_0", {"13:30", "14:15"}}};
  // The two levels deliberately overlap the school's "0_0" and each other with different times, so
  // PeriodTimesOfItsClasses can tell from the result which table was used. Only "thpt" has "2_1".
  f.school.level_period_times["thcs"] = {{"0_0", {"07:15", "08:00"}}};
  f.school.level_period_times["thpt"] = {{"0_0", {"06:45", "07:30"}}, {"2_1", {"19:00", "19:45"}}};

  // Grade 9 has no optional values and no times of its own, while grade 10 has both. The 0 among
  // grade 10's optional numbers must come back as 0 and not as null.
  f.grades = {
      {1, 9, "Khối 9", "morning", std::nullopt, std::nullopt, std::nullopt, {}, ""},
      {2, 10, "Khối 10", "both", 5, 0, 2, {{"1_0", {"13:45", "14:30"}}}, "Khối ban KHTN"},
  };
  f.locations = {{1, "CS1", "Cơ sở chính", "15 Nguyễn Trãi, Hà Đông", ""},
                 {2, "CS2", "Cơ sở 2", "", "Chỉ học buổi chiều"}};
  f.room_groups = {{1, "Phòng thí nghiệm", "Lý, Hoá, Sinh"}};
  // Only the second room sets the fourth field and the true flag, and the third leaves both
  // optional references null. The 400 does not fit in eight bits, so a narrowed field would not
  // read back equal.
  f.rooms = {
      {1, "A101", "Phòng A101", std::nullopt, 1, 45, false, ""},
      {2, "TN1", "Phòng thí nghiệm 1", 1, 2, 30, true, "Có tủ hoá chất"},
      {3, "HT", "Hội trường", std::nullopt, std::nullopt, 400, false, ""},
  };
  f.class_groups = {{1, "Lớp chọn", ""}, {2, "Ban cơ bản", "Khối 10"}};
  // The fourth value is the grade number, not the id of a grade record: 10A1 holds 10, which
  // matches the grade whose id is 2.
  f.classes = {
      {1, "9A", "Lớp 9A", 9, std::nullopt, "morning", 1, 1, 1, ""},
      {2, "10A1", "Lớp 10A1", 10, 1, "both", 2, 1, std::nullopt, "Chuyên Toán"},
      {3, "10A2", "Lớp 10A2", 10, 2, "afternoon", std::nullopt, 2, std::nullopt, ""},
  };
  f.teacher_groups = {{1, "Tổ Toán - Tin", 1, ""},
                      {2, "Tổ Khoa học tự nhiên", std::nullopt, "Lý, Hoá, Sinh"}};
  f.teachers = {
      {1, "GV001", "Nguyễn Văn", "Bình", "Bình", 1, "binh@lqd.edu.vn", "0912345678", "zl-001", 17, 4,
       "co_huu", ""},
      {2, "GV002", "Trần Thị", "Mai", "Mai (Hoá)", 2, "", "", "", 19, 0, "lien_truong", "Dạy 2 trường"},
      {3, "GV003", "", "Hùng", "Hùng", std::nullopt, "", "0987", "", 8, 0, "thinh_giang", ""},
  };
  f.subject_groups = {{1, "Khoa học tự nhiên", ""}, {2, "Tự chọn", "GDPT 2018"}};
  // The three subjects share the work of varying the last fields: the second map is filled only in
  // the first subject, the third map only in the second, and the closing text only in the third.
  // Emptying one of them leaves its key at the default everywhere.
  f.subjects = {
      {1,
       "TOAN",
       "Toán",
       "Toán",
       std::nullopt,
       "#3b82f6",
       std::nullopt,
       std::nullopt,
       "bat_buoc",
       3,
       {{"9", 5}, {"10", 4}},
       {{"10", 2}},
       {},
       ""},
      {2,
       "HOA",
       "Hoá học",
       "Hoá",
       1,
       "#10b981",
       2,
       1,
       "lua_chon",
       2,
       {{"10", 2}},
       {},
       {{"10", "Có thực hành"}},
       ""},
      {3,
       "TD",
       "Thể dục",
       "TD",
       2,
       "#f59e0b",
       3,
       std::nullopt,
       "hdtn",
       1,
       {{"9", 2}, {"10", 2}},
       {},
       {},
       "Học ngoài trời"},
  };
  f.assignments = {
      {1, 1, 1, 1, 5, "any", std::nullopt, ""},
      {2, 2, 1, 1, 4, "morning", 1, ""},
      {3, 2, 2, 2, 2, "afternoon", 2, "Thực hành tuần chẵn"},
      {4, 3, 1, std::nullopt, 4, "any", std::nullopt, ""},
  };
  // The variation check looks at a record's own keys only, so the nested items count as one value.
  // The last item still sets its sixth field, which is null in the other two, so both states pass
  // through the round trip.
  f.combined = {
      {1,
       "Thể dục 10A1 + 10A2",
       "merge_classes",
       2,
       "afternoon",
       3,
       "",
       "",
       0,
       {},
       "",
       {{1, 1, 2, 3, 3, std::nullopt}, {2, 1, 3, 3, 3, std::nullopt}}},
      {2,
       "Tin học nhóm",
       "split_groups",
       1,
       "any",
       std::nullopt,
       "T1",
       "#7c3aed",
       1,
       {{2, 1, 0}, {4, 0, 3}},
       "Hai nhóm",
       {{3, 2, 2, 1, 1, 1}}},
  };
  // The zeros of the first record may equal the defaults; the second record supplies the non-zero
  // numbers, and the first supplies the true flag.
  f.exceptions = {
      {1, "Chào cờ", "school", std::nullopt, 0, 0, 0, true, ""},
      {2, "Sinh hoạt lớp", "class", 2, 4, 1, 3, false, "Thứ 6 tiết cuối"},
  };
  // 98.5 and 81.25 are exact in binary floating point, so comparing them with plain equality after
  // a trip through text is sound.
  f.scenarios = {
      {1, "Phương án chính", "", 0, "2027-12-20 08:00:00", "2028-01-05 16:42:10", true, 98.5, 81.25,
       "2028-01-15", "", false, false},
      {2, "Học kỳ 1 (lưu)", "Bản đã dùng", 1, "2027-08-01 09:00:00", "2027-08-02 09:00:00", false, 100, 90,
       "2027-09-05", "2028-01-14", true, true},
  };
  // The third and fourth fields take turns: one is set where the other is null, so each is seen
  // both filled and null.
  f.slots = {
      {1, 1, 1, std::nullopt, 0, 0, 1, 1, true, "#fde68a"},
      {2, 1, std::nullopt, 1, 2, 1, 0, 3, false, std::nullopt},
      {3, 1, 2, std::nullopt, 3, 0, 4, std::nullopt, false, std::nullopt},
  };

  // Named assignments are used here because the record has 23 fields, many of them plain numbers
  // or flags that would be easy to misplace in a positional list. This record sets them all; the
  // next one sets only the id and the weight, so the unset state of the others is written and read
  // too.
  TeacherConstraint binh;
  binh.teacher_id = 1;
  binh.max_days_per_week = 5;
  binh.min_days_per_week = 3;
  binh.max_sessions_per_week = 7;
  binh.min_sessions_per_week = 4;
  binh.max_periods_per_session = 4;
  binh.min_periods_per_session = 2;
  binh.max_consecutive_periods = 3;
  binh.max_periods_per_day = 6;
  binh.max_periods_per_session_per_class = 2;
  binh.max_lesson_plans_per_session = 2;
  binh.max_gaps_per_session = 0;
  binh.max_morning_sessions = 5;
  binh.max_afternoon_sessions = 2;
  binh.one_session_per_day = true;
  binh.no_morning_last_and_afternoon_first = true;
  binh.one_location_per_session = true;
  binh.gap_between_locations = true;
  binh.no_two_location_moves = true;
  binh.avoid_first_period = true;
  binh.avoid_last_period = true;
  binh.soft_avoid_slots = {{4, 1, 3}, {0, 0, 0}};
  binh.weight = 8;
  TeacherConstraint mai;
  mai.teacher_id = 2;
  mai.weight = 5;
  f.teacher_constraints = {binh, mai};

  // The two rows complement each other: the third field is 2 in the first row and null in the
  // second, the fourth the other way round. The fourth therefore varies only because of the second
  // row.
  f.subject_constraints = {
      {1, 1, 2, std::nullopt, 1, false, true, true, {0, 4}, 2, 1, 4, 2, 3, 2, true, "morning"},
      {2,
       2,
       std::nullopt,
       2,
       0,
       true,
       false,
       false,
       {},
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       false,
       "any"},
  };
  f.subject_group_constraints = {
      {1, 1, 2, std::nullopt, 3, 1, 4, 2, 6, 10, 4, "afternoon"},
      {2, 2, std::nullopt, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       std::nullopt, std::nullopt, "any"},
  };
  // The 0 in the first row's sixth field stands against null in the second row, so a reader that
  // mixes up the two fails the comparison.
  f.concurrent_limits = {
      {1, "timeslot", "subject", 3, 1, 0, 2, 2, "Sân thể dục"},
      {2, "session", "room_group", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 300, ""},
  };
  f.blocked_slots = {{1, "teacher", 2, 5, 1, 4, "Cố định nghỉ"}, {2, "room", 3, 0, 0, 0, ""}};
  return f;
}

// Every key of T is given a non-default value by at least one element.
template <class T>
void expect_every_field_varies(const std::vector<T>& list) {
  // The default record is compared in its written form, so the loop follows the writer's keys and
  // a newly written field is checked without any change here.
  const JsonValue baseline = *parse_json_text(to_json_text(T{}));
  std::vector<JsonValue> written;
  for (const T& item : list) written.push_back(*parse_json_text(to_json_text(item)));
  for (const auto& [key, default_value] : baseline.items()) {
    bool varies = false;
    for (const JsonValue& item : written) varies = varies || item[key] != default_value;
    // EXPECT lets the loop go on, so one run lists every key still at its default.
    EXPECT_TRUE(varies) << RecordSchema<T>::name << "." << key
                        << " keeps its default in every fixture record";
  }
}

// The list written as text reads back equal; so does the list whose
// records are given as arrays of their written values in key order.
template <class T>
void expect_round_trip(const std::vector<T>& list) {
  SCOPED_TRACE(std::string(RecordSchema<T>::name));
  // An empty list would round trip without testing any field. The ASSERT leaves only this helper,
  // so the caller's remaining lists still run.
  ASSERT_FALSE(list.empty());
  const std::string text = to_json_text(list);
  Result<std::vector<T>> keyed = read_json_text<std::vector<T>>(text);
  ASSERT_TRUE(keyed.ok()) << keyed.error();
  EXPECT_EQ(*keyed, list);

  const JsonValue objects = *parse_json_text(text);
  JsonValue positional = JsonValue::array();
  // Only the outer record becomes an array; nested records stay keyed. The first blocked slot, for
  // example, becomes [1,"teacher",2,5,1,4,"Cố định nghỉ"]. Reading it back equal shows that the
  // writer's key order is the reader's field order.
  for (const JsonValue& object : objects) {
    JsonValue values = JsonValue::array();
    for (const auto& [key, value] : object.items()) values.push_back(value);
    positional.push_back(values);
  }
  Result<std::vector<T>> by_position = read_json<std::vector<T>>(positional);
  ASSERT_TRUE(by_position.ok()) << by_position.error();
  EXPECT_EQ(*by_position, list);
  expect_every_field_varies(list);
}

TEST(FixtureSchool, EveryListRoundTrips) {
  const FixtureSchool f = make_fixture();
  expect_round_trip(std::vector<SchoolInfo>{f.school});
  expect_round_trip(f.grades);
  expect_round_trip(f.locations);
  expect_round_trip(f.room_groups);
  expect_round_trip(f.rooms);
  expect_round_trip(f.class_groups);
  expect_round_trip(f.classes);
  expect_round_trip(f.teacher_groups);
  expect_round_trip(f.teachers);
  expect_round_trip(f.subject_groups);
  expect_round_trip(f.subjects);
  expect_round_trip(f.assignments);
  expect_round_trip(f.combined);
  expect_round_trip(f.exceptions);
  expect_round_trip(f.slots);
  expect_round_trip(f.scenarios);
  expect_round_trip(f.teacher_constraints);
  expect_round_trip(f.subject_constraints);
  expect_round_trip(f.subject_group_constraints);
  expect_round_trip(f.concurrent_limits);
  expect_round_trip(f.blocked_slots);
}

// Three tables are tried from narrow to wide: the grade's own times, those of its level, then the
// school's. Results are minutes since midnight, so 13:45 is 13 * 60 + 45 = 825.
TEST(FixtureSchool, PeriodTimesOfItsClasses) {
  const FixtureSchool f = make_fixture();
  // 10A1, first afternoon period: the grade's own time.
  EXPECT_EQ(resolve_period_time(f.school, f.grades, f.classes[1].grade, 1, 0), (PeriodMinutes{825, 870}));
  // 10A1, first morning period: the upper-secondary time.
  EXPECT_EQ(resolve_period_time(f.school, f.grades, 10, 0, 0), (PeriodMinutes{405, 450}));
  // 9A, first morning period: the lower-secondary time; second: the school's.
  EXPECT_EQ(resolve_period_time(f.school, f.grades, f.classes[0].grade, 0, 0), (PeriodMinutes{435, 480}));
  EXPECT_EQ(resolve_period_time(f.school, f.grades, 9, 0, 1), (PeriodMinutes{470, 515}));
  // The evening key "2_1" exists only under "thpt". Grade 9 must not borrow it, and with no entry
  // in its own tables the answer is empty rather than a computed time.
  EXPECT_EQ(resolve_period_time(f.school, f.grades, 9, 2, 1), std::nullopt);
}

}  // namespace
}  // namespace kestrova
