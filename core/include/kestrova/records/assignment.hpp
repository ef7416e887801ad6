// assignment.hpp - the teaching load: assignments, combined lessons,
// fixed non-lesson periods and the cells lessons are pinned to.
//
// Cell coordinates are the same everywhere in the program: day 0-6 with
// Monday first, session 0 morning, 1 afternoon, 2 evening, period from 0
// within its session, each an unsigned byte.  The readers check only the
// byte range; whether a cell lies inside the school's week is for the
// commands and the solver to judge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kestrova/json/record.hpp"

namespace kestrova {

// One class is taught one subject for some periods a week.
struct Assignment {
  int64_t id = 0;
  int64_t class_id = 0;
  int64_t subject_id = 0;
  std::optional<int64_t> teacher_id;  // none while nobody is assigned
  uint8_t periods_per_week = 0;
  std::string session_pref = "any";  // "any", "morning", "afternoon", "evening"
  std::optional<int64_t> room_id;
  std::string note;

  bool operator==(const Assignment&) const = default;
};

// A cell a combined lesson or a running elective class is pinned to.
struct FixedSlotCoord {
  uint8_t day = 0;
  uint8_t session = 0;
  uint8_t period = 0;

  bool operator==(const FixedSlotCoord&) const = default;
};

// One member class of a combined lesson.
struct CombinedAssignmentItem {
  int64_t id = 0;
  int64_t combined_id = 0;
  int64_t class_id = 0;
  int64_t subject_id = 0;
  std::optional<int64_t> teacher_id;
  std::optional<int64_t> room_id;

  bool operator==(const CombinedAssignmentItem&) const = default;
};

// One lesson shared by several classes ("merge_classes") or taught to the
// groups of one class at the same time ("split_groups").
struct CombinedAssignment {
  int64_t id = 0;
  std::string name;
  std::string kind = "merge_classes";
  uint8_t periods_per_week = 0;
  std::string session_pref = "any";
  std::optional<int64_t> room_id;
  std::string block_code;
  std::string block_color;
  uint8_t double_sessions = 0;  // two-period lessons wanted per week
  std::vector<FixedSlotCoord> fixed_slots;
  std::string note;
  std::vector<CombinedAssignmentItem> items;  // not a column: item rows grouped by combined_id

  bool operator==(const CombinedAssignment&) const = default;
};

// A fixed non-lesson period (an assembly, a class meeting) of the whole
// school or of one target.
struct ExceptionItem {
  int64_t id = 0;
  std::string name;
  std::string target_type = "school";  // "school", "class", "class_group", "teacher", "teacher_group"
  std::optional<int64_t> target_id;    // none for "school"
  uint8_t day = 0;
  uint8_t session = 0;
  uint8_t period = 0;
  bool counts_as_period = true;
  std::string note;

  bool operator==(const ExceptionItem&) const = default;
};

template <>
struct RecordSchema<Assignment> {
  static constexpr std::string_view name = "Assignment";
  static constexpr auto fields = std::make_tuple(
      field("id", &Assignment::id), field("classId", &Assignment::class_id),
      field("subjectId", &Assignment::subject_id), field("teacherId", &Assignment::teacher_id),
      field("periodsPerWeek", &Assignment::periods_per_week), field("sessionPref", &Assignment::session_pref),
      field("roomId", &Assignment::room_id), field("note", &Assignment::note));
};

template <>
struct RecordSchema<FixedSlotCoord> {
  static constexpr std::string_view name = "FixedSlotCoord";
  static constexpr auto fields =
      std::make_tuple(field("day", &FixedSlotCoord::day), field("session", &FixedSlotCoord::session),
                      field("period", &FixedSlotCoord::period));
};

template <>
struct RecordSchema<CombinedAssignmentItem> {
  static constexpr std::string_view name = "CombinedAssignmentItem";
  static constexpr auto fields = std::make_tuple(field("id", &CombinedAssignmentItem::id),
                                                 field("combinedId", &CombinedAssignmentItem::combined_id),
                                                 field("classId", &CombinedAssignmentItem::class_id),
                                                 field("subjectId", &CombinedAssignmentItem::subject_id),
                                                 field("teacherId", &CombinedAssignmentItem::teacher_id),
                                                 field("roomId", &CombinedAssignmentItem::room_id));
};

template <>
struct RecordSchema<CombinedAssignment> {
  static constexpr std::string_view name = "CombinedAssignment";
  static constexpr auto fields = std::make_tuple(
      field("id", &CombinedAssignment::id), field("name", &CombinedAssignment::name),
      field("kind", &CombinedAssignment::kind),
      field("periodsPerWeek", &CombinedAssignment::periods_per_week),
      field("sessionPref", &CombinedAssignment::session_pref), field("roomId", &CombinedAssignment::room_id),
      defaulted("blockCode", &CombinedAssignment::block_code),
      defaulted("blockColor", &CombinedAssignment::block_color),
      defaulted("doubleSessions", &CombinedAssignment::double_sessions),
      defaulted("fixedSlots", &CombinedAssignment::fixed_slots), field("note", &CombinedAssignment::note),
      field("items", &CombinedAssignment::items));
};

template <>
struct RecordSchema<ExceptionItem> {
  static constexpr std::string_view name = "ExceptionItem";
  static constexpr auto fields = std::make_tuple(
      field("id", &ExceptionItem::id), field("name", &ExceptionItem::name),
      field("targetType", &ExceptionItem::target_type), field("targetId", &ExceptionItem::target_id),
      field("day", &ExceptionItem::day), field("session", &ExceptionItem::session),
      field("period", &ExceptionItem::period), field("countsAsPeriod", &ExceptionItem::counts_as_period),
      field("note", &ExceptionItem::note));
};

}  // namespace kestrova
