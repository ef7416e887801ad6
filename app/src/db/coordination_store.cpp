// coordination_store.cpp - busy cells and subject exceptions of the
// substitute search.

#include "kestrova/db/coordination_store.hpp"

#include <string>

#include "kestrova/db/timestamp.hpp"
#include "table_columns.hpp"

namespace kestrova::db {

// A count that cannot be read counts as 0, so the cell is then marked busy
// (INSERT OR IGNORE keeps a second row from forming either way).
Result<bool> toggle_coord_teacher_busy(Database& db, int64_t teacher_id, uint8_t day, uint8_t session,
                                       uint8_t period) {
  int64_t count = 0;
  {
    Result<Statement> stmt = db.prepare(
        "SELECT COUNT(*) FROM coord_teacher_busy WHERE teacher_id=?1 AND day=?2 AND session=?3 AND "
        "period=?4");
    if (stmt.ok() && stmt->bind_all(teacher_id, day, session, period).ok()) {
      Result<bool> row = stmt->step();
      if (row.ok() && *row) {
        Result<int64_t> value = stmt->get_int64(0);
        if (value.ok()) count = *value;
      }
    }
  }
  if (count > 0) {
    KESTROVA_TRY(run_statement(
        db, "DELETE FROM coord_teacher_busy WHERE teacher_id=?1 AND day=?2 AND session=?3 AND period=?4",
        teacher_id, day, session, period));
    return false;
  }
  KESTROVA_TRY(run_statement(
      db,
      "INSERT OR IGNORE INTO coord_teacher_busy (teacher_id, day, session, period) VALUES (?1, ?2, ?3, ?4)",
      teacher_id, day, session, period));
  return true;
}

// One statement: a blocked cell naming a teacher that does not exist fails
// the whole copy (OR IGNORE does not cover foreign keys).
Result<int64_t> copy_blocked_to_coord_busy(Database& db) {
  KESTROVA_TRY(
      run_statement(db,
                    "INSERT OR IGNORE INTO coord_teacher_busy (teacher_id, day, session, period) SELECT "
                    "target_id, day, session, period FROM blocked_slots WHERE target_type = 'teacher'"));
  return db.changes();
}

Status save_coord_subject_exceptions(Database& db, int64_t teacher_id,
                                     const std::vector<int64_t>& subject_ids) {
  const std::string now = local_time_now("%Y-%m-%d %H:%M");
  Result<Transaction> tx = Transaction::begin(db);
  if (!tx.ok()) return std::move(tx).take_error();
  for (int64_t subject_id : subject_ids)
    KESTROVA_TRY(run_statement(db,
                               "INSERT OR IGNORE INTO coord_subject_exceptions (teacher_id, subject_id, "
                               "created_at) VALUES (?1, ?2, ?3)",
                               teacher_id, subject_id, now));
  if (subject_ids.empty()) {
    KESTROVA_TRY(run_statement(db, "DELETE FROM coord_subject_exceptions WHERE teacher_id=?1", teacher_id));
  } else {
    // The placeholders are the only text added: one "?" per listed id.
    std::string placeholders;
    for (size_t i = 0; i < subject_ids.size(); ++i) placeholders += i ? ",?" : "?";
    Result<Statement> stmt =
        db.prepare("DELETE FROM coord_subject_exceptions WHERE teacher_id=? AND subject_id NOT IN (" +
                   placeholders + ")");
    if (!stmt.ok()) return std::move(stmt).take_error();
    KESTROVA_TRY(stmt->bind(1, teacher_id));
    for (size_t i = 0; i < subject_ids.size(); ++i)
      KESTROVA_TRY(stmt->bind(static_cast<int>(i) + 2, subject_ids[i]));
    KESTROVA_TRY(stmt->run());
  }
  return tx->commit();
}

Status delete_coord_subject_exceptions(Database& db, int64_t teacher_id) {
  return run_statement(db, "DELETE FROM coord_subject_exceptions WHERE teacher_id=?1", teacher_id);
}

}  // namespace kestrova::db
