// Tests of the clock-text reader and the period-time look-up.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kestrova/records/calendar.hpp"

namespace kestrova {
namespace {

// One clock text with the minutes it should give; an empty optional means the text must be
// refused.
struct ClockCase {
  const char* text;
  std::optional<uint16_t> minutes;
};

// The quotes let a failure report show leading, trailing or nothing-but-blank texts, which would
// be invisible without them.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ClockText : public ::testing::TestWithParam<ClockCase> {};

// The comparison is between optionals, so a refused text and a text read as 0 minutes, such as
// 00:00, stay distinct.
TEST_P(ClockText, MinutesSinceMidnightOrNone) {
  EXPECT_EQ(parse_clock_minutes(GetParam().text), GetParam().minutes);
}

// Each part is read as a number, not as digit positions: 7:5 is 7 * 60 + 5 = 425, and 007:0030 is
// still 450. Blanks around a part are dropped, but a blank inside one (7 3:00) is refused. One
// plus sign is allowed per part, though it must have a digit after it. 65536:00 guards against an
// hour wrapping to 0 in 16 bits and passing as midnight.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockText,
    ::testing::Values(ClockCase{"07:30", 450}, ClockCase{"  07 : 30  ", 450}, ClockCase{"\t07:30\n", 450},
                      ClockCase{"7:5", 425}, ClockCase{"+7:05", 425}, ClockCase{"7:+05", 425},
                      ClockCase{"23:59", 23 * 60 + 59}, ClockCase{"00:00", 0}, ClockCase{"007:0030", 450},
                      // No-break and ideographic spaces from pasted text.
                      ClockCase{"\u00a007:30\u3000", 450}, ClockCase{"07\u2003:30", 450},
                      ClockCase{"24:00", std::nullopt}, ClockCase{"7:60", std::nullopt},
                      ClockCase{"7", std::nullopt}, ClockCase{"7:", std::nullopt},
                      ClockCase{":30", std::nullopt}, ClockCase{"7:30:00", std::nullopt},
                      ClockCase{"7:30:", std::nullopt}, ClockCase{"-1:00", std::nullopt},
                      ClockCase{"7h30", std::nullopt}, ClockCase{"", std::nullopt},
                      ClockCase{"   ", std::nullopt}, ClockCase{"++7:30", std::nullopt},
                      ClockCase{"+:30", std::nullopt}, ClockCase{"7 3:00", std::nullopt},
                      ClockCase{"65536:00", std::nullopt}, ClockCase{"0x7:00", std::nullopt},
                      // Digits of other scripts are not decimal digits here.
                      ClockCase{"\u0667:30", std::nullopt},
                      // A malformed byte is neither space nor digit.
                      ClockCase{"07:30\xc3", std::nullopt}));

// Taking the list with the map's own pair type lets the cases below write a whole table as nested
// braces.
PeriodTimeMap times(std::initializer_list<std::pair<const std::string, PeriodTimeRange>> entries) {
  return PeriodTimeMap(entries);
}

// The id equals the grade number, so a look-up by either finds the same row; only the name could
// lead to a different one.
GradeInfo grade(uint8_t number, PeriodTimeMap period_times) {
  GradeInfo info;
  info.id = number;
  info.grade_number = number;
  info.name = "Khối " + std::to_string(number);
  info.period_times = std::move(period_times);
  return info;
}

// A school whose three tables each give the first morning period a
// different, recognisable start.
SchoolInfo layered_school() {
  // In minutes the first-period starts are 420 for the school, 430 for tieu_hoc, 440 for thcs and
  // 450 for thpt, so a result shows which table answered. Key 1_2 stands only in the school table
  // and so tests the last stage alone.
  SchoolInfo school;
  school.period_times = times({{"0_0", {"07:00", "07:45"}}, {"1_2", {"14:40", "15:25"}}});
  school.level_period_times["tieu_hoc"] = times({{"0_0", {"07:10", "07:45"}}});
  school.level_period_times["thcs"] = times({{"0_0", {"07:20", "08:05"}}});
  school.level_period_times["thpt"] = times({{"0_0", {"07:30", "08:15"}}});
  return school;
}

// One look-up against the shared grades and layered_school; an empty expected value means that no
// stage has a usable range.
struct LookupCase {
  const char* label;
  uint8_t grade_number;
  uint8_t session;
  uint8_t period;
  std::optional<PeriodMinutes> expected;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.label; }

class PeriodLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(PeriodLookup, GradeThenLevelThenSchool) {
  const LookupCase& c = GetParam();
  // Grades 7, 11 and 12 have rows; any other number goes straight to its level. Key 0_4 exists
  // only in the second grade 7 row, so finding it would prove that row was read.
  const std::vector<GradeInfo> grades = {
      grade(7, times({{"0_0", {"06:50", "07:35"}}})),
      // Start after end: skipped for the level's range.
      grade(11, times({{"0_0", {"08:00", "07:45"}}})),
      // Unreadable texts: skipped too.
      grade(12, times({{"0_0", {"7h", "8h"}}, {"0_1", {"08:20", "08:20"}}})),
      // A second row for grade 7 is never consulted.
      grade(7, times({{"0_0", {"06:00", "06:45"}}, {"0_4", {"10:00", "10:45"}}})),
  };
  EXPECT_EQ(resolve_period_time(layered_school(), grades, c.grade_number, c.session, c.period), c.expected);
}

// Grade 7 gives 06:50 = 410 and 07:35 = 455 from its own row. Grade 11 starts at 480 and ends at
// 465, so the thpt range 450 to 495 is used instead. For grade 12, key 0_1 starts and ends at 500,
// an empty range that is refused too, and neither thpt nor the school has that key, so the result
// is none. Grades 5, 6, 9 and 10 pin both sides of each level boundary.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodLookup,
    ::testing::Values(LookupCase{"grade's own range", 7, 0, 0, PeriodMinutes{410, 455}},
                      LookupCase{"start after end falls to level", 11, 0, 0, PeriodMinutes{450, 495}},
                      LookupCase{"unreadable falls to level", 12, 0, 0, PeriodMinutes{450, 495}},
                      LookupCase{"start equal to end falls to school", 12, 0, 1, std::nullopt},
                      LookupCase{"only the first grade row counts", 7, 0, 4, std::nullopt},
                      LookupCase{"grade 0 is primary", 0, 0, 0, PeriodMinutes{430, 465}},
                      LookupCase{"grade 5 is primary", 5, 0, 0, PeriodMinutes{430, 465}},
                      LookupCase{"grade 6 is lower secondary", 6, 0, 0, PeriodMinutes{440, 485}},
                      LookupCase{"grade 9 is lower secondary", 9, 0, 0, PeriodMinutes{440, 485}},
                      LookupCase{"grade 10 is upper secondary", 10, 0, 0, PeriodMinutes{450, 495}},
                      LookupCase{"grade 200 is upper secondary", 200, 0, 0, PeriodMinutes{450, 495}},
                      LookupCase{"key only at school", 7, 1, 2, PeriodMinutes{880, 925}},
                      LookupCase{"key nowhere", 7, 2, 0, std::nullopt}),
    [](const auto& info) {
      // gtest wants names of letters, digits and underscores, unique within the suite: "grade's
      // own range" becomes grade_s_own_range. Labels that differ only in punctuation would clash.
      std::string name;
      for (const char* p = info.param.label; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// With no grade rows and no level tables, 09:35 to 10:20 comes from the school as 575 to 620; the
// neighbouring period 2 is not filled in from it.
TEST(PeriodLookupStages, EmptyLevelTimesGoStraightToTheSchool) {
  SchoolInfo school;
  school.period_times = times({{"0_3", {"09:35", "10:20"}}});
  EXPECT_EQ(resolve_period_time(school, {}, 8, 0, 3), (PeriodMinutes{575, 620}));
  EXPECT_EQ(resolve_period_time(school, {}, 8, 0, 2), std::nullopt);
}

// The school's range runs from 465 back to 420. It is the last stage, so a bad range there leaves
// nothing to fall back on.
TEST(PeriodLookupStages, BadSchoolRangeGivesNone) {
  SchoolInfo school;
  school.level_period_times["thpt"] = times({{"0_0", {"", "07:45"}}});
  school.period_times = times({{"0_0", {"07:45", "07:00"}}});
  EXPECT_EQ(resolve_period_time(school, {}, 10, 0, 0), std::nullopt);
}

// A match on the start of the name would give grade 1 the range 450 to 495 of grade 10 instead of
// its own 425 to 460. Grade 11 has no row and the school is empty, so it gets none.
TEST(PeriodLookupStages, GradesMatchByWholeNumberNotByName) {
  // "Khối 10" stands first and its name begins like "Khối 1".
  const std::vector<GradeInfo> grades = {grade(10, times({{"0_0", {"07:30", "08:15"}}})),
                                         grade(1, times({{"0_0", {"07:05", "07:40"}}}))};
  EXPECT_EQ(resolve_period_time(SchoolInfo{}, grades, 1, 0, 0), (PeriodMinutes{425, 460}));
  EXPECT_EQ(resolve_period_time(SchoolInfo{}, grades, 10, 0, 0), (PeriodMinutes{450, 495}));
  EXPECT_EQ(resolve_period_time(SchoolInfo{}, grades, 11, 0, 0), std::nullopt);
}

TEST(PeriodLookupStages, LevelsOtherThanTheThreeAreNeverConsulted) {
  SchoolInfo school;
  school.level_period_times["gdtx"] = times({{"0_0", {"07:00", "07:45"}}});
  EXPECT_EQ(resolve_period_time(school, {}, 10, 0, 0), std::nullopt);
}

// Slashed dates are day first, as 31/12/2026 shows, and dashed ones year first; swapping the
// separators is refused. Leap years follow the full rule: 2000 has a 29 February, 1900 does not.
// Outer blanks are allowed, but a plus sign is not, unlike in clock texts.
TEST(SchoolDate, OnlyRealDaysInEitherForm) {
  struct Case {
    const char* text;
    bool real;
  };
  const Case cases[] = {
      {"2026-09-07", true},  {"7/9/2026", true},    {" 07/09/2026 ", true},
      {"29/02/2028", true},  {"29/02/2000", true},  {"2028-02-29", true},
      {"31/12/2026", true},  {"13/13/2026", false}, {"29/02/2027", false},
      {"29/02/1900", false}, {"31/04/2026", false}, {"0/9/2026", false},
      {"2026-9-31", false},  {"abc", false},        {"", false},
      {"07/09/26", false},   {"2026/09/07", false}, {"07-09-2026", false},
      {"+7/9/2026", false},  {"7/9/2026/1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_school_date(c.text), c.real) << c.text;
}

// Neither number is padded, so session 2, period 12 is 2_12; tables keyed in another form would
// not be found.
TEST(PeriodKey, SessionAndPeriodInDecimal) {
  EXPECT_EQ(period_time_key(0, 3), "0_3");
  EXPECT_EQ(period_time_key(1, 0), "1_0");
  EXPECT_EQ(period_time_key(2, 12), "2_12");
  EXPECT_EQ(level_for_grade(5), "tieu_hoc");
  EXPECT_EQ(level_for_grade(6), "thcs");
  EXPECT_EQ(level_for_grade(9), "thcs");
  EXPECT_EQ(level_for_grade(10), "thpt");
}

}  // namespace
}  // namespace kestrova
