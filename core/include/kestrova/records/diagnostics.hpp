// diagnostics.hpp - what the diagnostics and repair commands report.
//
// The check of the teaching assignment (PcgdReport with its issues and load
// statistics), the issue list of a timetable (DiagnosticIssue with its
// one-click FixAction), the bottleneck heat map (SlotPressure), the ranked
// relaxations (RelaxationSuggestion) and the previews of planned moves
// (MovePreview with its PlannedMove and BrokenConstraint rows).
//
// These records are written for the interface; only BrokenConstraint is
// also read, because the interface sends the broken constraints of a chosen
// preview back when it applies the swap.  A fix's or a relaxation's
// parameters travel as `payloadJson`: the text of a JSON object, written as
// a JSON string and handed back unchanged with its action type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kestrova/json/record.hpp"

namespace kestrova {

// Action types shared by FixAction and RelaxationSuggestion, with the keys
// of their payload object.
inline constexpr std::string_view kActionRelaxSubjectConstraint = "relax_subject_constraint";  // id, field
inline constexpr std::string_view kActionRelaxTeacherField =
    "relax_teacher_field";  // teacherId, field, newValue
inline constexpr std::string_view kActionRemoveBlockedDay =
    "remove_blocked_day";  // targetType, targetId, day

// The pressure on one cell of the week.
struct SlotPressure {
  uint8_t day = 0;
  uint8_t session = 0;
  uint8_t period = 0;
  uint32_t blocked_teachers = 0;
  uint32_t blocked_classes = 0;
  uint32_t blocked_rooms = 0;
  uint32_t soft_avoid_teachers = 0;  // prefer to avoid the cell without a hard block
  uint32_t total_teachers = 0;       // denominator of blocked_teachers
  double pressure_score = 0;         // percent, 0 to 100

  bool operator==(const SlotPressure&) const = default;
};

// One of at most three ranked relaxations of the constraints.
struct RelaxationSuggestion {
  std::string id;
  uint8_t rank = 0;
  std::string title;
  uint32_t impact_score = 0;
  std::string description;
  std::string action_type;   // one of the kAction* codes
  std::string payload_json;  // a JSON object's text

  bool operator==(const RelaxationSuggestion&) const = default;
};

// A one-click fix attached to an issue.
struct FixAction {
  std::string label;
  std::string action_type;   // one of the kAction* codes
  std::string payload_json;  // a JSON object's text

  bool operator==(const FixAction&) const = default;
};

// One entry of the issue list of a timetable.
struct DiagnosticIssue {
  std::string id;        // the check's prefix, then the entity's id
  std::string severity;  // "error" or "warning"
  std::string category;
  std::string title;
  std::string detail;
  std::string entity_type;
  int64_t entity_id = 0;
  std::optional<FixAction> fix_action;

  bool operator==(const DiagnosticIssue&) const = default;
};

// A constraint that a planned move breaks.
struct BrokenConstraint {
  std::string kind;  // such as "blocked_slot"
  int64_t record_id = 0;
  std::optional<std::string> field;  // column name of the limit; none: the whole row
  std::string message;

  bool operator==(const BrokenConstraint&) const = default;
};

// One lesson moved by a plan, from one cell to another.
struct PlannedMove {
  int64_t slot_id = 0;
  std::string label;
  std::optional<int64_t> teacher_id;
  std::string teacher_code;
  std::string class_name;
  std::string subject_code;
  std::string room_code;
  uint8_t from_day = 0;
  uint8_t from_session = 0;
  uint8_t from_period = 0;
  uint8_t to_day = 0;
  uint8_t to_session = 0;
  uint8_t to_period = 0;

  bool operator==(const PlannedMove&) const = default;
};

// One plan of moves, as a preview.  affected_class_count stays in memory:
// the planner ranks its options by it, the interface never sees it, so it
// is not in the field list below.
struct MovePreview {
  bool feasible = false;
  std::vector<PlannedMove> moves;  // in the order of the plan
  std::vector<std::string> warnings;
  std::vector<BrokenConstraint> broken_constraints;
  std::string summary;
  uint64_t affected_class_count = 0;  // distinct classes whose lessons the plan moves

  bool operator==(const MovePreview&) const = default;
};

// One period a drop moves: the slot, the cell it goes to and the room it
// takes there (its own where that room is free, else the one the hard test
// chose; none for a lesson without a room).
struct SlotMove {
  int64_t slot_id = 0;
  uint8_t day = 0;
  uint8_t session = 0;
  uint8_t period = 0;
  std::optional<int64_t> room_id;

  bool operator==(const SlotMove&) const = default;
};

// The verdict on one target cell for a dragged or unplaced lesson, decided
// by the solver's own hard test and scorer.  `case_code`: 0 no move (its
// own cell or a fixed cell), 1 into a free cell, 2 a free cell with
// conflicts, 3 a clean swap, 4 a swap blocked only on the way back, 5 only
// on the way there, 6 both ways.  `hard_rule` names the rule that forbids
// the move there; `moves` are the periods a direct move or swap changes.
struct MoveCellVerdict {
  uint8_t day = 0;
  uint8_t session = 0;
  uint8_t period = 0;
  uint8_t case_code = 0;
  std::string tone;  // "same", "gray", "red", "yellow", "green"
  std::string action_label;
  bool fixed_blocked = false;
  std::vector<std::string> reasons;
  std::optional<BrokenConstraint> hard_rule;
  std::vector<std::string> soft_warnings;
  std::vector<int64_t> target_slot_ids;
  std::vector<SlotMove> moves;

