// exam_slot_store.cpp - saving exam slots with their posts, and manual
// assignment.
//
// Posts are saved by identity: a post the slot already has keeps its row,
// id and assignment, so editing a room's label or adding a standby post does
// not throw away the plan of the slot's other rooms.  A post whose type
// changed loses its assignment, since the person was chosen for another
// duty.

#include "kestrova/db/exam_slot_store.hpp"

#include <map>
#include <set>

#include "exam_statements.hpp"
#include "kestrova/db/exam_ownership.hpp"
#include "kestrova/db/single_row_reads.hpp"
#include "kestrova/util/unicode_text.hpp"
#include "table_lists.hpp"

namespace kestrova::db {
namespace {

// The slot's current posts: id -> position type.
Result<std::map<int64_t, std::string>> current_posts(Database& db, int64_t slot_id) {
  Result<Statement> stmt = db.prepare("SELECT id, position_type FROM exam_slot_positions WHERE slot_id = ?1");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(slot_id));
  std::map<int64_t, std::string> posts;
  for (;;) {
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) return posts;
    Result<int64_t> id = stmt->get_int64(0);
    if (!id.ok()) return std::move(id).take_error();
    Result<std::string> type = stmt->get_text(1);
    if (!type.ok()) return std::move(type).take_error();
    posts.emplace(*id, std::move(type).value());
  }
}

// The row belongs to the slot's campaign (checked before) or does not
// exist, so the update's campaign_id is the one it has.
Result<int64_t> write_slot_row(Database& db, const ExamSlot& slot) {
  ExamSlot row = slot;
  row.date = trim_unicode_space(slot.date);
  row.start_time = trim_unicode_space(slot.start_time);
  row.end_time = trim_unicode_space(slot.end_time);
  row.subject_name = trim_unicode_space(slot.subject_name);
  row.note = trim_unicode_space(slot.note);
  if (row.id < 1) {
    KESTROVA_TRY(exam_slots_columns().run_insert(db, row));
    return db.last_insert_rowid();
  }
  KESTROVA_TRY(exam_slots_columns().run_update(db, row, row.id));
  return row.id;
}

Status write_posts(Database& db, int64_t slot_id, const std::vector<ExamSlotPosition>& positions) {
  Result<std::map<int64_t, std::string>> existing = current_posts(db, slot_id);
  if (!existing.ok()) return std::move(existing).take_error();

  std::set<int64_t> kept;
  for (const ExamSlotPosition& p : positions) {
    if (existing->count(p.id)) kept.insert(p.id);
  }
  // Posts left out go first (with their assignments, by cascade).
  for (const auto& [id, type] : *existing) {
    if (!kept.count(id)) KESTROVA_TRY(run_exam_sql(db, "DELETE FROM exam_slot_positions WHERE id = ?1", id));
  }

  std::set<int64_t> saved;
  for (size_t n = 0; n < positions.size(); ++n) {
    const ExamSlotPosition& p = positions[n];
    ExamSlotPosition row = p;
    row.slot_id = slot_id;
    row.sort_order = p.sort_order != 0 ? p.sort_order : static_cast<int32_t>(n);
    row.label = trim_unicode_space(p.label);
    // A post listed twice is kept once; the second copy becomes a new post.
    if (kept.count(p.id) && saved.insert(p.id).second) {
      if (existing->at(p.id) != p.position_type)
        KESTROVA_TRY(run_exam_sql(db, "DELETE FROM exam_assignments WHERE position_id = ?1", p.id));
      KESTROVA_TRY(exam_slot_positions_columns().run_update(db, row, p.id));
      continue;
    }
    KESTROVA_TRY(exam_slot_positions_columns().run_insert(db, row));
  }
  return ok_status();
}

}  // namespace

Result<int64_t> upsert_exam_slot_with_positions(Database& db, const ExamSlot& slot,
                                                const std::vector<ExamSlotPosition>& positions) {
  if (query_campaign_locked_slot(db, slot.campaign_id)) return fail(std::string(kLockedSlotEditText));
  if (slot.id >= 1)
    KESTROVA_TRY(require_exam_slot_in_campaign(db, slot.campaign_id, slot.id, /*missing_ok=*/true));
  return in_exam_transaction(db, [&]() -> Result<int64_t> {
    Result<int64_t> slot_id = write_slot_row(db, slot);
    if (!slot_id.ok()) return slot_id;
    KESTROVA_TRY(write_posts(db, *slot_id, positions));
    return slot_id;
  });
}

Status delete_exam_slot(Database& db, int64_t campaign_id, int64_t slot_id) {
  Result<std::optional<int64_t>> owner = campaign_of_exam_slot(db, slot_id);
  if (!owner.ok()) return std::move(owner).take_error();
  if (!*owner) return ok_status();
  KESTROVA_TRY(require_exam_slot_in_campaign(db, campaign_id, slot_id, /*missing_ok=*/false));
  // Its posts' assignments go with the slot, so a locked plan would change.
  if (query_campaign_locked_slot(db, campaign_id)) return fail(std::string(kLockedSlotEditText));
  return run_exam_sql(db, "DELETE FROM exam_slots WHERE id = ?1", slot_id);
}

Status set_exam_assignment(Database& db, int64_t campaign_id, int64_t position_id,
                           std::optional<int64_t> staff_id, bool pinned) {
  if (query_campaign_locked_assign(db, campaign_id)) return fail(std::string(kLockedAssignText));
  const bool clears = !staff_id || *staff_id < 1;
  KESTROVA_TRY(require_exam_post_in_campaign(db, campaign_id, position_id, /*missing_ok=*/clears));
  if (clears) return run_exam_sql(db, "DELETE FROM exam_assignments WHERE position_id = ?1", position_id);
  KESTROVA_TRY(require_exam_staff_in_campaign(db, campaign_id, *staff_id, /*missing_ok=*/false));
  // One person cannot be on two posts of one exam at once.
  Result<int64_t> elsewhere = query_single_int(
      db,
      "SELECT count(*) FROM exam_assignments a JOIN exam_slot_positions p ON p.id = a.position_id "
      "WHERE a.staff_id = ?1 AND a.position_id != ?2 "
      "AND p.slot_id = (SELECT slot_id FROM exam_slot_positions WHERE id = ?2)",
      *staff_id, position_id);
  if (!elsewhere.ok()) return std::move(elsewhere).take_error();
  if (*elsewhere > 0) return fail(std::string(kTwoPostsInOneSlotText));
  return run_exam_sql(db,
                      "INSERT INTO exam_assignments (campaign_id, position_id, staff_id, is_locked, "
                      "assigned_by_auto) VALUES (?1, ?2, ?3, ?4, 0) ON CONFLICT(position_id) DO UPDATE SET "
                      "staff_id = excluded.staff_id, is_locked = excluded.is_locked, assigned_by_auto = 0",
                      campaign_id, position_id, *staff_id, pinned);
}

Status toggle_exam_assignment_lock(Database& db, int64_t campaign_id, int64_t position_id, bool pinned) {
  KESTROVA_TRY(require_exam_post_in_campaign(db, campaign_id, position_id, /*missing_ok=*/true));
  return run_exam_sql(db, "UPDATE exam_assignments SET is_locked = ?1 WHERE position_id = ?2", pinned,
                      position_id);
}

Status clear_unlocked_exam_assignments(Database& db, int64_t campaign_id) {
  if (query_campaign_locked_clear(db, campaign_id)) return fail(std::string(kLockedClearText));
  return run_exam_sql(db, "DELETE FROM exam_assignments WHERE campaign_id = ?1 AND is_locked = 0",
                      campaign_id);
}

}  // namespace kestrova::db
