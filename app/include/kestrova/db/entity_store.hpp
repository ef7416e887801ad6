// entity_store.hpp - saving one school entity: insert or update by id.
//
// The id rule: a record whose id is below 1 is inserted (its id is never
// written) and the new row's id comes back; any other id updates that row
// and comes back unchanged.  Updating an id that names no row is refused
// with a Vietnamese text rather than reported as done, so an edit of a row
// deleted meanwhile never looks saved.
//
// Values are stored as given: no trimming, no checks beyond the database's
// own constraints (NOT NULL, UNIQUE, FOREIGN KEY, CHECK), whose messages come
// back verbatim ("FOREIGN KEY constraint failed").  Lists and maps become
// compact JSON text.
//
// Every routine but upsert_combined_assignment runs one statement and may be
// called inside a transaction the caller began (the bulk imports do);
// upsert_combined_assignment runs its own transaction and must be called
// with none open.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/records/assignment.hpp"
#include "kestrova/records/organisation.hpp"
#include "kestrova/records/staff.hpp"

namespace kestrova::db {

Result<int64_t> upsert_room(Database& db, const Room& room);
Result<int64_t> upsert_class(Database& db, const SchoolClass& school_class);
// A new grade whose number exists replaces that row (new id); an update to
// a number another grade holds fails with the UNIQUE message.
Result<int64_t> upsert_grade(Database& db, const GradeInfo& grade);
Result<int64_t> upsert_subject(Database& db, const Subject& subject);
Result<int64_t> upsert_teacher(Database& db, const Teacher& teacher);
// The upserts without the code (class: name) test, for the imports of a
// list, which test every code against the rows they hold in memory (a test
// against the table for each of 8,000 teachers made the import quadratic).
// Every other check of the record is made.
Result<int64_t> upsert_teacher_row(Database& db, const Teacher& teacher);
Result<int64_t> upsert_room_row(Database& db, const Room& room);
Result<int64_t> upsert_class_row(Database& db, const SchoolClass& school_class);
Result<int64_t> upsert_subject_row(Database& db, const Subject& subject);
Result<int64_t> upsert_location(Database& db, const Location& location);
Result<int64_t> upsert_room_group(Database& db, const RoomGroup& group);
Result<int64_t> upsert_class_group(Database& db, const ClassGroup& group);
Result<int64_t> upsert_subject_group(Database& db, const SubjectGroup& group);
Result<int64_t> upsert_teacher_group(Database& db, const TeacherGroup& group);
Result<int64_t> upsert_exception(Database& db, const ExceptionItem& exception);
Result<int64_t> upsert_assignment(Database& db, const Assignment& assignment);

// The lesson row and all its items in one transaction: on an update the old
// items are replaced by the record's (their own ids and combinedId are not
// used).  Any failure leaves the lesson and its items as they were.
Result<int64_t> upsert_combined_assignment(Database& db, const CombinedAssignment& lesson);

// Inserts the items of combined assignment `combined_id` in order, under
// that id (each item's own id and combinedId are not used).  Runs inside
// the caller's transaction.
Status insert_combined_items(Database& db, int64_t combined_id,
                             const std::vector<CombinedAssignmentItem>& items);

// The text of a refused update: "Không tìm thấy phòng học #7 để cập nhật."
std::string missing_row_text(std::string_view what, int64_t id);

}  // namespace kestrova::db
