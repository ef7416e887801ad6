// coordination_logs.cpp - the book of substitutions and temporary swaps, and
// emptying the audit log.
//
// Recording a substitution is the one entry here that leaves an audit row:
// the planner can later see who was assigned when, even after the log entry
// itself was removed.  Clearing the audit log writes none of its own, so
// the returned project shows it empty.
#include <string>

#include "kestrova/commands/coordination_commands.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/db/audit_log_store.hpp"
#include "kestrova/records/week_words.hpp"

namespace kestrova {

namespace {

// "Ghi nhận dạy thay ngày 2026-10-05 (tiết 3, Sáng)": the date as given,
// the period counted from 1 as the planner reads it.  Only the exact kind
// "swap" is a temporary swap.
AuditEntry substitution_entry(const SubstitutionLog& log) {
  const bool swap = log.kind == "swap";
  std::string summary = "Ghi nhận ";
  summary += swap ? "đổi tiết tạm" : "dạy thay";
  summary += " ngày " + log.date + " (tiết " + std::to_string(int(log.period) + 1) + ", ";
  summary += session_name(log.session);
  summary += ")";
  return AuditEntry{swap ? "temp_swap" : "assign_substitution", "substitution_logs", std::move(summary)};
}

}  // namespace

Result<ProjectData> insert_substitution_log_cmd(AppState& state, const SubstitutionLog& item) {
  return edit_project(state, [&](OpenProject& project) -> Result<AuditEntry> {
    KESTROVA_TRY(db::insert_substitution_log(project.db, item));
    return substitution_entry(item);
  });
}

Result<ProjectData> delete_substitution_log_cmd(AppState& state, int64_t id) {
  return edit_project(state,
                      [&](OpenProject& project) { return db::delete_substitution_log(project.db, id); });
}

Result<ProjectData> clear_audit_logs_cmd(AppState& state) {
  return edit_project(state, [&](OpenProject& project) -> Status {
    KESTROVA_TRY(db::clear_audit_logs(project.db));
    return {};
  });
}

}  // namespace kestrova
