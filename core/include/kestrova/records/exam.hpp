// exam.hpp - the records of exam invigilation planning and their JSON forms.
//
// Six records are entered by the planner and read from command arguments:
// the campaign, its rule switches, its staff (each with busy windows), its
// exam slots and the posts of each slot.  The others are made by the planning
// itself (an assignment, a logged substitution) or are answers only (the
// bundle, a rated candidate, a pre-check finding, the auto-assign outcome);
// those are written, never read back.
//
// Member initialisers hold the column defaults of the exam tables, so that a
// default-constructed record is what a fresh row would hold.  Reading does
// not use them for required fields: a required key that is absent is an
// error even where the table has a default (an ExamSlot without
// `bufferMinutes` is refused, not given 15).  Only the fields listed with
// `defaulted(...)` take their initialiser when their key is absent.
//
// Codes are kept as text (roles, levels, post types, the cross-level rule);
// any text reads, and only the planning rules give them a meaning.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kestrova/json/record.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

// ----- codes -----------------------------------------------------------------

namespace exam_role {
inline constexpr std::string_view kSubjectTeacher = "subject_teacher";
inline constexpr std::string_view kPrimaryHomeroom = "primary_homeroom";
inline constexpr std::string_view kBoardingTeacher = "boarding_teacher";
inline constexpr std::string_view kForeignTeacher = "foreign_teacher";
inline constexpr std::string_view kStaff = "staff";
}  // namespace exam_role

namespace exam_level {
inline constexpr std::string_view kPrimary = "tieu_hoc";
inline constexpr std::string_view kLowerSecondary = "thcs";
inline constexpr std::string_view kUpperSecondary = "thpt";
inline constexpr std::string_view kAll = "all";  // staff only
}  // namespace exam_level

namespace exam_position {
inline constexpr std::string_view kGt1 = "gt1";
inline constexpr std::string_view kGt2 = "gt2";
inline constexpr std::string_view kHallway = "hallway";
inline constexpr std::string_view kStandby = "standby";
inline constexpr std::string_view kItTech = "it_tech";
}  // namespace exam_position

// Values of ExamRulesConfig::cross_level_thcs_thpt; any other text means off.
namespace exam_cross_level {
inline constexpr std::string_view kPrefer = "prefer";
inline constexpr std::string_view kRequire = "require";
inline constexpr std::string_view kOff = "off";
}  // namespace exam_cross_level

// Exam sessions are numbered like the timetable's sessions.
inline constexpr uint8_t kExamSessionMorning = 0;
inline constexpr uint8_t kExamSessionAfternoon = 1;

// ----- records read from the planner ------------------------------------------

struct ExamCampaign {
  int64_t id = 0;
  std::string name;
  std::string school_year;
  std::string semester;
  bool is_locked = false;
  uint8_t default_buffer_minutes = 15;
  std::string note;
  std::string created_at;  // local "%Y-%m-%d %H:%M:%S", set on insert
  bool operator==(const ExamCampaign&) const = default;
};

// The rule switches of one campaign.  The initialisers are the rules a new
// campaign starts with (every switch on but the subject-group ban).
struct ExamRulesConfig {
  int64_t campaign_id = 0;
  bool primary_english_gt1_english = true;
  bool primary_gt2_boarding = true;
  bool primary_homeroom_only_primary = true;
  bool max_one_hallway_standby = true;
  bool combine_hallway_standby_limit = true;
  bool forbid_own_subject = true;
  bool forbid_own_subject_group = false;
  bool forbid_homeroom_own_class = true;
  std::string cross_level_thcs_thpt = std::string(exam_cross_level::kPrefer);
  bool lock_primary_gt1_primary = true;
  bool enable_listening_english_gt1 = true;
  bool enable_it_tech_position = true;
  std::optional<uint8_t> max_shifts_per_day = 2;                       // none: no daily limit
  std::optional<uint8_t> forbid_heavy_teaching_session_threshold = 3;  // none: rule off
  bool operator==(const ExamRulesConfig&) const = default;
};

