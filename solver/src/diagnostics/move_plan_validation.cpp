// move_plan_validation.cpp - a found plan judged by the solver's hard test.
//
// The chain search finds candidate plans with its own quick clash tests;
// whether a plan keeps the timetable's hard rules is then asked of the same
// test the solver and the grid use.  Every lesson the plan moves is taken
// out, then put at its final cell in the order of the plan, each one tested
// against the timetable as it stands by then, so that every pair of lessons
// and every count is judged once with all the moves made.  A rule that
// refuses a step is the plan's broken constraint with the rule's own label;
// a plan whose step clashes with another lesson, or breaks a rule the
// swap command cannot lift, is not offered at all.  Found rules are lifted
// as the swap command will store them, and the plan judged again.
#include <algorithm>
#include <memory>

#include "kestrova/diagnostics/placement_judge.hpp"
#include "kestrova/diagnostics/rule_lift.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "move_plan_data.hpp"

namespace kestrova::diagnostics {
namespace {

bool same_entry(const BrokenConstraint& a, const BrokenConstraint& b) {
  return a.kind == b.kind && a.record_id == b.record_id && a.field == b.field;
}

struct Step {
  uint32_t unit = kNoIndex;
  uint32_t start = kNoIndex;
};

// Each moved unit and its final start cell, in the order the plan first
// moves it; nothing when a move splits a double period or leaves the week.
std::optional<std::vector<Step>> final_starts(const PlacementJudge& judge, const PlannerData& data,
                                              const std::vector<ChainStep>& chain) {
  std::vector<Step> steps;
  std::vector<std::pair<size_t, uint32_t>> final_cell;  // stored slot index -> cell
  for (const ChainStep& step : chain) {
    auto found = judge.slot_index.find(data.slots[step.slot].slot_id);
    if (found == judge.slot_index.end()) return std::nullopt;
    const uint32_t cell = judge_cell(judge, step.cell.day, step.cell.session, step.cell.period);
    const uint32_t unit = judge.slot_unit[found->second];
    if (cell == kNoIndex || unit == kNoIndex) return std::nullopt;
    auto kept = std::find_if(final_cell.begin(), final_cell.end(),
                             [&](const auto& entry) { return entry.first == found->second; });
    if (kept == final_cell.end())
      final_cell.emplace_back(found->second, cell);
    else
      kept->second = cell;
    if (std::none_of(steps.begin(), steps.end(), [&](const Step& s) { return s.unit == unit; }))
      steps.push_back({unit, kNoIndex});
  }
  for (Step& step : steps) {
    const std::vector<size_t>& slots = judge.unit_slots[step.unit];
    std::vector<uint32_t> cells;
    for (size_t index : slots) {
      auto moved = std::find_if(final_cell.begin(), final_cell.end(),
                                [&](const auto& entry) { return entry.first == index; });
      if (moved != final_cell.end()) {
        cells.push_back(moved->second);
        continue;
      }
      const ScheduleSlot& stored = judge.project.schedule_slots[index];
      cells.push_back(judge_cell(judge, stored.day, stored.session, stored.period));
    }
    std::sort(cells.begin(), cells.end());
    if (cells.empty()) return std::nullopt;
    if (cells.size() == 2 && judge.model.next_cell[cells[0]] != cells[1]) return std::nullopt;
    step.start = cells[0];
  }
  return steps;
}

// The rules the plan's steps break, in plan order without repeats; nothing
// when the plan cannot be offered.
std::optional<std::vector<BrokenConstraint>> steps_broken(PlacementJudge& judge,
                                                          const std::vector<Step>& steps) {
  SolverModel& model = judge.model;
  PlacementUndoLog log;
  const PlacementUndoLog::Mark mark = log.mark();
  std::vector<std::optional<uint32_t>> rooms;
  for (const Step& step : steps) {
    std::optional<RemovedPlacement> removed = unplace_lesson(judge.state, model, step.unit, log);
    rooms.push_back(removed ? removed->room : std::nullopt);
  }
  std::vector<BrokenConstraint> broken;
  bool offered = true;
  for (size_t i = 0; i < steps.size() && offered; ++i) {
    const Step& step = steps[i];
    std::optional<RefusingRule> why = refusing_rule(judge, step.unit, step.start);
    std::optional<uint32_t> room = rooms[i];
    if (!why) {
      room = can_place_lesson(judge.state, model, step.unit, step.start).chosen_room();
    } else if (why->kind == RefusingRule::Kind::Clash || !rule_can_be_lifted(why->entry)) {
      offered = false;
    } else if (std::none_of(broken.begin(), broken.end(),
                            [&](const BrokenConstraint& kept) { return same_entry(kept, why->entry); })) {
      broken.push_back(why->entry);
    }
    place_lesson(judge.state, model, step.unit, step.start, room, log);
  }
  roll_back(judge.state, log, mark);
  if (!offered) return std::nullopt;
  return broken;
}

// The timetable the plan leaves: the stored one with each moved row at its
// final cell.
std::vector<ScheduleSlot> planned_timetable(const PlannerData& data, const std::vector<ChainStep>& chain) {
  std::vector<ScheduleSlot> timetable = data.project.schedule_slots;
  for (const ChainStep& step : chain)
    for (ScheduleSlot& slot : timetable)
      if (slot.id == data.slots[step.slot].slot_id) {
        slot.day = step.cell.day;
        slot.session = step.cell.session;
        slot.period = step.cell.period;
      }
  return timetable;
}

}  // namespace

bool judge_move_plan(PlacementJudge& judge, const PlannerData& data, const std::vector<ChainStep>& chain,
                     MovePreview& plan) {
  // The test names one rule per refused step; a step may break several.
  // Each found rule is lifted as the swap command would lift it and the
  // plan judged again, until no step breaks anything more.
  constexpr int kMostRounds = 8;
  std::vector<BrokenConstraint> all;
  std::unique_ptr<ProjectData> relaxed;
  std::unique_ptr<PlacementJudge> relaxed_judge;
  PlacementJudge* current = &judge;
  for (int round = 0;; ++round) {
    if (round == kMostRounds) return false;
    std::optional<std::vector<Step>> steps = final_starts(*current, data, chain);
    if (!steps) return false;
    std::optional<std::vector<BrokenConstraint>> broken = steps_broken(*current, *steps);
    if (!broken) return false;
    // Lifting an assignment's own session lets its subject's session rule
    // apply to it instead: its periods the plan leaves are judged again too.
    for (uint32_t unit = 0; relaxed_judge && unit < current->model.lessons.size(); ++unit) {
      const LessonUnit& lesson = current->model.lessons[unit];
      if (!lesson.assignment_id || !current->state.placed(unit)) continue;
      const bool lifted = std::any_of(all.begin(), all.end(), [&](const BrokenConstraint& e) {
        return e.kind == "assignment_session" && e.record_id == *lesson.assignment_id;
      });
      if (!lifted || std::any_of(steps->begin(), steps->end(), [&](const Step& s) { return s.unit == unit; }))
        continue;
      std::optional<RefusingRule> why =
          rule_broken_in_place(*current, unit, current->state.lesson_cell[unit]);
      if (!why) continue;
      if (why->kind == RefusingRule::Kind::Clash || !rule_can_be_lifted(why->entry)) return false;
      broken->push_back(why->entry);
    }
    bool more = false;
    for (const BrokenConstraint& entry : *broken) {
      if (std::any_of(all.begin(), all.end(),
                      [&](const BrokenConstraint& kept) { return same_entry(kept, entry); }))
        continue;
      all.push_back(entry);
      more = true;
    }
    if (!more) break;
    relaxed = std::make_unique<ProjectData>(data.project);
    const std::vector<ScheduleSlot> timetable = planned_timetable(data, chain);
    for (const BrokenConstraint& entry : all) lift_rule(*relaxed, timetable, entry);
    relaxed_judge = std::make_unique<PlacementJudge>(*relaxed);
    current = relaxed_judge.get();
  }
  std::optional<std::vector<BrokenConstraint>> broken = std::move(all);

  // The soft notes of the description stay after the rules' labels.
  std::vector<std::string> notes;
  for (const std::string& warning : plan.warnings)
    if (warning.starts_with("Lưu ý mềm")) notes.push_back(warning);
  plan.broken_constraints = std::move(*broken);
  plan.warnings.clear();
  for (const BrokenConstraint& entry : plan.broken_constraints) plan.warnings.push_back(entry.message);
  for (std::string& note : notes)
    if (std::find(plan.warnings.begin(), plan.warnings.end(), note) == plan.warnings.end())
      plan.warnings.push_back(std::move(note));
  return true;
}

}  // namespace kestrova::diagnostics
