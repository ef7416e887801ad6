// swap_apply.cpp - storing a timetable the planner changed by hand (a move
// planned as a swap chain) together with the constraints the move breaks.
//
// The move planner names every rule a plan breaks as a BrokenConstraint;
// accepting the plan removes or relaxes each of them, so the stored
// timetable never contradicts the stored constraints.  The rules, the new
// slots and the audit row go into one transaction: one entry the command
// cannot handle - an unknown kind or a field not in the lists below -
// rolls back the whole call, the entries before it included.
//
// The column to change comes only from the fixed lists here, never from the
// text the interface sent, so no field name can reach the SQL.
#include <array>
#include <string_view>

#include "kestrova/commands/active_timetable.hpp"
#include "kestrova/commands/diagnostics_commands.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/timetable_audit.hpp"
#include "kestrova/db/scenario_store.hpp"

namespace kestrova {

namespace {

// One relaxable rule: the field names under which the planner may report
// it, and the SET clause that removes it.  A limit goes to NULL, a yes/no
// rule to 0, a list of cells to the empty list, a session restriction to
// any session.
struct RuleRemoval {
  std::string_view field;
  std::string_view assignment;
};

constexpr std::array<RuleRemoval, 22> kTeacherRules = {{
    {"soft_avoid_slots", "soft_avoid_slots_json = '[]'"},
    {"soft_avoid_slots_json", "soft_avoid_slots_json = '[]'"},
    {"max_days_per_week", "max_days_per_week = NULL"},
    {"min_days_per_week", "min_days_per_week = NULL"},
    {"avoid_first_period", "avoid_first_period = 0"},
    {"avoid_last_period", "avoid_last_period = 0"},
    {"max_periods_per_day", "max_periods_per_day = NULL"},
    {"one_session_per_day", "one_session_per_day = 0"},
    {"max_gaps_per_session", "max_gaps_per_session = NULL"},
    {"max_morning_sessions", "max_morning_sessions = NULL"},
    {"max_afternoon_sessions", "max_afternoon_sessions = NULL"},
    {"max_sessions_per_week", "max_sessions_per_week = NULL"},
    {"min_sessions_per_week", "min_sessions_per_week = NULL"},
    {"gap_between_locations", "gap_between_locations = 0"},
    {"no_two_location_moves", "no_two_location_moves = 0"},
    {"max_periods_per_session", "max_periods_per_session = NULL"},
    {"min_periods_per_session", "min_periods_per_session = NULL"},
    {"max_consecutive_periods", "max_consecutive_periods = NULL"},
    {"one_location_per_session", "one_location_per_session = 0"},
    {"max_lesson_plans_per_session", "max_lesson_plans_per_session = NULL"},
    {"max_periods_per_session_per_class", "max_periods_per_session_per_class = NULL"},
    {"no_morning_last_and_afternoon_first", "no_morning_last_and_afternoon_first = 0"},
}};

constexpr std::array<RuleRemoval, 14> kSubjectRules = {{
    {"session_only", "session_only = 'any'"},
    {"alternate_days", "alternate_days = 0"},
    {"avoid_double_23", "avoid_double_23 = 0"},
    {"avoid_double_34", "avoid_double_34 = 0"},
    {"avoid_double_days", "avoid_double_days_json = '[]'"},
    {"avoid_double_days_json", "avoid_double_days_json = '[]'"},
    {"avoid_double_across_break", "avoid_double_across_break = 0"},
    {"double_period_sessions", "double_period_sessions = 0"},
    {"max_periods_per_session", "max_periods_per_session = NULL"},
    {"min_periods_per_session", "min_periods_per_session = NULL"},
    {"max_sessions_per_week", "max_sessions_per_week = NULL"},
    {"min_sessions_per_week", "min_sessions_per_week = NULL"},
    {"max_morning_periods_per_week", "max_morning_periods_per_week = NULL"},
    {"max_afternoon_periods_per_week", "max_afternoon_periods_per_week = NULL"},
}};

template <size_t N>
const RuleRemoval* find_rule(const std::array<RuleRemoval, N>& rules,
                             const std::optional<std::string>& field) {
  if (!field) return nullptr;
  for (const RuleRemoval& rule : rules)
    if (rule.field == *field) return &rule;
  return nullptr;
}

// The field as an optional value is written in refusals: Some("name") with
// the quotes and backslashes escaped, or None.
std::string optional_field_text(const std::optional<std::string>& field) {
  if (!field) return "None";
  std::string text = "Some(\"";
  for (unsigned char c : *field) {
    switch (c) {
      case '"':
        text += "\\\"";
        break;
      case '\\':
        text += "\\\\";
        break;
      case '\n':
        text += "\\n";
        break;
      case '\r':
        text += "\\r";
        break;
      case '\t':
        text += "\\t";
        break;
      case '\0':
        text += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          static const char* kHex = "0123456789abcdef";
          text += "\\u{";
          if (c >= 0x10) text += kHex[c >> 4];
          text += kHex[c & 0xf];
          text += "}";
        } else {
          text += static_cast<char>(c);
        }
    }
  }
  return text + "\")";
}

template <class... V>
Status run_removal(db::Database& db, const std::string& sql, const V&... values) {
  Result<db::Statement> stmt = db.prepare(sql);
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(values...));
  return stmt->run();
}

