// Tests of the command table: its rows, their shape, and the first-argument
// check of every row, generated from the table itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/dispatch/command_table.hpp"
#include "kestrova/dispatch/dispatcher.hpp"
#include "kestrova/state/app_state.hpp"

namespace kestrova {
namespace {

// Dispatches and waits for the one answer, whatever the row's form.
CommandReply call(AppState& state, std::string_view name, std::string_view args) {
  std::promise<CommandReply> answer;
  std::future<CommandReply> arrived = answer.get_future();
  dispatch_command(state, name, args, [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
  return arrived.get();
}

TEST(CommandTable, HoldsOneHundredEighteenUniqueNames) {
  std::span<const CommandRow> rows = command_table();
  ASSERT_EQ(rows.size(), 118u);
  std::set<std::string_view> names;
  for (const CommandRow& row : rows) names.insert(row.name);
  EXPECT_EQ(names.size(), 118u);
  std::vector<std::string_view> listed = command_names();
  ASSERT_EQ(listed.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(listed[i], rows[i].name);
}

TEST(CommandTable, NamesFollowTheNamingRule) {
  for (const CommandRow& row : command_table()) {
    SCOPED_TRACE(std::string(row.name));
    EXPECT_GE(row.name.size(), 13u);
    EXPECT_LE(row.name.size(), 35u);
    EXPECT_NE(row.name.size(), 32u);
    EXPECT_TRUE(row.name.ends_with("_cmd"));
    EXPECT_TRUE(std::all_of(row.name.begin(), row.name.end(),
                            [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; }));
  }
}

TEST(CommandTable, CountsPerFamily) {
  std::map<CommandFamily, int> counts;
  for (const CommandRow& row : command_table()) ++counts[row.family];
  const std::map<CommandFamily, int> expected = {
      {CommandFamily::school_data, 26},   {CommandFamily::constraints, 8},   {CommandFamily::solving, 12},
      {CommandFamily::project_files, 19}, {CommandFamily::exports, 11},      {CommandFamily::diagnostics, 9},
      {CommandFamily::exams, 19},         {CommandFamily::coordination, 12}, {CommandFamily::credentials, 2},
  };
  EXPECT_EQ(counts, expected);
}

TEST(CommandTable, ExactlyFourRunAsTasks) {
  std::set<std::string_view> tasks;
  for (const CommandRow& row : command_table())
    if (row.form == CommandForm::asynchronous) tasks.insert(row.name);
  const std::set<std::string_view> expected = {"start_background_solve_cmd", "deploy_netlify_site_cmd",
                                               "send_zalo_batch_cmd", "send_email_batch_cmd"};
  EXPECT_EQ(tasks, expected);
}

TEST(CommandTable, WhoReceivesState) {
  std::set<std::string_view> without_state;
  for (const CommandRow& row : command_table()) {
    if (!row.takes_state) without_state.insert(row.name);
  }
  const std::set<std::string_view> expected = {"open_path_cmd",
                                               "open_external_url_cmd",
                                               "open_zalo_support_cmd",
                                               "write_export_file_cmd",
                                               "write_direct_export_file_cmd",
                                               "write_free_template_export_cmd",
                                               "resolve_unique_export_path_cmd",
                                               "get_default_export_dir_cmd",
                                               "get_recent_files_meta_cmd",
                                               "deploy_netlify_site_cmd",
                                               "send_zalo_batch_cmd",
                                               "send_email_batch_cmd",
                                               "list_backups_cmd",
                                               "get_backup_dir_info_cmd",
                                               "set_backup_dir_cmd",
                                               "reset_backup_dir_cmd",
                                               "get_ai_api_key_cmd",
                                               "set_ai_api_key_cmd"};
  EXPECT_EQ(without_state, expected);
}

// A few rows spelled out, to catch a key typed wrong or out of order.
TEST(CommandTable, ArgumentKeysInDecodingOrder) {
  struct Case {
    std::string_view name;
    std::vector<std::pair<std::string_view, bool>> arguments;  // key, required
  };
  const std::vector<Case> cases = {
      {"assign_group_members_cmd", {{"table", true}, {"groupId", true}, {"memberIds", true}}},
      {"update_scenario_meta_cmd",
       {{"id", true},
        {"name", true},
        {"description", true},
        {"sortOrder", true},
        {"effectiveFrom", false},
        {"effectiveTo", false},
        {"isLockedHistory", false}}},
      {"write_free_template_export_cmd",
       {{"exportDir", false},
        {"templateKind", true},
        {"grade", false},
        {"bytes", true},
        {"openAfterSave", false}}},
      {"set_exam_assignment_cmd",
       {{"campaignId", true}, {"positionId", true}, {"staffId", false}, {"isLocked", true}}},
      {"create_project_cmd", {{"path", true}, {"schoolInfo", false}, {"password", false}}},
      {"start_background_solve_cmd", {{"config", true}, {"autoSave", false}}},
      {"rollover_school_year_cmd",
       {{"newSchoolYear", true},
        {"newSemester", true},
        {"promoteClasses", true},
        {"maxGrade", true},
        {"clearSchedule", true}}},
      {"set_ai_api_key_cmd", {{"key", true}}},
      {"get_project_data_cmd", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const CommandRow* row = find_command(c.name);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->arguments.size(), c.arguments.size());
    for (size_t i = 0; i < c.arguments.size(); ++i) {
      EXPECT_EQ(row->arguments[i].key, c.arguments[i].first);
      EXPECT_EQ(row->arguments[i].required, c.arguments[i].second);
    }
  }
}

// The whole table as the interface calls it: per row its form, whether the
// handler receives AppState, every argument (key, type, required) in
// decoding order, and what a success answers.  Any row that drifts from
// its command's description - a key renamed or moved, an optional argument
// made required, a result type changed - fails here by name.
struct ExpectedArgument {
  std::string_view key;
  std::string_view type;
  bool required;
};
struct ExpectedRow {
  std::string_view name;
  CommandForm form;
  bool takes_state;
  std::vector<ExpectedArgument> arguments;
  std::string_view result;
};

const std::vector<ExpectedRow>& expected_rows() {
  static const std::vector<ExpectedRow> rows = {
      {"assign_group_members_cmd",
       CommandForm::synchronous,
       true,
       {{"table", "text", true}, {"groupId", "i64", true}, {"memberIds", "list of i64", true}},
       "struct ProjectData"},
      {"bulk_import_assignments_cmd",
       CommandForm::synchronous,
       true,
       {{"items", "list of struct Assignment", true}},
       "struct ProjectData"},
      {"bulk_import_classes_cmd",
       CommandForm::synchronous,
       true,
       {{"items", "list of struct SchoolClass", true}},
       "struct ProjectData"},
      {"bulk_import_combined_cmd",
       CommandForm::synchronous,
       true,
       {{"items", "list of struct CombinedAssignment", true}},
       "struct ProjectData"},
      {"bulk_import_exceptions_cmd",
       CommandForm::synchronous,
       true,
       {{"items", "list of struct ExceptionItem", true}},
       "struct ProjectData"},
      {"bulk_import_grades_cmd",
       CommandForm::synchronous,
       true,
       {{"items", "list of struct GradeInfo", true}},
       "struct ProjectData"},
      {"bulk_import_rooms_cmd",
       CommandForm::synchronous,
       true,
       {{"items", "list of struct Room", true}},
       "struct ProjectData"},
      {"bulk_import_subjects_cmd",
       CommandForm::synchronous,
       true,
       {{"items", "list of struct Subject", true}},
       "struct ProjectData"},
      {"bulk_import_teachers_cmd",
       CommandForm::synchronous,
       true,
       {{"items", "list of struct Teacher", true}},
       "struct ProjectData"},
      {"clear_entities_cmd", CommandForm::synchronous, true, {{"table", "text", true}}, "struct ProjectData"},
      {"delete_entities_cmd",
       CommandForm::synchronous,
       true,
       {{"table", "text", true}, {"ids", "list of i64", true}},
       "struct ProjectData"},
      {"delete_entity_cmd",
       CommandForm::synchronous,
       true,
       {{"table", "text", true}, {"id", "i64", true}},
       "struct ProjectData"},
      {"save_school_info_cmd",
       CommandForm::synchronous,
       true,
       {{"info", "struct SchoolInfo", true}},
       "struct ProjectData"},
      {"upsert_assignment_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct Assignment", true}},
       "struct ProjectData"},
      {"upsert_class_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct SchoolClass", true}},
       "struct ProjectData"},
      {"upsert_class_group_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct ClassGroup", true}},
       "struct ProjectData"},
      {"upsert_combined_assignment_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct CombinedAssignment", true}},
       "struct ProjectData"},
      {"upsert_exception_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct ExceptionItem", true}},
       "struct ProjectData"},
      {"upsert_grade_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct GradeInfo", true}},
       "struct ProjectData"},
      {"upsert_location_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct Location", true}},
       "struct ProjectData"},
      {"upsert_room_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct Room", true}},
       "struct ProjectData"},
      {"upsert_room_group_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct RoomGroup", true}},
       "struct ProjectData"},
      {"upsert_subject_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct Subject", true}},
       "struct ProjectData"},
      {"upsert_subject_group_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct SubjectGroup", true}},
       "struct ProjectData"},
      {"upsert_teacher_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct Teacher", true}},
       "struct ProjectData"},
      {"upsert_teacher_group_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct TeacherGroup", true}},
       "struct ProjectData"},
      {"bulk_upsert_teacher_constraints_cmd",
       CommandForm::synchronous,
       true,
       {{"items", "list of struct TeacherConstraint", true}},
       "struct ProjectData"},
      {"clear_constraints_cmd",
       CommandForm::synchronous,
       true,
       {{"scope", "text", true}},
       "struct ProjectData"},
      {"delete_teacher_constraint_cmd",
       CommandForm::synchronous,
       true,
       {{"teacherId", "i64", true}},
       "struct ProjectData"},
      {"set_blocked_slots_cmd",
       CommandForm::synchronous,
       true,
       {{"targetType", "text", true},
        {"targetId", "i64", true},
        {"slots", "list of struct BlockedSlot", true}},
       "struct ProjectData"},
      {"upsert_concurrent_limit_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct ConcurrentLimit", true}},
       "struct ProjectData"},
      {"upsert_subject_constraint_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct SubjectConstraint", true}},
       "struct ProjectData"},
      {"upsert_subject_group_constraint_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct SubjectGroupConstraint", true}},
       "struct ProjectData"},
      {"upsert_teacher_constraint_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct TeacherConstraint", true}},
       "struct ProjectData"},
      {"activate_scenario_cmd",
       CommandForm::synchronous,
       true,
       {{"scenarioId", "i64", true}, {"restoreConstraints", "boolean", true}},
       "struct ProjectData"},
      {"auto_optimize_cmd",
       CommandForm::synchronous,
       true,
       {{"config", "struct OptimizeConfig", true}},
       "struct SolveResult"},
      {"auto_solve_cmd",
       CommandForm::synchronous,
       true,
       {{"config", "struct SolveConfig", true}},
       "struct SolveResult"},
      {"cancel_background_solve_cmd", CommandForm::synchronous, true, {}, "null"},
      {"load_scenario_slots_cmd",
       CommandForm::synchronous,
       true,
       {{"scenarioId", "i64", true}},
       "list of struct ScheduleSlot"},
      {"save_scenario_snapshot_cmd",
       CommandForm::synchronous,
       true,
       {{"name", "text", true}, {"description", "text", true}},
       "struct ProjectData"},
      {"save_schedule_slots_cmd",
       CommandForm::synchronous,
       true,
       {{"slots", "list of struct ScheduleSlot", true},
        {"placementRate", "f64", false},
        {"qualityScore", "f64", false}},
       "struct ProjectData"},
      {"solve_for_class_cmd",
       CommandForm::synchronous,
       true,
       {{"classId", "i64", true}, {"timeLimitSecs", "u64", false}},
       "struct SolveResult"},
      {"solve_for_homeroom_cmd",
       CommandForm::synchronous,
       true,
       {{"preferEdgePeriods", "boolean", true}, {"lockAfter", "boolean", true}},
       "struct SolveResult"},
      {"solve_for_subjects_cmd",
       CommandForm::synchronous,
       true,
       {{"subjectIds", "list of i64", true}, {"lockAfter", "boolean", true}},
       "struct SolveResult"},
      {"start_background_solve_cmd",
       CommandForm::asynchronous,
       true,
       {{"config", "struct SolveConfig", true}, {"autoSave", "boolean", false}},
       "struct SolveResult"},
      {"update_scenario_meta_cmd",
       CommandForm::synchronous,
       true,
       {{"id", "i64", true},
        {"name", "text", true},
        {"description", "text", true},
        {"sortOrder", "i32", true},
        {"effectiveFrom", "text", false},
        {"effectiveTo", "text", false},
        {"isLockedHistory", "boolean", false}},
       "struct ProjectData"},
      {"backup_and_open_cmd", CommandForm::synchronous, true, {}, "struct ProjectData"},
      {"backup_project_cmd", CommandForm::synchronous, true, {}, "struct BackupEntry"},
      {"backup_project_to_path_cmd",
       CommandForm::synchronous,
       true,
       {{"destPath", "text", true}},
       "struct BackupEntry"},
      {"create_project_cmd",
       CommandForm::synchronous,
       true,
       {{"path", "text", true}, {"schoolInfo", "struct SchoolInfo", false}, {"password", "text", false}},
       "struct ProjectData"},
      {"create_sample_project_cmd",
       CommandForm::synchronous,
       true,
       {{"kind", "text", true}, {"customPath", "text", false}},
       "struct ProjectData"},
      {"flush_project_cmd", CommandForm::synchronous, true, {}, "null"},
      {"get_backup_dir_info_cmd", CommandForm::synchronous, false, {}, "struct BackupDirInfo"},
      {"get_project_data_cmd", CommandForm::synchronous, true, {}, "struct ProjectData"},
      {"get_recent_files_meta_cmd",
       CommandForm::synchronous,
       false,
       {{"paths", "list of text", true}},
       "list of struct RecentFileMeta"},
      {"list_backups_cmd", CommandForm::synchronous, false, {}, "list of struct BackupEntry"},
      {"merge_project_cmd",
       CommandForm::synchronous,
       true,
       {{"sourcePath", "text", true}, {"sourcePassword", "text", false}},
       "(struct MergeResult, struct ProjectData)"},
      {"open_or_create_default_project_cmd",
       CommandForm::synchronous,
       true,
       {{"preferredPath", "text", false}, {"password", "text", false}},
       "struct ProjectData"},
      {"open_project_cmd",
       CommandForm::synchronous,
       true,
       {{"path", "text", true}, {"password", "text", false}},
       "struct ProjectData"},
      {"prepare_for_update_cmd",
       CommandForm::synchronous,
       true,
       {{"targetVersion", "text", false}},
       "optional struct BackupEntry"},
      {"reset_backup_dir_cmd", CommandForm::synchronous, false, {}, "text"},
      {"rollover_school_year_cmd",
       CommandForm::synchronous,
       true,
       {{"newSchoolYear", "text", true},
        {"newSemester", "text", true},
        {"promoteClasses", "boolean", true},
        {"maxGrade", "u8", true},
        {"clearSchedule", "boolean", true}},
       "struct ProjectData"},
      {"save_notebook_cmd",
       CommandForm::synchronous,
       true,
       {{"content", "text", true}},
       "struct ProjectData"},
      {"set_backup_dir_cmd", CommandForm::synchronous, false, {{"dir", "text", true}}, "text"},
      {"set_password_cmd",
       CommandForm::synchronous,
       true,
       {{"currentPassword", "text", false}, {"newPassword", "text", false}},
       "struct ProjectData"},
      {"deploy_netlify_site_cmd",
       CommandForm::asynchronous,
       false,
       {{"payload", "struct NetlifyDeployPayload", true}},
       "struct BatchSendResult"},
      {"get_default_export_dir_cmd", CommandForm::synchronous, false, {}, "text"},
      {"open_external_url_cmd", CommandForm::synchronous, false, {{"url", "text", true}}, "null"},
      {"open_path_cmd", CommandForm::synchronous, false, {{"path", "text", true}}, "null"},
      {"open_zalo_support_cmd", CommandForm::synchronous, false, {}, "null"},
      {"resolve_unique_export_path_cmd",
       CommandForm::synchronous,
       false,
       {{"exportDir", "text", false}, {"filename", "text", true}},
       "text"},
      {"send_email_batch_cmd",
       CommandForm::asynchronous,
       false,
       {{"payload", "struct EmailBatchPayload", true}},
       "struct BatchSendResult"},
      {"send_zalo_batch_cmd",
       CommandForm::asynchronous,
       false,
       {{"payload", "struct ZaloBatchPayload", true}},
       "struct BatchSendResult"},
      {"write_direct_export_file_cmd",
       CommandForm::synchronous,
       false,
       {{"exportDir", "text", false},
        {"filename", "text", true},
        {"bytes", "list of u8", true},
        {"openAfterSave", "boolean", false}},
       "text"},
      {"write_export_file_cmd",
       CommandForm::synchronous,
       false,
       {{"path", "text", true}, {"bytes", "list of u8", true}, {"openAfterSave", "boolean", false}},
       "text"},
      {"write_free_template_export_cmd",
       CommandForm::synchronous,
       false,
       {{"exportDir", "text", false},
        {"templateKind", "text", true},
        {"grade", "u8", false},
        {"bytes", "list of u8", true},
        {"openAfterSave", "boolean", false}},
       "text"},
      {"apply_relaxation_cmd",
       CommandForm::synchronous,
       true,
       {{"actionType", "text", true}, {"payloadJson", "text", true}},
       "struct ProjectData"},
      {"apply_swap_with_constraints_cmd",
       CommandForm::synchronous,
       true,
       {{"slots", "list of struct ScheduleSlot", true},
        {"brokenConstraints", "list of struct BrokenConstraint", true}},
       "struct ProjectData"},
      {"compute_bottleneck_heatmap_cmd", CommandForm::synchronous, true, {}, "list of struct SlotPressure"},
      {"diagnose_timetable_cmd", CommandForm::synchronous, true, {}, "list of struct DiagnosticIssue"},
      {"evaluate_timetable_health_cmd", CommandForm::synchronous, true, {}, "struct QualityBreakdown"},
      {"suggest_minimal_relaxations_cmd",
       CommandForm::synchronous,
       true,
       {},
       "list of struct RelaxationSuggestion"},
      {"suggest_swap_chain_cmd",
       CommandForm::synchronous,
       true,
       {{"slotIds", "list of i64", true},
        {"targetDay", "u8", true},
        {"targetSession", "u8", true},
        {"targetPeriod", "u8", true}},
       "struct MovePreview"},
      {"suggest_swap_chain_options_cmd",
       CommandForm::synchronous,
       true,
       {{"slotIds", "list of i64", true},
        {"targetDay", "u8", true},
        {"targetSession", "u8", true},
        {"targetPeriod", "u8", true},
        {"maxOptions", "u64", false}},
       "list of struct MovePreview"},
      {"validate_pcgd_cmd", CommandForm::synchronous, true, {}, "struct PcgdReport"},
      {"auto_assign_exam_campaign_cmd",
       CommandForm::synchronous,
       true,
       {{"campaignId", "i64", true}, {"seed", "u64", false}, {"allowRelaxDeficit", "boolean", false}},
       "struct ExamAutoAssignResult"},
      {"clear_unlocked_exam_assignments_cmd",
       CommandForm::synchronous,
       true,
       {{"campaignId", "i64", true}},
       "struct ExamCampaignBundle"},
      {"create_exam_campaign_cmd",
       CommandForm::synchronous,
       true,
       {{"name", "text", true},
        {"schoolYear", "text", true},
        {"semester", "text", true},
        {"defaultBufferMinutes", "u8", true},
        {"note", "text", true}},
       "struct ExamCampaignBundle"},
      {"delete_exam_campaign_cmd", CommandForm::synchronous, true, {{"campaignId", "i64", true}}, "null"},
      {"delete_exam_slot_cmd",
       CommandForm::synchronous,
       true,
       {{"campaignId", "i64", true}, {"slotId", "i64", true}},
       "struct ExamCampaignBundle"},
      {"delete_exam_staff_profile_cmd",
       CommandForm::synchronous,
       true,
       {{"campaignId", "i64", true}, {"id", "i64", true}},
       "struct ExamCampaignBundle"},
      {"duplicate_exam_campaign_cmd",
       CommandForm::synchronous,
       true,
       {{"sourceCampaignId", "i64", true}, {"newName", "text", true}},
       "struct ExamCampaignBundle"},
      {"find_exam_candidates_cmd",
       CommandForm::synchronous,
       true,
       {{"campaignId", "i64", true}, {"positionId", "i64", true}, {"forSubstitution", "boolean", false}},
       "list of struct ExamCandidate"},
      {"list_exam_campaigns_cmd", CommandForm::synchronous, true, {}, "list of struct ExamCampaign"},
      {"load_exam_campaign_bundle_cmd",
       CommandForm::synchronous,
       true,
       {{"campaignId", "i64", true}},
       "struct ExamCampaignBundle"},
      {"precheck_exam_campaign_cmd",
       CommandForm::synchronous,
       true,
       {{"campaignId", "i64", true}},
       "list of struct ExamPrecheckIssue"},
      {"save_exam_rules_config_cmd",
       CommandForm::synchronous,
       true,
       {{"rules", "struct ExamRulesConfig", true}},
       "struct ExamCampaignBundle"},
      {"set_exam_assignment_cmd",
       CommandForm::synchronous,
       true,
       {{"campaignId", "i64", true},
        {"positionId", "i64", true},
        {"staffId", "i64", false},
        {"isLocked", "boolean", true}},
       "struct ExamCampaignBundle"},
      {"substitute_exam_proctor_cmd",
       CommandForm::synchronous,
       true,
       {{"campaignId", "i64", true},
        {"positionId", "i64", true},
        {"substituteStaffId", "i64", true},
        {"reason", "text", true}},
       "struct ExamCampaignBundle"},
      {"sync_exam_staff_cmd",
       CommandForm::synchronous,
       true,
       {{"campaignId", "i64", true}},
       "struct ExamCampaignBundle"},
      {"toggle_exam_assignment_lock_cmd",
       CommandForm::synchronous,
       true,
       {{"campaignId", "i64", true}, {"positionId", "i64", true}, {"isLocked", "boolean", true}},
       "struct ExamCampaignBundle"},
      {"update_exam_campaign_cmd",
       CommandForm::synchronous,
       true,
       {{"campaign", "struct ExamCampaign", true}},
       "struct ExamCampaignBundle"},
      {"upsert_exam_slot_with_positions_cmd",
       CommandForm::synchronous,
       true,
       {{"slot", "struct ExamSlot", true}, {"positions", "list of struct ExamSlotPosition", true}},
       "struct ExamCampaignBundle"},
      {"upsert_exam_staff_profile_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct ExamStaffProfile", true}},
       "struct ExamCampaignBundle"},
      {"bulk_import_gdpt_students_cmd",
       CommandForm::synchronous,
       true,
       {{"items", "list of struct GdptStudent", true}, {"duplicateMode", "text", false}},
       "struct ProjectData"},
      {"bulk_save_gdpt_running_classes_cmd",
       CommandForm::synchronous,
       true,
       {{"items", "list of struct GdptRunningClass", true}, {"clearGrade", "u8", false}},
       "struct ProjectData"},
      {"clear_audit_logs_cmd", CommandForm::synchronous, true, {}, "struct ProjectData"},
      {"copy_blocked_to_coord_busy_cmd", CommandForm::synchronous, true, {}, "struct ProjectData"},
      {"delete_coord_subject_exceptions_cmd",
       CommandForm::synchronous,
       true,
       {{"teacherId", "i64", true}},
       "struct ProjectData"},
      {"delete_substitution_log_cmd",
       CommandForm::synchronous,
       true,
       {{"id", "i64", true}},
       "struct ProjectData"},
      {"insert_substitution_log_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct SubstitutionLog", true}},
       "struct ProjectData"},
      {"save_coord_subject_exceptions_cmd",
       CommandForm::synchronous,
       true,
       {{"teacherId", "i64", true}, {"subjectIds", "list of i64", true}},
       "struct ProjectData"},
      {"sync_gdpt_to_combined_cmd",
       CommandForm::synchronous,
       true,
       {{"grade", "u8", true}, {"items", "list of struct CombinedAssignment", true}},
       "struct ProjectData"},
      {"toggle_coord_teacher_busy_cmd",
       CommandForm::synchronous,
       true,
       {{"teacherId", "i64", true}, {"day", "u8", true}, {"session", "u8", true}, {"period", "u8", true}},
       "struct ProjectData"},
      {"upsert_gdpt_running_class_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct GdptRunningClass", true}},
       "struct ProjectData"},
      {"upsert_gdpt_student_cmd",
       CommandForm::synchronous,
       true,
       {{"item", "struct GdptStudent", true}},
       "struct ProjectData"},
      {"get_ai_api_key_cmd", CommandForm::synchronous, false, {}, "optional text"},
      {"set_ai_api_key_cmd", CommandForm::synchronous, false, {{"key", "text", true}}, "null"},
  };
  return rows;
}

