// constraint_edits.cpp - editing the constraints the solver honours: a
// teacher's limits, the rules of a subject or subject group, the limits on
// simultaneous lessons, the blocked cells of one target, and clearing a
// whole kind of constraint, and the constraint assistant's confirmed
// proposals written together.
//
// Each command is one store operation in the editing frame and answers the
// reloaded project; none writes an audit row.  Deleting single subject,
// subject-group and concurrent rules or blocked cells goes through the
// school-data delete commands with those tables' names.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kestrova/commands/constraint_commands.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/commands/week_checks.hpp"
#include "kestrova/db/constraint_store.hpp"
#include "kestrova/db/delete_store.hpp"

namespace kestrova {

namespace {

// Saves one id-keyed rule and drops the id the store gives back.
template <class Record>
Result<ProjectData> save_rule(AppState& state, Result<int64_t> (*upsert)(db::Database&, const Record&),
                              const Record& record) {
  return edit_project(state, [&](OpenProject& project) -> Status {
    KESTROVA_TRY(upsert(project.db, record));
    return {};
  });
}

}  // namespace

// The teacher's one row is replaced whole, whatever it held before.
Result<ProjectData> upsert_teacher_constraint_cmd(AppState& state, const TeacherConstraint& item) {
  return edit_project(state,
                      [&](OpenProject& project) { return db::upsert_teacher_constraint(project.db, item); });
}

Result<ProjectData> delete_teacher_constraint_cmd(AppState& state, int64_t teacher_id) {
  return edit_project(
      state, [&](OpenProject& project) { return db::delete_teacher_constraint(project.db, teacher_id); });
}

Result<ProjectData> upsert_subject_constraint_cmd(AppState& state, const SubjectConstraint& item) {
  return save_rule(state, &db::upsert_subject_constraint, item);
}

Result<ProjectData> upsert_subject_group_constraint_cmd(AppState& state, const SubjectGroupConstraint& item) {
  return save_rule(state, &db::upsert_subject_group_constraint, item);
}

Result<ProjectData> upsert_concurrent_limit_cmd(AppState& state, const ConcurrentLimit& item) {
  return save_rule(state, &db::upsert_concurrent_limit, item);
}

// The target's whole set is replaced in the store's own transaction; every
// row is stored under the command's target, whatever the cells carry.
Result<ProjectData> set_blocked_slots_cmd(AppState& state, const std::string& target_type, int64_t target_id,
                                          const std::vector<BlockedSlot>& slots) {
  return edit_project(state, [&](OpenProject& project) -> Status {
    KESTROVA_TRY(check_blocked_target_type(target_type));
    KESTROVA_TRY(check_cells_in_week(project.db, slots));
    return db::set_blocked_slots(project.db, target_type, target_id, slots);
  });
}

// The assistant's confirmed proposals: each target the cells name gets
// exactly the cells listed for it (its stored ones, merged by the page,
// and the proposed ones), then the teachers' limit rows and the subjects'
// rules are saved.  One transaction: the first failure (a cell outside the
// week, a teacher deleted meanwhile) rolls all of it back, so the planner
// never keeps the first half of what he confirmed while his page shows the
// old project.
Result<ProjectData> apply_constraint_batch_cmd(AppState& state, const std::vector<BlockedSlot>& blocked_slots,
                                               const std::vector<TeacherConstraint>& teacher_constraints,
                                               const std::vector<SubjectConstraint>& subject_constraints) {
  return edit_project(state, [&](OpenProject& project) -> Status {
    for (const BlockedSlot& cell : blocked_slots) KESTROVA_TRY(check_blocked_target_type(cell.target_type));
    KESTROVA_TRY(check_cells_in_week(project.db, blocked_slots));
    return in_transaction(project.db, [&]() -> Status {
      std::vector<std::pair<std::string, int64_t>> targets;  // in the order the list first names them
      for (const BlockedSlot& cell : blocked_slots) {
        std::pair<std::string, int64_t> target{cell.target_type, cell.target_id};
        if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
      }
      for (const std::pair<std::string, int64_t>& target : targets) {
        std::vector<BlockedSlot> cells;
        for (const BlockedSlot& cell : blocked_slots)
          if (cell.target_type == target.first && cell.target_id == target.second) cells.push_back(cell);
        KESTROVA_TRY(db::replace_blocked_slots(project.db, target.first, target.second, cells));
      }
      for (const TeacherConstraint& item : teacher_constraints)
        KESTROVA_TRY(db::upsert_teacher_constraint(project.db, item));
      for (const SubjectConstraint& item : subject_constraints) {
        Result<int64_t> saved = db::upsert_subject_constraint(project.db, item);
        if (!saved.ok()) return std::move(saved).take_error();
      }
      return {};
    });
  });
}

// "all" empties five tables; they go together or not at all, so a failure
// halfway never leaves the planner with some kinds cleared and others not.
Result<ProjectData> clear_constraints_cmd(AppState& state, const std::string& scope) {
  return edit_project(state, [&](OpenProject& project) {
    return in_transaction(project.db, [&] { return db::clear_constraints(project.db, scope); });
  });
}

}  // namespace kestrova
