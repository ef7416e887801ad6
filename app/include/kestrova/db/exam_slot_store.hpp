// exam_slot_store.hpp - exam slots with their posts, and the planner's
// manual work on assignments.
//
// A locked campaign's assignment is final: saving or deleting a slot,
// setting or clearing a post and clearing the unpinned assignments are
// refused, each with its own sentence.  Pinning stays possible, and a
// proctor is replaced through the emergency substitution.
//
// Every post and staff id must belong to the campaign the caller names;
// an id of another campaign is refused, so no command can reach across
// campaigns.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kestrova/db/database.hpp"
#include "kestrova/records/exam.hpp"

namespace kestrova::db {

inline constexpr std::string_view kLockedSlotEditText =
    "Đợt thi đang ở trạng thái Chốt khóa. Vui lòng mở khóa trước khi chỉnh sửa lịch thi.";
inline constexpr std::string_view kLockedAssignText =
    "Đợt thi đã Chốt khóa. Hãy mở khóa hoặc dùng chức năng Thay thế đột xuất.";
inline constexpr std::string_view kTwoPostsInOneSlotText = "Cán bộ này đã có vị trí khác trong cùng ca thi.";
inline constexpr std::string_view kLockedClearText = "Đợt thi đang Chốt khóa, không thể xóa phân công.";

// Saves the slot and its posts in one transaction and answers the slot's id
// (a new one when `slot.id` is below 1).  Posts are kept in the given order;
// a post's sort order is its `sortOrder`, or its place in the list counted
// from 0 when that is 0.  Saving an existing slot again keeps every post
// whose id is one of the slot's posts, and every post without such an id
// that matches a stored post of the same type, room, class and label, with
// its assignment (which goes only when the post's type changed) and its
// substitution history; the slot's other posts go with their assignments
// and log rows, and the remaining posts are added as new rows.  Without
// `allow_drop` a save that would drop an assignment or a log row is refused,
// naming how many, and changes nothing.
Result<int64_t> upsert_exam_slot_with_positions(Database& db, const ExamSlot& slot,
                                                const std::vector<ExamSlotPosition>& positions,
                                                bool allow_drop = true);

// What saving the slot with these posts would drop, written nowhere.
Result<ExamSlotSaveImpact> preview_exam_slot_save(Database& db, const ExamSlot& slot,
                                                  const std::vector<ExamSlotPosition>& positions);

// Removes a slot of the campaign with its posts, assignments and log rows.
// An id without a row is no failure.
Status delete_exam_slot(Database& db, int64_t campaign_id, int64_t slot_id);

// Puts a staff member on a post by hand (manual, pinned or not), or clears
// the post when `staff_id` is none or below 1.  An assignment already on the
// post keeps its id.  A staff member who holds another post of the same
// exam slot is refused.
Status set_exam_assignment(Database& db, int64_t campaign_id, int64_t position_id,
                           std::optional<int64_t> staff_id, bool pinned);

// Pins or unpins the post's assignment; a post without one stays empty.
Status toggle_exam_assignment_lock(Database& db, int64_t campaign_id, int64_t position_id, bool pinned);

// Removes every unpinned assignment of the campaign, manual or automatic.
Status clear_unlocked_exam_assignments(Database& db, int64_t campaign_id);

}  // namespace kestrova::db