TEST(CommandTable, EveryRowAsTheInterfaceCallsIt) {
  const std::vector<ExpectedRow>& expected = expected_rows();
  ASSERT_EQ(expected.size(), command_table().size());
  for (const ExpectedRow& want : expected) {
    SCOPED_TRACE(std::string(want.name));
    const CommandRow* row = find_command(want.name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->form, want.form);
    EXPECT_EQ(row->takes_state, want.takes_state);
    EXPECT_EQ(row->result_text(), want.result);
    ASSERT_EQ(row->arguments.size(), want.arguments.size());
    for (size_t i = 0; i < want.arguments.size(); ++i) {
      SCOPED_TRACE(std::string(want.arguments[i].key));
      EXPECT_EQ(row->arguments[i].key, want.arguments[i].key);
      EXPECT_EQ(row->arguments[i].type_text(), want.arguments[i].type);
      EXPECT_EQ(row->arguments[i].required, want.arguments[i].required);
    }
  }
}

TEST(CommandTable, ArgumentTypesComeFromTheHandlers) {
  const CommandRow* row = find_command("write_free_template_export_cmd");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->arguments[0].type_text(), "text");
  EXPECT_EQ(row->arguments[2].type_text(), "u8");
  EXPECT_EQ(row->arguments[3].type_text(), "list of u8");
  EXPECT_EQ(row->arguments[4].type_text(), "boolean");
  const CommandRow* upsert = find_command("upsert_room_cmd");
  ASSERT_NE(upsert, nullptr);
  EXPECT_EQ(upsert->arguments[0].type_text(), "struct Room");
}

