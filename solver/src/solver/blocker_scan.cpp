// blocker_scan.cpp - the lessons that occupy what a unit needs at a cell.
#include "kestrova/solver/blocker_scan.hpp"

#include <algorithm>

#include "kestrova/solver/hard_constraints.hpp"

namespace kestrova {
namespace {

bool listed(const std::vector<uint32_t>& list, uint32_t unit) {
  return std::find(list.begin(), list.end(), unit) != list.end();
}

// Collects blockers; `immovable` is raised by the first fixed one.
struct Blockers {
  const SolverModel& model;
  uint32_t unit;
  std::vector<uint32_t> list;
  bool immovable = false;

  // Free cells (kNoIndex), the unit itself and repeats are dropped here, so callers can pass raw
  // occupants. A fixed lesson raises the flag without entering the list, so `list` is usable as an
  // answer only while `immovable` is false.
  void add(uint32_t other) {
    if (other == kNoIndex || other == unit || listed(list, other)) return;
    if (model.lessons[other].fixed) {
      immovable = true;
      return;
    }
    list.push_back(other);
  }
};

// Units other than `unit` that hold the room at a cell of the covered day
// and clash with it in clock time.
template <class Visit>
void for_each_clock_clash_in_room(const PlacementState& state, const SolverModel& model, uint32_t unit,
                                  uint32_t room, const CoveredCells& covered, Visit visit) {
  const uint8_t day = model.cells[covered.first()].day;
  // The whole day is examined, not just the covered cells, because grades with different period
  // times can overlap at different cells. A holder of two cells can reach `visit` twice, so the
  // callers filter repeats.
  const CellSet busy_today = state.room_busy[room] & model.day_cells[day];
  busy_today.for_each([&](std::size_t cell) {
    uint32_t holder = state.room_occupant(room, cell);
    if (holder == kNoIndex || holder == unit) return;
    if (clock_clash(model, model.lessons[unit], covered, model.lessons[holder], static_cast<uint32_t>(cell)))
      visit(holder);
  });
}

}  // namespace

// Nothing and an empty list differ: nothing means the cell cannot be freed by moving lessons, an
// empty list means no occupant stands in the way. The state is only read. Limits that count
// lessons are left to RuleBlockerScan::scan, which builds on this result.
std::optional<std::vector<uint32_t>> scan_cell_blockers(const PlacementState& state, const SolverModel& model,
                                                        std::size_t unit_index, std::size_t start) {
  const LessonUnit& lesson = model.lessons[unit_index];
  const uint32_t unit = static_cast<uint32_t>(unit_index);
  if (!lesson.allowed_starts.contains(start)) return std::nullopt;
  std::optional<CoveredCells> covered = covered_cells(model, lesson, start);
  if (!covered) return std::nullopt;
  if (lesson.periods == 2 && (covered->count < 2 || !lesson.allowed_cells.covers(covered->set)))
    return std::nullopt;
  for (uint32_t room : lesson.rooms) {
    if (!model.room_allowed[room].covers(covered->set)) return std::nullopt;
  }

  Blockers blockers{model, unit, {}};
  for (uint8_t i = 0; i < covered->count; ++i) {
    const uint32_t cell = covered->cells[i];
    for (uint32_t class_index : lesson.classes) blockers.add(state.class_occupant(class_index, cell));
    for (uint32_t teacher : lesson.teachers) blockers.add(state.teacher_occupant(teacher, cell));
    for (uint32_t room : lesson.rooms) blockers.add(state.room_occupant(room, cell));
  }
  // Decided before the clock pass, which walks a whole day per teacher and room and could only add
  // blockers to a cell that is already refused.
  if (blockers.immovable) return std::nullopt;

  const uint8_t day = model.cells[start].day;
  const bool clock = model.clock_checks && !model.cells_by_day[day].empty();
  if (clock) {
    for (uint32_t teacher : lesson.teachers) {
      const CellSet busy_today = state.teacher_busy[teacher] & model.day_cells[day];
      busy_today.for_each([&](std::size_t cell) {
        uint32_t holder = state.teacher_occupant(teacher, cell);
        // A lesson already listed skips the clash test, since add would drop it anyway.
        if (holder == kNoIndex || holder == unit || listed(blockers.list, holder)) return;
        if (clock_clash(model, lesson, *covered, model.lessons[holder], static_cast<uint32_t>(cell)))
          blockers.add(holder);
      });
    }
    for (uint32_t room : lesson.rooms) {
      for_each_clock_clash_in_room(state, model, unit, room, *covered, [&](uint32_t holder) {
        if (!listed(blockers.list, holder)) blockers.add(holder);
      });
    }
    if (blockers.immovable) return std::nullopt;
  }

  if (lesson.room_candidates.empty()) return blockers.list;

  // The candidate room that adds the fewest new blockers; ties keep the
  // earlier room, and a room that adds none ends the search.
  std::optional<std::vector<uint32_t>> kept;
  std::size_t kept_cost = 0;
  for (uint32_t room : lesson.room_candidates) {
    if (!model.room_allowed[room].covers(covered->set)) continue;
    std::vector<uint32_t> own;
    bool fixed_blocker = false;
    auto take = [&](uint32_t holder) {
      if (holder == kNoIndex || holder == unit || listed(own, holder)) return;
      // The fixed holder still goes into `own`, which does no harm: the flag discards this
      // candidate room before its list is used.
      if (model.lessons[holder].fixed) fixed_blocker = true;
      own.push_back(holder);
    };
    for (uint8_t i = 0; i < covered->count; ++i) take(state.room_occupant(room, covered->cells[i]));
    if (clock) for_each_clock_clash_in_room(state, model, unit, room, *covered, take);
    if (fixed_blocker) continue;
    // Holders that must move anyway cost nothing. With blockers {4} and a room held by {4, 9} the
    // cost is 1, for lesson 9 alone.
    std::size_t cost =
        std::count_if(own.begin(), own.end(), [&](uint32_t v) { return !listed(blockers.list, v); });
    if (!kept || cost < kept_cost) {
      kept = std::move(own);
      kept_cost = cost;
    }
    // `kept` is set whenever this line is reached, so a zero here is a real cost and not the
    // initial value.
    if (kept_cost == 0) break;
  }
  // No candidate is left when each one is closed at a covered cell or held by a fixed lesson.
  if (!kept) return std::nullopt;
  for (uint32_t holder : *kept) {
    if (!listed(blockers.list, holder)) blockers.list.push_back(holder);
  }
  return blockers.list;
}

namespace {

// Lessons taken out for one counting rule at most; beyond that the cell is
// not worth freeing.
constexpr std::size_t kMaxRuleBlockers = 3;

bool shares_subject(const LessonUnit& a, const LessonUnit& b) {
  for (uint32_t subject : a.subjects)
    if (std::find(b.subjects.begin(), b.subjects.end(), subject) != b.subjects.end()) return true;
  return false;
}

bool shares_subject_group(const SolverModel& model, const LessonUnit& a, const LessonUnit& b) {
  for (uint32_t x : a.subjects) {
    const std::optional<int64_t>& group = model.subject_group_of[x];
    // Without this test two subjects that both lack a group would compare equal and count as
    // sharing one.
    if (!group) continue;
    for (uint32_t y : b.subjects)
      if (model.subject_group_of[y] == group) return true;
  }
  return false;
}

}  // namespace

RuleBlockerScan::RuleBlockerScan(const SolverModel& model) : model_(model), groups_(4) {
  log_.slots.reserve(256);
  log_.busy.reserve(64);
  log_.lessons.reserve(32);
}

// Expects the occupancy blockers to be out already and their removal to be in the log. On failure
// it rolls back to its own mark, so the next group starts from the same state; on success it
// leaves the lessons out, appends them to `blockers`, and the caller undoes everything.
bool RuleBlockerScan::try_group(PlacementState& state, std::size_t unit, std::size_t start,
                                const std::vector<uint32_t>& group, std::vector<uint32_t>& blockers) {
  const PlacementUndoLog::Mark before = log_.mark();
  taken_.clear();
  bool holds = false;
  for (uint32_t other : group) {
    // Tested before a removal, so the third lesson still gets its placement check and a fourth is
    // not touched.
    if (taken_.size() == kMaxRuleBlockers) break;
    if (!state.placed(other)) continue;  // already out (an occupancy blocker, or listed twice)
    taken_.push_back({other, state.lesson_cell[other], state.room_of(other)});
    unplace_lesson(state, model_, other, log_);
    if (can_place_lesson(state, model_, unit, start).placeable()) {
      holds = true;
      break;
    }
  }
  if (!holds) {
    roll_back(state, log_, before);
    return false;
  }
  // The last lesson taken out made the rule hold; of the earlier ones, keep
  // out only those the rule still needs.
  for (std::size_t i = 0; i + 1 < taken_.size(); ++i) {
    // Each earlier lesson is put back on trial and stays back if the unit still fits, so later
    // trials run with it present. With a, b, c taken out, if a may return but b may not, the
    // blockers become b and c.
    const PlacementUndoLog::Mark back = log_.mark();
    place_lesson(state, model_, taken_[i].unit, taken_[i].cell, taken_[i].room, log_);
    if (can_place_lesson(state, model_, unit, start).placeable()) continue;
    roll_back(state, log_, back);
    blockers.push_back(taken_[i].unit);
  }
  blockers.push_back(taken_.back().unit);
  return true;
}

// Tries removals on the live state, and each way out after the first removal rolls the log back to
// empty, so the caller gets the state unchanged. On true, `blockers` holds the lessons to move; on
// false it is empty.
bool RuleBlockerScan::scan(PlacementState& state, std::size_t unit_index, std::size_t start,
                           std::vector<uint32_t>& blockers) {
  blockers.clear();
  std::optional<std::vector<uint32_t>> occupancy = scan_cell_blockers(state, model_, unit_index, start);
  if (!occupancy) return false;
  // Cleared first because the rollbacks to {} below undo the whole log, which must hold this
  // scan's changes and no others.
  log_.clear();
  for (uint32_t other : *occupancy) unplace_lesson(state, model_, other, log_);
  blockers = *occupancy;
  if (can_place_lesson(state, model_, unit_index, start).placeable()) {
    roll_back(state, log_, {});
    return true;
  }

  // The lessons a counting rule adds up, by rule.
  const LessonUnit& lesson = model_.lessons[unit_index];
  const uint32_t unit = static_cast<uint32_t>(unit_index);
  const uint8_t day = model_.cells[start].day;
  const uint8_t session = model_.cells[start].session;
  for (std::vector<uint32_t>& group : groups_) group.clear();
  auto add = [&](std::vector<uint32_t>& group, uint32_t other) {
    // Fixed lessons are left out because taking them out is no option, even when they count
    // towards the limit.
    if (other == kNoIndex || other == unit || model_.lessons[other].fixed) return;
    if (std::find(group.begin(), group.end(), other) != group.end()) return;
    group.push_back(other);
  };
  std::vector<uint32_t>& same_subject = groups_[0];
  std::vector<uint32_t>& teacher_session = groups_[1];
  std::vector<uint32_t>& teacher_day = groups_[2];
  std::vector<uint32_t>& subject_days = groups_[3];
  for (uint32_t cell : model_.cells_by_day[day]) {
    if (model_.cells[cell].session != session) continue;
    for (uint32_t class_index : lesson.classes) {
      const uint32_t other = state.class_occupant(class_index, cell);
      if (other != kNoIndex && shares_subject(lesson, model_.lessons[other])) add(same_subject, other);
    }
  }
  // A second pass, so that lessons of the same subject stand before those that merely share its
  // group. The order matters because try_group takes at most kMaxRuleBlockers from the front.
  for (uint32_t cell : model_.cells_by_day[day]) {
    if (model_.cells[cell].session != session) continue;
    for (uint32_t class_index : lesson.classes) {
      const uint32_t other = state.class_occupant(class_index, cell);
      if (other != kNoIndex && shares_subject_group(model_, lesson, model_.lessons[other]))
        add(same_subject, other);
    }
  }
  for (uint32_t teacher : lesson.teachers) {
    for (uint32_t cell : model_.cells_by_day[day]) {
      const uint32_t other = state.teacher_occupant(teacher, cell);
      add(model_.cells[cell].session == session ? teacher_session : teacher_day, other);
    }
  }
  // The unit's own day comes first, then the day before and the day after, in all sessions. On day
  // 0 the offset -1 gives -1 and is skipped.
  for (int offset : {0, -1, 1}) {
    const int near = static_cast<int>(day) + offset;
    if (near < 0 || near >= static_cast<int>(model_.cells_by_day.size())) continue;
    for (uint32_t cell : model_.cells_by_day[near]) {
      for (uint32_t class_index : lesson.classes) {
        const uint32_t other = state.class_occupant(class_index, cell);
        if (other != kNoIndex && shares_subject(lesson, model_.lessons[other])) add(subject_days, other);
      }
    }
  }

  // Groups are tried one at a time and not combined, so a cell that needs removals from two groups
  // is reported as not freeable.
  for (const std::vector<uint32_t>& group : groups_) {
    if (group.empty()) continue;
    if (try_group(state, unit_index, start, group, blockers)) {
      roll_back(state, log_, {});
      return true;
    }
  }
  roll_back(state, log_, {});
  // Drops the occupancy blockers stored earlier, since moving them alone does not make the cell
  // placeable.
  blockers.clear();
  return false;
}

}  // namespace kestrova
