// coordination_judge.cpp - coordination proposals carried out in a copy of
// the timetable and asked of the hard test.
//
// Proposals that give the same periods to the same teachers share one copy
// of the project and one model; only their moves differ, and those are made
// in the placement state and rolled back.  Building a model per teacher
// change is the price of judging the substitute by every rule the solver
// keeps for him (his blocked periods, limits a day, a session and in a row,
// one session a day, sites), none of which a look at his free cells shows.
#include "kestrova/diagnostics/coordination_judge.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "kestrova/diagnostics/diagnose_timetable.hpp"
#include "kestrova/diagnostics/placement_judge.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "message_text.hpp"

namespace kestrova {
namespace {

using diagnostics::fill_message;

using SubstituteKey = std::vector<std::pair<int64_t, int64_t>>;

ProposalVerdict refused(std::string kind, std::string message, int64_t record = 0) {
  ProposalVerdict verdict;
  BrokenConstraint rule;
  rule.kind = std::move(kind);
  rule.record_id = record;
  rule.message = std::move(message);
  verdict.hard_rule = std::move(rule);
  return verdict;
}

ProposalVerdict refused(const RefusingRule& why) {
  ProposalVerdict verdict;
  verdict.hard_rule = why.entry;
  return verdict;
}

const char* const kGone = "Tiết không còn trong thời khóa biểu.";

std::string cell_text(const CellCoord& at) {
  return fill_message("{} {} T{}",
                      {diagnostics::day_word(at.day), diagnostics::session_word(at.session), at.period + 1});
}

std::string room_text(const ProjectData& project, int64_t id) {
  for (const Room& room : project.rooms)
    if (room.id == id) return room.code.empty() ? room.name : room.code;
  return "?";
}

// The project with each named period given to its substitute: the period
// leaves its lesson for a one-period lesson of the substitute in the same
// class, subject and room.  An error verdict when that cannot be made.
std::optional<ProposalVerdict> give_periods(ProjectData& copy, const SubstituteKey& substitutes) {
  int64_t next_id = 1;
  for (const Assignment& a : copy.assignments) next_id = std::max(next_id, a.id + 1);
  for (const auto& substitute : substitutes) {
    // Named copies, not structured bindings: lambdas may not capture those
    // under every compiler the project builds with.
    const int64_t slot_id = substitute.first;
    const int64_t teacher_id = substitute.second;
    auto slot = std::find_if(copy.schedule_slots.begin(), copy.schedule_slots.end(),
                             [&](const ScheduleSlot& s) { return s.id == slot_id; });
    if (slot == copy.schedule_slots.end()) return refused("slot", kGone, slot_id);
    if (!slot->assignment_id) {
      ProposalVerdict unknown;
      unknown.judged = false;
      return unknown;
    }
    const bool known = std::any_of(copy.teachers.begin(), copy.teachers.end(),
                                   [&](const Teacher& t) { return t.id == teacher_id; });
    if (!known) return refused("teacher", "Không tìm thấy giáo viên dạy thay.", teacher_id);
    auto own = std::find_if(copy.assignments.begin(), copy.assignments.end(),
                            [&](const Assignment& a) { return a.id == *slot->assignment_id; });
    if (own == copy.assignments.end()) return refused("slot", kGone, slot_id);
    Assignment taken = *own;
    if (own->periods_per_week > 0) --own->periods_per_week;
    taken.id = next_id++;
    taken.teacher_id = teacher_id;
    taken.periods_per_week = 1;
    slot->assignment_id = taken.id;
    copy.assignments.push_back(std::move(taken));
  }
  return std::nullopt;
}

struct Moved {
  uint32_t unit = kNoIndex;
  std::vector<std::pair<size_t, uint32_t>> periods;  // the unit's slot position, its new cell
  std::optional<int64_t> room;
  bool one_room = true;
};

bool holds(const std::vector<uint32_t>& list, uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The double periods the unit's lesson holds once the proposal's moves are
// made, against the doubles it requires (0 when none).
std::pair<uint32_t, uint32_t> doubles_after_moves(const PlacementJudge& judge, uint32_t unit,
                                                  const CoordinationProposal& proposal) {
  const LessonUnit& lesson = judge.model.lessons[unit];
  uint32_t required = 0;
  for (const DoubleRequirement& requirement : judge.model.double_requirements)
    if (requirement.assignment_id == lesson.assignment_id && requirement.combined_id == lesson.combined_id)
      required = requirement.required_doubles;
  PeriodGroups groups;
  for (const ScheduleSlot& slot : judge.project.schedule_slots) {
    if (slot.assignment_id != lesson.assignment_id || slot.combined_id != lesson.combined_id) continue;
    uint8_t day = slot.day, session = slot.session, period = slot.period;
    for (const SlotMove& move : proposal.moves)
      if (move.slot_id == slot.id) {
        day = move.day;
        session = move.session;
        period = move.period;
      }
    groups[{day, session}].push_back(period);
  }
  return {count_double_periods(groups), required};
}

// A proposal that takes a double apart while the lesson keeps every double
// it requires: judged on the timetable as it would be stored, restored
// afresh (the parted periods as single lessons), every lesson it moves or
// gives away asked of the hard test where it then lies.
ProposalVerdict judge_restored(const PlacementJudge& judge, const CoordinationProposal& proposal) {
  ProjectData after = judge.project;
  for (const SlotMove& move : proposal.moves)
    for (ScheduleSlot& slot : after.schedule_slots)
      if (slot.id == move.slot_id) {
        slot.day = move.day;
        slot.session = move.session;
        slot.period = move.period;
        slot.room_id = move.room_id;
      }
  PlacementJudge restored(after);
  std::vector<uint32_t> changed;
  const auto add = [&](int64_t slot_id) {
    auto found = restored.slot_index.find(slot_id);
    if (found == restored.slot_index.end()) return false;
    const uint32_t unit = restored.slot_unit[found->second];
    if (unit == kNoIndex || !restored.state.placed(unit)) return false;
    if (!holds(changed, unit)) changed.push_back(unit);
    return true;
  };
  for (const SlotMove& move : proposal.moves)
    if (!add(move.slot_id)) return refused("slot", kGone, move.slot_id);
  for (const SubstituteTeacher& s : proposal.substitutes)
    if (!add(s.slot_id)) return refused("slot", kGone, s.slot_id);
  // A stated room must be the lesson's and free at its new cell.
  for (const SlotMove& move : proposal.moves) {
    if (!move.room_id) continue;
    const uint32_t unit = restored.slot_unit[restored.slot_index.at(move.slot_id)];
    const LessonUnit& lesson = restored.model.lessons[unit];
    const std::optional<uint32_t> room = restored.model.room_by_id.find(*move.room_id);
    if (!room || (!holds(lesson.room_candidates, *room) && !holds(lesson.rooms, *room)))
      return refused("room", fill_message("Phòng {} không phải phòng học của {}.",
                                          {room_text(after, *move.room_id), restored.unit_text(unit)}));
    for (const ScheduleSlot& other : after.schedule_slots)
      if (other.id != move.slot_id && other.room_id == move.room_id && other.day == move.day &&
          other.session == move.session && other.period == move.period)
        return refused("clash", fill_message("Phòng {} đã có tiết khác vào {}.",
                                             {room_text(after, *move.room_id),
                                              cell_text({move.day, move.session, move.period})}));
  }
  for (uint32_t unit : changed)
    if (std::optional<RefusingRule> why =
            rule_broken_in_place(restored, unit, restored.state.lesson_cell[unit]))
      return refused(*why);
  ProposalVerdict verdict;
  verdict.accepted = true;
  return verdict;
}

ProposalVerdict judge_one(PlacementJudge& judge, const CoordinationProposal& proposal) {
  SolverModel& model = judge.model;
  PlacementState& state = judge.state;
  std::vector<Moved> moved;
  for (const SlotMove& move : proposal.moves) {
    auto found = judge.slot_index.find(move.slot_id);
    if (found == judge.slot_index.end() || judge.slot_unit[found->second] == kNoIndex)
      return refused("slot", kGone, move.slot_id);
    const uint32_t unit = judge.slot_unit[found->second];
    std::optional<uint32_t> cell = model.cell_index(move.day, move.session, move.period);
    if (!cell) return refused("cell", "Ô đích nằm ngoài tuần học.", move.slot_id);
    if (judge.unit_locked(unit))
      return refused("locked", fill_message("Tiết đã cố định: {}.", {judge.unit_text(unit)}), move.slot_id);
    auto entry = std::find_if(moved.begin(), moved.end(), [&](const Moved& m) { return m.unit == unit; });
    if (entry == moved.end()) {
      moved.push_back({unit, {}, move.room_id, true});
      entry = moved.end() - 1;
    } else if (entry->room != move.room_id) {
      entry->one_room = false;
    }
    const std::vector<size_t>& slots = judge.unit_slots[unit];
    const size_t position =
        static_cast<size_t>(std::find(slots.begin(), slots.end(), found->second) - slots.begin());
    entry->periods.push_back({position, *cell});
  }

  // A double moves whole, its second period right after its first, in one
  // room; any other move would split it.
  std::vector<uint32_t> starts;
  for (Moved& m : moved) {
    const LessonUnit& lesson = model.lessons[m.unit];
    std::sort(m.periods.begin(), m.periods.end());
    const bool whole =
        m.periods.size() == judge.unit_slots[m.unit].size() && m.periods.size() == lesson.periods;
    const uint32_t start = m.periods.front().second;
    const bool in_row = lesson.periods == 1 ||
                        (whole && model.has_next(start) && model.next_cell[start] == m.periods[1].second);
    if (!whole || !in_row || !m.one_room) {
      // Parting a double is refused only when the lesson is left with fewer
      // doubles than it requires.
      const auto [doubles, required] = doubles_after_moves(judge, m.unit, proposal);
      if (doubles >= required) return judge_restored(judge, proposal);
      return refused("double_period",
                     fill_message("Phương án tách rời tiết đôi {}.", {judge.unit_text(m.unit)}));
    }
    starts.push_back(start);
  }

  PlacementUndoLog log;
  const PlacementUndoLog::Mark mark = log.mark();
  for (const Moved& m : moved) unplace_lesson(state, model, m.unit, log);
  std::optional<ProposalVerdict> broken;
  for (size_t i = 0; i < moved.size() && !broken; ++i) {
    const Moved& m = moved[i];
    const LessonUnit& lesson = model.lessons[m.unit];
    std::optional<uint32_t> chosen;
    if (m.room) {
      // The room the proposal keeps must be one of the lesson's rooms (its
      // own or one of its choices), open and free at every period it moves
      // to.  A room the lesson has no claim to, or one the school does not
      // have, is refused.
      const std::optional<uint32_t> room = model.room_by_id.find(*m.room);
      if (!room || (!holds(lesson.room_candidates, *room) && !holds(lesson.rooms, *room))) {
        broken = refused("room", fill_message("Phòng {} không phải phòng học của {}.",
                                              {room_text(judge.project, *m.room), judge.unit_text(m.unit)}));
        break;
      }
      if (holds(lesson.room_candidates, *room)) chosen = *room;
      std::optional<CoveredCells> covered = covered_cells(model, lesson, starts[i]);
      for (uint8_t k = 0; covered && k < covered->count && !broken; ++k) {
        const uint32_t cell = covered->cells[k];
        uint32_t holder = kNoIndex;  // the first in unit order, also of a room booked twice
        for_each_holder(state, model, ResourceKind::Room, *room, cell, [&](uint32_t other) {
          if (holder == kNoIndex) holder = other;
        });
        if (!model.room_allowed[*room].contains(cell))
          broken = refused("room",
                           fill_message("Phòng {} không dùng được vào {}.",
                                        {room_text(judge.project, *m.room), cell_text(model.cells[cell])}));
        else if (holder != kNoIndex)
          broken = refused("clash", fill_message("Phòng {} đã có {} vào {}.",
                                                 {room_text(judge.project, *m.room), judge.unit_text(holder),
                                                  cell_text(model.cells[cell])}));
      }
      if (broken) break;
    }
    place_lesson(state, model, m.unit, starts[i], chosen, log);
  }

  // Every lesson the proposal changes, where it then lies.
  std::vector<uint32_t> changed;
  for (const Moved& m : moved) changed.push_back(m.unit);
  for (const SubstituteTeacher& s : proposal.substitutes) {
    auto found = judge.slot_index.find(s.slot_id);
    if (found == judge.slot_index.end() || judge.slot_unit[found->second] == kNoIndex) {
      if (!broken) broken = refused("slot", kGone, s.slot_id);
      continue;
    }
    if (!holds(changed, judge.slot_unit[found->second])) changed.push_back(judge.slot_unit[found->second]);
  }
  for (size_t i = 0; i < changed.size() && !broken; ++i)
    if (std::optional<RefusingRule> why =
            rule_broken_in_place(judge, changed[i], state.lesson_cell[changed[i]]))
      broken = refused(*why);
  roll_back(state, log, mark);
  if (broken) return *broken;
  ProposalVerdict verdict;
  verdict.accepted = true;
  return verdict;
}

}  // namespace

std::vector<ProposalVerdict> judge_coordination_proposals(
    const ProjectData& project, const std::vector<CoordinationProposal>& proposals) {
  std::vector<ProposalVerdict> verdicts(proposals.size());
  std::map<SubstituteKey, std::vector<size_t>> groups;
  for (size_t i = 0; i < proposals.size(); ++i) {
    SubstituteKey key;
    for (const SubstituteTeacher& s : proposals[i].substitutes) key.emplace_back(s.slot_id, s.teacher_id);
    std::sort(key.begin(), key.end());
    key.erase(std::unique(key.begin(), key.end()), key.end());
    groups[key].push_back(i);
  }
  for (const auto& [key, members] : groups) {
    ProjectData copy;
    const ProjectData* judged = &project;
    if (!key.empty()) {
      copy = project;
      if (std::optional<ProposalVerdict> failed = give_periods(copy, key)) {
        for (size_t i : members) verdicts[i] = *failed;
        continue;
      }
      judged = &copy;
    }
    PlacementJudge judge(*judged);
    for (size_t i : members) verdicts[i] = judge_one(judge, proposals[i]);
  }
  return verdicts;
}

}  // namespace kestrova
