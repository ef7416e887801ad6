// constraint_store.hpp - saving the rules the solver reads: concurrent
// limits, subject and subject-group constraints, the one constraint row of
// each teacher, and the blocked cells of a target.
//
// The id-keyed upserts follow the id rule of the entity store (an id below
// 1 inserts and gives the new id; another id updates that row, and an id
// naming no row is refused).  They and upsert_teacher_constraint run one
// statement each and may be called inside a caller's transaction (scenario
// activation and the bulk teacher import do so).  set_blocked_slots runs
// its own transaction and must be called with none open;
// replace_blocked_slots is its body for a caller's transaction.
//
// A constraint naming a subject, subject group, class, class group or
// teacher that does not exist is refused with the database's text,
// "FOREIGN KEY constraint failed"; target ids of limits and blocked cells
// refer to no table and accept any value.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/records/constraints.hpp"

namespace kestrova::db {

Result<int64_t> upsert_concurrent_limit(Database& db, const ConcurrentLimit& limit);
Result<int64_t> upsert_subject_constraint(Database& db, const SubjectConstraint& constraint);
Result<int64_t> upsert_subject_group_constraint(Database& db, const SubjectGroupConstraint& constraint);

// Creates or wholly replaces the row of constraint.teacher_id: a limit
// absent from the record is NULL afterwards.
Status upsert_teacher_constraint(Database& db, const TeacherConstraint& constraint);

// Replaces every blocked cell of (target_type, target_id) by `cells`, one
// row per listed cell (a cell listed twice gives two rows).  The cells' own
// ids and target fields are not used.  A failure leaves the old cells.
Status set_blocked_slots(Database& db, std::string_view target_type, int64_t target_id,
                         const std::vector<BlockedSlot>& cells);

// The same replacement as statements of the caller's transaction (the
// school import batch), which rolls back whatever a failure left half done.
Status replace_blocked_slots(Database& db, std::string_view target_type, int64_t target_id,
                             const std::vector<BlockedSlot>& cells);

// Removes the teacher's constraint row; no row is no failure.
Status delete_teacher_constraint(Database& db, int64_t teacher_id);

}  // namespace kestrova::db
