// constraints.hpp - the constraint records of a timetable.
//
// TeacherConstraint: the one set of limits and wishes of a teacher, keyed by
// the teacher's id.  SubjectConstraint and SubjectGroupConstraint: placement
// rules of a subject or a subject group for one class, one class group or
// the whole school (both scope ids without value).  ConcurrentLimit: the
// most lessons of one kind of target running at once.  BlockedSlot: a cell
// in which one target may not be scheduled.
//
// These records also live in a scenario's constraint snapshot, which may
// have been written before some fields existed; those later fields are
// defaulted (flags false, lists empty, limits without value), in the array
// form too, so old snapshots still read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kestrova/json/record.hpp"

namespace kestrova {

// A cell a teacher would rather not teach in.
struct SoftSlotRef {
  uint8_t day = 0;
  uint8_t session = 0;
  uint8_t period = 0;

  bool operator==(const SoftSlotRef&) const = default;
};

// The record sets no relation between fields: a maximum below its minimum
// is kept as given.
struct TeacherConstraint {
  int64_t teacher_id = 0;
  std::optional<uint8_t> max_days_per_week;
  std::optional<uint8_t> min_days_per_week;
  std::optional<uint8_t> max_sessions_per_week;
  std::optional<uint8_t> min_sessions_per_week;
  std::optional<uint8_t> max_periods_per_session;
  std::optional<uint8_t> min_periods_per_session;
  std::optional<uint8_t> max_consecutive_periods;
  std::optional<uint8_t> max_periods_per_day;
  std::optional<uint8_t> max_periods_per_session_per_class;
  std::optional<uint8_t> max_lesson_plans_per_session;
  std::optional<uint8_t> max_gaps_per_session;
  std::optional<uint8_t> max_morning_sessions;
  std::optional<uint8_t> max_afternoon_sessions;
  bool one_session_per_day = false;
  bool no_morning_last_and_afternoon_first = false;
  bool one_location_per_session = false;
  bool gap_between_locations = false;
  bool no_two_location_moves = false;
  bool avoid_first_period = false;  // soft wish
  bool avoid_last_period = false;   // soft wish
  std::vector<SoftSlotRef> soft_avoid_slots;
  uint8_t weight = 5;  // priority of the soft wishes; 5 is the standard level

  bool operator==(const TeacherConstraint&) const = default;
};

struct SubjectConstraint {
  int64_t id = 0;
  int64_t subject_id = 0;
  std::optional<int64_t> class_id;
  std::optional<int64_t> class_group_id;
  uint8_t double_period_sessions = 0;  // sessions a week with a double period
  bool avoid_double_across_break = true;
  bool avoid_double_23 = false;
  bool avoid_double_34 = false;
  std::vector<uint8_t> avoid_double_days;  // days without a double period
  std::optional<uint8_t> max_periods_per_session;
  std::optional<uint8_t> min_periods_per_session;
  std::optional<uint8_t> max_sessions_per_week;
  std::optional<uint8_t> min_sessions_per_week;
  std::optional<uint8_t> max_morning_periods_per_week;
  std::optional<uint8_t> max_afternoon_periods_per_week;
  bool alternate_days = false;
  std::string session_only = "any";  // "any", "morning", "afternoon", "evening"; any text kept

  bool operator==(const SubjectConstraint&) const = default;
};

struct SubjectGroupConstraint {
  int64_t id = 0;
  int64_t subject_group_id = 0;
  std::optional<int64_t> class_id;
  std::optional<int64_t> class_group_id;
  std::optional<uint8_t> max_periods_per_session;
  std::optional<uint8_t> min_periods_per_session;
  std::optional<uint8_t> max_periods_per_day;
  std::optional<uint8_t> max_subjects_per_session;
  std::optional<uint8_t> max_sessions_per_week;
  std::optional<uint8_t> max_morning_periods_per_week;
  std::optional<uint8_t> max_afternoon_periods_per_week;
  std::string session_only = "any";

  bool operator==(const SubjectGroupConstraint&) const = default;
};

// Target types: "subject", "subject_group", "class_group", "teacher_group",
// "room_group".  Absent day, session or period means every one.
struct ConcurrentLimit {
  int64_t id = 0;
  std::string scope = "timeslot";  // "timeslot": one cell; "session": one session
  std::string target_type = "subject";
  std::optional<int64_t> target_id;  // none: every target of the kind
  std::optional<uint8_t> day;
  std::optional<uint8_t> session;
  std::optional<uint8_t> period;
  uint16_t max_count = 1;  // the one 16-bit count of these records
  std::string note;

  bool operator==(const ConcurrentLimit&) const = default;
};

// Target types: "teacher", "teacher_group", "class", "class_group", "room",
// "subject", "subject_group".
struct BlockedSlot {
  int64_t id = 0;
  std::string target_type;
  int64_t target_id = 0;
  uint8_t day = 0;
  uint8_t session = 0;
  uint8_t period = 0;
  std::string reason;

