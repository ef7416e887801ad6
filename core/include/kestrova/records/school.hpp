// school.hpp - the school settings record and the clock times of periods.
//
// SchoolInfo is the one settings row of a project: the identity printed in
// timetable headers, the weekly calendar (days, sessions, periods, long
// breaks) and the clock times of the periods, school-wide and per school
// level.  PeriodTimeRange is one period's start and end as the planner typed
// them; the texts are kept as given and only read as clock times when a
// period's time is looked up (calendar.hpp).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "kestrova/json/record.hpp"

namespace kestrova {

struct PeriodTimeRange {
  std::string start;  // "07:00"
  std::string end;

  bool operator==(const PeriodTimeRange&) const = default;
};

// Keyed by session and 0-based period joined by an underscore: "0_0" is the
// first morning period, "1_4" the fifth afternoon period.
using PeriodTimeMap = std::map<std::string, PeriodTimeRange>;

// The member initialisers are the settings of a new project, so a
// default-constructed SchoolInfo is the school a project starts with.  When
// reading, only the defaulted fields (timetableNumber, hasEvening,
// eveningPeriods and the two maps) keep these values; every other key is
// required.
struct SchoolInfo {
  std::string name = "Trường học mới";
  std::string level = "thpt";  // tieu_hoc, thcs, thpt, gdtx, lien_cap, trung_tam, dai_hoc (any text kept)
  std::string school_year = "2026-2027";
  std::string semester = "Học kỳ 1";
  std::string effective_date = "2026-09-05";
  std::string timetable_number = "1";
  std::string principal_name;
  uint8_t days_per_week = 6;
  bool has_morning = true;
  bool has_afternoon = true;
  bool has_evening = false;
  uint8_t morning_periods = 5;
  uint8_t afternoon_periods = 5;
  uint8_t evening_periods = 3;
  uint8_t morning_break_after = 2;  // long break after this many periods; 0 = none
  uint8_t afternoon_break_after = 2;
  PeriodTimeMap period_times;
  // Level code ("tieu_hoc", "thcs", "thpt") to that level's period times.
  std::map<std::string, PeriodTimeMap> level_period_times;

  bool operator==(const SchoolInfo&) const = default;
};

template <>
struct RecordSchema<PeriodTimeRange> {
  static constexpr std::string_view name = "PeriodTimeRange";
  static constexpr auto fields =
      std::make_tuple(field("start", &PeriodTimeRange::start), field("end", &PeriodTimeRange::end));
};

template <>
struct RecordSchema<SchoolInfo> {
  static constexpr std::string_view name = "SchoolInfo";
  static constexpr auto fields = std::make_tuple(
      field("name", &SchoolInfo::name), field("level", &SchoolInfo::level),
      field("schoolYear", &SchoolInfo::school_year), field("semester", &SchoolInfo::semester),
      field("effectiveDate", &SchoolInfo::effective_date),
      defaulted("timetableNumber", &SchoolInfo::timetable_number),
      field("principalName", &SchoolInfo::principal_name), field("daysPerWeek", &SchoolInfo::days_per_week),
      field("hasMorning", &SchoolInfo::has_morning), field("hasAfternoon", &SchoolInfo::has_afternoon),
      defaulted("hasEvening", &SchoolInfo::has_evening),
      field("morningPeriods", &SchoolInfo::morning_periods),
      field("afternoonPeriods", &SchoolInfo::afternoon_periods),
      defaulted("eveningPeriods", &SchoolInfo::evening_periods),
      field("morningBreakAfter", &SchoolInfo::morning_break_after),
      field("afternoonBreakAfter", &SchoolInfo::afternoon_break_after),
      defaulted("periodTimes", &SchoolInfo::period_times),
      defaulted("levelPeriodTimes", &SchoolInfo::level_period_times));
};

}  // namespace kestrova
