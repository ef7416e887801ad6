// solve_result.hpp - what the solve drivers report.
//
// SolveProgress is the payload of one `solve-progress` event of a
// background solve; SolveResult, with its UnplacedItem rows and its
// QualityBreakdown, is the answer of every solve command.  The records are
// written for the interface and never read back.  Rates and scores are
// percentages 0 to 100 written as floats (a rate of exactly 100 is "100.0").
// `complete` is the one verdict on a timetable (completeness.hpp): the
// interface reads it instead of comparing the rate with a threshold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kestrova/json/record.hpp"
#include "kestrova/records/timetable.hpp"

namespace kestrova {

struct SolveProgress {
  std::string phase;  // Vietnamese text of the current phase, shown as is
  uint64_t placed_lessons = 0;
  uint64_t total_lessons = 0;
  double placement_rate = 0;
  double quality_score = 0;  // of the best timetable so far
  uint64_t elapsed_ms = 0;
  bool done = false;  // only in the last event of a run, finished or cancelled
  // Every required period placed (is_complete); last, so that the events
  // written member by member need not name it and the sender sets it.
  bool complete = false;

  bool operator==(const SolveProgress&) const = default;
};

// A lesson group left (partly) unplaced.  Exactly one of assignment_id and
// combined_id has a value.
struct UnplacedItem {
  std::optional<int64_t> assignment_id;
  std::optional<int64_t> combined_id;
  std::string label;
  uint8_t missing_count = 0;  // periods that could not be placed
  std::string reason;         // Vietnamese explanation

  bool operator==(const UnplacedItem&) const = default;
};

// Counts and sub-scores of one timetable.
struct QualityBreakdown {
  uint32_t teacher_gaps = 0;            // free periods between a teacher's lessons in a session
  uint32_t single_period_sessions = 0;  // teacher sessions with one period only
  uint32_t teacher_active_sessions = 0;
  uint32_t teacher_location_violations = 0;
  uint32_t subject_double_missing = 0;       // required double periods not formed
  uint32_t subject_double_break_splits = 0;  // double periods split by a break
  uint32_t subject_group_violations = 0;
  uint32_t soft_constraint_violations = 0;
  double fairness_score = 0;
  double teacher_satisfaction_score = 0;
  double student_science_score = 0;
  double room_efficiency_score = 0;
  uint32_t perturbed_slots = 0;  // placed periods moved away from the previous timetable

  bool operator==(const QualityBreakdown&) const = default;
};

struct SolveResult {
  std::vector<ScheduleSlot> slots;  // the placed periods of the resulting timetable
  uint64_t total_lessons = 0;
  uint64_t placed_lessons = 0;
  double placement_rate = 0;
  bool complete = false;  // every required period placed; set with the counts (set_placement_figures)
  double quality_score = 0;
  uint64_t elapsed_ms = 0;
  std::vector<UnplacedItem> unplaced_items;
  QualityBreakdown quality_breakdown;

  bool operator==(const SolveResult&) const = default;
};

template <>
struct RecordSchema<SolveProgress> {
  using R = SolveProgress;
  static constexpr std::string_view name = "SolveProgress";
  static constexpr auto fields = std::make_tuple(
      field("phase", &R::phase), field("placedLessons", &R::placed_lessons),
      field("totalLessons", &R::total_lessons), field("placementRate", &R::placement_rate),
      field("complete", &R::complete), field("qualityScore", &R::quality_score),
      field("elapsedMs", &R::elapsed_ms), field("done", &R::done));
};

template <>
struct RecordSchema<UnplacedItem> {
  using R = UnplacedItem;
  static constexpr std::string_view name = "UnplacedItem";
  static constexpr auto fields = std::make_tuple(
      field("assignmentId", &R::assignment_id), field("combinedId", &R::combined_id),
      field("label", &R::label), field("missingCount", &R::missing_count), field("reason", &R::reason));
};

template <>
struct RecordSchema<QualityBreakdown> {
  using R = QualityBreakdown;
  static constexpr std::string_view name = "QualityBreakdown";
  static constexpr auto fields = std::make_tuple(
      field("teacherGaps", &R::teacher_gaps), field("singlePeriodSessions", &R::single_period_sessions),
      field("teacherActiveSessions", &R::teacher_active_sessions),
      field("teacherLocationViolations", &R::teacher_location_violations),
      field("subjectDoubleMissing", &R::subject_double_missing),
      field("subjectDoubleBreakSplits", &R::subject_double_break_splits),
      field("subjectGroupViolations", &R::subject_group_violations),
      field("softConstraintViolations", &R::soft_constraint_violations),
      field("fairnessScore", &R::fairness_score),
      field("teacherSatisfactionScore", &R::teacher_satisfaction_score),
      field("studentScienceScore", &R::student_science_score),
      field("roomEfficiencyScore", &R::room_efficiency_score), field("perturbedSlots", &R::perturbed_slots));
};

template <>
struct RecordSchema<SolveResult> {
  using R = SolveResult;
  static constexpr std::string_view name = "SolveResult";
  static constexpr auto fields = std::make_tuple(
      field("slots", &R::slots), field("totalLessons", &R::total_lessons),
      field("placedLessons", &R::placed_lessons), field("placementRate", &R::placement_rate),
      field("complete", &R::complete), field("qualityScore", &R::quality_score),
      field("elapsedMs", &R::elapsed_ms), field("unplacedItems", &R::unplaced_items), field("qualityBreakdown", &R::quality_breakdown));
};

}  // namespace kestrova
