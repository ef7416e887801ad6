// timetable_audit.cpp - the summaries of the timetable commands' audit rows.
#include "kestrova/commands/timetable_audit.hpp"

#include <charconv>
#include <unordered_map>

#include "kestrova/records/completeness.hpp"
#include "kestrova/records/week_words.hpp"

namespace kestrova {

namespace {

std::string count(uint64_t value) { return std::to_string(value); }
std::string yes_no(bool value) { return value ? "true" : "false"; }

// Shared by the rows whose target is schedule_slots. It sets three fields and leaves the rest of
// AuditEntry at its default; apply_relaxation_audit fills a fourth.
AuditEntry timetable_row(std::string action, std::string summary) {
  return AuditEntry{std::move(action), "schedule_slots", std::move(summary)};
}

}  // namespace

// Fixed notation with one digit after the point, so 87.46 becomes "87.5". std::to_chars ignores
// the locale, which keeps the decimal point a point on every machine.
std::string one_decimal(double value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  if (error != std::errc()) return "0.0";  // only a value beyond 60 digits; figures are 0-100
  // std::to_chars writes no terminating zero, so the end pointer has to bound the string.
  return std::string(buffer, end);
}

AuditEntry auto_solve_audit(const SolveResult& result) {
  return timetable_row("auto_solve", "Xếp TKB tự động: " + count(result.placed_lessons) + "/" +
                                         count(result.total_lessons) + " tiết (" +
                                         placement_rate_text(result.placement_rate, result.complete) +
                                         "%), chất lượng " + one_decimal(result.quality_score) + "/100");
}

// Names the teacher gaps left in the result instead of the placed and total lessons the other
// solve rows give.
AuditEntry auto_optimize_audit(const SolveResult& result) {
  return timetable_row("auto_optimize", "Tối ưu TKB tự động: chất lượng " +
                                            one_decimal(result.quality_score) + "/100, " +
                                            count(result.quality_breakdown.teacher_gaps) + " tiết trống GV");
}

// Only the number of subjects is recorded, not which ones. solve_for_subjects_cmd passes the size
// of its id list, so an id listed twice counts twice.
AuditEntry solve_for_subjects_audit(size_t subject_count, bool lock_after, const SolveResult& result) {
  return timetable_row("solve_for_subjects",
                       "Xếp tự động theo " + count(subject_count) +
                           " môn học (cố định sau xếp: " + yes_no(lock_after) +
                           "): " + count(result.placed_lessons) + "/" + count(result.total_lessons) +
                           " tiết (" + placement_rate_text(result.placement_rate, result.complete) + "%)");
}

AuditEntry solve_for_homeroom_audit(bool prefer_edge_periods, bool lock_after, const SolveResult& result) {
  return timetable_row("solve_for_homeroom",
                       "Xếp tự động tiết GVCN (ưu tiên đầu/cuối: " + yes_no(prefer_edge_periods) +
                           ", cố định: " + yes_no(lock_after) + "): " + count(result.placed_lessons) + "/" +
                           count(result.total_lessons) + " tiết (" +
                           placement_rate_text(result.placement_rate, result.complete) + "%)");
}

// The one solve row that also gives the running time. save_background_solve_result writes it after
// the slots are stored, so a run refused as stale leaves no such row.
AuditEntry background_solve_audit(const SolveResult& result) {
  return timetable_row("background_solve", "Xếp TKB chạy nền: " + count(result.placed_lessons) + "/" +
                                               count(result.total_lessons) + " tiết (" +
                                               placement_rate_text(result.placement_rate, result.complete) +
                                               "%), chất lượng " + one_decimal(result.quality_score) +
                                               "/100 (" + count(result.elapsed_ms) + " ms)");
}

// The moves text is joined straight after the closing parenthesis, so it must bring its own
// separator, as moved_lessons_text does with "; ". An empty text ends the summary there.
AuditEntry save_schedule_audit(size_t slot_count, int64_t scenario_id, std::string_view moves) {
  return timetable_row("save_schedule", "Cập nhật " + count(slot_count) + " tiết TKB (phương án #" +
                                            std::to_string(scenario_id) + ")" + std::string(moves));
}

namespace {

constexpr size_t kMovesNamed = 3;

// Periods are stored from 0 and shown from 1: period 0 reads "tiết 1".
std::string cell_text(const ScheduleSlot& slot) {
  return std::string(day_word(slot.day)) + " " + std::string(session_name(slot.session)) + " tiết " +
         std::to_string(slot.period + 1);
}

// "10A1 Toán" for a lesson of an assignment, the combined lesson's name for
// one of a combined lesson.
std::string lesson_text(const ProjectData& project, const ScheduleSlot& slot) {
  // An id missing from the list gives "?" instead of an error, so a dangling reference cannot stop
  // the audit text from being built.
  auto name_of = [](const auto& list, int64_t id) -> std::string {
    for (const auto& row : list)
      if (row.id == id) return row.name;
    return "?";
  };
  // The assignment is tried first; a slot carrying both ids is named by its assignment.
  if (slot.assignment_id) {
    for (const Assignment& assignment : project.assignments)
      if (assignment.id == *slot.assignment_id)
        return name_of(project.classes, assignment.class_id) + " " +
               name_of(project.subjects, assignment.subject_id);
    return "?";
  }
  if (slot.combined_id) return name_of(project.combined_assignments, *slot.combined_id);
  return "?";
}

}  // namespace

// Pairs slots by id, so the project passed as before must have been loaded before the new slots
// were stored, or no move would show. Added and removed lessons are left out, and the text is
// empty when nothing moved. With five moves, three are named and the text ends "; và 2 tiết khác
// được chuyển".
std::string moved_lessons_text(const ProjectData& before, const std::vector<ScheduleSlot>& after) {
  // Holds pointers into before.schedule_slots, which stays unchanged for the whole call.
  std::unordered_map<int64_t, const ScheduleSlot*> stored;
  for (const ScheduleSlot& slot : before.schedule_slots) stored.emplace(slot.id, &slot);
  std::string text;
  size_t moved = 0;
  for (const ScheduleSlot& slot : after) {
    // Id 0 is never matched, so such a slot is not reported as moved.
    if (slot.id == 0) continue;
    auto it = stored.find(slot.id);
    if (it == stored.end()) continue;
    const ScheduleSlot& old = *it->second;
    // Only day, session and period make a move; a slot changed in any other way is passed over.
    if (old.day == slot.day && old.session == slot.session && old.period == slot.period) continue;
    // Counting goes on past the limit because the closing phrase needs the full number.
    if (++moved <= kMovesNamed)
      text += "; chuyển " + lesson_text(before, old) + ": " + cell_text(old) + " → " + cell_text(slot);
  }
  if (moved > kMovesNamed) text += "; và " + count(moved - kMovesNamed) + " tiết khác được chuyển";
  return text;
}

AuditEntry snapshot_scenario_audit(std::string_view name) {
  return AuditEntry{"snapshot_scenario", "scenarios", "Lưu phương án TKB '" + std::string(name) + "'"};
}

// A missing date is written as "-" and a missing lock flag as "false", so the row reads the same
// for a flag left out and one set to false.
AuditEntry update_scenario_audit(std::string_view name, const std::optional<std::string>& effective_from,
                                 const std::optional<std::string>& effective_to,
                                 std::optional<bool> is_locked_history) {
  return AuditEntry{"update_scenario", "scenarios",
                    "Cập nhật phương án '" + std::string(name) +
                        "' (hiệu lực: " + effective_from.value_or("-") + " → " + effective_to.value_or("-") +
                        ", khóa lịch sử: " + yes_no(is_locked_history.value_or(false)) + ")"};
}

// The payload is stored unchanged in its own field, and the summary names only the action type.
AuditEntry apply_relaxation_audit(std::string_view action_type, std::string_view payload_json) {
  return AuditEntry{"apply_relaxation", "constraints",
                    "Áp dụng gợi ý nới lỏng tối thiểu (" + std::string(action_type) + ")",
                    std::string(payload_json)};
}

// Written inside the swap's transaction, so a constraint that cannot be lifted leaves neither the
// change nor this row.
AuditEntry apply_swap_audit(size_t broken_count, int64_t scenario_id) {
  return timetable_row("apply_swap_with_constraints", "Áp dụng dịch chuyển tiết và gỡ " +
                                                          count(broken_count) + " ràng buộc (phương án #" +
                                                          std::to_string(scenario_id) + ")");
}

}  // namespace kestrova
