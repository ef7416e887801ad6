// move_plan_data.hpp - the working data of one move-planner request.
//
// The planner does not use the solver's lesson units: it makes one PlanSlot
// row per stored schedule slot (in stored order, addressed by index), with
// the ids of the classes, teachers, subjects and rooms the period involves
// and the texts a plan shows.  Everything here is built once per request
// and then only read; the indexes by cell and by day let each cell test
// read only the records of that cell or day instead of rescanning the
// project's lists.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kestrova/diagnostics/placement_judge.hpp"
#include "kestrova/records/calendar.hpp"
#include "kestrova/records/diagnostics.hpp"
#include "kestrova/records/project_data.hpp"

namespace kestrova::diagnostics {

struct PlanCell {
  uint8_t day = 0;
  uint8_t session = 0;
  uint8_t period = 0;

  bool operator==(const PlanCell&) const = default;
  uint32_t key() const { return (uint32_t{day} << 16) | (uint32_t{session} << 8) | period; }
};

struct PlanSlot {
  std::optional<int64_t> assignment_id;
  std::optional<int64_t> combined_id;
  std::optional<int64_t> teacher_id;  // the assignment's, or a combined lesson's first
  std::vector<int64_t> class_ids;     // no id twice in any of the four lists
  std::vector<int64_t> teacher_ids;
  std::vector<int64_t> subject_ids;
  std::vector<int64_t> room_ids;
  std::string teacher_code;
  std::string class_name;
  std::string subject_code;
  std::string room_code;
  std::string label;
  int64_t slot_id = 0;
  bool is_locked = false;
  uint8_t day = 0;  // the stored cell, whatever a plan proposes
  uint8_t session = 0;
  uint8_t period = 0;

  PlanCell cell() const { return {day, session, period}; }
};

// One move of a chain: a row to a cell.
struct ChainStep {
  size_t slot = 0;
  PlanCell cell;

  bool operator==(const ChainStep&) const = default;
};

// A displaced row that still needs a cell, with the cell offered it first.
struct PendingLesson {
  size_t slot = 0;
  PlanCell suggested;
};

// Records by id; when two share an id the later one in its list wins.
struct PlannerTables {
  std::unordered_map<int64_t, const Assignment*> assignments;
  std::unordered_map<int64_t, const CombinedAssignment*> combined;
  std::unordered_map<int64_t, const SchoolClass*> classes;
  std::unordered_map<int64_t, const Subject*> subjects;
  std::unordered_map<int64_t, const Teacher*> teachers;
  std::unordered_map<int64_t, const Room*> rooms;
  std::unordered_map<uint8_t, const GradeInfo*> grades;
  std::unordered_map<int64_t, const std::string*> subject_group_names;

  explicit PlannerTables(const ProjectData& project);
};

// Everything the cell rules, the search and the description read.
struct PlannerData {
  explicit PlannerData(const ProjectData& project);

  const ProjectData& project;
  const SchoolInfo& school;
  PlannerTables tables;
  std::vector<PlanSlot> slots;
  std::unordered_map<int64_t, size_t> plan_slot_by_id;  // a later slot with the same id wins
  std::vector<std::vector<size_t>> slots_by_day;        // 256 days, each in row order
  std::vector<PlanCell> calendar_cells;                 // the school's week, day by day

  // Indexes for the cell rules, each list in project or row order.
  std::unordered_map<uint32_t, std::vector<const ExceptionItem*>> exceptions_by_cell;
  std::unordered_map<uint32_t, std::vector<const BlockedSlot*>> blocked_by_cell;
  std::unordered_map<int64_t, std::vector<const SubjectConstraint*>> subject_rules_by_subject;
  std::unordered_map<uint32_t, std::vector<size_t>> slots_by_cell;
  std::unordered_map<uint64_t, std::vector<size_t>> slots_by_teacher_day;  // (teacher id, day)
  std::unordered_map<uint64_t, std::vector<size_t>> slots_by_room_day;     // (room id, day)
  std::unordered_map<int64_t, std::vector<size_t>> slots_by_teacher;

