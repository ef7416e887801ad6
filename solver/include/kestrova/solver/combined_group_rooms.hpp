// combined_group_rooms.hpp - which groups of a combined lesson need a room
// of a room group, and which room each of them is booked in.
//
// A merged lesson is one group of students in one room; a split-groups
// lesson is as many groups as it has (subject, teacher) pairs, each in its
// own room.  A group whose items name no room and whose subject asks for a
// room group needs one room of that group (a group without any room asks
// for none, as for a single class's lesson).  With one such group the solver
// chooses the room at placement among those the lesson does not already
// hold; with several, each group is booked, in item order, the first room
// of its group (in room-list order) that neither the lesson nor an earlier
// group holds, so that the stored timetable, which keeps one chosen room per
// placed period, still tells every group its own room.  The model build, the
// assignment check and the published facts read this one rule.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kestrova/records/project_data.hpp"

namespace kestrova {

struct GroupRoomNeed {
  int64_t subject_id = 0;
  std::optional<int64_t> teacher_id;
  int64_t room_group_id = 0;
  // Rooms of the group the lesson does not already hold, in room-list order.
  std::vector<int64_t> free_rooms;
  // With several needs: the room booked for this group, empty when the
  // group has no room left.  With one need the solver chooses.
  std::optional<int64_t> booked_room_id;
};

struct CombinedRoomNeeds {
  std::vector<GroupRoomNeed> needs;  // in item order
  // Rooms the lesson holds before any group need: its own room and the
  // items' rooms (given or required by their subjects).
  std::vector<int64_t> held_room_ids;

  // Several groups need a room of a group: their rooms are booked here,
  // not chosen at placement.
  bool booked() const { return needs.size() > 1; }
  // Some group needing a room has none left for it.
  bool short_of_rooms() const;
};

CombinedRoomNeeds combined_room_needs(const ProjectData& project, const CombinedAssignment& combined);

}  // namespace kestrova
