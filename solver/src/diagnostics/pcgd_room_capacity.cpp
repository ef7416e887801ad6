// pcgd_room_capacity.cpp - the periods asked of rooms and room groups
// against the cells they have free.
//
// Three passes: main rooms shared by several classes (by session, then
// morning and afternoon together, then the whole week, each only when the
// narrower test found nothing), subject rooms and room groups.  Only
// blocked periods of the room close its cells; exceptions never do.  Each
// pass walks its rooms by ascending id.
#include <algorithm>
#include <map>

#include "kestrova/solver/combined_group_rooms.hpp"
#include "message_text.hpp"
#include "pcgd_run.hpp"

namespace kestrova::diagnostics {
namespace {

constexpr std::string_view kMainRoom = "Quá tải phòng chính";

// The session, day and week figures serve the main-room checks, while free_cells serves the
// subject-room and room-group checks.
struct RoomCapacity {
  uint16_t session[3] = {0, 0, 0};  // morning, afternoon, evening
  uint16_t day = 0;                 // morning + afternoon
  uint16_t week = 0;                // all three
  uint16_t free_cells = 0;          // the school's week less the blocked cells
};

// Stops at 0 instead of wrapping below it, and caps the result to 16 bits.
uint16_t minus_floor(uint32_t from, uint32_t less) { return capped16(from > less ? from - less : 0); }

RoomCapacity room_capacity(const PcgdRun& run, int64_t room_id) {
  CellSetOfKeys blocked_cells;
  if (auto blocks = run.room_blocks.find(room_id); blocks != run.room_blocks.end()) {
    // The set counts a cell once even if it is blocked twice. Blocks outside the school calendar
    // are left out, as the school's cell totals do not contain them.
    for (const BlockedSlot* blocked : blocks->second)
      if (run.school_cell_in_calendar(blocked->day, blocked->session, blocked->period))
        blocked_cells.insert(cell_key(blocked->day, blocked->session, blocked->period));
  }
  uint32_t blocked_per_session[3] = {0, 0, 0};
  for (CellKey key : blocked_cells) ++blocked_per_session[cell_session(key)];

  RoomCapacity capacity;
  for (int s = 0; s < 3; ++s)
    capacity.session[s] = minus_floor(run.school_session_cells[s], blocked_per_session[s]);
  // Built from the session figures after their blocks are taken off. With 30 cells each for
  // morning and afternoon, 2 mornings blocked and no evening, the sessions are 28, 30 and 0, and
  // day and week are both 58.
  capacity.day = capped16(uint32_t{capacity.session[0]} + capacity.session[1]);
  capacity.week = capped16(uint32_t{capacity.day} + capacity.session[2]);
  capacity.free_cells = minus_floor(run.school_week_cells, static_cast<uint32_t>(blocked_cells.size()));
  return capacity;
}

// The name of the first record with the id in project order, "?" when none.
template <class Record>
std::string first_name_with_id(const std::vector<Record>& records, int64_t id) {
  for (const Record& record : records)
    if (record.id == id) return record.name;
  return "?";
}

// Adds assigned and combined periods only; exceptions that count as periods are left out here,
// unlike in check_class. The lesson counts must therefore be complete before this runs.
uint16_t period_sum(const PcgdRun& run, const std::vector<const SchoolClass*>& classes) {
  uint16_t sum = 0;
  for (const SchoolClass* school_class : classes) {
    add_capped(sum, count_of(run.class_assigned, school_class->id));
    add_capped(sum, count_of(run.class_combined, school_class->id));
  }
  return sum;
}

// Compares the stored mode text exactly and keeps the order of the classes. A class whose text
// matches none of the modes is left out.
std::vector<const SchoolClass*> with_mode(const std::vector<const SchoolClass*>& classes,
                                          std::initializer_list<std::string_view> modes) {
  std::vector<const SchoolClass*> kept;
  for (const SchoolClass* school_class : classes)
    for (std::string_view mode : modes)
      if (school_class->session_mode == mode) {
        kept.push_back(school_class);
        break;
      }
  return kept;
}

// Expects at least two classes, which check_main_rooms ensures. The tests widen step by step, and
// a finding at one step ends the check, so the same overload is not reported again at a wider one.
void check_main_room(PcgdRun& run, int64_t room_id, const std::vector<const SchoolClass*>& classes) {
  const RoomCapacity capacity = room_capacity(run, room_id);
  const std::string label = first_name_with_id(run.project.rooms, room_id);
  static constexpr std::string_view kSessionCodes[3] = {"morning", "afternoon", "evening"};
  static constexpr std::string_view kSessionLabels[3] = {"buổi sáng", "buổi chiều", "buổi tối"};

  bool found = false;
  // Takes only classes tied to this one session; a "both" class first enters in the day test. The
  // loop does not stop at a finding, so a room can get one error for each overloaded session.
  for (int s = 0; s < 3; ++s) {
    const std::vector<const SchoolClass*> in_session = with_mode(classes, {kSessionCodes[s]});
    // A single class in the session is not sharing the room there, so its load is left to the
    // wider tests.
    if (in_session.size() < 2) continue;
    const uint16_t sum = period_sum(run, in_session);
    if (sum <= capacity.session[s]) continue;
    run.raise(kError, kMainRoom,
              fill_message(
                  "Phòng {} là phòng chính của {} lớp học {} (tổng {} tiết) vượt sức chứa {} ({} tiết/tuần).",
                  {label, in_session.size(), kSessionLabels[s], sum, kSessionLabels[s], capacity.session[s]}),
              "room", room_id);
    found = true;
  }
  if (found) return;

  // Catches what single sessions cannot show. With 30 cells in each half, a morning class of 28
  // periods and a "both" class of 40 pass above, but together they ask 68 of 60.
  const std::vector<const SchoolClass*> by_day = with_mode(classes, {"morning", "afternoon", "both"});
  if (by_day.size() >= 2) {
    const uint16_t sum = period_sum(run, by_day);
    if (sum > capacity.day) {
      run.raise(kError, kMainRoom,
                fill_message("Phòng {} là phòng chính của {} lớp học sáng/chiều (tổng {} tiết) vượt sức chứa "
                             "sáng+chiều ({} tiết/tuần).",
                             {label, by_day.size(), sum, capacity.day}),
                "room", room_id);
      return;
    }
  }

  // Takes all the classes whatever their mode, including evening ones and those whose mode text
  // was not matched above.
  const uint16_t sum = period_sum(run, classes);
  if (sum > capacity.week) {
    run.raise(kError, kMainRoom,
              fill_message("Phòng {} là phòng chính của {} lớp (tổng {} tiết) vượt sức chứa {} tiết/tuần.",
                           {label, classes.size(), sum, capacity.week}),
              "room", room_id);
  }
}

void check_main_rooms(PcgdRun& run) {
  std::map<int64_t, std::vector<const SchoolClass*>> main_room_classes;
  for (const SchoolClass& school_class : run.project.classes)
    if (school_class.default_room_id)
      main_room_classes[*school_class.default_room_id].push_back(&school_class);
  // One class alone in its main room is not tested here, since check_class already weighs its
  // load.
  for (const auto& [room_id, classes] : main_room_classes)
    if (classes.size() >= 2) check_main_room(run, room_id, classes);
}

// Walks only rooms that some lesson asks for, as summed by count_lessons. Demand equal to the free
// cells still fits.
void check_subject_rooms(PcgdRun& run) {
  for (const auto& [room_id, demand] : run.room_demand) {
    const RoomCapacity capacity = room_capacity(run, room_id);
    if (demand <= capacity.free_cells) continue;
    run.raise(kError, "Quá tải phòng bộ môn",
              fill_message("Phòng {} được yêu cầu {} tiết/tuần nhưng chỉ có {} ô trống.",
                           {first_name_with_id(run.project.rooms, room_id), demand, capacity.free_cells}),
              "room", room_id);
  }
}

void check_room_groups(PcgdRun& run) {
  if (run.room_group_demand.empty()) return;
  std::unordered_map<int64_t, std::vector<const Room*>> rooms_of_group;
  for (const Room& room : run.project.rooms)
    if (room.group_id) rooms_of_group[*room.group_id].push_back(&room);

  for (const auto& [group_id, demand] : run.room_group_demand) {
    auto members = rooms_of_group.find(group_id);
    // A group without rooms keeps a capacity of 0, so any demand above 0 is an error, while an
    // entry of 0 periods passes.
    const size_t room_count = members == rooms_of_group.end() ? 0 : members->second.size();
    // The group's capacity is the sum of its rooms' free cells, each less that room's own blocks:
    // two rooms with 30 and 26 free give 56.
    uint16_t capacity = 0;
    if (members != rooms_of_group.end())
      for (const Room* room : members->second) add_capped(capacity, room_capacity(run, room->id).free_cells);
    if (demand <= capacity) continue;
    run.raise(
        kError, "Quá tải nhóm phòng",
        fill_message("Nhóm phòng {} ({} phòng) cần {} tiết/tuần nhưng tổng sức chứa chỉ có {} ô trống.",
                     {first_name_with_id(run.project.room_groups, group_id), room_count, demand, capacity}),
        "room_group", group_id);
  }
}

// A combined lesson with more groups needing a room of a room group than
// the group has rooms: the solver leaves it unplaced rather than tell two
// groups one room, and this says why before anyone solves.
void check_combined_group_rooms(PcgdRun& run) {
  for (const CombinedAssignment& lesson : run.project.combined_assignments) {
    if (lesson.periods_per_week == 0) continue;
    const CombinedRoomNeeds rooms = combined_room_needs(run.project, lesson);
    if (!rooms.short_of_rooms()) continue;
    // Several needs can name the same group, so groups already handled are remembered and a lesson
    // gets at most one error per group.
    std::vector<int64_t> reported;
    for (const GroupRoomNeed& need : rooms.needs) {
      const int64_t group_id = need.room_group_id;
      if (std::find(reported.begin(), reported.end(), group_id) != reported.end()) continue;
      reported.push_back(group_id);
      auto in_group = [&](int64_t room_id) {
        return std::any_of(run.project.rooms.begin(), run.project.rooms.end(),
                           [&](const Room& room) { return room.id == room_id && room.group_id == group_id; });
      };
      const auto room_count = std::count_if(run.project.rooms.begin(), run.project.rooms.end(),
                                            [&](const Room& room) { return room.group_id == group_id; });
      // Rooms already held by the lesson count as well when they belong to this group, since they
      // use up its rooms at the same time. With 2 rooms in the group, 2 needs and 1 held room make
      // 3 groups, which is one too many.
      const auto groups =
          std::count_if(rooms.needs.begin(), rooms.needs.end(),
                        [&](const GroupRoomNeed& other) { return other.room_group_id == group_id; }) +
          std::count_if(rooms.held_room_ids.begin(), rooms.held_room_ids.end(), in_group);
      // The lesson may be short in one group only, so each group is tested by itself and those
      // with enough rooms are passed over.
      if (groups <= room_count) continue;
      run.raise(kError, "Thiếu phòng",
                fill_message(
                    "Thiếu phòng: nhóm phòng {} có {} phòng cho {} lớp con của \"{}\" cần phòng của "
                    "nhóm này cùng lúc; tiết ghép này không thể xếp.",
                    {first_name_with_id(run.project.room_groups, group_id), room_count, groups, lesson.name}),
                "combined_assignment", lesson.id);
    }
  }
}

}  // namespace

// Relies on the demand and class counts from count_lessons and on the school cells from
// count_school_cells, so both must have run before. The order of the calls is the order in which
// the findings are raised.
void check_room_capacity(PcgdRun& run) {
  check_main_rooms(run);
  check_subject_rooms(run);
  check_room_groups(run);
  check_combined_group_rooms(run);
}

}  // namespace kestrova::diagnostics
