// exam_slot_commands.cpp - commands on exam slots with their posts and on
// the manual assignment of staff to posts.

#include "exam_frame.hpp"
#include "kestrova/commands/exam_commands.hpp"
#include "kestrova/commands/handler_frame.hpp"
#include "kestrova/db/exam_slot_store.hpp"

namespace kestrova {

// Runs commands on exam slots and assignments against the database of the project that
// with_open_project supplies. The commands that change data pass the store's result and a campaign
// id to bundle_after for the bundle they return; the store call is an argument, so it has finished
// before bundle_after starts. Ids and values go to the store unchecked.
Result<ExamCampaignBundle> upsert_exam_slot_with_positions_cmd(AppState& state, const ExamSlot& slot,
                                                               const std::vector<ExamSlotPosition>& positions,
                                                               std::optional<bool> allow_drop) {
  return with_open_project(state, [&](OpenProject& project) {
    // A missing allow_drop counts as false, so a caller has to ask for dropping explicitly. The
    // campaign id is the slot's own.
    return bundle_after(
        project.db,
        db::upsert_exam_slot_with_positions(project.db, slot, positions, allow_drop.value_or(false)),
        slot.campaign_id);
  });
}

// Takes the same slot and positions as the save but returns the store's impact directly, with no
// bundle and no allow_drop.
Result<ExamSlotSaveImpact> preview_exam_slot_save_cmd(AppState& state, const ExamSlot& slot,
                                                      const std::vector<ExamSlotPosition>& positions) {
  return with_open_project(
      state, [&](OpenProject& project) { return db::preview_exam_slot_save(project.db, slot, positions); });
}

Result<ExamCampaignBundle> delete_exam_slot_cmd(AppState& state, int64_t campaign_id, int64_t slot_id) {
  return with_open_project(state, [&](OpenProject& project) {
    return bundle_after(project.db, db::delete_exam_slot(project.db, campaign_id, slot_id), campaign_id);
  });
}

// An empty staff_id is passed on as it is, together with the lock flag in one store call.
Result<ExamCampaignBundle> set_exam_assignment_cmd(AppState& state, int64_t campaign_id, int64_t position_id,
                                                   std::optional<int64_t> staff_id, bool is_locked) {
  return with_open_project(state, [&](OpenProject& project) {
    return bundle_after(project.db,
                        db::set_exam_assignment(project.db, campaign_id, position_id, staff_id, is_locked),
                        campaign_id);
  });
}

// The caller gives the wanted state in is_locked; nothing here reads the present one to flip it.
Result<ExamCampaignBundle> toggle_exam_assignment_lock_cmd(AppState& state, int64_t campaign_id,
                                                           int64_t position_id, bool is_locked) {
  return with_open_project(state, [&](OpenProject& project) {
    return bundle_after(project.db,
                        db::toggle_exam_assignment_lock(project.db, campaign_id, position_id, is_locked),
                        campaign_id);
  });
}

Result<ExamCampaignBundle> clear_unlocked_exam_assignments_cmd(AppState& state, int64_t campaign_id) {
  return with_open_project(state, [&](OpenProject& project) {
    return bundle_after(project.db, db::clear_unlocked_exam_assignments(project.db, campaign_id),
                        campaign_id);
  });
}

}  // namespace kestrova