// The rules of a campaign that has no stored rules row; the caller puts in
// the campaign's id.
inline ExamRulesConfig default_exam_rules() { return ExamRulesConfig{}; }

// A time at which a staff member is busy.  An empty start or end makes the
// window cover the whole date.
struct ExamBusyWindow {
  std::string date;  // "%Y-%m-%d"
  std::string start_time;
  std::string end_time;
  std::string reason;
  bool operator==(const ExamBusyWindow&) const = default;
};

struct ExamStaffProfile {
  int64_t id = 0;
  int64_t campaign_id = 0;
  std::optional<int64_t> teacher_id;  // none: entered by hand
  std::string code;
  std::string full_name;
  std::string role = std::string(exam_role::kSubjectTeacher);
  std::string level = std::string(exam_level::kAll);
  std::vector<int64_t> subject_ids;  // defaulted: empty
  bool is_exempt = false;
  std::optional<uint16_t> max_shifts;        // none: no limit in the campaign
  bool allow_foreign_english = false;        // defaulted: clear
  std::vector<ExamBusyWindow> busy_windows;  // defaulted: empty
  std::string note;
  bool operator==(const ExamStaffProfile&) const = default;
};

// One exam shift: one subject of one level at one time.
struct ExamSlot {
  int64_t id = 0;
  int64_t campaign_id = 0;
  std::string date;  // "%Y-%m-%d"
  uint8_t session = kExamSessionMorning;
  std::string start_time;
  std::string end_time;
  uint8_t buffer_minutes = 15;
  std::string level = std::string(exam_level::kLowerSecondary);
  uint8_t grade = 0;  // 0: no grade
  std::optional<int64_t> subject_id;
  std::string subject_name;
  uint16_t duration_minutes = 45;
  uint8_t proctors_per_room = 2;
  uint8_t standby_count = 0;
  bool requires_listening_english = false;  // defaulted: clear
  bool requires_it_tech = false;            // defaulted: clear
  std::string note;
  bool operator==(const ExamSlot&) const = default;
};

// One post of an exam slot.
struct ExamSlotPosition {
  int64_t id = 0;
  int64_t slot_id = 0;
  std::string position_type;
  std::optional<int64_t> room_id;
  std::optional<int64_t> class_id;
  std::string label;
  int32_t sort_order = 0;
  bool operator==(const ExamSlotPosition&) const = default;
};

// ----- records made by the planning -------------------------------------------

// A staff member on a post; a post has at most one.
struct ExamAssignment {
  int64_t id = 0;
  int64_t campaign_id = 0;
  int64_t position_id = 0;
  int64_t staff_id = 0;
  bool is_locked = false;
  bool assigned_by_auto = true;
  bool operator==(const ExamAssignment&) const = default;
};

// A logged replacement of the staff member on a post.
struct ExamSubstitution {
  int64_t id = 0;
  int64_t campaign_id = 0;
  int64_t assignment_id = 0;
  int64_t position_id = 0;
  // None once the profile is deleted; the names stay as they were when the
  // substitution was made.
  std::optional<int64_t> original_staff_id;
  std::optional<int64_t> substitute_staff_id;
  std::string original_staff_name;
  std::string substitute_staff_name;
  std::string reason;
  std::string timestamp;  // local "%Y-%m-%d %H:%M:%S"
  bool operator==(const ExamSubstitution&) const = default;
};

// ----- answers ----------------------------------------------------------------

// What saving an exam slot with a new list of posts would drop: the
// assignments of posts that go or change type (pinned ones among them) and
// the substitution log rows of posts that go.
struct ExamSlotSaveImpact {
  uint64_t dropped_assignments = 0;
  uint64_t dropped_pinned = 0;
  uint64_t dropped_substitutions = 0;
  bool operator==(const ExamSlotSaveImpact&) const = default;
};

