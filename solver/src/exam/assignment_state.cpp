// assignment_state.cpp - recording posts and counting them.

#include "kestrova/exam/assignment_state.hpp"

#include <algorithm>

namespace kestrova::exam {

// Keeps a running record of who holds which post and answers counts from it.
// record_staff_assignment updates the posts per person and, for proctors in a room, also the
// room's proctor list and the count of rooms two people shared. posts_of gives a shared empty list
// for someone without posts, so a lookup adds no entry.
const std::vector<StaffPostEntry>& ExamAssignmentState::posts_of(int64_t staff_id) const {
  static const std::vector<StaffPostEntry> kNone;
  auto found = posts_by_staff.find(staff_id);
  return found == posts_by_staff.end() ? kNone : found->second;
}

bool is_room_post(std::string_view position_type) {
  return position_type == exam_position::kGt1 || position_type == exam_position::kGt2;
}

void record_staff_assignment(ExamAssignmentState& state, int64_t staff_id, const ExamSlotPosition& post) {
  state.posts_by_staff[staff_id].push_back(StaffPostEntry{post.position_type, post.slot_id, post.room_id});
  if (!post.room_id || !is_room_post(post.position_type)) return;
  std::vector<int64_t>& proctors = state.proctors_by_room[{post.slot_id, *post.room_id}];
  for (int64_t other : proctors) {
    // The smaller id goes first so that a pair has one key whoever arrives first: 7 joining 3 and
    // 3 joining 7 both count under {3, 7}.
    if (other != staff_id) ++state.pair_counts[{std::min(other, staff_id), std::max(other, staff_id)}];
  }
  proctors.push_back(staff_id);
}

uint64_t count_staff_positions_of_type(const ExamAssignmentState& state, int64_t staff_id,
                                       std::string_view position_type) {
  const std::vector<StaffPostEntry>& posts = state.posts_of(staff_id);
  return static_cast<uint64_t>(std::count_if(posts.begin(), posts.end(), [&](const StaffPostEntry& entry) {
    return entry.position_type == position_type;
  }));
}

}  // namespace kestrova::exam
