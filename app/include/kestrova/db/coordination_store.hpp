// coordination_store.hpp - the two tables of the substitute search: the
// cells in which a teacher is busy outside the timetable, and the subjects
// for which a teacher is never proposed.
//
// A busy cell or exception of a teacher or subject that does not exist is
// refused by the foreign keys ("FOREIGN KEY constraint failed"); cells are
// not compared with the school's calendar.  save_coord_subject_exceptions
// runs its own transaction and must be called with none open; the others
// run single statements.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrova/db/database.hpp"

namespace kestrova::db {

// Flips the cell: true when the teacher is now busy in it, false when it
// was freed.
Result<bool> toggle_coord_teacher_busy(Database& db, int64_t teacher_id, uint8_t day, uint8_t session,
                                       uint8_t period);

// Makes every blocked cell of every teacher a busy cell; the number of cells
// added (cells already busy are not counted, nothing is removed).
Result<int64_t> copy_blocked_to_coord_busy(Database& db);

// Afterwards the teacher's exceptions are exactly `subject_ids`; a subject
// kept keeps its first time stamp, a new one gets the local time
// ("%Y-%m-%d %H:%M").
Status save_coord_subject_exceptions(Database& db, int64_t teacher_id,
                                     const std::vector<int64_t>& subject_ids);

Status delete_coord_subject_exceptions(Database& db, int64_t teacher_id);

}  // namespace kestrova::db