  bool operator==(const MoveCellVerdict&) const = default;
};

// A teacher who takes one stored period in place of its own teacher.
struct SubstituteTeacher {
  int64_t slot_id = 0;
  int64_t teacher_id = 0;

  bool operator==(const SubstituteTeacher&) const = default;
};

// One proposal of the coordination page, exactly as it would be carried
// out: the periods it moves (each to its cell, in its room) and the periods
// it gives to another teacher.
struct CoordinationProposal {
  std::vector<SlotMove> moves;
  std::vector<SubstituteTeacher> substitutes;

  bool operator==(const CoordinationProposal&) const = default;
};

// The hard test's verdict on a proposal carried out: accepted, or the first
// rule it breaks.  `judged` is false where the test cannot tell (a period
// of a combined lesson given to another teacher).
struct ProposalVerdict {
  bool accepted = false;
  bool judged = true;
  std::optional<BrokenConstraint> hard_rule;

  bool operator==(const ProposalVerdict&) const = default;
};

// One problem of the teaching-assignment check.
struct PcgdIssue {
  std::string severity;
  std::string category;
  std::string message;
  std::optional<std::string> entity_type;
  std::optional<int64_t> entity_id;

  bool operator==(const PcgdIssue&) const = default;
};

// One teacher's weekly load.
struct TeacherLoadStat {
  int64_t teacher_id = 0;
  std::string teacher_code;
  std::string teacher_name;
  std::string group_name;  // empty when the teacher has no group
  uint8_t quota_periods = 0;
  uint8_t concurrent_duty_periods = 0;
  uint16_t assigned_periods = 0;
  uint16_t combined_periods = 0;
  uint16_t exception_periods = 0;
  uint16_t total_periods = 0;
  uint16_t class_count = 0;

  bool operator==(const TeacherLoadStat&) const = default;
};

// One class's weekly load against what its sessions can hold.
struct ClassLoadStat {
  int64_t class_id = 0;
  std::string class_name;
  uint8_t grade = 0;
  std::string session_mode;
  uint16_t assigned_periods = 0;
  uint16_t combined_periods = 0;
  uint16_t exception_periods = 0;
  uint16_t total_periods = 0;
  uint16_t max_available_periods = 0;

  bool operator==(const ClassLoadStat&) const = default;
};

// The result of the check of the teaching assignment.
struct PcgdReport {
  std::vector<PcgdIssue> issues;
  std::vector<TeacherLoadStat> teacher_stats;
  std::vector<ClassLoadStat> class_stats;
  uint64_t total_assignments = 0;
  uint32_t total_periods = 0;

