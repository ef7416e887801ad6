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
// swap command cannot lift, is not offered at all.
#include <algorithm>
#include <memory>
#include <set>

#include "kestrova/diagnostics/placement_judge.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "move_plan_data.hpp"

namespace kestrova::diagnostics {
namespace {

// The rules apply_swap_with_constraints_cmd knows how to lift.
bool liftable(const BrokenConstraint& entry) {
  static const std::set<std::string> kTeacherFields = {"max_days_per_week",
                                                       "max_periods_per_day",
                                                       "one_session_per_day",
                                                       "max_morning_sessions",
                                                       "max_afternoon_sessions",
                                                       "max_sessions_per_week",
                                                       "gap_between_locations",
                                                       "no_two_location_moves",
                                                       "max_periods_per_session",
                                                       "max_consecutive_periods",
                                                       "one_location_per_session",
                                                       "max_lesson_plans_per_session",
                                                       "max_periods_per_session_per_class",
                                                       "no_morning_last_and_afternoon_first"};
  static const std::set<std::string> kSubjectFields = {"session_only",
                                                       "alternate_days",
                                                       "avoid_double_23",
                                                       "avoid_double_34",
                                                       "avoid_double_days",
                                                       "avoid_double_across_break",
                                                       "max_periods_per_session",
                                                       "max_sessions_per_week",
                                                       "max_morning_periods_per_week",
                                                       "max_afternoon_periods_per_week"};
  if (entry.kind == "blocked_slot" || entry.kind == "class_session" || entry.kind == "assignment_session")
    return true;
  if (entry.kind == "teacher_constraint") return entry.field && kTeacherFields.count(*entry.field);
  if (entry.kind == "subject_constraint") return entry.field && kSubjectFields.count(*entry.field);
  return false;
}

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
std::optional<std::vector<BrokenConstraint>> steps_broken(PlacementJudge& judge, const std::vector<Step>& steps) {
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
    } else if (why->kind == RefusingRule::Kind::Clash || !liftable(why->entry)) {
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


// The project with the entries lifted the way the swap command lifts them.
void lift_entries(ProjectData& project, const std::vector<BrokenConstraint>& entries) {
  for (const BrokenConstraint& entry : entries) {
    const std::string field = entry.field.value_or("");
    if (entry.kind == "blocked_slot") {
      std::erase_if(project.blocked_slots, [&](const BlockedSlot& b) { return b.id == entry.record_id; });
    } else if (entry.kind == "class_session") {
      for (SchoolClass& c : project.classes)
        if (c.id == entry.record_id) c.session_mode = "all";
    } else if (entry.kind == "assignment_session") {
      for (Assignment& a : project.assignments)
        if (a.id == entry.record_id) a.session_pref = "any";
    } else if (entry.kind == "teacher_constraint") {
      for (TeacherConstraint& row : project.teacher_constraints) {
        if (row.teacher_id != entry.record_id) continue;
        if (field == "max_days_per_week") row.max_days_per_week.reset();
        if (field == "max_periods_per_day") row.max_periods_per_day.reset();
        if (field == "max_morning_sessions") row.max_morning_sessions.reset();
        if (field == "max_afternoon_sessions") row.max_afternoon_sessions.reset();
        if (field == "max_sessions_per_week") row.max_sessions_per_week.reset();
        if (field == "max_periods_per_session") row.max_periods_per_session.reset();
        if (field == "max_consecutive_periods") row.max_consecutive_periods.reset();
        if (field == "max_lesson_plans_per_session") row.max_lesson_plans_per_session.reset();
        if (field == "max_periods_per_session_per_class") row.max_periods_per_session_per_class.reset();
        if (field == "one_session_per_day") row.one_session_per_day = false;
        if (field == "gap_between_locations") row.gap_between_locations = false;
        if (field == "no_two_location_moves") row.no_two_location_moves = false;
        if (field == "one_location_per_session") row.one_location_per_session = false;
        if (field == "no_morning_last_and_afternoon_first") row.no_morning_last_and_afternoon_first = false;
      }
    } else if (entry.kind == "subject_constraint") {
      for (SubjectConstraint& row : project.subject_constraints) {
        if (row.id != entry.record_id) continue;
        if (field == "session_only") row.session_only = "any";
        if (field == "alternate_days") row.alternate_days = false;
        if (field == "avoid_double_23") row.avoid_double_23 = false;
        if (field == "avoid_double_34") row.avoid_double_34 = false;
        if (field == "avoid_double_days") row.avoid_double_days.clear();
        if (field == "avoid_double_across_break") row.avoid_double_across_break = false;
        if (field == "max_periods_per_session") row.max_periods_per_session.reset();
        if (field == "max_sessions_per_week") row.max_sessions_per_week.reset();
        if (field == "max_morning_periods_per_week") row.max_morning_periods_per_week.reset();
        if (field == "max_afternoon_periods_per_week") row.max_afternoon_periods_per_week.reset();
      }
    }
  }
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
      std::optional<RefusingRule> why = rule_broken_in_place(*current, unit, current->state.lesson_cell[unit]);
      if (!why) continue;
      if (why->kind == RefusingRule::Kind::Clash || !liftable(why->entry)) return false;
      broken->push_back(why->entry);
    }
    bool more = false;
    for (const BrokenConstraint& entry : *broken) {
      if (std::any_of(all.begin(), all.end(), [&](const BrokenConstraint& kept) { return same_entry(kept, entry); }))
        continue;
      all.push_back(entry);
      more = true;
    }
    if (!more) break;
    relaxed = std::make_unique<ProjectData>(data.project);
    lift_entries(*relaxed, all);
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
