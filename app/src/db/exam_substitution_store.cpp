// exam_substitution_store.cpp - the emergency replacement of a proctor, and
// storing an automatic assignment.

#include <algorithm>

#include "exam_statements.hpp"
#include "kestrova/db/exam_campaign_store.hpp"
#include "kestrova/db/exam_ownership.hpp"
#include "kestrova/db/exam_planning_store.hpp"
#include "kestrova/db/single_row_reads.hpp"
#include "kestrova/db/timestamp.hpp"
#include "kestrova/exam/staff_context.hpp"
#include "kestrova/util/unicode_text.hpp"

namespace kestrova::db {
namespace {

// Changes who holds exam posts, either by one substitution or by a whole automatic plan, each
// inside in_exam_transaction. A substitution checks the post, its present holder and the
// substitute, looks through the loaded campaign bundle for a clash in time, frees the substitute's
// standby posts in that slot, hands the assignment over and logs the swap. The lookup helpers
// return pointers into the bundle, or null when the id is not in it, so the bundle must outlive
// them.
const ExamSlot* slot_by_id(const ExamCampaignBundle& bundle, int64_t slot_id) {
  auto found = std::find_if(bundle.slots.begin(), bundle.slots.end(),
                            [&](const ExamSlot& s) { return s.id == slot_id; });
  return found == bundle.slots.end() ? nullptr : &*found;
}

const ExamSlotPosition* post_by_id(const ExamCampaignBundle& bundle, int64_t position_id) {
  auto found = std::find_if(bundle.positions.begin(), bundle.positions.end(),
                            [&](const ExamSlotPosition& p) { return p.id == position_id; });
  return found == bundle.positions.end() ? nullptr : &*found;
}

// A post the substitute would still hold at the time of `slot` once his
// standby posts of that slot are freed; none when he is free.
const ExamSlot* held_at_same_time(const ExamCampaignBundle& bundle, int64_t substitute, int64_t position_id,
                                  const ExamSlot& slot) {
  for (const ExamAssignment& a : bundle.assignments) {
    if (a.staff_id != substitute || a.position_id == position_id) continue;
    const ExamSlotPosition* post = post_by_id(bundle, a.position_id);
    if (!post) continue;
    // Standby posts are excused only in the same slot, because the caller frees just those. A
    // standby post in another slot that overlaps still counts as a clash.
    if (post->slot_id == slot.id && post->position_type == exam_position::kStandby) continue;
    const ExamSlot* other = slot_by_id(bundle, post->slot_id);
    if (other && exam::exam_slots_overlap(*other, slot)) return other;
  }
  return nullptr;
}

}  // namespace

Status substitute_exam_proctor(Database& db, int64_t campaign_id, int64_t position_id,
                               int64_t substitute_staff_id, const std::string& reason) {
  return in_exam_transaction(db, [&]() -> Status {
    // A missing post passes here and is left to the assignment read below; a post of another
    // campaign fails here.
    KESTROVA_TRY(require_exam_post_in_campaign(db, campaign_id, position_id, /*missing_ok=*/true));
    Result<PositionAssignment> current = read_position_assignment(db, position_id);
    if (is_no_rows(current)) return fail(std::string(kNoProctorToReplaceText));
    if (!current.ok()) return std::move(current).take_error();
    // The clash check skips this post, so without this test a proctor could be logged as his own
    // substitute.
    if (current->staff_id == substitute_staff_id) return fail(std::string(kSameProctorText));
    KESTROVA_TRY(require_exam_staff_in_campaign(db, campaign_id, substitute_staff_id, /*missing_ok=*/false));
    Result<int64_t> slot_id = read_position_slot_id(db, position_id);
    if (!slot_id.ok()) return std::move(slot_id).take_error();

    Result<ExamCampaignBundle> bundle = load_exam_campaign_bundle(db, campaign_id);
    if (!bundle.ok()) return std::move(bundle).take_error();
    const ExamSlot* slot = slot_by_id(*bundle, *slot_id);
    if (slot) {
      if (const ExamSlot* busy = held_at_same_time(*bundle, substitute_staff_id, position_id, *slot))
        return fail("Người thay thế đang coi ca " + busy->subject_name + " (" + busy->start_time + "–" +
                    busy->end_time + ") cùng thời gian.");
    }

    // Must run before the update: when the post taken over is itself a standby post, a later
    // delete would match the row just given to the substitute.
    KESTROVA_TRY(run_exam_sql(db,
                              "DELETE FROM exam_assignments WHERE campaign_id = ?1 AND staff_id = ?2 AND "
                              "position_id IN (SELECT id FROM exam_slot_positions WHERE slot_id = ?3 AND "
                              "position_type = 'standby')",
                              campaign_id, substitute_staff_id, *slot_id));
    // The row is changed in place, so its id stays valid for the log entry. Pinning it keeps the
    // substitution when store_exam_auto_assignment or clear_unlocked_exam_assignments later
    // deletes unpinned rows.
    KESTROVA_TRY(
        run_exam_sql(db,
                     "UPDATE exam_assignments SET staff_id = ?1, is_locked = 1, assigned_by_auto = 0 "
                     "WHERE id = ?2",
                     substitute_staff_id, current->assignment_id));
    // The names are written with the row, so the log still says who was
    // replaced by whom after a profile is deleted.
    return run_exam_sql(db,
                        "INSERT INTO exam_substitutions (campaign_id, assignment_id, position_id, "
                        "original_staff_id, substitute_staff_id, original_staff_name, substitute_staff_name, "
                        "reason, timestamp) VALUES (?1, ?2, ?3, ?4, ?5, "
                        "COALESCE((SELECT full_name FROM exam_staff_profiles WHERE id = ?4), ''), "
                        "COALESCE((SELECT full_name FROM exam_staff_profiles WHERE id = ?5), ''), ?6, ?7)",
                        campaign_id, current->assignment_id, position_id, current->staff_id,
                        substitute_staff_id, trim_unicode_space(reason), local_timestamp_now());
  });
}

Status store_exam_auto_assignment(Database& db, int64_t campaign_id,
                                  const std::vector<exam::ExamPlacement>& placements) {
  return in_exam_transaction(db, [&]() -> Status {
    // Pinned assignments survive, and the unpinned ones must go before the inserts. A post can
    // hold only one assignment row, so a placement for a post that is still pinned fails its
    // insert and ends the whole run with an error.
    KESTROVA_TRY(run_exam_sql(db, "DELETE FROM exam_assignments WHERE campaign_id = ?1 AND is_locked = 0",
                              campaign_id));
    // One cached statement serves all placements. SQLite refuses new bindings on a statement that
    // has run and not been reset, hence the reset before each bind.
    Result<Statement*> insert = db.cached(
        "INSERT INTO exam_assignments (campaign_id, position_id, staff_id, is_locked, assigned_by_auto) "
        "VALUES (?1, ?2, ?3, 0, 1)");
    if (!insert.ok()) return std::move(insert).take_error();
    for (const exam::ExamPlacement& p : placements) {
      (*insert)->reset();
      KESTROVA_TRY((*insert)->bind_all(campaign_id, p.position_id, p.staff_id));
      KESTROVA_TRY((*insert)->run());
    }
    (*insert)->reset();
    return ok_status();
  });
}

}  // namespace kestrova::db
