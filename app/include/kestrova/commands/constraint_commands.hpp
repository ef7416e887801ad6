// constraint_commands.hpp - handlers of the commands that edit the
// timetable's constraints.
//
// Every one takes AppState and answers with the whole reloaded project.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrova/records/constraints.hpp"
#include "kestrova/records/project_data.hpp"
#include "kestrova/state/app_state.hpp"
#include "kestrova/util/result.hpp"

namespace kestrova {

// A teacher has at most one constraint row, keyed by the teacher's id.
Result<ProjectData> upsert_teacher_constraint_cmd(AppState& state, const TeacherConstraint& item);
Result<ProjectData> bulk_upsert_teacher_constraints_cmd(AppState& state,
                                                        const std::vector<TeacherConstraint>& items);
Result<ProjectData> delete_teacher_constraint_cmd(AppState& state, int64_t teacher_id);
Result<ProjectData> upsert_subject_constraint_cmd(AppState& state, const SubjectConstraint& item);
Result<ProjectData> upsert_subject_group_constraint_cmd(AppState& state, const SubjectGroupConstraint& item);
Result<ProjectData> upsert_concurrent_limit_cmd(AppState& state, const ConcurrentLimit& item);
// Replaces every blocked cell of the one target (targetType, targetId).
Result<ProjectData> set_blocked_slots_cmd(AppState& state, const std::string& target_type, int64_t target_id,
                                          const std::vector<BlockedSlot>& slots);
// Writes the assistant's confirmed proposals in one transaction: each target
// the cells name gets exactly its listed cells; then the limit rows and the
// subject rules.  All or nothing.
Result<ProjectData> apply_constraint_batch_cmd(AppState& state, const std::vector<BlockedSlot>& blocked_slots,
                                               const std::vector<TeacherConstraint>& teacher_constraints,
                                               const std::vector<SubjectConstraint>& subject_constraints);
Result<ProjectData> clear_constraints_cmd(AppState& state, const std::string& scope);

}  // namespace kestrova
