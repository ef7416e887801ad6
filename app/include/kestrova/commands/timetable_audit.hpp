// timetable_audit.hpp - the audit rows of the solves, timetable saves,
// scenario edits, relaxations and swaps.
//
// Each row's summary is one Vietnamese sentence in which counts are plain
// integers, placement rates and quality scores carry exactly one digit
// after the point (100 is "100.0"; the rate of a timetable short of
// complete reads at most "99.9", placement_rate_text) and switches read
// true or false.  The
// numbers are written without the locale: the window's toolkit sets the
// process locale, and a Vietnamese one would turn the point into a comma.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/records/solve_result.hpp"

namespace kestrova {

// "87.2" for 87.25: the nearest of the one-digit decimals, a tie going to
// the even digit, as the exact binary value decides.
std::string one_decimal(double value);

AuditEntry auto_solve_audit(const SolveResult& result);
AuditEntry auto_optimize_audit(const SolveResult& result);
// `subject_count` counts the ids as sent, repeats included.
AuditEntry solve_for_subjects_audit(size_t subject_count, bool lock_after, const SolveResult& result);
AuditEntry solve_for_homeroom_audit(bool prefer_edge_periods, bool lock_after, const SolveResult& result);
AuditEntry background_solve_audit(const SolveResult& result);
// `moves`: what the save moved, as `moved_lessons_text` tells it (empty
// when no stored lesson changed its cell).
AuditEntry save_schedule_audit(size_t slot_count, int64_t scenario_id, std::string_view moves = {});

// The stored lessons a save puts in another cell, matched by slot id: up to
// three as "; chuyển 10A1 Toán: Thứ 2 Sáng tiết 1 → Thứ 3 Chiều tiết 2",
// the rest counted ("; và 4 tiết khác được chuyển").  Empty when none moved.
std::string moved_lessons_text(const ProjectData& before, const std::vector<ScheduleSlot>& after);

AuditEntry snapshot_scenario_audit(std::string_view name);
// An absent date shows as "-", an absent lock as false.
AuditEntry update_scenario_audit(std::string_view name, const std::optional<std::string>& effective_from,
                                 const std::optional<std::string>& effective_to,
                                 std::optional<bool> is_locked_history);

// The detail is the payload text exactly as received.
AuditEntry apply_relaxation_audit(std::string_view action_type, std::string_view payload_json);
AuditEntry apply_swap_audit(size_t broken_count, int64_t scenario_id);

}  // namespace kestrova
