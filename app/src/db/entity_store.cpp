// entity_store.cpp - the entity upserts.
//
// The INSERT (without the id) and the UPDATE of every other column ending
// in WHERE id=?n+1 both come from the table's column list
// (table_lists.hpp); upsert_row (table_columns.hpp) applies the id rule.  Statements are
// prepared at each call and released after it.

#include "kestrova/db/entity_store.hpp"

#include <string>

#include "kestrova/db/locked_history.hpp"
#include "kestrova/db/record_codes.hpp"
#include "kestrova/db/record_limits.hpp"
#include "table_lists.hpp"

namespace kestrova::db {

std::string missing_row_text(std::string_view what, int64_t id) {
  return "Không tìm thấy " + std::string(what) + " #" + std::to_string(id) + " để cập nhật.";
}

// A code another row holds is refused before anything is written
// (record_codes.hpp); the rest is the plain id rule.
Result<int64_t> upsert_room(Database& db, const Room& r) {
  KESTROVA_TRY(check_room_code_free(db, r));
  return upsert_room_row(db, r);
}

Result<int64_t> upsert_room_row(Database& db, const Room& r) {
  return upsert_row(db, rooms_columns(), r, "phòng học");
}

Result<int64_t> upsert_class(Database& db, const SchoolClass& c) {
  KESTROVA_TRY(check_class_grade(c));
  KESTROVA_TRY(check_class_name_free(db, c));
  return upsert_class_row(db, c);
}

Result<int64_t> upsert_class_row(Database& db, const SchoolClass& c) {
  KESTROVA_TRY(check_class_grade(c));
  return upsert_row(db, classes_columns(), c, "lớp");
}

// INSERT OR REPLACE on the insert path: grade_number is unique and a new
// grade of an existing number takes that row's place.  No table refers to a
// grade by id, so the fresh id breaks nothing.
Result<int64_t> upsert_grade(Database& db, const GradeInfo& g) {
  KESTROVA_TRY(check_grade_number(g));
  return upsert_row(db, grades_columns(), g, "khối", "INSERT OR REPLACE INTO");
}

Result<int64_t> upsert_subject(Database& db, const Subject& s) {
  KESTROVA_TRY(check_subject_code_free(db, s));
  return upsert_subject_row(db, s);
}

Result<int64_t> upsert_subject_row(Database& db, const Subject& s) {
  return upsert_row(db, subjects_columns(), s, "môn học");
}

Result<int64_t> upsert_teacher(Database& db, const Teacher& t) {
  KESTROVA_TRY(check_teacher_code_free(db, t));
  return upsert_teacher_row(db, t);
}

Result<int64_t> upsert_teacher_row(Database& db, const Teacher& t) {
  return upsert_row(db, teachers_columns(), t, "giáo viên");
}

Result<int64_t> upsert_location(Database& db, const Location& l) {
  return upsert_row(db, locations_columns(), l, "cơ sở");
}

Result<int64_t> upsert_room_group(Database& db, const RoomGroup& g) {
  return upsert_row(db, room_groups_columns(), g, "nhóm phòng");
}

Result<int64_t> upsert_class_group(Database& db, const ClassGroup& g) {
  return upsert_row(db, class_groups_columns(), g, "nhóm lớp");
}

Result<int64_t> upsert_subject_group(Database& db, const SubjectGroup& g) {
  return upsert_row(db, subject_groups_columns(), g, "nhóm môn");
}

Result<int64_t> upsert_teacher_group(Database& db, const TeacherGroup& g) {
  return upsert_row(db, teacher_groups_columns(), g, "tổ chuyên môn");
}

Result<int64_t> upsert_exception(Database& db, const ExceptionItem& e) {
  return upsert_row(db, exceptions_columns(), e, "tiết ngoại lệ");
}

// An assignment's lessons in a scenario locked as history show its class,
// subject, teacher and periods, so an edit of those is refused there.
Result<int64_t> upsert_assignment(Database& db, const Assignment& a) {
  KESTROVA_TRY(check_assignment_periods(a));
  int64_t id = 0;
  KESTROVA_TRY(keep_locked_history(
      db, HistoryWrite::save,
      [&]() -> Status {
        Result<int64_t> written = upsert_row(db, assignments_columns(), a, "phân công");
        if (!written.ok()) return std::move(written).take_error();
        id = *written;
        return {};
      },
      LessonOwner::assignment, a.id));
  return id;
}

Status insert_combined_items(Database& db, int64_t combined_id,
                             const std::vector<CombinedAssignmentItem>& items) {
  const TableColumns<CombinedAssignmentItem>& table = combined_assignment_items_columns();
  for (CombinedAssignmentItem item : items) {
    item.combined_id = combined_id;  // the item's own id and lesson id are not used
    KESTROVA_TRY(table.run_insert(db, item));
  }
  return {};
}

Result<int64_t> upsert_combined_assignment(Database& db, const CombinedAssignment& c) {
  Result<Transaction> tx = Transaction::begin(db);
  if (!tx.ok()) return std::move(tx).take_error();
  int64_t id = 0;
  KESTROVA_TRY(keep_locked_history(
      db, HistoryWrite::save,
      [&]() -> Status {
        Result<int64_t> written = upsert_row(db, combined_assignments_columns(), c, "tiết ghép");
        if (!written.ok()) return std::move(written).take_error();
        id = *written;
        if (c.id >= 1)
          KESTROVA_TRY(run_statement(db, "DELETE FROM combined_assignment_items WHERE combined_id=?1", id));
        return insert_combined_items(db, id, c.items);
      },
      LessonOwner::combined, c.id));
  KESTROVA_TRY(tx->commit());
  return id;
}

}  // namespace kestrova::db