// Every row: an empty argument object names the row's first required key
// with the missing-key reason, before any handler runs; a row without
// required arguments gets past decoding (checked without running it: some
// of those handlers open links or write settings).
TEST(CommandTable, EmptyArgumentsNameTheFirstRequiredKey) {
  AppState state;
  for (const CommandRow& row : command_table()) {
    SCOPED_TRACE(std::string(row.name));
    auto first_required = std::find_if(row.arguments.begin(), row.arguments.end(),
                                       [](const ArgumentSpec& a) { return a.required; });
    if (first_required == row.arguments.end()) {
      Status checked = check_command_call(row.name, "{}");
      EXPECT_TRUE(checked.ok()) << checked.error();
      continue;
    }
    CommandReply reply = call(state, row.name, "{}");
    const std::string name(row.name);
    const std::string key(first_required->key);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "invalid args `" + key + "` for command `" + name + "`: command " + name +
                                 " missing required key " + key);
  }
}

// Every row: null for the first required argument is refused by its reader,
// naming that key.
TEST(CommandTable, NullForARequiredArgumentIsRefused) {
  AppState state;
  for (const CommandRow& row : command_table()) {
    auto first_required = std::find_if(row.arguments.begin(), row.arguments.end(),
                                       [](const ArgumentSpec& a) { return a.required; });
    if (first_required == row.arguments.end()) continue;
    SCOPED_TRACE(std::string(row.name));
    const std::string key(first_required->key);
    CommandReply reply = call(state, row.name, "{\"" + key + "\":null}");
    ASSERT_FALSE(reply.ok());
    const std::string prefix =
        "invalid args `" + key + "` for command `" + std::string(row.name) + "`: invalid type: null";
    EXPECT_EQ(reply.error().rfind(prefix, 0), 0u) << reply.error();
  }
}