// One campaign with everything that belongs to it.
struct ExamCampaignBundle {
  ExamCampaign campaign;
  ExamRulesConfig rules;
  std::vector<ExamStaffProfile> staff_profiles;
  std::vector<ExamSlot> slots;
  std::vector<ExamSlotPosition> positions;
  std::vector<ExamAssignment> assignments;
  std::vector<ExamSubstitution> substitutions;
  bool operator==(const ExamCampaignBundle&) const = default;
};

// A staff member rated for one post.
struct ExamCandidate {
  int64_t staff_id = 0;
  std::string code;
  std::string full_name;
  std::string role;
  std::string level;
  uint64_t current_shifts = 0;
  bool is_standby_in_slot = false;
  bool eligible = false;
  std::string reason;
  bool operator==(const ExamCandidate&) const = default;
};

// One finding of the campaign pre-check.
struct ExamPrecheckIssue {
  std::string severity;
  std::optional<int64_t> slot_id;  // none: the whole campaign
  std::string category;
  std::string message;
  bool operator==(const ExamPrecheckIssue&) const = default;
};

struct ExamAutoAssignResult {
  uint64_t total_positions = 0;
  uint64_t assigned_positions = 0;
  uint64_t unassigned_positions = 0;
  uint64_t locked_kept = 0;
  uint64_t relaxed_count = 0;
  std::vector<std::string> warnings;
  ExamCampaignBundle bundle;
  bool operator==(const ExamAutoAssignResult&) const = default;
};

// ----- the two list columns of a staff profile ----------------------------------

// Reads the text of a `busy_windows_json` column: one JSON array of windows,
// each an object or an array.  The first bad element fails the whole list.
Result<std::vector<ExamBusyWindow>> parse_busy_windows_json(std::string_view text);

// Reads the text of a `subject_ids_json` column: one JSON array of ids.
Result<std::vector<int64_t>> parse_subject_ids_json(std::string_view text);

// The column texts, compact ("[]" for an empty list).
std::string busy_windows_json_text(const std::vector<ExamBusyWindow>& windows);
std::string subject_ids_json_text(const std::vector<int64_t>& subject_ids);

// ----- JSON field lists (declared order = written key order = array order) ------

template <>
struct RecordSchema<ExamCampaign> {
  static constexpr std::string_view name = "ExamCampaign";
  static constexpr auto fields =
      std::make_tuple(field("id", &ExamCampaign::id), field("name", &ExamCampaign::name),
                      field("schoolYear", &ExamCampaign::school_year),
                      field("semester", &ExamCampaign::semester), field("isLocked", &ExamCampaign::is_locked),
                      field("defaultBufferMinutes", &ExamCampaign::default_buffer_minutes),
                      field("note", &ExamCampaign::note), field("createdAt", &ExamCampaign::created_at));
};

template <>
struct RecordSchema<ExamRulesConfig> {
  static constexpr std::string_view name = "ExamRulesConfig";
  static constexpr auto fields =
      std::make_tuple(field("campaignId", &ExamRulesConfig::campaign_id),
                      field("primaryEnglishGt1English", &ExamRulesConfig::primary_english_gt1_english),
                      field("primaryGt2Boarding", &ExamRulesConfig::primary_gt2_boarding),
                      field("primaryHomeroomOnlyPrimary", &ExamRulesConfig::primary_homeroom_only_primary),
                      field("maxOneHallwayStandby", &ExamRulesConfig::max_one_hallway_standby),
                      field("combineHallwayStandbyLimit", &ExamRulesConfig::combine_hallway_standby_limit),
                      field("forbidOwnSubject", &ExamRulesConfig::forbid_own_subject),
                      field("forbidOwnSubjectGroup", &ExamRulesConfig::forbid_own_subject_group),
                      field("forbidHomeroomOwnClass", &ExamRulesConfig::forbid_homeroom_own_class),
                      field("crossLevelThcsThpt", &ExamRulesConfig::cross_level_thcs_thpt),
                      field("lockPrimaryGt1Primary", &ExamRulesConfig::lock_primary_gt1_primary),
                      field("enableListeningEnglishGt1", &ExamRulesConfig::enable_listening_english_gt1),
                      field("enableItTechPosition", &ExamRulesConfig::enable_it_tech_position),
                      // Optional: an absent key reads as none, not as the initialiser's 2 or 3.
                      field("maxShiftsPerDay", &ExamRulesConfig::max_shifts_per_day),
                      field("forbidHeavyTeachingSessionThreshold",
                            &ExamRulesConfig::forbid_heavy_teaching_session_threshold));
};