  // Clock times of a grade's period, looked up once each.
  const std::optional<PeriodMinutes>& period_time(uint8_t grade, uint8_t session, uint8_t period) const;
  // The grades of a row's classes that the classes table holds, in order.
  std::vector<uint8_t> grades_of(const PlanSlot& slot) const;
  // The periods of a session for a class of `grade`: its grade's own count
  // when it sets one, else the school's; 0 for a session the school lacks.
  uint8_t grade_session_periods(uint8_t grade, uint8_t session) const;

 private:
  mutable std::unordered_map<uint32_t, std::optional<PeriodMinutes>> period_times_;
};

inline uint64_t id_day_key(int64_t id, uint8_t day) { return (static_cast<uint64_t>(id) << 8) | day; }

// Rows and labels.
std::vector<PlanSlot> label_plan_lesson(const std::vector<ScheduleSlot>& slots, const PlannerTables& tables);
std::optional<std::string> teacher_display_label(const PlannerTables& tables, int64_t teacher_id);
// The teacher as messages name it: code, else short name, else "GV".
std::string teacher_message_label(const PlannerTables& tables, int64_t teacher_id);

// Cell tests.
std::optional<std::string> exception_reason_for_cell(const PlannerData& data, const PlanSlot& slot,
                                                     PlanCell cell);
// Every stored rule the row breaks in the cell; with `with_messages` false
// the entries carry no message (the search only counts them).
std::vector<BrokenConstraint> cell_broken_constraints(const PlannerData& data, const PlanSlot& slot,
                                                      PlanCell cell, bool with_messages = true);
bool plan_slots_clash(const PlannerData& data, const PlanSlot& a, PlanCell a_cell, const PlanSlot& b,
                      PlanCell b_cell);
// The period lies beyond what a class of the row has in that session.
bool beyond_class_periods(const PlannerData& data, const PlanSlot& slot, PlanCell cell);

struct CellVerdict {
  uint32_t broken = 0;
  std::vector<size_t> blockers;  // in row order
};
// Nothing when the cell is closed to the row; otherwise the rules it breaks
// there and the unlocked rows in its way.
std::optional<CellVerdict> blocked_reason_for_cell(const PlannerData& data, size_t slot, PlanCell cell,
                                                   bool admit_broken, const std::vector<ChainStep>& planned,
                                                   const std::vector<size_t>& involved);

// Chain search.
inline constexpr size_t kMostExpansions = 3500;
inline constexpr size_t kMostInvolvedSlots = 8;
inline constexpr size_t kMostFreeChildren = 6;
inline constexpr size_t kMostBlockedCellsVisited = 14;

struct ChainSearchResult {
  std::vector<std::vector<ChainStep>> chains;  // distinct complete chains, in the order found
  std::optional<std::string> label;            // of the row last taken from a pending queue
  size_t expansions = 0;
};
ChainSearchResult find_chain_candidates(const PlannerData& data, const std::vector<ChainStep>& destination,
                                        const std::deque<PendingLesson>& pending,
                                        const std::vector<size_t>& involved, bool relaxed, size_t limit);

// Description.
MovePreview describe_move_plan(const PlannerData& data, const std::vector<ChainStep>& chain);
bool is_last_period_of_session(const PlannerData& data, const PlanSlot& slot, uint8_t session,
                               uint8_t period);

// The plan judged by the solver's hard test, step by step: its broken
// constraints and warnings replaced by the rules the steps break, with
// their labels.  False when the plan must not be offered: a step clashes
// with another lesson, splits a double period, or breaks a rule the swap
// command cannot lift.
bool judge_move_plan(PlacementJudge& judge, const PlannerData& data, const std::vector<ChainStep>& chain,
                     MovePreview& plan);

}  // namespace kestrova::diagnostics
