// elective.hpp - the elective blocks of the 2018 general-education
// programme (GDPT 2018).
//
// Upper-secondary students choose elective subjects and study topics; the
// school teaches them in running classes, for which the classes of a block
// release their students at the same hours.  GdptStudent is one student
// with his home class and choices, GdptRunningClass one running class of a
// grade.  The records do not check that the ids they list exist, that a
// student is listed once, or that a class stays within max_students; the
// store settles duplicates when a project is opened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kestrova/json/record.hpp"
#include "kestrova/records/assignment.hpp"

namespace kestrova {

struct GdptStudent {
  int64_t id = 0;
  std::string code;  // unique among students after trimming
  std::string full_name;
  int64_t class_id = 0;  // home class
  std::string email;     // the three contact texts may be absent: empty
  std::string phone;
  std::string birth_date;
  std::vector<int64_t> elective_subject_ids;
  std::vector<int64_t> topic_subject_ids;
  std::string note;

  bool operator==(const GdptStudent&) const = default;
};

// Modes: "level2", the classes of a block are released together into
// sub-classes and no student list is needed; "level3", running classes are
// managed down to each student with personal timetables.  The defaults of
// block_color and mode are default_block_color() and
// default_running_class_mode() of defaults.hpp.
struct GdptRunningClass {
  int64_t id = 0;
  std::string code;
  std::string name;
  uint8_t grade = 0;
  std::string block_name;
  std::string block_code;
  std::string block_color = "#7c3aed";
  std::vector<int64_t> source_class_ids;  // home classes whose students feed the class
  uint8_t double_sessions = 0;            // two-period lessons wanted per week
  std::optional<int64_t> room_group_id;   // room group to draw a room from
  std::string mode = "level2";
  int64_t subject_id = 0;
  std::optional<int64_t> teacher_id;
  std::optional<int64_t> room_id;  // a fixed room
  uint8_t periods_per_week = 0;
  uint16_t max_students = 0;
  std::string session_pref;  // as Assignment::session_pref
  std::vector<FixedSlotCoord> fixed_slots;
  std::vector<int64_t> student_ids;  // enrolled GdptStudent ids
  std::string note;

  bool operator==(const GdptRunningClass&) const = default;
};

template <>
struct RecordSchema<GdptStudent> {
  using R = GdptStudent;
  static constexpr std::string_view name = "GdptStudent";
  static constexpr auto fields = std::make_tuple(
      field("id", &R::id), field("code", &R::code), field("fullName", &R::full_name),
      field("classId", &R::class_id), defaulted("email", &R::email), defaulted("phone", &R::phone),
      defaulted("birthDate", &R::birth_date), field("electiveSubjectIds", &R::elective_subject_ids),
      field("topicSubjectIds", &R::topic_subject_ids), field("note", &R::note));
};

// roomGroupId is optional (absent or null: none) and counts as defaulted in
// the array form.  An array still needs all twenty positions, since `note`
// comes last and has no default; the defaults only move the position a
// short array reports.
template <>
struct RecordSchema<GdptRunningClass> {
  using R = GdptRunningClass;
  static constexpr std::string_view name = "GdptRunningClass";
  static constexpr auto fields = std::make_tuple(
      field("id", &R::id), field("code", &R::code), field("name", &R::name), field("grade", &R::grade),
      field("blockName", &R::block_name), defaulted("blockCode", &R::block_code),
      defaulted("blockColor", &R::block_color), defaulted("sourceClassIds", &R::source_class_ids),
      defaulted("doubleSessions", &R::double_sessions), defaulted("roomGroupId", &R::room_group_id),
      defaulted("mode", &R::mode), field("subjectId", &R::subject_id), field("teacherId", &R::teacher_id),
      field("roomId", &R::room_id), field("periodsPerWeek", &R::periods_per_week),
      field("maxStudents", &R::max_students), field("sessionPref", &R::session_pref),
      defaulted("fixedSlots", &R::fixed_slots), field("studentIds", &R::student_ids),
      field("note", &R::note));
};

}  // namespace kestrova
