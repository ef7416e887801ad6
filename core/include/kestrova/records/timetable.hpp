// timetable.hpp - placed lessons and the scenarios that hold them.
//
// A ScheduleSlot is one period of one lesson placed in a cell of one
// scenario; a lesson of several periods a week has one slot per placed
// period.  A Scenario is one alternative timetable.  Its constraint snapshot
// stays in the scenario's row and is not part of this record; the record is
// only ever written (the interface never sends one back).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "kestrova/json/record.hpp"

namespace kestrova {

// The slot names its lesson by assignment_id or by combined_id; the record
// does not insist that exactly one is set.
struct ScheduleSlot {
  int64_t id = 0;
  int64_t scenario_id = 0;
  std::optional<int64_t> assignment_id;
  std::optional<int64_t> combined_id;
  uint8_t day = 0;
  uint8_t session = 0;
  uint8_t period = 0;
  std::optional<int64_t> room_id;
  bool is_locked = false;  // kept by solves that keep locked slots
  std::optional<std::string> color_tag;

  bool operator==(const ScheduleSlot&) const = default;
};

struct Scenario {
  int64_t id = 0;
  std::string name;
  std::string description;
  int32_t sort_order = 0;
  std::string created_at;  // local "%Y-%m-%d %H:%M:%S"
  std::string updated_at;
  bool is_active = false;     // the scenario whose slots are loaded and edited
  double placement_rate = 0;  // percent of lesson periods placed, 0-100
  double quality_score = 0;
  std::string effective_from;  // may be empty
  std::string effective_to;
  bool is_locked_history = false;  // solves refuse to change it
  bool is_valid = false;           // timetable complete

  bool operator==(const Scenario&) const = default;
};

template <>
struct RecordSchema<ScheduleSlot> {
  static constexpr std::string_view name = "ScheduleSlot";
  static constexpr auto fields = std::make_tuple(
      field("id", &ScheduleSlot::id), field("scenarioId", &ScheduleSlot::scenario_id),
      field("assignmentId", &ScheduleSlot::assignment_id), field("combinedId", &ScheduleSlot::combined_id),
      field("day", &ScheduleSlot::day), field("session", &ScheduleSlot::session),
      field("period", &ScheduleSlot::period), field("roomId", &ScheduleSlot::room_id),
      field("isLocked", &ScheduleSlot::is_locked), field("colorTag", &ScheduleSlot::color_tag));
};

template <>
struct RecordSchema<Scenario> {
  static constexpr std::string_view name = "Scenario";
  static constexpr auto fields = std::make_tuple(
      field("id", &Scenario::id), field("name", &Scenario::name),
      field("description", &Scenario::description), field("sortOrder", &Scenario::sort_order),
      field("createdAt", &Scenario::created_at), field("updatedAt", &Scenario::updated_at),
      field("isActive", &Scenario::is_active), field("placementRate", &Scenario::placement_rate),
      field("qualityScore", &Scenario::quality_score), field("effectiveFrom", &Scenario::effective_from),
      field("effectiveTo", &Scenario::effective_to), field("isLockedHistory", &Scenario::is_locked_history),
      field("isValid", &Scenario::is_valid));
};

}  // namespace kestrova