// A class keeps the evening open only when the new timetable still places
// one of its lessons there; otherwise it gets both day sessions.
bool class_has_evening_lesson(const ProjectData& project, const std::vector<ScheduleSlot>& slots,
                              int64_t class_id) {
  for (const ScheduleSlot& slot : slots) {
    if (slot.session != 2) continue;
    if (slot.assignment_id) {
      for (const Assignment& assignment : project.assignments)
        if (assignment.id == *slot.assignment_id && assignment.class_id == class_id) return true;
    }
    if (slot.combined_id) {
      for (const CombinedAssignment& combined : project.combined_assignments) {
        if (combined.id != *slot.combined_id) continue;
        for (const CombinedAssignmentItem& item : combined.items)
          if (item.class_id == class_id) return true;
      }
    }
  }
  return false;
}

Status remove_broken_constraint(db::Database& db, const ProjectData& project,
                                const std::vector<ScheduleSlot>& slots, const BrokenConstraint& broken) {
  const int64_t id = broken.record_id;
  if (broken.kind == "blocked_slot") return run_removal(db, "DELETE FROM blocked_slots WHERE id = ?1", id);
  if (broken.kind == "assignment_session")
    return run_removal(db, "UPDATE assignments SET session_pref = 'any' WHERE id = ?1", id);
  if (broken.kind == "class_session") {
    const std::string mode = class_has_evening_lesson(project, slots, id) ? "all" : "both";
    return run_removal(db, "UPDATE classes SET session_mode = ?1 WHERE id = ?2", mode, id);
  }
  if (broken.kind == "teacher_constraint") {
    const RuleRemoval* rule = find_rule(kTeacherRules, broken.field);
    if (!rule) return fail("Trường ràng buộc giáo viên không hợp lệ: " + optional_field_text(broken.field));
    return run_removal(
        db, "UPDATE teacher_constraints SET " + std::string(rule->assignment) + " WHERE teacher_id = ?1", id);
  }
  if (broken.kind == "subject_constraint") {
    const RuleRemoval* rule = find_rule(kSubjectRules, broken.field);
    if (!rule) return fail("Trường ràng buộc môn học không hợp lệ: " + optional_field_text(broken.field));
    return run_removal(
        db, "UPDATE subject_constraints SET " + std::string(rule->assignment) + " WHERE id = ?1", id);
  }
  return fail("Loại ràng buộc cần gỡ không hợp lệ: " + broken.kind);
}

}  // namespace

Result<ProjectData> apply_swap_with_constraints_cmd(AppState& state, const std::vector<ScheduleSlot>& slots,
                                                    const std::vector<BrokenConstraint>& broken_constraints) {
  return with_open_project(state, [&](OpenProject& open) -> Result<ProjectData> {
    Result<ProjectData> project = db::load_project_data(open.db, open.path);
    if (!project.ok()) return std::move(project).take_error();
    KESTROVA_TRY(check_active_scenario_unlocked(*project));
    const int64_t scenario_id = project->active_scenario_id;
    KESTROVA_TRY(in_transaction(open.db, [&]() -> Status {
      for (const BrokenConstraint& broken : broken_constraints)
        KESTROVA_TRY(remove_broken_constraint(open.db, *project, slots, broken));
      // A hand-made change keeps the scenario's stored rate, score and
      // validity; only its time stamp moves.
      KESTROVA_TRY(db::replace_schedule_slots(open.db, scenario_id, slots, std::nullopt, std::nullopt));
      write_audit(open.db, apply_swap_audit(broken_constraints.size(), scenario_id));
      return {};
    }));
    supersede_background_runs(state);
    return db::load_project_data(open.db, open.path);
  });
}

}  // namespace kestrova