// Every row: the sample call (each argument in the written form of its
// type) gets past decoding, so the readers accept what the writers write.
TEST(CommandTable, SampleCallOfEveryRowDecodes) {
  for (const CommandRow& row : command_table()) {
    SCOPED_TRACE(std::string(row.name));
    std::string args = sample_arguments_json(row);
    Status checked = check_command_call(row.name, args);
    EXPECT_TRUE(checked.ok()) << args << " -> " << checked.error();
  }
}

// Handlers still without a body say so, naming the command; none answers a
// made-up result.  Only rows that need an open project are run: once built,
// they refuse without one, while the others (files, links, settings, the
// project openers) would act outside the test.
TEST(CommandTable, UnbuiltHandlersSayTheyAreNotSupported) {
  AppState state;
  // prepare_for_update_cmd answers null, not a refusal, without a project.
  const std::set<std::string_view> skipped = {
      "cancel_background_solve_cmd",        "open_project_cmd",          "create_project_cmd",
      "open_or_create_default_project_cmd", "create_sample_project_cmd", "prepare_for_update_cmd"};
  for (const CommandRow& row : command_table()) {
    if (!row.takes_state || skipped.count(row.name)) continue;
    SCOPED_TRACE(std::string(row.name));
    CommandReply reply = call(state, row.name, sample_arguments_json(row));
    ASSERT_FALSE(reply.ok());
    if (reply.error() == kNoProjectOpenText) continue;  // a real handler refusing without a project
    // A real handler refusing the sample's empty table name before any lock.
    if (reply.error().starts_with("Bảng không hợp lệ")) continue;
    EXPECT_EQ(reply.error(), "Lệnh " + std::string(row.name) + " chưa được hỗ trợ.");
  }
}

}  // namespace
}  // namespace kestrova