template <>
struct RecordSchema<ExamBusyWindow> {
  static constexpr std::string_view name = "ExamBusyWindow";
  static constexpr auto fields = std::make_tuple(
      field("date", &ExamBusyWindow::date), defaulted("startTime", &ExamBusyWindow::start_time),
      defaulted("endTime", &ExamBusyWindow::end_time), defaulted("reason", &ExamBusyWindow::reason));
};

template <>
struct RecordSchema<ExamStaffProfile> {
  static constexpr std::string_view name = "ExamStaffProfile";
  static constexpr auto fields = std::make_tuple(
      field("id", &ExamStaffProfile::id), field("campaignId", &ExamStaffProfile::campaign_id),
      field("teacherId", &ExamStaffProfile::teacher_id), field("code", &ExamStaffProfile::code),
      field("fullName", &ExamStaffProfile::full_name), field("role", &ExamStaffProfile::role),
      field("level", &ExamStaffProfile::level), defaulted("subjectIds", &ExamStaffProfile::subject_ids),
      field("isExempt", &ExamStaffProfile::is_exempt), field("maxShifts", &ExamStaffProfile::max_shifts),
      defaulted("allowForeignEnglish", &ExamStaffProfile::allow_foreign_english),
      defaulted("busyWindows", &ExamStaffProfile::busy_windows), field("note", &ExamStaffProfile::note));
};

template <>
struct RecordSchema<ExamSlot> {
  static constexpr std::string_view name = "ExamSlot";
  static constexpr auto fields = std::make_tuple(
      field("id", &ExamSlot::id), field("campaignId", &ExamSlot::campaign_id), field("date", &ExamSlot::date),
      field("session", &ExamSlot::session), field("startTime", &ExamSlot::start_time),
      field("endTime", &ExamSlot::end_time), field("bufferMinutes", &ExamSlot::buffer_minutes),
      field("level", &ExamSlot::level), field("grade", &ExamSlot::grade),
      field("subjectId", &ExamSlot::subject_id), field("subjectName", &ExamSlot::subject_name),
      field("durationMinutes", &ExamSlot::duration_minutes),
      field("proctorsPerRoom", &ExamSlot::proctors_per_room), field("standbyCount", &ExamSlot::standby_count),
      defaulted("requiresListeningEnglish", &ExamSlot::requires_listening_english),
      defaulted("requiresItTech", &ExamSlot::requires_it_tech), field("note", &ExamSlot::note));
};

template <>
struct RecordSchema<ExamSlotPosition> {
  static constexpr std::string_view name = "ExamSlotPosition";
  static constexpr auto fields = std::make_tuple(
      field("id", &ExamSlotPosition::id), field("slotId", &ExamSlotPosition::slot_id),
      field("positionType", &ExamSlotPosition::position_type), field("roomId", &ExamSlotPosition::room_id),
      field("classId", &ExamSlotPosition::class_id), field("label", &ExamSlotPosition::label),
      field("sortOrder", &ExamSlotPosition::sort_order));
};

