// organisation.hpp - sites, rooms, grades and classes of a school.
//
// Each record is one row of its table and crosses the command boundary as
// the `item` of an upsert or inside the `items` of a bulk import.  An id
// below 1 asks the store for a new row.  References to other records are
// plain ids; reading never checks that the row exists.
//
// RoomGroup and ClassGroup (and SubjectGroup in staff.hpp) share one form,
// {id, name, note}; group_record_fields() is their one field list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "kestrova/json/record.hpp"
#include "kestrova/records/school.hpp"

namespace kestrova {

// A campus or site of the school.
struct Location {
  int64_t id = 0;
  std::string code;
  std::string name;
  std::string address;
  std::string note;

  bool operator==(const Location&) const = default;
};

struct RoomGroup {
  int64_t id = 0;
  std::string name;
  std::string note;

  bool operator==(const RoomGroup&) const = default;
};

struct Room {
  int64_t id = 0;
  std::string code;
  std::string name;
  std::optional<int64_t> group_id;     // RoomGroup
  std::optional<int64_t> location_id;  // Location
  uint16_t capacity = 45;              // seats; a new row gets 45
  bool is_subject_room = false;        // specialist room rather than a classroom
  std::string note;

  bool operator==(const Room&) const = default;
};

// One grade of the school.  The optional period counts override the
// school's for classes of this grade; no value means "as the school".
struct GradeInfo {
  int64_t id = 0;
  uint8_t grade_number = 0;  // matched against SchoolClass::grade
  std::string name;
  std::string default_session_mode = "morning";  // session-mode code, see SchoolClass
  std::optional<uint8_t> morning_periods;
  std::optional<uint8_t> afternoon_periods;
  std::optional<uint8_t> evening_periods;
  PeriodTimeMap period_times;  // consulted before the level and school times
  std::string note;

  bool operator==(const GradeInfo&) const = default;
};

struct ClassGroup {
  int64_t id = 0;
  std::string name;
  std::string note;

  bool operator==(const ClassGroup&) const = default;
};

// Session-mode codes: "morning", "afternoon", "evening", "both" (morning and
// afternoon), "all".  Any other text is kept as given and confines nothing.
struct SchoolClass {
  int64_t id = 0;
  std::string code;
  std::string name;
  uint8_t grade = 0;
  std::optional<int64_t> group_id;  // ClassGroup
  std::string session_mode = "morning";
  std::optional<int64_t> homeroom_teacher_id;
  std::optional<int64_t> location_id;
  std::optional<int64_t> default_room_id;
  std::string note;

  bool operator==(const SchoolClass&) const = default;
};

// The shared {id, name, note} field list of the three group records.
template <class G>
constexpr auto group_record_fields() {
  return std::make_tuple(field("id", &G::id), field("name", &G::name), field("note", &G::note));
}

template <>
struct RecordSchema<Location> {
  static constexpr std::string_view name = "Location";
  static constexpr auto fields = std::make_tuple(
      field("id", &Location::id), field("code", &Location::code), field("name", &Location::name),
      field("address", &Location::address), field("note", &Location::note));
};

template <>
struct RecordSchema<RoomGroup> {
  static constexpr std::string_view name = "RoomGroup";
  static constexpr auto fields = group_record_fields<RoomGroup>();
};

template <>
struct RecordSchema<ClassGroup> {
  static constexpr std::string_view name = "ClassGroup";
  static constexpr auto fields = group_record_fields<ClassGroup>();
};

template <>
struct RecordSchema<Room> {
  static constexpr std::string_view name = "Room";
  static constexpr auto fields =
      std::make_tuple(field("id", &Room::id), field("code", &Room::code), field("name", &Room::name),
                      field("groupId", &Room::group_id), field("locationId", &Room::location_id),
                      field("capacity", &Room::capacity), field("isSubjectRoom", &Room::is_subject_room),
                      field("note", &Room::note));
};

// In the array form the three counts and the period times have defaults,
// but `note` comes last and has none, so only a full array of 9 is read;
// the defaults only move the position a short array reports.
template <>
struct RecordSchema<GradeInfo> {
  static constexpr std::string_view name = "GradeInfo";
  static constexpr auto fields = std::make_tuple(
      field("id", &GradeInfo::id), field("gradeNumber", &GradeInfo::grade_number),
      field("name", &GradeInfo::name), field("defaultSessionMode", &GradeInfo::default_session_mode),
      defaulted("morningPeriods", &GradeInfo::morning_periods),
      defaulted("afternoonPeriods", &GradeInfo::afternoon_periods),
      defaulted("eveningPeriods", &GradeInfo::evening_periods),
      defaulted("periodTimes", &GradeInfo::period_times), field("note", &GradeInfo::note));
};

template <>
struct RecordSchema<SchoolClass> {
  static constexpr std::string_view name = "SchoolClass";
  static constexpr auto fields = std::make_tuple(
      field("id", &SchoolClass::id), field("code", &SchoolClass::code), field("name", &SchoolClass::name),
      field("grade", &SchoolClass::grade), field("groupId", &SchoolClass::group_id),
      field("sessionMode", &SchoolClass::session_mode),
      field("homeroomTeacherId", &SchoolClass::homeroom_teacher_id),
      field("locationId", &SchoolClass::location_id), field("defaultRoomId", &SchoolClass::default_room_id),
      field("note", &SchoolClass::note));
};

}  // namespace kestrova