  bool operator==(const BlockedSlot&) const = default;
};

template <>
struct RecordSchema<SoftSlotRef> {
  static constexpr std::string_view name = "SoftSlotRef";
  static constexpr auto fields =
      std::make_tuple(field("day", &SoftSlotRef::day), field("session", &SoftSlotRef::session),
                      field("period", &SoftSlotRef::period));
};

template <>
struct RecordSchema<TeacherConstraint> {
  using T = TeacherConstraint;
  static constexpr std::string_view name = "TeacherConstraint";
  static constexpr auto fields = std::make_tuple(
      field("teacherId", &T::teacher_id), field("maxDaysPerWeek", &T::max_days_per_week),
      field("minDaysPerWeek", &T::min_days_per_week), field("maxSessionsPerWeek", &T::max_sessions_per_week),
      field("minSessionsPerWeek", &T::min_sessions_per_week),
      field("maxPeriodsPerSession", &T::max_periods_per_session),
      field("minPeriodsPerSession", &T::min_periods_per_session),
      defaulted("maxConsecutivePeriods", &T::max_consecutive_periods),
      defaulted("maxPeriodsPerDay", &T::max_periods_per_day),
      defaulted("maxPeriodsPerSessionPerClass", &T::max_periods_per_session_per_class),
      field("maxLessonPlansPerSession", &T::max_lesson_plans_per_session),
      field("maxGapsPerSession", &T::max_gaps_per_session),
      defaulted("maxMorningSessions", &T::max_morning_sessions),
      defaulted("maxAfternoonSessions", &T::max_afternoon_sessions),
      defaulted("oneSessionPerDay", &T::one_session_per_day),
      defaulted("noMorningLastAndAfternoonFirst", &T::no_morning_last_and_afternoon_first),
      field("oneLocationPerSession", &T::one_location_per_session),
      field("gapBetweenLocations", &T::gap_between_locations),
      field("noTwoLocationMoves", &T::no_two_location_moves),
      field("avoidFirstPeriod", &T::avoid_first_period), field("avoidLastPeriod", &T::avoid_last_period),
      defaulted("softAvoidSlots", &T::soft_avoid_slots), field("weight", &T::weight));
};

template <>
struct RecordSchema<SubjectConstraint> {
  using S = SubjectConstraint;
  static constexpr std::string_view name = "SubjectConstraint";
  static constexpr auto fields = std::make_tuple(
      field("id", &S::id), field("subjectId", &S::subject_id), field("classId", &S::class_id),
      field("classGroupId", &S::class_group_id), field("doublePeriodSessions", &S::double_period_sessions),
      field("avoidDoubleAcrossBreak", &S::avoid_double_across_break),
      defaulted("avoidDouble23", &S::avoid_double_23), defaulted("avoidDouble34", &S::avoid_double_34),
      field("avoidDoubleDays", &S::avoid_double_days),
      field("maxPeriodsPerSession", &S::max_periods_per_session),
      field("minPeriodsPerSession", &S::min_periods_per_session),
      field("maxSessionsPerWeek", &S::max_sessions_per_week),
      field("minSessionsPerWeek", &S::min_sessions_per_week),
      defaulted("maxMorningPeriodsPerWeek", &S::max_morning_periods_per_week),
      defaulted("maxAfternoonPeriodsPerWeek", &S::max_afternoon_periods_per_week),
      field("alternateDays", &S::alternate_days), field("sessionOnly", &S::session_only));
};

template <>
struct RecordSchema<SubjectGroupConstraint> {
  using G = SubjectGroupConstraint;
  static constexpr std::string_view name = "SubjectGroupConstraint";
  static constexpr auto fields = std::make_tuple(
      field("id", &G::id), field("subjectGroupId", &G::subject_group_id), field("classId", &G::class_id),
      field("classGroupId", &G::class_group_id), field("maxPeriodsPerSession", &G::max_periods_per_session),
      field("minPeriodsPerSession", &G::min_periods_per_session),
      field("maxPeriodsPerDay", &G::max_periods_per_day),
      defaulted("maxSubjectsPerSession", &G::max_subjects_per_session),
      defaulted("maxSessionsPerWeek", &G::max_sessions_per_week),
      defaulted("maxMorningPeriodsPerWeek", &G::max_morning_periods_per_week),
      defaulted("maxAfternoonPeriodsPerWeek", &G::max_afternoon_periods_per_week),
      defaulted("sessionOnly", &G::session_only));
};

template <>
struct RecordSchema<ConcurrentLimit> {
  static constexpr std::string_view name = "ConcurrentLimit";
  static constexpr auto fields =
      std::make_tuple(field("id", &ConcurrentLimit::id), field("scope", &ConcurrentLimit::scope),
                      field("targetType", &ConcurrentLimit::target_type),
                      field("targetId", &ConcurrentLimit::target_id), field("day", &ConcurrentLimit::day),
                      field("session", &ConcurrentLimit::session), field("period", &ConcurrentLimit::period),
                      field("maxCount", &ConcurrentLimit::max_count), field("note", &ConcurrentLimit::note));
};

template <>
struct RecordSchema<BlockedSlot> {
  static constexpr std::string_view name = "BlockedSlot";
  static constexpr auto fields =
      std::make_tuple(field("id", &BlockedSlot::id), field("targetType", &BlockedSlot::target_type),
                      field("targetId", &BlockedSlot::target_id), field("day", &BlockedSlot::day),
                      field("session", &BlockedSlot::session), field("period", &BlockedSlot::period),
                      field("reason", &BlockedSlot::reason));
};

}  // namespace kestrova
