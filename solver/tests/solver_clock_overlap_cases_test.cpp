// solver_clock_overlap_cases_test.cpp - the clock times of periods as the
// hard test reads them, against the table of cases the interface's own copy
// of the rule runs too (the grid judges a drag before the back end does).
//
// The table lives in solver/tests/cases/clock_overlap.json; a case that
// fails here or there is a place where the drag and the hard test disagree.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "kestrova/records/calendar.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova {
namespace {

nlohmann::json case_table() {
  std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  if (const char* data = std::getenv("KESTROVA_TEST_DATA")) root = data;
  std::ifstream in(root / "solver" / "tests" / "cases" / "clock_overlap.json");
  EXPECT_TRUE(in.good()) << "no case table under " << root;
  return in.good() ? nlohmann::json::parse(in) : nlohmann::json::object();
}

std::optional<uint16_t> minutes_of(const nlohmann::json& value) {
  if (value.is_null()) return std::nullopt;
  return value.get<uint16_t>();
}

TEST(ClockOverlapCases, ClockTextsReadAsTheTableSays) {
  const nlohmann::json table = case_table();
  ASSERT_FALSE(table["clocks"].empty());
  for (const nlohmann::json& c : table["clocks"]) {
    const std::string text = c["text"].get<std::string>();
    EXPECT_EQ(parse_clock_minutes(text), minutes_of(c["minutes"])) << "\"" << text << "\"";
  }
}

// One side of a case: a class of `grade` (level `level`) at a cell whose
// times the grade record, the level and the school may each hold.
struct Side {
  uint8_t grade;
  const char* level;
  uint8_t session;
  uint8_t period;
};

void add_times(const nlohmann::json& side, const Side& where, SchoolInfo& school,
               std::vector<GradeInfo>& grades) {
  const std::string key = period_time_key(where.session, where.period);
  const auto range = [](const nlohmann::json& pair) {
    return PeriodTimeRange{pair[0].get<std::string>(), pair[1].get<std::string>()};
  };
  GradeInfo grade;
  grade.grade_number = where.grade;
  if (side.contains("grade")) grade.period_times[key] = range(side["grade"]);
  grades.push_back(grade);
  if (side.contains("level")) school.level_period_times[where.level][key] = range(side["level"]);
  if (side.contains("school")) school.period_times[key] = range(side["school"]);
}

TEST(ClockOverlapCases, PeriodsOfTwoGradesOverlapAsTheTableSays) {
  const nlohmann::json table = case_table();
  ASSERT_FALSE(table["overlaps"].empty());
  for (const nlohmann::json& c : table["overlaps"]) {
    const std::string name = c["name"].get<std::string>();
    const nlohmann::json& a = c["a"];
    const nlohmann::json& b = c["b"];
    const Side side_a{10, "thpt", a.value("session", uint8_t{0}), a.value("period", uint8_t{0})};
    const Side side_b{6, "thcs", b.value("session", uint8_t{0}), b.value("period", uint8_t{1})};
    ASSERT_FALSE(side_a.session == side_b.session && side_a.period == side_b.period) << name;
    SchoolInfo school;
    std::vector<GradeInfo> grades;
    add_times(a, side_a, school, grades);
    add_times(b, side_b, school, grades);
    const std::optional<PeriodMinutes> time_a =
        resolve_period_time(school, grades, side_a.grade, side_a.session, side_a.period);
    const std::optional<PeriodMinutes> time_b =
        resolve_period_time(school, grades, side_b.grade, side_b.session, side_b.period);
    EXPECT_EQ(windows_overlap(time_a, time_b), c["overlaps"].get<bool>()) << name;
  }
}

}  // namespace
}  // namespace kestrova
