// exam_slot_store.cpp - saving exam slots with their posts, and manual
// assignment.
//
// Posts are saved by identity: a post the slot already has keeps its row,
// id, assignment and substitution history, whether it is named by its id or
// found again by its type, room, class and label, so saving a slot unchanged
// or adding a standby post does not throw away the plan of the slot's other
// rooms.  A post whose type changed loses its assignment, since the person
// was chosen for another duty.  A save that would drop assignments or log
// rows is refused unless the caller says the planner agreed.

#include "kestrova/db/exam_slot_store.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "exam_statements.hpp"
#include "kestrova/db/exam_ownership.hpp"
#include "kestrova/db/single_row_reads.hpp"
#include "kestrova/util/unicode_text.hpp"
#include "table_lists.hpp"

namespace kestrova::db {
namespace {

// One stored post of the slot, as far as its identity goes.
struct StoredPost {
  int64_t id = 0;
  std::string position_type;
  std::optional<int64_t> room_id;
  std::optional<int64_t> class_id;
  std::string label;
};

Result<std::vector<StoredPost>> current_posts(Database& db, int64_t slot_id) {
  Result<Statement> stmt = db.prepare(
      "SELECT id, position_type, room_id, class_id, label FROM exam_slot_positions WHERE slot_id = ?1 "
      "ORDER BY sort_order, id");
  if (!stmt.ok()) return std::move(stmt).take_error();
  KESTROVA_TRY(stmt->bind_all(slot_id));
  std::vector<StoredPost> posts;
  for (;;) {
    Result<bool> row = stmt->step();
    if (!row.ok()) return std::move(row).take_error();
    if (!*row) return posts;
    StoredPost post;
    Result<int64_t> id = stmt->get_int64(0);
    if (!id.ok()) return std::move(id).take_error();
    post.id = *id;
    Result<std::string> type = stmt->get_text(1);
    if (!type.ok()) return std::move(type).take_error();
    post.position_type = std::move(type).value();
    Result<std::optional<int64_t>> room = stmt->get_optional_int64(2);
    if (!room.ok()) return std::move(room).take_error();
    post.room_id = *room;
    Result<std::optional<int64_t>> klass = stmt->get_optional_int64(3);
    if (!klass.ok()) return std::move(klass).take_error();
    post.class_id = *klass;
    Result<std::string> label = stmt->get_text(4);
    if (!label.ok()) return std::move(label).take_error();
    post.label = std::move(label).value();
    posts.push_back(std::move(post));
  }
}

// Which stored post each given post becomes.  A post names its row by id;
// a post without one (the editor rebuilds the list from the chosen rooms)
// takes the first stored post left with the same type, room, class and
// label, so saving a slot unchanged keeps every post, its assignment and
// its substitution history.  Stored posts nobody takes are deleted.
struct PostPlan {
  std::vector<int64_t> kept_id;      // per given post: the stored id, or 0 for a new row
  std::vector<int64_t> deleted;      // stored posts that go
  std::vector<int64_t> type_change;  // kept posts whose type changes (their assignment goes)
};

PostPlan plan_posts(const std::vector<StoredPost>& stored, const std::vector<ExamSlotPosition>& positions) {
  PostPlan plan;
  plan.kept_id.assign(positions.size(), 0);
  std::set<int64_t> claimed;
  for (size_t n = 0; n < positions.size(); ++n) {
    const ExamSlotPosition& p = positions[n];
    auto own = std::find_if(stored.begin(), stored.end(), [&](const StoredPost& s) { return s.id == p.id; });
    // A post listed twice is kept once; the second copy becomes a new post.
    if (own == stored.end() || !claimed.insert(p.id).second) continue;
    plan.kept_id[n] = p.id;
    if (own->position_type != p.position_type) plan.type_change.push_back(p.id);
  }
  for (size_t n = 0; n < positions.size(); ++n) {
    if (plan.kept_id[n] != 0) continue;
    const ExamSlotPosition& p = positions[n];
    const std::string label = trim_unicode_space(p.label);
    for (const StoredPost& s : stored) {
      if (claimed.count(s.id) || s.position_type != p.position_type || s.room_id != p.room_id ||
          s.class_id != p.class_id || s.label != label)
        continue;
      claimed.insert(s.id);
      plan.kept_id[n] = s.id;
      break;
    }
  }
  for (const StoredPost& s : stored) {
    if (!claimed.count(s.id)) plan.deleted.push_back(s.id);
  }
  return plan;
}

Result<ExamSlotSaveImpact> impact_of(Database& db, const PostPlan& plan) {
  ExamSlotSaveImpact impact;
  auto count = [&](std::string_view sql, int64_t id) -> Result<uint64_t> {
    Result<int64_t> n = query_single_int(db, sql, id);
    if (!n.ok()) return std::move(n).take_error();
    return static_cast<uint64_t>(*n);
  };
  auto add_assignments = [&](int64_t id) -> Status {
    Result<uint64_t> all = count("SELECT count(*) FROM exam_assignments WHERE position_id = ?1", id);
    if (!all.ok()) return std::move(all).take_error();
    Result<uint64_t> pinned =
        count("SELECT count(*) FROM exam_assignments WHERE position_id = ?1 AND is_locked != 0", id);
    if (!pinned.ok()) return std::move(pinned).take_error();
    impact.dropped_assignments += *all;
    impact.dropped_pinned += *pinned;
    return ok_status();
  };
  for (int64_t id : plan.deleted) {
    KESTROVA_TRY(add_assignments(id));
    Result<uint64_t> logged = count("SELECT count(*) FROM exam_substitutions WHERE position_id = ?1", id);
    if (!logged.ok()) return std::move(logged).take_error();
    impact.dropped_substitutions += *logged;
  }
  for (int64_t id : plan.type_change) KESTROVA_TRY(add_assignments(id));
  return impact;
}

std::string drop_refusal_text(const ExamSlotSaveImpact& impact) {
  std::string text =
      "Lưu khung giờ thi này sẽ gỡ " + std::to_string(impact.dropped_assignments) + " phân công giám thị";
  if (impact.dropped_pinned > 0) text += " (" + std::to_string(impact.dropped_pinned) + " ô đã ghim)";
  if (impact.dropped_substitutions > 0)
    text += " và " + std::to_string(impact.dropped_substitutions) + " lượt trong nhật ký thay thế";
  return text + ". Chưa lưu gì; hãy xác nhận để lưu.";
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

Status write_posts(Database& db, int64_t slot_id, const std::vector<ExamSlotPosition>& positions,
                   const PostPlan& plan) {
  // Posts left out go first (with their assignments, by cascade).
  for (int64_t id : plan.deleted)
    KESTROVA_TRY(run_exam_sql(db, "DELETE FROM exam_slot_positions WHERE id = ?1", id));
  for (int64_t id : plan.type_change)
    KESTROVA_TRY(run_exam_sql(db, "DELETE FROM exam_assignments WHERE position_id = ?1", id));

  for (size_t n = 0; n < positions.size(); ++n) {
    const ExamSlotPosition& p = positions[n];
    ExamSlotPosition row = p;
    row.slot_id = slot_id;
    row.sort_order = p.sort_order != 0 ? p.sort_order : static_cast<int32_t>(n);
    row.label = trim_unicode_space(p.label);
    if (plan.kept_id[n] != 0) {
      row.id = plan.kept_id[n];
      KESTROVA_TRY(exam_slot_positions_columns().run_update(db, row, row.id));
      continue;
    }
    KESTROVA_TRY(exam_slot_positions_columns().run_insert(db, row));
  }
  return ok_status();
}

Result<PostPlan> plan_for(Database& db, const ExamSlot& slot,
                          const std::vector<ExamSlotPosition>& positions) {
  if (slot.id < 1) return plan_posts({}, positions);
  Result<std::vector<StoredPost>> stored = current_posts(db, slot.id);
  if (!stored.ok()) return std::move(stored).take_error();
  return plan_posts(*stored, positions);
}

}  // namespace

Result<ExamSlotSaveImpact> preview_exam_slot_save(Database& db, const ExamSlot& slot,
                                                  const std::vector<ExamSlotPosition>& positions) {
  if (slot.id >= 1)
    KESTROVA_TRY(require_exam_slot_in_campaign(db, slot.campaign_id, slot.id, /*missing_ok=*/true));
  Result<PostPlan> plan = plan_for(db, slot, positions);
  if (!plan.ok()) return std::move(plan).take_error();
  return impact_of(db, *plan);
}

Result<int64_t> upsert_exam_slot_with_positions(Database& db, const ExamSlot& slot,
                                                const std::vector<ExamSlotPosition>& positions,
                                                bool allow_drop) {
  if (query_campaign_locked_slot(db, slot.campaign_id)) return fail(std::string(kLockedSlotEditText));
  if (slot.id >= 1)
    KESTROVA_TRY(require_exam_slot_in_campaign(db, slot.campaign_id, slot.id, /*missing_ok=*/true));
  return in_exam_transaction(db, [&]() -> Result<int64_t> {
    Result<PostPlan> plan = plan_for(db, slot, positions);
    if (!plan.ok()) return std::move(plan).take_error();
    if (!allow_drop) {
      Result<ExamSlotSaveImpact> impact = impact_of(db, *plan);
      if (!impact.ok()) return std::move(impact).take_error();
      if (impact->dropped_assignments > 0 || impact->dropped_substitutions > 0)
        return fail(drop_refusal_text(*impact));
    }
    Result<int64_t> slot_id = write_slot_row(db, slot);
    if (!slot_id.ok()) return slot_id;
    KESTROVA_TRY(write_posts(db, *slot_id, positions, *plan));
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
