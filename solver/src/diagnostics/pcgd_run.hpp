// pcgd_run.hpp - the working state of one check of the teaching assignment.
//
// The check runs in stages (lesson counts, classes, rooms, teachers, double
// periods and duplicates), each in its own file.  The earlier stages leave
// indexes, period counts and cell sets here for the later ones; the report
// is assembled from what the stages appended.  Everything lives for one call.
//
// Maps that a stage only looks up are hash maps.  Maps that a stage walks
// to raise findings are ordered by id, so the same project always gives the
// same findings in the same order.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova::diagnostics {

// A cell (day, session, period) packed into one number; sets of them order
// by day, then session, then period.
using CellKey = uint32_t;
inline CellKey cell_key(uint8_t day, uint8_t session, uint8_t period) {
  return (uint32_t{day} << 16) | (uint32_t{session} << 8) | period;
}
inline uint8_t cell_session(CellKey key) { return static_cast<uint8_t>(key >> 8); }
using CellSetOfKeys = std::set<CellKey>;

// Adds `amount` to a 16-bit count, stopping at its largest value instead of
// wrapping round to a small one.
inline void add_capped(uint16_t& count, uint32_t amount) {
  const uint32_t sum = uint32_t{count} + amount;
  count = sum > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(sum);
}
inline uint16_t capped16(uint64_t value) {
  return value > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(value);
}

// The value under `key`, 0 when absent.
template <class Map>
uint16_t count_of(const Map& counts, int64_t key) {
  auto found = counts.find(key);
  return found == counts.end() ? uint16_t{0} : found->second;
}

// Severities and entity types of the findings.
inline constexpr std::string_view kError = "error";
inline constexpr std::string_view kWarning = "warning";

struct PcgdRun {
  explicit PcgdRun(const ProjectData& project);

  const ProjectData& project;
  const SchoolInfo& school;
  std::vector<PcgdIssue> issues;
  std::vector<ClassLoadStat> class_stats;
  std::vector<TeacherLoadStat> teacher_stats;

  // Look-up indexes by id; a later record with the same id replaces an
  // earlier one.
  std::unordered_map<int64_t, const SchoolClass*> class_by_id;
  std::unordered_map<int64_t, const Teacher*> teacher_by_id;
  std::unordered_map<int64_t, const Subject*> subject_by_id;
  std::unordered_map<uint8_t, const GradeInfo*> grade_by_number;
  std::unordered_map<int64_t, const std::string*> teacher_group_name_by_id;

  // Blocked periods by target id, one map per target type that the check
  // reads, each list in project order.
  std::unordered_map<int64_t, std::vector<const BlockedSlot*>> class_blocks;
  std::unordered_map<int64_t, std::vector<const BlockedSlot*>> teacher_blocks;
  std::unordered_map<int64_t, std::vector<const BlockedSlot*>> room_blocks;

  // Period counts of the lesson passes, keyed by the id stored in the
  // lesson, whether or not a record has it.
  std::unordered_map<int64_t, uint16_t> class_assigned;
  std::unordered_map<int64_t, uint16_t> teacher_assigned;
  std::unordered_map<int64_t, uint16_t> class_combined;
  std::unordered_map<int64_t, uint16_t> teacher_combined;
  std::unordered_map<int64_t, std::unordered_set<int64_t>> teacher_classes;
  std::map<int64_t, uint16_t> room_demand;
  std::map<int64_t, uint16_t> room_group_demand;
  uint32_t total_periods = 0;

  // Exception cells of the class stage; the teacher sets are read by the
  // teacher stage.
  std::unordered_map<int64_t, CellSetOfKeys> class_exception_cells;
  std::unordered_map<int64_t, CellSetOfKeys> class_counting_cells;
  std::unordered_map<int64_t, CellSetOfKeys> teacher_exception_cells;
  std::unordered_map<int64_t, CellSetOfKeys> teacher_counting_cells;

  // The school's cells per session (morning, afternoon, evening) and week.
  uint32_t school_session_cells[3] = {0, 0, 0};
  uint32_t school_week_cells = 0;

  // Appends one finding.
  void raise(std::string_view severity, std::string_view category, std::string message,
             std::optional<std::string_view> entity_type, std::optional<int64_t> entity_id);

  // The name of a class or subject, "?" when no record has the id.
  std::string class_name(int64_t id) const;
  std::string subject_name(int64_t id) const;

  // The cell lies in the school's week: a day it has, a session it holds,
  // a period below that session's count.
  bool school_cell_in_calendar(uint8_t day, uint8_t session, uint8_t period) const;
  // The cell lies in the class's own week: its session mode, its grade's
  // period counts.
  bool class_cell_in_calendar(const SchoolClass& school_class, uint8_t day, uint8_t session,
                              uint8_t period) const;
  // The periods of one session for a class of `grade`: the grade's own count
  // when it sets one, else the school's.
  uint8_t grade_session_periods(uint8_t grade, uint8_t session) const;
};

// The stages, in the order they run.
void count_lessons(PcgdRun& run);         // assignments and combined lessons
void check_class_load(PcgdRun& run);      // exceptions, calendar, classes
void check_room_capacity(PcgdRun& run);   // main rooms, subject rooms, room groups
void check_teacher_load(PcgdRun& run);    // load, quota, limits
void check_double_periods(PcgdRun& run);  // double-period requests
void check_duplicate_assignments(PcgdRun& run);
void check_unplaceable_lessons(PcgdRun& run);  // lessons no timetable can hold

}  // namespace kestrova::diagnostics
