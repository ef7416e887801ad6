// solver_combined_group_rooms_test.cpp - every group of a combined lesson
// that needs a room of a room group is booked its own room.
//
// A merged lesson is one group in one room; a split-groups lesson has one
// group per (subject, teacher).  The cases: {merge, split} x {one group
// needs a computer room, two do, three do with two computer rooms}.  Each
// is solved beside a class whose own Tin lesson competes for the same
// rooms, and the timetable is read back per cell: the rooms each lesson
// holds (the slot's chosen room, the rooms published for the groups, the
// items' own), which must never repeat within a cell.  Three groups on two
// rooms is refused by the assignment check and left unplaced by the solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "kestrova/diagnostics/school_facts.hpp"
#include "kestrova/diagnostics/validate_pcgd.hpp"
#include "kestrova/solver/combined_group_rooms.hpp"
#include "kestrova/solver/full_solve.hpp"
#include "solver_test_fixture.hpp"

namespace kestrova {
namespace {

using testing::ProjectBuilder;

constexpr int64_t kComputerRooms = 9;
constexpr int64_t kTin = 1, kCongNghe = 2, kVan = 3;

struct Group {
  int64_t class_id;
  int64_t subject_id;
  int64_t teacher_id;
};

ProjectBuilder school(const std::string& kind, const std::vector<Group>& groups) {
  ProjectBuilder b(2, 2, 0);  // two days of two periods
  b.project.room_groups.push_back(RoomGroup{kComputerRooms, "Phòng máy", ""});
  b.add_room(1, "PM1", kComputerRooms);
  b.add_room(2, "PM2", kComputerRooms);
  for (int64_t id = 1; id <= 4; ++id) b.add_class(id, "10A" + std::to_string(id));
  for (int64_t id = 1; id <= 4; ++id) b.add_teacher(id, "GV" + std::to_string(id));
  b.add_subject(kTin, "Tin").requires_room_group_id = kComputerRooms;
  b.add_subject(kCongNghe, "CN").requires_room_group_id = kComputerRooms;
  b.add_subject(kVan, "Văn");
  CombinedAssignment lesson;
  lesson.id = 50;
  lesson.name = "Kíp Tin";
  lesson.kind = kind;
  lesson.periods_per_week = 2;
  for (const Group& group : groups)
    lesson.items.push_back({0, 50, group.class_id, group.subject_id, group.teacher_id, std::nullopt});
  b.project.combined_assignments.push_back(lesson);
  // 10A4's own Tin takes a computer room in two of the four periods.
  b.assign(1, 4, kTin, 4, 2);
  return b;
}

SolveConfig quick() {
  SolveConfig config;
  config.time_limit_secs = 1;
  config.threads = 1;
  config.seed = 7;
  config.clear_unlocked = true;
  return config;
}

TEST(CombinedGroupRooms, EachGroupNeedingARoomIsBookedOneAndNoCellTellsTwoGroupsOneRoom) {
  const Group tin{1, kTin, 1}, cong_nghe{2, kCongNghe, 2}, van{2, kVan, 2}, tin3{3, kTin, 3};
  struct Case {
    const char* name;
    std::string kind;
    std::vector<Group> groups;
    size_t rooms_per_period;  // rooms the combined lesson holds in each placed period
    bool placeable;
  };
  const std::vector<Case> cases = {
      {"merge, one group needs a room group", "merge_classes", {tin, van}, 1, true},
      {"merge, both need one", "merge_classes", {tin, cong_nghe}, 1, true},
      {"merge, more classes than rooms", "merge_classes", {tin, cong_nghe, tin3}, 1, true},
      {"split, one group needs a room group", "split_groups", {tin, van}, 1, true},
      {"split, both need one", "split_groups", {tin, cong_nghe}, 2, true},
      {"split, more groups than rooms", "split_groups", {tin, cong_nghe, tin3}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectBuilder b = school(c.kind, c.groups);
    const PcgdReport check = validate_pcgd(b.project);
    const bool refused = std::any_of(check.issues.begin(), check.issues.end(),
                                     [](const PcgdIssue& issue) { return issue.category == "Thiếu phòng"; });
    EXPECT_EQ(refused, !c.placeable);
    if (refused) {
      const auto issue = std::find_if(check.issues.begin(), check.issues.end(),
                                      [](const PcgdIssue& i) { return i.category == "Thiếu phòng"; });
      EXPECT_EQ(
          issue->message,
          "Thiếu phòng: nhóm phòng Phòng máy có 2 phòng cho 3 lớp con của \"Kíp Tin\" cần phòng của nhóm "
          "này cùng lúc; tiết ghép này không thể xếp.");
      EXPECT_EQ(issue->entity_id, 50);
    }

    const SolveResult result = auto_solve(b.project, quick());
    b.project.schedule_slots = result.slots;
    const SchoolFacts facts = school_facts(b.project);
    std::set<int64_t> published;
    for (const CombinedGroupRoom& room : facts.combined_rooms) {
      EXPECT_EQ(room.combined_id, 50);
      EXPECT_TRUE(published.insert(room.room_id).second) << "two groups published in one room";
    }

    // The rooms each placed period holds, read back as the views read them.
    std::map<std::tuple<int, int, int>, std::vector<int64_t>> rooms_at;
    size_t combined_periods = 0;
    for (const ScheduleSlot& slot : result.slots) {
      std::vector<int64_t>& here = rooms_at[{slot.day, slot.session, slot.period}];
      std::set<int64_t> mine;
      if (slot.room_id) mine.insert(*slot.room_id);
      if (slot.combined_id) {
        ++combined_periods;
        mine.insert(published.begin(), published.end());
        EXPECT_EQ(mine.size(), c.rooms_per_period);
      } else {
        EXPECT_EQ(mine.size(), 1u) << "10A4's Tin sits in a computer room";
      }
      here.insert(here.end(), mine.begin(), mine.end());
    }
    for (const auto& [cell, rooms] : rooms_at) {
      std::set<int64_t> distinct(rooms.begin(), rooms.end());
      EXPECT_EQ(distinct.size(), rooms.size()) << "a room booked twice at one cell";
    }
    EXPECT_EQ(combined_periods, c.placeable ? 2u : 0u);
    if (c.placeable) {
      EXPECT_TRUE(result.complete);
      for (const UnplacedItem& item : result.unplaced_items)
        ADD_FAILURE() << item.label << ": " << item.reason;
    }
  }
}

// The rule itself: which groups need a room, which rooms are free for them,
// and which each is booked.
TEST(CombinedGroupRooms, NeedsFreeRoomsAndBookings) {
  const Group tin{1, kTin, 1}, cong_nghe{2, kCongNghe, 2}, van{2, kVan, 2}, tin3{3, kTin, 3};
  struct Case {
    const char* name;
    std::string kind;
    std::vector<Group> groups;
    std::optional<int64_t> first_item_room;
    std::vector<std::vector<int64_t>> free_rooms;  // per need
    std::vector<std::optional<int64_t>> booked;    // per need
    bool short_of_rooms;
  };
  const std::vector<Case> cases = {
      {"split, one need: the solver chooses",
       "split_groups",
       {tin, van},
       std::nullopt,
       {{1, 2}},
       {std::nullopt},
       false},
      {"split, two needs: booked in room order",
       "split_groups",
       {tin, cong_nghe},
       std::nullopt,
       {{1, 2}, {1, 2}},
       {1, 2},
       false},
      {"merge: one group",
       "merge_classes",
       {tin, cong_nghe, tin3},
       std::nullopt,
       {{1, 2}},
       {std::nullopt},
       false},
      {"a room another group holds is not free",
       "split_groups",
       {tin, cong_nghe},
       1,
       {{2}},
       {std::nullopt},
       false},
      {"three groups on two rooms",
       "split_groups",
       {tin, cong_nghe, tin3},
       std::nullopt,
       {{1, 2}, {1, 2}, {1, 2}},
       {1, 2, std::nullopt},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectBuilder b = school(c.kind, c.groups);
    b.project.combined_assignments[0].items[0].room_id = c.first_item_room;
    const CombinedRoomNeeds rooms = combined_room_needs(b.project, b.project.combined_assignments[0]);
    ASSERT_EQ(rooms.needs.size(), c.free_rooms.size());
    for (size_t i = 0; i < rooms.needs.size(); ++i) {
      EXPECT_EQ(rooms.needs[i].free_rooms, c.free_rooms[i]) << i;
      EXPECT_EQ(rooms.needs[i].booked_room_id, c.booked[i]) << i;
    }
    EXPECT_EQ(rooms.short_of_rooms(), c.short_of_rooms);
  }

  // A room group without rooms asks for none, as for a single class.
  ProjectBuilder empty = school("split_groups", {tin, cong_nghe});
  empty.project.rooms.clear();
  EXPECT_TRUE(combined_room_needs(empty.project, empty.project.combined_assignments[0]).needs.empty());
}

}  // namespace
}  // namespace kestrova
