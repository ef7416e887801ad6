// school_facts.hpp - the school's facts as the back end works them out, for
// the pages to read instead of working them out again.
//
// Per class: the sessions it attends and how many periods each has for it
// (its grade's own counts where the grade sets them), and its weekly load
// against the cells it can use, as the assignment check counts them.  Per teacher: the
// weekly load as the assignment check counts it, the effective quota and
// how far the load goes over it.  Per group of a combined lesson that is
// booked its room of a room group (several groups needing one): that room,
// which the stored timetable does not carry.  The record travels inside ProjectData, so
// every answer that carries the project carries facts that match it.  It is
// only written.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "kestrova/json/record.hpp"

namespace kestrova {

// One session a class attends: 0 morning, 1 afternoon, 2 evening, with its
// number of periods (always above 0; a session without periods is not
// attended).
struct ClassSession {
  uint8_t session = 0;
  uint8_t periods = 0;

  bool operator==(const ClassSession&) const = default;
};

struct ClassFacts {
  int64_t class_id = 0;
  std::vector<ClassSession> sessions;  // in session order
  uint16_t load = 0;                   // assigned + combined periods + counted exception cells
  uint16_t capacity = 0;               // cells of its week left open by blocked periods and exceptions

  bool operator==(const ClassFacts&) const = default;
};

struct TeacherFacts {
  int64_t teacher_id = 0;
  uint16_t load = 0;            // assigned + combined (once each) + counted exception cells
  uint8_t effective_quota = 0;  // quota less concurrent duty, never below 0
  uint16_t excess = 0;          // load above a quota above 0, else 0

  bool operator==(const TeacherFacts&) const = default;
};

// The room booked for one group, a (subject, teacher) pair, of a combined
// lesson; for a merged lesson the pair of its first item needing the room.
struct CombinedGroupRoom {
  int64_t combined_id = 0;
  int64_t subject_id = 0;
  std::optional<int64_t> teacher_id;
  int64_t room_id = 0;

  bool operator==(const CombinedGroupRoom&) const = default;
};

// The stored timetable's placement as the back end counts it: each lesson
// counted up to its own periods, so a period too many of one lesson never
// covers one missing from another.
struct PlacementFacts {
  uint32_t required_periods = 0;
  uint32_t placed_periods = 0;
  double placement_rate = 100.0;  // percent; 100 when nothing is required

  bool operator==(const PlacementFacts&) const = default;
};

struct SchoolFacts {
  std::vector<ClassFacts> classes;                // in the order of the project's classes
  std::vector<TeacherFacts> teachers;             // in the order of the project's teachers
  std::vector<CombinedGroupRoom> combined_rooms;  // by lesson, then item order
  PlacementFacts placement;

  bool operator==(const SchoolFacts&) const = default;
};

template <>
struct RecordSchema<ClassSession> {
  using R = ClassSession;
  static constexpr std::string_view name = "ClassSession";
  static constexpr auto fields =
      std::make_tuple(field("session", &R::session), field("periods", &R::periods));
};

template <>
struct RecordSchema<ClassFacts> {
  using R = ClassFacts;
  static constexpr std::string_view name = "ClassFacts";
  static constexpr auto fields =
      std::make_tuple(field("classId", &R::class_id), field("sessions", &R::sessions),
                      field("load", &R::load), field("capacity", &R::capacity));
};

template <>
struct RecordSchema<TeacherFacts> {
  using R = TeacherFacts;
  static constexpr std::string_view name = "TeacherFacts";
  static constexpr auto fields =
      std::make_tuple(field("teacherId", &R::teacher_id), field("load", &R::load),
                      field("effectiveQuota", &R::effective_quota), field("excess", &R::excess));
};

template <>
struct RecordSchema<CombinedGroupRoom> {
  using R = CombinedGroupRoom;
  static constexpr std::string_view name = "CombinedGroupRoom";
  static constexpr auto fields =
      std::make_tuple(field("combinedId", &R::combined_id), field("subjectId", &R::subject_id),
                      field("teacherId", &R::teacher_id), field("roomId", &R::room_id));
};

template <>
struct RecordSchema<PlacementFacts> {
  using R = PlacementFacts;
  static constexpr std::string_view name = "PlacementFacts";
  static constexpr auto fields =
      std::make_tuple(field("requiredPeriods", &R::required_periods),
                      field("placedPeriods", &R::placed_periods), field("placementRate", &R::placement_rate));
};

template <>
struct RecordSchema<SchoolFacts> {
  using R = SchoolFacts;
  static constexpr std::string_view name = "SchoolFacts";
  static constexpr auto fields =
      std::make_tuple(field("classes", &R::classes), field("teachers", &R::teachers),
                      field("combinedRooms", &R::combined_rooms), field("placement", &R::placement));
};

}  // namespace kestrova
