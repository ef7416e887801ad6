// command_table.cpp - every command the interface can call, one row each.
//
// A row names its handler, its family and its argument keys in decoding
// order; the rest (what the handler receives, each argument's type, whether
// it is optional) comes from the handler's signature (command_binding.hpp).
// The handler bears the command's name, so a row names it once.
#include "kestrova/dispatch/command_table.hpp"

#include <vector>

#include "kestrova/commands/constraint_commands.hpp"
#include "kestrova/commands/coordination_commands.hpp"
#include "kestrova/commands/credential_commands.hpp"
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/commands/exam_commands.hpp"
#include "kestrova/commands/export_commands.hpp"
#include "kestrova/commands/project_file_commands.hpp"
#include "kestrova/commands/school_data_commands.hpp"
#include "kestrova/commands/solve_commands.hpp"
#include "kestrova/dispatch/command_binding.hpp"

namespace kestrova {

namespace {

using dispatch_detail::make_row;

// A command run within the dispatcher's call, and one run as a task.
#define COMMAND(handler, family, ...) \
  make_row<&handler>(#handler, CommandFamily::family, CommandForm::synchronous __VA_OPT__(, {__VA_ARGS__}))
// Differs from COMMAND only in the form it records, asynchronous instead of synchronous. The
// handler is used twice, as a template argument and, through #handler, as the name text, so
// renaming a handler renames what its row passes on as the command name. The family is a bare word
// completed to CommandFamily::family and must be one of its enumerators. __VA_OPT__ drops the
// comma and the braces when a row gives no keys, as in TASK(f, exports).
#define TASK(handler, family, ...) \
  make_row<&handler>(#handler, CommandFamily::family, CommandForm::asynchronous __VA_OPT__(, {__VA_ARGS__}))

// Builds the rows afresh at each call, which is why command_table() calls it once and keeps the
// result. Keys are paired with the handler's arguments by position, and the compiler cannot
// compare a key's text with a parameter's name: in delete_entity_cmd "table" comes before "id"
// because the handler takes them so. When a handler's parameters are reordered, its keys must move
// with them. The order of the rows themselves matters only to code that walks the table, and to a
// repeated name, where find_command() gives the earlier row.
std::vector<CommandRow> build_table() {
  return {
      // School data.
      COMMAND(assign_group_members_cmd, school_data, "table", "groupId", "memberIds"),
      COMMAND(bulk_import_assignments_cmd, school_data, "items"),
      COMMAND(bulk_import_classes_cmd, school_data, "items"),
      COMMAND(bulk_import_combined_cmd, school_data, "items"),
      COMMAND(bulk_import_exceptions_cmd, school_data, "items", "refuseOverLessons"),
      COMMAND(bulk_import_grades_cmd, school_data, "items"),
      COMMAND(bulk_import_rooms_cmd, school_data, "items"),
      COMMAND(bulk_import_subjects_cmd, school_data, "items"),
      COMMAND(bulk_import_teachers_cmd, school_data, "items"),
      COMMAND(clear_entities_cmd, school_data, "table"),
      COMMAND(delete_entities_cmd, school_data, "table", "ids"),
      COMMAND(delete_entity_cmd, school_data, "table", "id"),
      COMMAND(import_school_batch_cmd, school_data, "batch"),
      COMMAND(save_school_info_cmd, school_data, "info"),
      COMMAND(upsert_assignment_cmd, school_data, "item"),
      COMMAND(upsert_class_cmd, school_data, "item"),
      COMMAND(upsert_class_group_cmd, school_data, "item"),
      COMMAND(upsert_combined_assignment_cmd, school_data, "item"),
      COMMAND(upsert_exception_cmd, school_data, "item", "refuseOverLessons"),
      COMMAND(upsert_grade_cmd, school_data, "item"),
      COMMAND(upsert_location_cmd, school_data, "item"),
      COMMAND(upsert_room_cmd, school_data, "item"),
      COMMAND(upsert_room_group_cmd, school_data, "item"),
      COMMAND(upsert_subject_cmd, school_data, "item"),
      COMMAND(upsert_subject_group_cmd, school_data, "item"),
      COMMAND(upsert_teacher_cmd, school_data, "item"),
      COMMAND(upsert_teacher_group_cmd, school_data, "item"),

      // Constraints.
      COMMAND(apply_constraint_batch_cmd, constraints, "blockedSlots", "teacherConstraints",
              "subjectConstraints"),
      COMMAND(bulk_upsert_teacher_constraints_cmd, constraints, "items"),
      COMMAND(clear_constraints_cmd, constraints, "scope"),
      COMMAND(delete_teacher_constraint_cmd, constraints, "teacherId"),
      COMMAND(set_blocked_slots_cmd, constraints, "targetType", "targetId", "slots"),
      COMMAND(upsert_concurrent_limit_cmd, constraints, "item"),
      COMMAND(upsert_subject_constraint_cmd, constraints, "item"),
      COMMAND(upsert_subject_group_constraint_cmd, constraints, "item"),
      COMMAND(upsert_teacher_constraint_cmd, constraints, "item"),

      // Scenarios, timetables and solving.
      COMMAND(activate_scenario_cmd, solving, "scenarioId", "restoreConstraints"),
      COMMAND(auto_optimize_cmd, solving, "config"),
      COMMAND(auto_solve_cmd, solving, "config"),
      COMMAND(cancel_background_solve_cmd, solving),
      COMMAND(load_scenario_slots_cmd, solving, "scenarioId"),
      COMMAND(save_scenario_snapshot_cmd, solving, "name", "description"),
      COMMAND(save_schedule_slots_cmd, solving, "slots", "qualityScore"),
      COMMAND(solve_for_class_cmd, solving, "classId", "timeLimitSecs"),
      COMMAND(solve_for_homeroom_cmd, solving, "preferEdgePeriods", "lockAfter"),
      COMMAND(solve_for_subjects_cmd, solving, "subjectIds", "lockAfter"),
      TASK(start_background_solve_cmd, solving, "config", "autoSave"),
      COMMAND(update_scenario_meta_cmd, solving, "id", "name", "description", "sortOrder", "effectiveFrom",
              "effectiveTo", "isLockedHistory"),

      // Project files, backups and settings.
      COMMAND(backup_and_open_cmd, project_files),
      COMMAND(backup_project_cmd, project_files),
      COMMAND(backup_project_to_path_cmd, project_files, "destPath"),
      COMMAND(create_project_cmd, project_files, "path", "schoolInfo", "password"),
      COMMAND(create_sample_project_cmd, project_files, "kind", "customPath"),
      COMMAND(flush_project_cmd, project_files),
      COMMAND(get_backup_dir_info_cmd, project_files),
      COMMAND(get_project_data_cmd, project_files),
      COMMAND(get_recent_files_meta_cmd, project_files, "paths"),
      COMMAND(list_backups_cmd, project_files),
      COMMAND(merge_project_cmd, project_files, "sourcePath", "sourcePassword"),
      COMMAND(open_or_create_default_project_cmd, project_files, "preferredPath", "password"),
      COMMAND(open_project_cmd, project_files, "path", "password"),
      COMMAND(prepare_for_update_cmd, project_files, "targetVersion"),
      COMMAND(reset_backup_dir_cmd, project_files),
      COMMAND(rollover_school_year_cmd, project_files, "newSchoolYear", "newSemester", "promoteClasses",
              "maxGrade", "clearSchedule"),
      COMMAND(save_notebook_cmd, project_files, "content"),
      COMMAND(set_backup_dir_cmd, project_files, "dir"),
      COMMAND(set_password_cmd, project_files, "currentPassword", "newPassword"),

      // Exports, links and notifications.
      TASK(deploy_netlify_site_cmd, exports, "payload"),
      COMMAND(get_default_export_dir_cmd, exports),
      COMMAND(open_external_url_cmd, exports, "url"),
      COMMAND(open_path_cmd, exports, "path"),
      COMMAND(open_zalo_support_cmd, exports),
      COMMAND(resolve_unique_export_path_cmd, exports, "exportDir", "filename"),
      TASK(send_email_batch_cmd, exports, "payload"),
      TASK(send_zalo_batch_cmd, exports, "payload"),
      COMMAND(write_direct_export_file_cmd, exports, "exportDir", "filename", "bytes", "openAfterSave"),
      COMMAND(write_export_file_cmd, exports, "path", "bytes", "openAfterSave"),
      COMMAND(write_free_template_export_cmd, exports, "exportDir", "templateKind", "grade", "bytes",
              "openAfterSave"),

      // Timetable diagnostics and repair.
      COMMAND(apply_relaxation_cmd, diagnostics, "actionType", "payloadJson"),
      COMMAND(apply_swap_with_constraints_cmd, diagnostics, "slots", "brokenConstraints"),
      COMMAND(compute_bottleneck_heatmap_cmd, diagnostics),
      COMMAND(diagnose_timetable_cmd, diagnostics),
      COMMAND(evaluate_coordination_proposals_cmd, diagnostics, "proposals"),
      COMMAND(evaluate_move_cells_cmd, diagnostics, "viewKind", "entityId", "slotId", "assignmentId",
              "combinedId"),
      COMMAND(evaluate_timetable_health_cmd, diagnostics),
      COMMAND(suggest_minimal_relaxations_cmd, diagnostics),
      COMMAND(suggest_swap_chain_cmd, diagnostics, "slotIds", "targetDay", "targetSession", "targetPeriod"),
      COMMAND(suggest_swap_chain_options_cmd, diagnostics, "slotIds", "targetDay", "targetSession",
              "targetPeriod", "maxOptions"),
      COMMAND(validate_pcgd_cmd, diagnostics),

      // Exam planning.
      COMMAND(auto_assign_exam_campaign_cmd, exams, "campaignId", "seed", "allowRelaxDeficit"),
      COMMAND(clear_unlocked_exam_assignments_cmd, exams, "campaignId"),
      COMMAND(create_exam_campaign_cmd, exams, "name", "schoolYear", "semester", "defaultBufferMinutes",
              "note"),
      COMMAND(delete_exam_campaign_cmd, exams, "campaignId"),
      COMMAND(delete_exam_slot_cmd, exams, "campaignId", "slotId"),
      COMMAND(delete_exam_staff_profile_cmd, exams, "campaignId", "id"),
      COMMAND(duplicate_exam_campaign_cmd, exams, "sourceCampaignId", "newName"),
      COMMAND(find_exam_candidates_cmd, exams, "campaignId", "positionId", "forSubstitution"),
      COMMAND(list_exam_campaigns_cmd, exams),
      COMMAND(load_exam_campaign_bundle_cmd, exams, "campaignId"),
      COMMAND(precheck_exam_campaign_cmd, exams, "campaignId"),
      COMMAND(preview_exam_slot_save_cmd, exams, "slot", "positions"),
      COMMAND(save_exam_rules_config_cmd, exams, "rules"),
      COMMAND(set_exam_assignment_cmd, exams, "campaignId", "positionId", "staffId", "isLocked"),
      COMMAND(substitute_exam_proctor_cmd, exams, "campaignId", "positionId", "substituteStaffId", "reason"),
      COMMAND(sync_exam_staff_cmd, exams, "campaignId"),
      COMMAND(toggle_exam_assignment_lock_cmd, exams, "campaignId", "positionId", "isLocked"),
      COMMAND(update_exam_campaign_cmd, exams, "campaign"),
      COMMAND(upsert_exam_slot_with_positions_cmd, exams, "slot", "positions", "allowDrop"),
      COMMAND(upsert_exam_staff_profile_cmd, exams, "item"),

      // Coordination, logs and elective classes.
      COMMAND(bulk_import_gdpt_students_cmd, coordination, "items", "duplicateMode"),
      COMMAND(bulk_save_gdpt_running_classes_cmd, coordination, "items", "clearGrade"),
      COMMAND(clear_audit_logs_cmd, coordination),
      COMMAND(copy_blocked_to_coord_busy_cmd, coordination),
      COMMAND(delete_coord_subject_exceptions_cmd, coordination, "teacherId"),
      COMMAND(delete_substitution_log_cmd, coordination, "id"),
      COMMAND(insert_substitution_log_cmd, coordination, "item"),
      COMMAND(save_coord_subject_exceptions_cmd, coordination, "teacherId", "subjectIds"),
      COMMAND(sync_gdpt_to_combined_cmd, coordination, "grade", "items"),
      COMMAND(toggle_coord_teacher_busy_cmd, coordination, "teacherId", "day", "session", "period"),
      COMMAND(upsert_gdpt_running_class_cmd, coordination, "item"),
      COMMAND(upsert_gdpt_student_cmd, coordination, "item"),

      // The assistant's service key in the system's credential store.
      COMMAND(get_ai_api_key_cmd, credentials),
      COMMAND(set_ai_api_key_cmd, credentials, "key"),
  };
}

#undef COMMAND
#undef TASK

// Row indices by name length, so a name is compared only with the few
// names of its own length.  The buckets reach as far as the longest name of
// the table, whatever it is; a name longer than that matches nothing.
struct LengthIndex {
  // The outer position is a name length and the inner numbers are positions in the table, in table
  // order. Lengths that no command has keep an empty list. Positions mean something only for the
  // very rows the index was built from, so the two must not be rebuilt apart.
  std::vector<std::vector<uint16_t>> rows_of_length;
};

// One pass over the rows, growing the outer list as longer names turn up. Names of 9, 14 and 9
// characters in rows 0, 1 and 2 give fifteen buckets, with 0 and 2 in bucket 9, 1 in bucket 14 and
// the rest empty. No rows at all give no buckets, and the size test in find_command() then turns
// every name away.
LengthIndex build_index(std::span<const CommandRow> rows) {
  LengthIndex index;
  for (size_t i = 0; i < rows.size(); ++i) {
    size_t length = rows[i].name.size();
    // A bucket numbered length exists only when there are length + 1 buckets, since they count
    // from 0. The resize only ever grows the list and keeps the buckets already filled; without it
    // the next line would index past the end.
    if (index.rows_of_length.size() <= length) index.rows_of_length.resize(length + 1);
    // Sixteen bits hold positions up to 65535, so the table must have no more than 65536 rows for
    // the cast to keep each position intact.
    index.rows_of_length[length].push_back(uint16_t(i));
  }
  return index;
}

}  // namespace

// The one owner of the rows. The span it returns does not own them, but stays usable because the
// vector behind it is const and lives until the program ends.
std::span<const CommandRow> command_table() {
  // Built by the first caller; the language makes other threads that arrive during the building
  // wait for it, so no separate setup call or lock is needed.
  static const std::vector<CommandRow> table = build_table();
  return table;
}

// Looks up a command by its exact name, case included, and returns null when there is none, so
// callers must test the result. The pointer leads into the static table: it must not be freed, and
// it may be kept while the program runs.
const CommandRow* find_command(std::string_view name) {
  // Building the index calls command_table(), so the table is complete before the first position
  // is recorded. Later calls reuse both.
  static const LengthIndex index = build_index(command_table());
  // Must come before the bucket is taken, as a name from a caller can have any length. With a
  // longest command of 38 characters there are 39 buckets, so a name of 39 is refused here, while
  // one of 38 goes on to be compared.
  if (name.size() >= index.rows_of_length.size()) return nullptr;
  std::span<const CommandRow> rows = command_table();
  for (uint16_t i : index.rows_of_length[name.size()]) {
    // Equal length only narrows the choice; the full comparison decides. The address is taken from
    // the span over the static rows, not from a local copy, so it outlives this call.
    if (rows[i].name == name) return &rows[i];
  }
  // Reached when the bucket is empty or none of its names is equal.
  return nullptr;
}

// Gives each family the spelling of its enumerator. The views point at string literals, so they
// stay valid without an owner.
std::string_view family_name(CommandFamily family) {
  // There is no default case, which lets a compiler with the switch warning on point out an
  // enumerator added without its name here.
  switch (family) {
    case CommandFamily::school_data:
      return "school_data";
    case CommandFamily::constraints:
      return "constraints";
    case CommandFamily::solving:
      return "solving";
    case CommandFamily::project_files:
      return "project_files";
    case CommandFamily::exports:
      return "exports";
    case CommandFamily::diagnostics:
      return "diagnostics";
    case CommandFamily::exams:
      return "exams";
    case CommandFamily::coordination:
      return "coordination";
    case CommandFamily::credentials:
      return "credentials";
  }
  // Reached for a value that matches no case, such as a number cast to the enum; it also gives the
  // function a result on every path.
  return "unknown";
}

// Writes one JSON object with a sample value under each of the row's argument keys, in the row's
// order. For keys "path" and "password" the shape is {"path":…,"password":…}, and a row without
// arguments gives {}.
std::string sample_arguments_json(const CommandRow& row) {
  std::string out = "{";
  bool first = true;
  for (const ArgumentSpec& argument : row.arguments) {
    // The comma goes before each argument except the first, so none is left hanging before the
    // closing brace, which JSON does not allow.
    if (!first) out += ',';
    first = false;
    write_json_string(out, argument.key);
    out += ':';
    // The sample is appended as it stands, without quoting, so sample_json() has to return
    // complete JSON, with quotes of its own around a text.
    out += argument.sample_json();
  }
  out += '}';
  return out;
}

}  // namespace kestrova
