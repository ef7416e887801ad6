// assignment_state.hpp - the running tally of the posts staff members hold
// in one campaign while it is being planned.
//
// The eligibility check reads the posts of a staff member (limits, clashes,
// the one hallway or standby duty); the scoring also reads who proctors
// which room of an exam slot and how often two staff members have shared a
// room.  The caller owns the state and records each post as it is filled.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kestrova/records/exam.hpp"

namespace kestrova::exam {

struct StaffPostEntry {
  std::string position_type;
  int64_t slot_id = 0;
  std::optional<int64_t> room_id;
};

struct ExamAssignmentState {
  std::unordered_map<int64_t, std::vector<StaffPostEntry>> posts_by_staff;
  // (exam slot id, room id) -> staff on its gt1 and gt2 posts, in order.
  std::map<std::pair<int64_t, int64_t>, std::vector<int64_t>> proctors_by_room;
  // (smaller staff id, larger staff id) -> rooms shared as room proctors.
  std::map<std::pair<int64_t, int64_t>, uint64_t> pair_counts;

  // The staff member's posts; empty when he holds none.
  const std::vector<StaffPostEntry>& posts_of(int64_t staff_id) const;
};

void record_staff_assignment(ExamAssignmentState& state, int64_t staff_id, const ExamSlotPosition& post);

// Posts of the staff member whose type equals `position_type` exactly.
uint64_t count_staff_positions_of_type(const ExamAssignmentState& state, int64_t staff_id,
                                       std::string_view position_type);

// Is this a room post (first or second room proctor)?
bool is_room_post(std::string_view position_type);

}  // namespace kestrova::exam