template <>
struct RecordSchema<ExamAssignment> {
  static constexpr std::string_view name = "ExamAssignment";
  static constexpr auto fields = std::make_tuple(
      field("id", &ExamAssignment::id), field("campaignId", &ExamAssignment::campaign_id),
      field("positionId", &ExamAssignment::position_id), field("staffId", &ExamAssignment::staff_id),
      field("isLocked", &ExamAssignment::is_locked),
      field("assignedByAuto", &ExamAssignment::assigned_by_auto));
};

template <>
struct RecordSchema<ExamSubstitution> {
  static constexpr std::string_view name = "ExamSubstitution";
  static constexpr auto fields = std::make_tuple(
      field("id", &ExamSubstitution::id), field("campaignId", &ExamSubstitution::campaign_id),
      field("assignmentId", &ExamSubstitution::assignment_id),
      field("positionId", &ExamSubstitution::position_id),
      field("originalStaffId", &ExamSubstitution::original_staff_id),
      field("substituteStaffId", &ExamSubstitution::substitute_staff_id),
      field("originalStaffName", &ExamSubstitution::original_staff_name),
      field("substituteStaffName", &ExamSubstitution::substitute_staff_name),
      field("reason", &ExamSubstitution::reason), field("timestamp", &ExamSubstitution::timestamp));
};

template <>
struct RecordSchema<ExamCampaignBundle> {
  static constexpr std::string_view name = "ExamCampaignBundle";
  static constexpr auto fields = std::make_tuple(
      field("campaign", &ExamCampaignBundle::campaign), field("rules", &ExamCampaignBundle::rules),
      field("staffProfiles", &ExamCampaignBundle::staff_profiles), field("slots", &ExamCampaignBundle::slots),
      field("positions", &ExamCampaignBundle::positions),
      field("assignments", &ExamCampaignBundle::assignments),
      field("substitutions", &ExamCampaignBundle::substitutions));
};

template <>
struct RecordSchema<ExamSlotSaveImpact> {
  static constexpr std::string_view name = "ExamSlotSaveImpact";
  static constexpr auto fields =
      std::make_tuple(field("droppedAssignments", &ExamSlotSaveImpact::dropped_assignments),
                      field("droppedPinned", &ExamSlotSaveImpact::dropped_pinned),
                      field("droppedSubstitutions", &ExamSlotSaveImpact::dropped_substitutions));
};

template <>
struct RecordSchema<ExamCandidate> {
  static constexpr std::string_view name = "ExamCandidate";
  static constexpr auto fields = std::make_tuple(
      field("staffId", &ExamCandidate::staff_id), field("code", &ExamCandidate::code),
      field("fullName", &ExamCandidate::full_name), field("role", &ExamCandidate::role),
      field("level", &ExamCandidate::level), field("currentShifts", &ExamCandidate::current_shifts),
      field("isStandbyInSlot", &ExamCandidate::is_standby_in_slot),
      field("eligible", &ExamCandidate::eligible), field("reason", &ExamCandidate::reason));
};

template <>
struct RecordSchema<ExamPrecheckIssue> {
  static constexpr std::string_view name = "ExamPrecheckIssue";
  static constexpr auto fields = std::make_tuple(
      field("severity", &ExamPrecheckIssue::severity), field("slotId", &ExamPrecheckIssue::slot_id),
      field("category", &ExamPrecheckIssue::category), field("message", &ExamPrecheckIssue::message));
};

template <>
struct RecordSchema<ExamAutoAssignResult> {
  static constexpr std::string_view name = "ExamAutoAssignResult";
  static constexpr auto fields = std::make_tuple(
      field("totalPositions", &ExamAutoAssignResult::total_positions),
      field("assignedPositions", &ExamAutoAssignResult::assigned_positions),
      field("unassignedPositions", &ExamAutoAssignResult::unassigned_positions),
      field("lockedKept", &ExamAutoAssignResult::locked_kept),
      field("relaxedCount", &ExamAutoAssignResult::relaxed_count),
      field("warnings", &ExamAutoAssignResult::warnings), field("bundle", &ExamAutoAssignResult::bundle));
};

}  // namespace kestrova
