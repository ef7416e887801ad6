// combined_group_rooms.cpp - the room needs of a combined lesson's groups
// (see the header for the rule).
#include "kestrova/solver/combined_group_rooms.hpp"

#include <algorithm>

namespace kestrova {
namespace {

bool holds(const std::vector<int64_t>& ids, int64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

const Subject* find_subject(const ProjectData& project, int64_t id) {
  for (const Subject& subject : project.subjects)
    if (subject.id == id) return &subject;
  return nullptr;
}

bool room_exists(const ProjectData& project, int64_t id) {
  return std::any_of(project.rooms.begin(), project.rooms.end(),
                     [&](const Room& room) { return room.id == id; });
}

}  // namespace

bool CombinedRoomNeeds::short_of_rooms() const {
  if (needs.size() == 1) return needs.front().free_rooms.empty();
  return std::any_of(needs.begin(), needs.end(),
                     [](const GroupRoomNeed& need) { return !need.booked_room_id; });
}

CombinedRoomNeeds combined_room_needs(const ProjectData& project, const CombinedAssignment& combined) {
  CombinedRoomNeeds result;
  const bool split = combined.kind == "split_groups";
  auto hold = [&](std::optional<int64_t> id) {
    if (id && room_exists(project, *id) && !holds(result.held_room_ids, *id))
      result.held_room_ids.push_back(*id);
  };
  hold(combined.room_id);

  std::vector<GroupRoomNeed> needs;
  for (const CombinedAssignmentItem& item : combined.items) {
    const Subject* subject = find_subject(project, item.subject_id);
    std::optional<int64_t> room_id = item.room_id;
    if (!room_id && subject && !combined.room_id) room_id = subject->requires_room_id;
    if (room_id) {
      hold(room_id);
      continue;
    }
    if (!subject || !subject->requires_room_group_id) continue;
    // A group without any room asks for none, as for a single class's
    // lesson: the assignment check already reports the group as too small.
    const int64_t group_id = *subject->requires_room_group_id;
    if (std::none_of(project.rooms.begin(), project.rooms.end(),
                     [&](const Room& room) { return room.group_id == group_id; }))
      continue;
    // A merged lesson is one group; a split lesson's group is its
    // (subject, teacher) pair.
    const bool known = std::any_of(needs.begin(), needs.end(), [&](const GroupRoomNeed& need) {
      return !split || (need.subject_id == item.subject_id && need.teacher_id == item.teacher_id);
    });
    if (known) continue;
    needs.push_back({item.subject_id, item.teacher_id, *subject->requires_room_group_id, {}, std::nullopt});
  }

  std::vector<int64_t> taken = result.held_room_ids;
  for (GroupRoomNeed& need : needs) {
    for (const Room& room : project.rooms)
      if (room.group_id == need.room_group_id && !holds(result.held_room_ids, room.id))
        need.free_rooms.push_back(room.id);
    if (needs.size() < 2) continue;
    for (int64_t room : need.free_rooms) {
      if (holds(taken, room)) continue;
      need.booked_room_id = room;
      taken.push_back(room);
      break;
    }
  }
  result.needs = std::move(needs);
  return result;
}

}  // namespace kestrova
