// constraint_store.cpp - the constraint upserts and the blocked cells of a
// target.  Statements come from the tables' column lists (table_lists.hpp).

#include "kestrova/db/constraint_store.hpp"

#include <algorithm>
#include <cstddef>

#include "table_lists.hpp"

namespace kestrova::db {

Result<int64_t> upsert_concurrent_limit(Database& db, const ConcurrentLimit& limit) {
  return upsert_row(db, concurrent_limits_columns(), limit, "giới hạn đồng thời");
}

Result<int64_t> upsert_subject_constraint(Database& db, const SubjectConstraint& constraint) {
  return upsert_row(db, subject_constraints_columns(), constraint, "ràng buộc môn học");
}

Result<int64_t> upsert_subject_group_constraint(Database& db, const SubjectGroupConstraint& constraint) {
  return upsert_row(db, subject_group_constraints_columns(), constraint, "ràng buộc nhóm môn");
}

// INSERT OR REPLACE: the teacher is the key, so saving again deletes the old
// row and writes every column from the record.
Status upsert_teacher_constraint(Database& db, const TeacherConstraint& constraint) {
  return teacher_constraints_columns().run_insert(db, constraint, "INSERT OR REPLACE INTO", "\n         ");
}

// The target's cells become `cells`.  A stored cell that stays keeps its
// row (and id), taking the new reason; stored cells not given are deleted;
// the rest are inserted.  Rewriting every row would give every unchanged
// cell a new id on each save, which callers holding ids (the constraint
// pages, the assistant's merged list) would see as a different cell.
Status replace_blocked_slots(Database& db, std::string_view target_type, int64_t target_id,
                             const std::vector<BlockedSlot>& cells) {
  struct StoredCell {
    int64_t id;
    int day, session, period;
    bool kept = false;
  };
  std::vector<StoredCell> stored;
  {
    Result<Statement> select = db.prepare(
        "SELECT id, day, session, period FROM blocked_slots WHERE target_type=?1 AND target_id=?2 "
        "ORDER BY id");
    if (!select.ok()) return std::move(select).take_error();
    KESTROVA_TRY(select->bind_all(target_type, target_id));
    for (;;) {
      Result<bool> row = select->step();
      if (!row.ok()) return std::move(row).take_error();
      if (!*row) break;
      StoredCell cell{select->raw_int64(0), static_cast<int>(select->raw_int64(1)),
                      static_cast<int>(select->raw_int64(2)), static_cast<int>(select->raw_int64(3))};
      stored.push_back(cell);
    }
  }

  // A target holds a cell once: a cell given twice is stored once, with
  // the reason it was first given; a stored duplicate (left by an older
  // version) is deleted below like any stored cell not kept.
  const TableColumns<BlockedSlot>& table = blocked_slots_columns();
  for (size_t index = 0; index < cells.size(); ++index) {
    BlockedSlot cell = cells[index];
    auto given_before = std::find_if(
        cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(index), [&](const BlockedSlot& earlier) {
          return earlier.day == cell.day && earlier.session == cell.session && earlier.period == cell.period;
        });
    if (given_before != cells.begin() + static_cast<std::ptrdiff_t>(index)) continue;
    cell.target_type = std::string(target_type);
    cell.target_id = target_id;
    auto same = std::find_if(stored.begin(), stored.end(), [&](const StoredCell& s) {
      return !s.kept && s.day == cell.day && s.session == cell.session && s.period == cell.period;
    });
    if (same == stored.end()) {
      KESTROVA_TRY(table.run_insert(db, cell));
      continue;
    }
    same->kept = true;
    KESTROVA_TRY(run_statement(db, "UPDATE blocked_slots SET reason=?1 WHERE id=?2", cell.reason, same->id));
  }
  for (const StoredCell& cell : stored) {
    if (cell.kept) continue;
    KESTROVA_TRY(run_statement(db, "DELETE FROM blocked_slots WHERE id=?1", cell.id));
  }
  return {};
}

Status set_blocked_slots(Database& db, std::string_view target_type, int64_t target_id,
                         const std::vector<BlockedSlot>& cells) {
  Result<Transaction> tx = Transaction::begin(db);
  if (!tx.ok()) return std::move(tx).take_error();
  KESTROVA_TRY(replace_blocked_slots(db, target_type, target_id, cells));
  return tx->commit();
}

Status delete_teacher_constraint(Database& db, int64_t teacher_id) {
  return run_statement(db, "DELETE FROM teacher_constraints WHERE teacher_id=?1", teacher_id);
}

}  // namespace kestrova::db
