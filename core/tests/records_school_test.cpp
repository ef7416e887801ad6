// Tests of the school settings record: presence of each key, widths, the
// positional form and the new-project defaults.
#include <gtest/gtest.h>

#include "kestrova/records/defaults.hpp"
#include "kestrova/records/school.hpp"
#include "record_checks.hpp"

namespace kestrova {
namespace {

using testing_support::check_length_case;
using testing_support::check_presence;
using testing_support::check_value_case;
using testing_support::LengthCase;
using testing_support::make_kind;
using testing_support::parse;
using testing_support::RecordKind;
using testing_support::ValueCase;

const RecordKind& school_kind() {
  static const RecordKind kind = make_kind<SchoolInfo>(
      R"({"name":"THPT Nguyễn Du","level":"thcs","schoolYear":"2027-2028","semester":"Học kỳ 2",)"
      R"("effectiveDate":"2028-01-10","timetableNumber":"02/HK2","principalName":"Trần Văn An","daysPerWeek":5,)"
      R"("hasMorning":false,"hasAfternoon":false,"hasEvening":true,"morningPeriods":4,"afternoonPeriods":3,)"
      R"("eveningPeriods":2,"morningBreakAfter":3,"afternoonBreakAfter":1,)"
      R"("periodTimes":{"0_0":{"start":"07:00","end":"07:45"}},)"
      R"("levelPeriodTimes":{"thcs":{"0_0":{"start":"07:15","end":"08:00"}}}})",
      {"name", "level", "schoolYear", "semester", "effectiveDate", "principalName", "daysPerWeek",
       "hasMorning", "hasAfternoon", "morningPeriods", "afternoonPeriods", "morningBreakAfter",
       "afternoonBreakAfter"},
      {},
      {{"timetableNumber", R"("1")"},
       {"hasEvening", "false"},
       {"eveningPeriods", "3"},
       {"periodTimes", "{}"},
       {"levelPeriodTimes", "{}"}});
  return kind;
}

const RecordKind& period_time_kind() {
  static const RecordKind kind =
      make_kind<PeriodTimeRange>(R"({"start":"07:00","end":"07:45"})", {"start", "end"}, {}, {});
  return kind;
}

TEST(SchoolRecords, PresenceOfEveryKey) {
  check_presence(school_kind());
  check_presence(period_time_kind());
}

class SchoolValues : public ::testing::TestWithParam<ValueCase> {};
TEST_P(SchoolValues, ReadAsTheFieldKindSays) { check_value_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SchoolValues,
    ::testing::Values(ValueCase{"morning periods 256", &school_kind(), "morningPeriods", "256",
                                "invalid value: integer `256`, expected u8"},
                      ValueCase{"morning periods 5.0", &school_kind(), "morningPeriods", "5.0",
                                "invalid type: floating point `5.0`, expected u8"},
                      ValueCase{"days per week 0 kept", &school_kind(), "daysPerWeek", "0", "ok"},
                      ValueCase{"days per week 200 kept", &school_kind(), "daysPerWeek", "200", "ok"},
                      ValueCase{"days per week as text", &school_kind(), "daysPerWeek", R"("6")",
                                R"(invalid type: string "6", expected u8)"},
                      ValueCase{"empty principal", &school_kind(), "principalName", R"("")", "ok"},
                      ValueCase{"any level text", &school_kind(), "level", R"("trung_tam")", "ok"},
                      ValueCase{"flag as 1", &school_kind(), "hasMorning", "1",
                                "invalid type: integer `1`, expected a boolean"},
                      ValueCase{"period time without end", &school_kind(), "periodTimes",
                                R"({"0_0":{"start":"07:00"}})", "missing field `end`"},
                      ValueCase{"period time without start or end", &school_kind(), "periodTimes",
                                R"({"0_0":{}})", "missing field `start`"},
                      ValueCase{"period times as a list", &school_kind(), "periodTimes", R"([])",
                                "invalid type: sequence, expected a map"},
                      ValueCase{"period time as a text", &school_kind(), "periodTimes", R"({"0_1":"07:50"})",
                                R"(invalid type: string "07:50", expected struct PeriodTimeRange)"},
                      ValueCase{"level map of null", &school_kind(), "levelPeriodTimes", R"({"thpt":null})",
                                "invalid type: null, expected a map"},
                      ValueCase{"unparsable clock texts kept", &school_kind(), "periodTimes",
                                R"({"9_9":{"start":"sáng","end":""}})", "ok"}),
    [](const auto& info) { return testing_support::test_name(info.param.label); });

// The map itself may not be a list, but each of its values may be given as
// the two-element positional form.
TEST(SchoolRecords, PeriodTimeValueMayBeAnArray) {
  JsonValue record = parse(school_kind().full);
  record["periodTimes"] = parse(R"({"0_1":["07:50","08:35"]})");
  Result<SchoolInfo> school = read_json<SchoolInfo>(record);
  ASSERT_TRUE(school.ok()) << school.error();
  EXPECT_EQ(school->period_times.at("0_1"), (PeriodTimeRange{"07:50", "08:35"}));
  EXPECT_EQ(read_json<PeriodTimeRange>(parse(R"(["07:50"])")).error(),
            "invalid length 1, expected struct PeriodTimeRange with 2 elements");
}

class SchoolPositional : public ::testing::TestWithParam<LengthCase> {};
TEST_P(SchoolPositional, ShortAndLongArrays) { check_length_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SchoolPositional,
    ::testing::Values(
        LengthCase{"eighteen", &school_kind(), 18, "ok"}, LengthCase{"seventeen", &school_kind(), 17, "ok"},
        LengthCase{"sixteen", &school_kind(), 16, "ok"},
        LengthCase{"fifteen", &school_kind(), 15,
                   "invalid length 15, expected struct SchoolInfo with 18 elements"},
        // hasEvening at 10 has a default; morningPeriods at 11 has none.
        LengthCase{"ten", &school_kind(), 10,
                   "invalid length 11, expected struct SchoolInfo with 18 elements"},
        LengthCase{"six", &school_kind(), 6, "invalid length 6, expected struct SchoolInfo with 18 elements"},
        LengthCase{"nineteen", &school_kind(), 19, "invalid length 19, expected fewer elements in array"}),
    [](const auto& info) { return testing_support::test_name(info.param.label); });

TEST(SchoolRecords, ShortArraysFillOnlyTheTrailingMaps) {
  JsonValue full = parse(school_kind().full);
  Result<SchoolInfo> sixteen = read_json<SchoolInfo>(testing_support::positional(full, 16));
  ASSERT_TRUE(sixteen.ok()) << sixteen.error();
  EXPECT_TRUE(sixteen->period_times.empty());
  EXPECT_TRUE(sixteen->level_period_times.empty());
  EXPECT_EQ(sixteen->timetable_number, "02/HK2");
  EXPECT_EQ(sixteen->evening_periods, 2);

  Result<SchoolInfo> seventeen = read_json<SchoolInfo>(testing_support::positional(full, 17));
  ASSERT_TRUE(seventeen.ok()) << seventeen.error();
  EXPECT_EQ(seventeen->period_times.size(), 1u);
  EXPECT_TRUE(seventeen->level_period_times.empty());
}

TEST(SchoolRecords, AbsentDefaultedKeysTakeTheirValues) {
  Result<SchoolInfo> school = read_json_text<SchoolInfo>(
      R"({"name":"A","level":"thpt","schoolYear":"2026-2027","semester":"Học kỳ 1","effectiveDate":"2026-09-05",)"
      R"("principalName":"","daysPerWeek":6,"hasMorning":true,"hasAfternoon":true,"morningPeriods":5,)"
      R"("afternoonPeriods":5,"morningBreakAfter":2,"afternoonBreakAfter":2})");
  ASSERT_TRUE(school.ok()) << school.error();
  EXPECT_EQ(school->timetable_number, "1");
  EXPECT_FALSE(school->has_evening);
  EXPECT_EQ(school->evening_periods, 3);
  EXPECT_TRUE(school->period_times.empty());
  EXPECT_TRUE(school->level_period_times.empty());
}

TEST(SchoolDefaults, NewProjectSettings) {
  const SchoolInfo school = default_school_info();
  EXPECT_EQ(school.name, "Trường học mới");
  EXPECT_EQ(school.level, "thpt");
  EXPECT_EQ(school.school_year, "2026-2027");
  EXPECT_EQ(school.semester, "Học kỳ 1");
  EXPECT_EQ(school.effective_date, "2026-09-05");
  EXPECT_EQ(school.timetable_number, default_timetable_number());
  EXPECT_EQ(school.principal_name, "");
  EXPECT_EQ(school.days_per_week, 6);
  EXPECT_TRUE(school.has_morning);
  EXPECT_TRUE(school.has_afternoon);
  EXPECT_FALSE(school.has_evening);
  EXPECT_EQ(school.morning_periods, 5);
  EXPECT_EQ(school.afternoon_periods, 5);
  EXPECT_EQ(school.evening_periods, 3);
  EXPECT_EQ(school.morning_break_after, 2);
  EXPECT_EQ(school.afternoon_break_after, 2);
  EXPECT_TRUE(school.period_times.empty());
  EXPECT_TRUE(school.level_period_times.empty());

  const std::string text = to_json_text(school);
  EXPECT_EQ(
      text,
      R"({"name":"Trường học mới","level":"thpt","schoolYear":"2026-2027","semester":"Học kỳ 1",)"
      R"("effectiveDate":"2026-09-05","timetableNumber":"1","principalName":"","daysPerWeek":6,)"
      R"("hasMorning":true,"hasAfternoon":true,"hasEvening":false,"morningPeriods":5,"afternoonPeriods":5,)"
      R"("eveningPeriods":3,"morningBreakAfter":2,"afternoonBreakAfter":2,"periodTimes":{},)"
      R"("levelPeriodTimes":{}})");
  Result<SchoolInfo> again = read_json_text<SchoolInfo>(text);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(*again, school);
}

TEST(SchoolDefaults, TextDefaults) {
  EXPECT_EQ(default_timetable_number(), "1");
  EXPECT_EQ(default_employment_type(), "co_huu");
  EXPECT_EQ(default_subject_category(), "bat_buoc");
  EXPECT_EQ(default_session_only(), "any");
  EXPECT_EQ(default_block_color(), "#7c3aed");
  EXPECT_EQ(default_gdpt_mode(), "level2");
  EXPECT_EQ(default_running_class_mode(), "level2");
}

}  // namespace
}  // namespace kestrova