  bool operator==(const PcgdReport&) const = default;
};

template <>
struct RecordSchema<SlotPressure> {
  using R = SlotPressure;
  static constexpr std::string_view name = "SlotPressure";
  static constexpr auto fields = std::make_tuple(
      field("day", &R::day), field("session", &R::session), field("period", &R::period),
      field("blockedTeachers", &R::blocked_teachers), field("blockedClasses", &R::blocked_classes),
      field("blockedRooms", &R::blocked_rooms), field("softAvoidTeachers", &R::soft_avoid_teachers),
      field("totalTeachers", &R::total_teachers), field("pressureScore", &R::pressure_score));
};

template <>
struct RecordSchema<RelaxationSuggestion> {
  using R = RelaxationSuggestion;
  static constexpr std::string_view name = "RelaxationSuggestion";
  static constexpr auto fields =
      std::make_tuple(field("id", &R::id), field("rank", &R::rank), field("title", &R::title),
                      field("impactScore", &R::impact_score), field("description", &R::description),
                      field("actionType", &R::action_type), field("payloadJson", &R::payload_json));
};

template <>
struct RecordSchema<FixAction> {
  using R = FixAction;
  static constexpr std::string_view name = "FixAction";
  static constexpr auto fields =
      std::make_tuple(field("label", &R::label), field("actionType", &R::action_type),
                      field("payloadJson", &R::payload_json));
};

template <>
struct RecordSchema<DiagnosticIssue> {
  using R = DiagnosticIssue;
  static constexpr std::string_view name = "DiagnosticIssue";
  static constexpr auto fields = std::make_tuple(
      field("id", &R::id), field("severity", &R::severity), field("category", &R::category),
      field("title", &R::title), field("detail", &R::detail), field("entityType", &R::entity_type),
      field("entityId", &R::entity_id), field("fixAction", &R::fix_action));
};

template <>
struct RecordSchema<BrokenConstraint> {
  using R = BrokenConstraint;
  static constexpr std::string_view name = "BrokenConstraint";
  static constexpr auto fields = std::make_tuple(field("kind", &R::kind), field("recordId", &R::record_id),
                                                 field("field", &R::field), field("message", &R::message));
};

template <>
struct RecordSchema<PlannedMove> {
  using R = PlannedMove;
  static constexpr std::string_view name = "PlannedMove";
  static constexpr auto fields = std::make_tuple(
      field("slotId", &R::slot_id), field("label", &R::label), field("teacherId", &R::teacher_id),
      field("teacherCode", &R::teacher_code), field("className", &R::class_name),
      field("subjectCode", &R::subject_code), field("roomCode", &R::room_code),
      field("fromDay", &R::from_day), field("fromSession", &R::from_session),
      field("fromPeriod", &R::from_period), field("toDay", &R::to_day), field("toSession", &R::to_session),
      field("toPeriod", &R::to_period));
};

template <>
struct RecordSchema<MovePreview> {
  using R = MovePreview;
  static constexpr std::string_view name = "MovePreview";
  static constexpr auto fields = std::make_tuple(
      field("feasible", &R::feasible), field("moves", &R::moves), field("warnings", &R::warnings),
      field("brokenConstraints", &R::broken_constraints), field("summary", &R::summary));
};

template <>
struct RecordSchema<PcgdIssue> {
  using R = PcgdIssue;
  static constexpr std::string_view name = "PcgdIssue";
  static constexpr auto fields = std::make_tuple(
      field("severity", &R::severity), field("category", &R::category), field("message", &R::message),
      field("entityType", &R::entity_type), field("entityId", &R::entity_id));
};

template <>
struct RecordSchema<TeacherLoadStat> {
  using R = TeacherLoadStat;
  static constexpr std::string_view name = "TeacherLoadStat";
  static constexpr auto fields = std::make_tuple(
      field("teacherId", &R::teacher_id), field("teacherCode", &R::teacher_code),
      field("teacherName", &R::teacher_name), field("groupName", &R::group_name),
      field("quotaPeriods", &R::quota_periods), field("concurrentDutyPeriods", &R::concurrent_duty_periods),
      field("assignedPeriods", &R::assigned_periods), field("combinedPeriods", &R::combined_periods),
      field("exceptionPeriods", &R::exception_periods), field("totalPeriods", &R::total_periods),
      field("classCount", &R::class_count));
};

template <>
struct RecordSchema<ClassLoadStat> {
  using R = ClassLoadStat;
  static constexpr std::string_view name = "ClassLoadStat";
  static constexpr auto fields = std::make_tuple(
      field("classId", &R::class_id), field("className", &R::class_name), field("grade", &R::grade),
      field("sessionMode", &R::session_mode), field("assignedPeriods", &R::assigned_periods),
      field("combinedPeriods", &R::combined_periods), field("exceptionPeriods", &R::exception_periods),
      field("totalPeriods", &R::total_periods), field("maxAvailablePeriods", &R::max_available_periods));
};

template <>
struct RecordSchema<PcgdReport> {
  using R = PcgdReport;
  static constexpr std::string_view name = "PcgdReport";
  static constexpr auto fields =
      std::make_tuple(field("issues", &R::issues), field("teacherStats", &R::teacher_stats),
                      field("classStats", &R::class_stats), field("totalAssignments", &R::total_assignments),
                      field("totalPeriods", &R::total_periods));
};

template <>
struct RecordSchema<SlotMove> {
  using R = SlotMove;
  static constexpr std::string_view name = "SlotMove";
  static constexpr auto fields =
      std::make_tuple(field("slotId", &R::slot_id), field("day", &R::day), field("session", &R::session),
                      field("period", &R::period), field("roomId", &R::room_id));
};

template <>
struct RecordSchema<SubstituteTeacher> {
  using R = SubstituteTeacher;
  static constexpr std::string_view name = "SubstituteTeacher";
  static constexpr auto fields =
      std::make_tuple(field("slotId", &R::slot_id), field("teacherId", &R::teacher_id));
};

template <>
struct RecordSchema<CoordinationProposal> {
  using R = CoordinationProposal;
  static constexpr std::string_view name = "CoordinationProposal";
  static constexpr auto fields =
      std::make_tuple(field("moves", &R::moves), field("substitutes", &R::substitutes));
};

template <>
struct RecordSchema<ProposalVerdict> {
  using R = ProposalVerdict;
  static constexpr std::string_view name = "ProposalVerdict";
  static constexpr auto fields = std::make_tuple(field("accepted", &R::accepted), field("judged", &R::judged),
                                                 field("hardRule", &R::hard_rule));
};

template <>
struct RecordSchema<MoveCellVerdict> {
  using R = MoveCellVerdict;
  static constexpr std::string_view name = "MoveCellVerdict";
  static constexpr auto fields = std::make_tuple(
      field("day", &R::day), field("session", &R::session), field("period", &R::period),
      field("caseCode", &R::case_code), field("tone", &R::tone), field("actionLabel", &R::action_label),
      field("fixedBlocked", &R::fixed_blocked), field("reasons", &R::reasons),
      field("hardRule", &R::hard_rule), field("softWarnings", &R::soft_warnings),
      field("targetSlotIds", &R::target_slot_ids), field("moves", &R::moves));
};

}  // namespace kestrova
