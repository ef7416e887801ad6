// bottleneck_heatmap.cpp - the pressure on each cell of the week.
//
// Blocked periods, exceptions and soft-avoid cells are indexed by cell once,
// so each cell reads only its own entries instead of rescanning the
// project's lists.  Every count is of distinct ids: a teacher blocked twice
// in one cell, or blocked and also avoiding it, counts once.
#include "kestrova/diagnostics/bottleneck_heatmap.hpp"

#include <cmath>
#include <set>
#include <unordered_map>

#include "pcgd_run.hpp"

namespace kestrova {
namespace {

using diagnostics::cell_key;
using diagnostics::CellKey;

// What lies in one cell, by the kind of target it closes.
struct CellEntries {
  // The vectors keep repeats, one entry per stored row; duplicates go only when a cell is read
  // into sets below.
  std::vector<int64_t> teachers, classes, rooms;
  // Held as a flag and expanded to all class ids at reading time, so the class list is not copied
  // into each closed cell.
  bool whole_school = false;  // a school exception: every class
};

// Weights of the pressure score, per share of the resource blocked.
constexpr double kBlockedTeacherWeight = 65;
// A teacher who only avoids the cell weighs less than a blocked one. All teachers and all classes
// blocked gives 65 + 35 = 100, the cap, before any room is counted.
constexpr double kSoftAvoidWeight = 25;
constexpr double kBlockedClassWeight = 35;
constexpr double kBlockedRoomWeight = 25;

}  // namespace

// Returns one entry for each cell of the configured week, by day, session and period, cells
// without pressure included. The lists are first indexed by cell, then each cell is scored from
// its own entries.
std::vector<SlotPressure> compute_bottleneck_heatmap(const ProjectData& project) {
  const SchoolInfo& school = project.school_info;
  struct Session {
    uint8_t session;
    uint8_t periods;
  };
  // Session numbers are fixed (0 morning, 1 afternoon, 2 evening), so a school without mornings
  // still has 1 for its afternoon. A session needs both its flag and a period count above 0.
  std::vector<Session> sessions;
  if (school.has_morning && school.morning_periods > 0) sessions.push_back({0, school.morning_periods});
  if (school.has_afternoon && school.afternoon_periods > 0) sessions.push_back({1, school.afternoon_periods});
  if (school.has_evening && school.evening_periods > 0) sessions.push_back({2, school.evening_periods});
  if (sessions.empty() || school.days_per_week == 0) return {};

  std::unordered_map<CellKey, CellEntries> by_cell;
  for (const BlockedSlot& blocked : project.blocked_slots) {
    // The entry is created before the target type is known; an unrecognised type leaves it empty,
    // which counts as nothing.
    CellEntries& entries = by_cell[cell_key(blocked.day, blocked.session, blocked.period)];
    if (blocked.target_type == "teacher")
      entries.teachers.push_back(blocked.target_id);
    else if (blocked.target_type == "class")
      entries.classes.push_back(blocked.target_id);
    else if (blocked.target_type == "room")
      entries.rooms.push_back(blocked.target_id);
  }
  for (const ExceptionItem& exception : project.exceptions) {
    CellEntries& entries = by_cell[cell_key(exception.day, exception.session, exception.period)];
    // Class and teacher exceptions need a target id and are skipped without one. A school
    // exception needs none.
    if (exception.target_type == "school")
      entries.whole_school = true;
    else if (exception.target_type == "class" && exception.target_id)
      entries.classes.push_back(*exception.target_id);
    else if (exception.target_type == "teacher" && exception.target_id)
      entries.teachers.push_back(*exception.target_id);
  }
  // Soft-avoid cells by cell; first and last periods apply to every session.
  std::unordered_map<CellKey, std::vector<int64_t>> avoiding_cell;
  std::vector<int64_t> avoiding_first, avoiding_last;
  for (const TeacherConstraint& row : project.teacher_constraints) {
    if (row.avoid_first_period) avoiding_first.push_back(row.teacher_id);
    if (row.avoid_last_period) avoiding_last.push_back(row.teacher_id);
    for (const SoftSlotRef& cell : row.soft_avoid_slots)
      avoiding_cell[cell_key(cell.day, cell.session, cell.period)].push_back(row.teacher_id);
  }
  // Real ids rather than a count, so that a school exception merges with classes also blocked by
  // name and none is counted twice.
  std::set<int64_t> all_classes;
  for (const SchoolClass& school_class : project.classes) all_classes.insert(school_class.id);

  const uint32_t teacher_count = static_cast<uint32_t>(project.teachers.size());
  // An empty list divides by 1 instead of 0, which keeps the score a number.
  const double teachers_denominator = teacher_count == 0 ? 1.0 : teacher_count;
  const double classes_denominator =
      project.classes.empty() ? 1.0 : static_cast<double>(project.classes.size());
  const double rooms_denominator = project.rooms.empty() ? 1.0 : static_cast<double>(project.rooms.size());

  std::vector<SlotPressure> map;
  // Only a capacity guess; a day with more than 16 periods just makes the vector grow.
  map.reserve(size_t{school.days_per_week} * 16);
  for (uint8_t day = 0; day < school.days_per_week; ++day) {
    for (const Session& session : sessions) {
      for (uint8_t period = 0; period < session.periods; ++period) {
        std::set<int64_t> teachers, classes, rooms, avoiding;
        // find instead of operator[], so that reading an open cell adds no entry to the index.
        auto entries = by_cell.find(cell_key(day, session.session, period));
        if (entries != by_cell.end()) {
          teachers.insert(entries->second.teachers.begin(), entries->second.teachers.end());
          classes.insert(entries->second.classes.begin(), entries->second.classes.end());
          rooms.insert(entries->second.rooms.begin(), entries->second.rooms.end());
          if (entries->second.whole_school) classes.insert(all_classes.begin(), all_classes.end());
        }
        if (period == 0) avoiding.insert(avoiding_first.begin(), avoiding_first.end());
        // In a session of one period both tests hold, and a teacher avoiding first and last
        // periods still enters the set once.
        if (period + 1 == session.periods) avoiding.insert(avoiding_last.begin(), avoiding_last.end());
        if (auto soft = avoiding_cell.find(cell_key(day, session.session, period));
            soft != avoiding_cell.end())
          avoiding.insert(soft->second.begin(), soft->second.end());
        // A blocked teacher is left out here, so the same person is not weighed as blocked and as
        // avoiding.
        uint32_t soft_avoid = 0;
        for (int64_t teacher : avoiding) soft_avoid += teachers.count(teacher) == 0;

        SlotPressure cell;
        cell.day = day;
        cell.session = session.session;
        cell.period = period;
        cell.blocked_teachers = static_cast<uint32_t>(teachers.size());
        cell.blocked_classes = static_cast<uint32_t>(classes.size());
        cell.blocked_rooms = static_cast<uint32_t>(rooms.size());
        cell.soft_avoid_teachers = soft_avoid;
        cell.total_teachers = teacher_count;
        // Each share first, then its weight, summed in this order.
        const auto term = [](double count, double denominator, double weight) {
          return count / denominator * weight;
        };
        // With 20 teachers, 4 blocked and 2 others avoiding, and no class or room closed: 2/20 *
        // 25 + 4/20 * 65 = 2.5 + 13 = 15.5.
        const double sum = ((term(soft_avoid, teachers_denominator, kSoftAvoidWeight) +
                             term(cell.blocked_teachers, teachers_denominator, kBlockedTeacherWeight)) +
                            term(cell.blocked_classes, classes_denominator, kBlockedClassWeight)) +
                           term(cell.blocked_rooms, rooms_denominator, kBlockedRoomWeight);
        // Capped first, then rounded to one decimal: 14.26 becomes 142.6, rounds to 143 and is
        // stored as 14.3.
        cell.pressure_score = std::round(std::min(sum, 100.0) * 10.0) / 10.0;
        map.push_back(cell);
      }
    }
  }
  return map;
}

}  // namespace kestrova
