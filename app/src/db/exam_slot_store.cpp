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
#include "kestrova/db/student_code.hpp"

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

Result<int64_t> write_slot_row(Database& db, const ExamSlot& s) {
  const std::string date = trim_unicode_space(s.date);
  const std::string start = trim_unicode_space(s.start_time);
  const std::string end = trim_unicode_space(s.end_time);
  const std::string subject_name = trim_unicode_space(s.subject_name);
  const std::string note = trim_unicode_space(s.note);
  if (s.id < 1) {
    KESTROVA_TRY(run_exam_sql(
        db,
        "INSERT INTO exam_slots (campaign_id, date, session, start_time, end_time, buffer_minutes, level, "
        "grade, subject_id, subject_name, duration_minutes, proctors_per_room, standby_count, "
        "requires_listening_english, requires_it_tech, note) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)",
        s.campaign_id, date, s.session, start, end, s.buffer_minutes, s.level, s.grade, s.subject_id,
        subject_name, s.duration_minutes, s.proctors_per_room, s.standby_count, s.requires_listening_english,
        s.requires_it_tech, note));
    return db.last_insert_rowid();
  }
  KESTROVA_TRY(run_exam_sql(
      db,
      "UPDATE exam_slots SET date=?1, session=?2, start_time=?3, end_time=?4, buffer_minutes=?5, level=?6, "
      "grade=?7, subject_id=?8, subject_name=?9, duration_minutes=?10, proctors_per_room=?11, "
      "standby_count=?12, requires_listening_english=?13, requires_it_tech=?14, note=?15 WHERE id=?16",
      date, s.session, start, end, s.buffer_minutes, s.level, s.grade, s.subject_id, subject_name,
      s.duration_minutes, s.proctors_per_room, s.standby_count, s.requires_listening_english,
      s.requires_it_tech, note, s.id));
  return s.id;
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
    const int32_t sort_order = p.sort_order != 0 ? p.sort_order : static_cast<int32_t>(n);
    const std::string label = trim_unicode_space(p.label);
    // A post listed twice is kept once; the second copy becomes a new post.
    if (kept.count(p.id) && saved.insert(p.id).second) {
      if (existing->at(p.id) != p.position_type)
        KESTROVA_TRY(run_exam_sql(db, "DELETE FROM exam_assignments WHERE position_id = ?1", p.id));
      KESTROVA_TRY(run_exam_sql(db,
                                "UPDATE exam_slot_positions SET position_type=?1, room_id=?2, class_id=?3, "
                                "label=?4, sort_order=?5 WHERE id=?6",
                                p.position_type, p.room_id, p.class_id, label, sort_order, p.id));
      continue;
    }
    KESTROVA_TRY(run_exam_sql(db,
                              "INSERT INTO exam_slot_positions (slot_id, position_type, room_id, class_id, "
                              "label, sort_order) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                              slot_id, p.position_type, p.room_id, p.class_id, label, sort_order));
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
