// staff.hpp - departments, teachers, subject groups and subjects.
//
// Like the organisation records, each is one table row and crosses the
// command boundary as an upsert's `item` or inside a bulk import's `items`.
// The defaulted fields are those a file written before they existed may
// lack; their member initialisers are the values such a record takes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "kestrova/json/record.hpp"
#include "kestrova/records/organisation.hpp"

namespace kestrova {

// A subject department with its leader.
struct TeacherGroup {
  int64_t id = 0;
  std::string name;
  std::optional<int64_t> leader_teacher_id;
  std::string note;

  bool operator==(const TeacherGroup&) const = default;
};

// Employment-type codes: "co_huu" (permanent staff), "lien_truong" (shared
// with other schools), "thinh_giang" (visiting); any other text is kept.
struct Teacher {
  int64_t id = 0;
  std::string code;
  std::string last_name;  // family and middle names
  std::string first_name;
  std::string short_name;
  std::optional<int64_t> group_id;  // TeacherGroup
  std::string email;
  std::string phone;
  std::string zalo_id;
  uint8_t quota_periods = 17;  // weekly teaching quota; a new row gets 17
  uint8_t concurrent_duty_periods = 0;
  std::string employment_type = "co_huu";
  std::string note;

  bool operator==(const Teacher&) const = default;
};

struct SubjectGroup {
  int64_t id = 0;
  std::string name;
  std::string note;

  bool operator==(const SubjectGroup&) const = default;
};

// Category codes: "bat_buoc", "lua_chon", "chuyen_de", "nang_khieu",
// "hdtn"; any other text is kept.  The three per-grade maps are keyed by
// the grade number in decimal ("10").
struct Subject {
  int64_t id = 0;
  std::string code;
  std::string name;
  std::string short_name;
  std::optional<int64_t> group_id;  // SubjectGroup
  std::string color = "#3b82f6";
  std::optional<int64_t> requires_room_id;
  std::optional<int64_t> requires_room_group_id;
  std::string category = "bat_buoc";
  uint8_t difficulty = 2;  // 1 light, 2 medium, 3 heavy
  std::map<std::string, uint8_t> standard_periods;
  std::map<std::string, uint8_t> max_periods_per_session_by_grade;
  std::map<std::string, std::string> standard_notes_by_grade;
  std::string note;

  bool operator==(const Subject&) const = default;
};

template <>
struct RecordSchema<TeacherGroup> {
  static constexpr std::string_view name = "TeacherGroup";
  static constexpr auto fields = std::make_tuple(
      field("id", &TeacherGroup::id), field("name", &TeacherGroup::name),
      field("leaderTeacherId", &TeacherGroup::leader_teacher_id), field("note", &TeacherGroup::note));
};

template <>
struct RecordSchema<Teacher> {
  static constexpr std::string_view name = "Teacher";
  static constexpr auto fields = std::make_tuple(
      field("id", &Teacher::id), field("code", &Teacher::code), field("lastName", &Teacher::last_name),
      field("firstName", &Teacher::first_name), field("shortName", &Teacher::short_name),
      field("groupId", &Teacher::group_id), field("email", &Teacher::email), field("phone", &Teacher::phone),
      field("zaloId", &Teacher::zalo_id), field("quotaPeriods", &Teacher::quota_periods),
      defaulted("concurrentDutyPeriods", &Teacher::concurrent_duty_periods),
      defaulted("employmentType", &Teacher::employment_type), field("note", &Teacher::note));
};

template <>
struct RecordSchema<SubjectGroup> {
  static constexpr std::string_view name = "SubjectGroup";
  static constexpr auto fields = group_record_fields<SubjectGroup>();
};

template <>
struct RecordSchema<Subject> {
  static constexpr std::string_view name = "Subject";
  static constexpr auto fields = std::make_tuple(
      field("id", &Subject::id), field("code", &Subject::code), field("name", &Subject::name),
      field("shortName", &Subject::short_name), field("groupId", &Subject::group_id),
      field("color", &Subject::color), field("requiresRoomId", &Subject::requires_room_id),
      field("requiresRoomGroupId", &Subject::requires_room_group_id),
      defaulted("category", &Subject::category), defaulted("difficulty", &Subject::difficulty),
      field("standardPeriods", &Subject::standard_periods),
      defaulted("maxPeriodsPerSessionByGrade", &Subject::max_periods_per_session_by_grade),
      defaulted("standardNotesByGrade", &Subject::standard_notes_by_grade), field("note", &Subject::note));
};

}  // namespace kestrova
