// partial_solve.cpp - the three partial re-solves.
//
// Seeds: subjects 4242, homeroom 9001 (both therefore repeatable), one class
// from the wall clock.  Only the one-class re-solve shuffles and adds cost
// noise; it makes up to 24 attempts until its deadline, tested between
// attempts.
#include "kestrova/solver/partial_solve.hpp"

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

#include "kestrova/records/completeness.hpp"
#include "kestrova/solver/build_model.hpp"
#include "kestrova/solver/build_result.hpp"
#include "kestrova/solver/cheapest_cell.hpp"
#include "kestrova/solver/construction.hpp"
#include "kestrova/solver/ejection_chain.hpp"
#include "kestrova/solver/hard_constraints.hpp"
#include "kestrova/solver/initial_placement.hpp"
#include "kestrova/solver/refused_lessons.hpp"
#include "kestrova/solver/scoring.hpp"
#include "kestrova/solver/slot_cost.hpp"
#include "kestrova/solver/solve_clock.hpp"
#include "kestrova/util/chacha12.hpp"

namespace kestrova {
namespace {

// With constant seeds, the subject and homeroom runs draw the same random numbers for the same
// input.
constexpr uint64_t kSubjectsSeed = 4242;
constexpr uint64_t kHomeroomSeed = 9001;
constexpr uint64_t kClassSeedFallback = 777;
constexpr unsigned kSubjectsDepth = 3;
constexpr unsigned kHomeroomDepth = 3;
constexpr unsigned kClassDepth = 4;
constexpr int kClassAttempts = 24;
// Rounds of retrying the failed units within one attempt; a round can succeed where the last one
// failed because the chains have moved other lessons meanwhile.
constexpr int kClassRepairs = 8;
constexpr int64_t kClassCostNoise = 7;
// An upper cap on the limit the caller asks for, not a default.
constexpr uint64_t kClassMaxSecs = 15;
// Homeroom periods at the start of the week, and on its last day.
constexpr int64_t kFirstPeriodsBonus = 40;
// Bonuses are subtracted from a cell's cost, so they steer the choice among feasible cells but
// never make a forbidden cell allowed.
constexpr int64_t kLastDayBonus = 20;

using SlotKey = std::tuple<std::optional<int64_t>, std::optional<int64_t>, uint8_t, uint8_t, uint8_t>;

// The key joins the lesson's ids with its exact time, so a lock matches only when the same lesson
// sits at the same day, session and period again.
SlotKey key_of(const ScheduleSlot& slot) {
  return {slot.assignment_id, slot.combined_id, slot.day, slot.session, slot.period};
}

std::set<SlotKey> stored_locks(const ProjectData& project) {
  std::set<SlotKey> locks;
  for (const ScheduleSlot& slot : project.schedule_slots) {
    if (slot.is_locked) locks.insert(key_of(slot));
  }
  return locks;
}

// Writes the flag of every slot, clearing as well as setting it. It must therefore run before any
// lock_after step, whose new locks it would wipe out.
void apply_stored_locks(SolveResult& result, const std::set<SlotKey>& locks) {
  for (ScheduleSlot& slot : result.slots) slot.is_locked = locks.count(key_of(slot)) > 0;
}

// The unit must be placed, as its present cell and room are copied into the model. From then on
// the loops that pick units for a re-solve pass it over.
void freeze(LessonUnit& lesson, const PlacementState& state) {
  lesson.fixed = true;
  lesson.fixed_cell = state.lesson_cell[lesson.unit_index];
  lesson.fixed_room = state.room_of(lesson.unit_index);
}

// Units the hard test refused at their stored cells that the re-solve does
// not select: placed anew (the ejection chain moving only units that are
// not fixed) and frozen where they land, like every kept unit outside the
// selection.  `selected` tells the driver's own units.
void place_refused_outside(SolverModel& model, PlacementState& state, const std::vector<uint32_t>& refused,
                           const std::function<bool(const LessonUnit&)>& selected) {
  // Selected units are left out because the drivers handle them themselves, and units already
  // fixed need no new place.
  std::vector<uint32_t> outside;
  for (uint32_t unit : refused)
    if (!model.lessons[unit].fixed && !selected(model.lessons[unit])) outside.push_back(unit);
  if (outside.empty()) return;
  place_refused_lessons(model, state, outside);
  // A unit that found no cell stays unplaced and not fixed; freezing it would record a cell it
  // does not have.
  for (uint32_t unit : outside)
    if (state.placed(unit)) freeze(model.lessons[unit], state);
}

// The cheapest feasible start in cell order (the first of equal costs), or
// else the ejection chain.  `adjust` changes a feasible cell's cost.
bool place_greedily(const SolverModel& model, PlacementState& state, uint32_t unit, unsigned depth,
                    EjectionChain& chain, ChaCha12& random,
                    const std::function<int64_t(uint32_t cell, int64_t cost)>& adjust) {
  // The adjustment is optional: an empty function leaves the cost as it is. It affects this search
  // only and is not handed to the ejection chain, so a unit placed by the chain gets no such
  // preference.
  std::optional<CheapestCell> best = cheapest_free_cell(
      model, state, unit,
      [&](auto consider) {
        model.lessons[unit].allowed_starts.for_each(
            [&](std::size_t cell) { consider(static_cast<uint32_t>(cell)); });
      },
      [&](uint32_t cell, int64_t cost) { return adjust ? adjust(cell, cost) : cost; });
  if (best) {
    // The room comes from the same verdict that found the cell feasible, so cell and room belong
    // together.
    place_lesson(state, model, unit, best->cell, best->verdict.chosen_room());
    return true;
  }
  // Each unit starts with an empty tabu list, so nothing barred during one unit's chain carries
  // over to the next.
  std::vector<uint32_t> tabu;
  return chain.eject_and_place(state, unit, depth, tabu, random);
}

// A unit the re-solve could not place goes back to its stored cell when
// the hard-constraint test still allows it there.
void restore_unplaced(const SolverModel& model, PlacementState& state, const PlacementState& stored,
                      const std::vector<uint32_t>& units) {
  // Each unit is tested against the state as it fills up, so a unit restored earlier can take the
  // place a later one needed. Units without a stored cell are skipped, having nowhere to return
  // to.
  for (uint32_t unit : units) {
    if (state.placed(unit) || !stored.placed(unit)) continue;
    const PlacementVerdict verdict = can_place_lesson(state, model, unit, stored.lesson_cell[unit]);
    if (verdict.placeable())
      place_lesson(state, model, unit, stored.lesson_cell[unit], verdict.chosen_room());
  }
}

// The re-solved state, or the stored one when that places more periods, or
// as many with a strictly lower penalty: a re-solve never saves a timetable
// worse than the one it started from.
const PlacementState& better_of(const SolverModel& model, const PlacementState& solved,
                                const PlacementState& stored, const ScoringConfig& config) {
  // Returns a reference to one of its arguments, so both states must outlive its use. Placed
  // periods come first: a stored state with 31 periods beats a solved one with 30 whatever their
  // penalties. Equal on both counts, the solved state wins.
  const uint64_t solved_placed = placed_periods(model, solved);
  const uint64_t stored_placed = placed_periods(model, stored);
  if (stored_placed != solved_placed) return stored_placed > solved_placed ? stored : solved;
  return evaluate_timetable(model, stored, config).penalty < evaluate_timetable(model, solved, config).penalty
             ? stored
             : solved;
}

}  // namespace

// Freezes everything outside the chosen subjects, lifts the chosen units and places them again one
// by one, then returns the better of the new and the starting state.
SolveResult solve_for_subjects(const ProjectData& project, const std::vector<int64_t>& subject_ids,
                               bool lock_after) {
  const SolveInstant start = SolveClock::now();
  const std::set<SlotKey> locks = stored_locks(project);
  SolverModel model = build_solver_model(project, true, false);
  KeptTimetable kept = build_kept_state(model, project);
  PlacementState state = std::move(kept.state);
  const std::set<int64_t> chosen_ids(subject_ids.begin(), subject_ids.end());
  // One matching subject selects the whole unit, so a lesson that combines several subjects moves
  // as one even if the others were not asked for.
  auto chosen = [&](const LessonUnit& lesson) {
    return std::any_of(lesson.subjects.begin(), lesson.subjects.end(),
                       [&](uint32_t subject) { return chosen_ids.count(project.subjects[subject].id) > 0; });
  };

  for (LessonUnit& lesson : model.lessons) {
    if (!lesson.fixed && !chosen(lesson) && state.placed(lesson.unit_index)) freeze(lesson, state);
  }
  place_refused_outside(model, state, kept.refused, chosen);
  // The copy must be taken after the refused lessons are placed and before the chosen ones are
  // lifted, because it serves both as the fallback cells and as the timetable the result has to
  // beat.
  const PlacementState stored = state;
  std::vector<uint32_t> queue;
  for (LessonUnit& lesson : model.lessons) {
    if (lesson.fixed || !chosen(lesson)) continue;
    // All chosen units leave the timetable before the first is placed again, so they can trade
    // cells among themselves.
    unplace_lesson(state, model, lesson.unit_index);
    queue.push_back(lesson.unit_index);
  }
  ChaCha12 random(kSubjectsSeed);
  sort_by_selection_order(model, queue);
  EjectionChain chain(model);
  for (uint32_t unit : queue) place_greedily(model, state, unit, kSubjectsDepth, chain, random, nullptr);
  // Runs after the whole queue, so a unit goes back to its old cell only if none of the re-placed
  // lessons has made that impossible.
  restore_unplaced(model, state, stored, queue);

  const ScoringConfig config = default_scoring_config();
  SolveResult result =
      build_solve_result(model, better_of(model, state, stored, config), config, elapsed_ms_since(start));
  apply_stored_locks(result, locks);
  // Adds locks on top of the stored ones. It goes by subject and not by what moved, so a chosen
  // lesson that ended up in its old cell is locked as well.
  if (lock_after) {
    for (ScheduleSlot& slot : result.slots) {
      if (slot.assignment_id) {
        auto assignment = std::find_if(project.assignments.begin(), project.assignments.end(),
                                       [&](const Assignment& a) { return a.id == *slot.assignment_id; });
        if (assignment != project.assignments.end() && chosen_ids.count(assignment->subject_id))
          slot.is_locked = true;
      }
      // For a combined lesson one item with a chosen subject locks the slot, the same reading by
      // which the unit was selected.
      if (slot.combined_id) {
        for (const CombinedAssignment& combined : project.combined_assignments) {
          if (combined.id != *slot.combined_id) continue;
          for (const CombinedAssignmentItem& item : combined.items)
            if (chosen_ids.count(item.subject_id)) slot.is_locked = true;
        }
      }
    }
  }
  return result;
}

// Re-solves only the lessons that belong to this class alone. It first completes the stored
// timetable, then makes randomised attempts while periods of the class are still missing, and
// keeps the best state seen.
SolveResult solve_for_class(const ProjectData& project, int64_t class_id, uint64_t time_limit_secs) {
  const SolveInstant start = SolveClock::now();
  const std::set<SlotKey> locks = stored_locks(project);
  SolverModel model = build_solver_model(project, true, false);
  KeptTimetable kept = build_kept_state(model, project);
  const ScoringConfig config = default_scoring_config();
  const std::optional<std::size_t> found_class = model.class_by_id.find(class_id);
  // For an unknown class nothing is re-solved; the stored timetable is returned with its refused
  // lessons placed anew.
  if (!found_class) {
    place_refused_lessons(model, kept.state, kept.refused);
    return build_solve_result(model, kept.state, config, elapsed_ms_since(start));
  }
  const uint32_t class_index = static_cast<uint32_t>(*found_class);
  // Lessons shared with other classes do not qualify, so they are frozen and the other classes
  // keep their timetable.
  auto own = [&](const LessonUnit& lesson) {
    return lesson.classes.size() == 1 && lesson.classes[0] == class_index && !lesson.fixed;
  };

  std::vector<uint32_t> queue;
  for (LessonUnit& lesson : model.lessons) {
    if (own(lesson))
      queue.push_back(lesson.unit_index);
    else if (!lesson.fixed && kept.state.placed(lesson.unit_index))
      freeze(lesson, kept.state);
  }
  place_refused_outside(model, kept.state, kept.refused, own);
  const PlacementState initial = std::move(kept.state);
  // A request of 0 becomes 1 second and a request of 60 becomes 15. The deadline counts from the
  // start of the call, so building the model uses up part of it.
  const uint64_t limit_secs = time_limit_secs == 0 ? 1 : std::min(time_limit_secs, kClassMaxSecs);
  const SolveInstant deadline = start + std::chrono::seconds(limit_secs);
  ChaCha12 random(wall_clock_seed(kClassSeedFallback));
  EjectionChain chain(model);

  // P: placed periods of the units the class takes part in; V: all of them.
  uint64_t class_total = 0;
  // Fixed and shared lessons count here although the re-solve does not move them, so the figures
  // describe the class's whole timetable.
  for (const LessonUnit& lesson : model.lessons) {
    if (std::find(lesson.classes.begin(), lesson.classes.end(), class_index) != lesson.classes.end())
      class_total += lesson.periods;
  }
  auto class_placed = [&](const PlacementState& state) {
    uint64_t placed = 0;
    for (const LessonUnit& lesson : model.lessons) {
      if (state.placed(lesson.unit_index) &&
          std::find(lesson.classes.begin(), lesson.classes.end(), class_index) != lesson.classes.end())
        placed += lesson.periods;
    }
    return placed;
  };

  // The first candidate keeps the class's stored cells and only fills in what is missing, though
  // the ejection chain may still move lessons that are not fixed.
  PlacementState best = initial;
  {
    std::vector<uint32_t> missing;
    for (uint32_t unit : queue)
      if (!best.placed(unit)) missing.push_back(unit);
    sort_by_selection_order(model, missing);
    for (uint32_t unit : missing) place_greedily(model, best, unit, kClassDepth, chain, random, nullptr);
  }
  uint64_t best_placed = class_placed(best);
  int64_t best_penalty = evaluate_timetable(model, best, config).penalty;

  std::vector<uint32_t> order, cells, failed, still_failed, tabu;
  // Once every period of the class is placed the search ends, even if a lower penalty could be
  // found. If the completed stored timetable already has them all, no attempt is made.
  for (int attempt = 0; attempt < kClassAttempts && best_placed < class_total && SolveClock::now() < deadline;
       ++attempt) {
    // Each attempt starts from the initial state and not from the best one, so a poor attempt
    // leaves no trace in the next.
    PlacementState state = initial;
    for (uint32_t unit : queue) unplace_lesson(state, model, unit);
    order = queue;
    if (order.size() >= 2) {
      random.shuffle(order);
      sort_by_selection_order(model, order);
    }
    failed.clear();
    for (uint32_t unit : order) {
      candidate_cells(model.lessons[unit], cells);
      // The first of equally cheap cells wins, so shuffling them varies which one that is from
      // attempt to attempt.
      if (cells.size() >= 2) random.shuffle(cells);
      // This name hides the outer `best`: inside the loop it is the cheapest cell for one unit,
      // not the best timetable so far.
      std::optional<CheapestCell> best = cheapest_free_cell(
          model, state, unit,
          [&](auto consider) {
            for (uint32_t cell : cells) consider(cell);
          },
          [&](uint32_t, int64_t cost) { return cost + random.uniform_int(0, kClassCostNoise); });
      if (best) {
        place_lesson(state, model, unit, best->cell, best->verdict.chosen_room());
        continue;
      }
      tabu.clear();
      if (!chain.eject_and_place(state, unit, kClassDepth, tabu, random)) failed.push_back(unit);
    }
    // Each round works on the units the last one left over and stops early when none remain.
    for (int repair = 0; repair < kClassRepairs && !failed.empty(); ++repair) {
      if (failed.size() >= 2) random.shuffle(failed);
      still_failed.clear();
      for (uint32_t unit : failed) {
        tabu.clear();
        if (!chain.eject_and_place(state, unit, kClassDepth, tabu, random)) still_failed.push_back(unit);
      }
      // The swap hands the leftovers to the next round and reuses both buffers; the old list is
      // cleared when that round begins.
      failed.swap(still_failed);
    }
    // Only now do leftovers return to their stored cells, as doing it earlier would block cells
    // the repair rounds could use.
    restore_unplaced(model, state, initial, failed);
    const uint64_t placed = class_placed(state);
    const int64_t penalty = evaluate_timetable(model, state, config).penalty;
    // More placed periods win outright, and the penalty only decides between equals. With 28
    // periods placed so far, an attempt with 29 is taken even at a higher penalty.
    if (placed > best_placed || (placed == best_placed && penalty < best_penalty)) {
      best = std::move(state);
      best_placed = placed;
      best_penalty = penalty;
    }
  }

  SolveResult result = build_solve_result(model, best, config, elapsed_ms_since(start));
  apply_stored_locks(result, locks);
  // Replaces the figures for the whole timetable with those of this class, in line with the filter
  // on unplaced items below.
  set_placement_figures(result, best_placed, class_total);
  std::set<int64_t> class_assignments, class_combined;
  for (const Assignment& assignment : project.assignments)
    if (assignment.class_id == class_id) class_assignments.insert(assignment.id);
  for (const CombinedAssignment& combined : project.combined_assignments) {
    // Takes in any combined lesson with an item of this class, including those shared with other
    // classes that the re-solve itself left frozen.
    for (const CombinedAssignmentItem& item : combined.items)
      if (item.class_id == class_id) class_combined.insert(combined.id);
  }
  // Keeps the unplaced items of this class only; an item with neither id is dropped as well.
  std::erase_if(result.unplaced_items, [&](const UnplacedItem& item) {
    const bool own = (item.assignment_id && class_assignments.count(*item.assignment_id)) ||
                     (item.combined_id && class_combined.count(*item.combined_id));
    return !own;
  });
  return result;
}

// Places homeroom lessons that have no cell yet. Those already placed are not lifted, unlike in
// the subject re-solve, so it fills gaps and does not rearrange the week.
SolveResult solve_for_homeroom(const ProjectData& project, bool prefer_edge_periods, bool lock_after) {
  const SolveInstant start = SolveClock::now();
  const std::set<SlotKey> locks = stored_locks(project);
  SolverModel model = build_solver_model(project, true, false);
  KeptTimetable kept = build_kept_state(model, project);
  PlacementState state = std::move(kept.state);

  std::set<int64_t> homeroom;
  for (const Assignment& assignment : project.assignments) {
    // An assignment without a teacher is skipped before the comparison, so a missing teacher is
    // never matched with a class's homeroom teacher.
    if (!assignment.teacher_id) continue;
    for (const SchoolClass& school_class : project.classes) {
      if (school_class.id == assignment.class_id &&
          school_class.homeroom_teacher_id == assignment.teacher_id) {
        homeroom.insert(assignment.id);
        break;
      }
    }
  }
  // A unit without an assignment id, such as a purely combined one, does not count as homeroom and
  // is frozen with the rest if placed.
  auto homeroom_unit = [&](const LessonUnit& lesson) {
    return lesson.assignment_id && homeroom.count(*lesson.assignment_id) > 0;
  };
  for (LessonUnit& lesson : model.lessons) {
    if (!lesson.fixed && !homeroom_unit(lesson) && state.placed(lesson.unit_index)) freeze(lesson, state);
  }
  place_refused_outside(model, state, kept.refused, homeroom_unit);
  const PlacementState stored = state;
  std::vector<uint32_t> queue;
  // Placed homeroom units stay out of the queue but are not frozen either, so an ejection chain
  // may still shift them to make room.
  for (LessonUnit& lesson : model.lessons) {
    if (!lesson.fixed && homeroom_unit(lesson) && !state.placed(lesson.unit_index))
      queue.push_back(lesson.unit_index);
  }
  ChaCha12 random(kHomeroomSeed);
  EjectionChain chain(model);
  // Without the test for zero days the subtraction would end up as day 255 in the narrow type.
  const uint8_t last_day = static_cast<uint8_t>(model.days_per_week == 0 ? 0 : model.days_per_week - 1);
  std::function<int64_t(uint32_t, int64_t)> adjust;
  if (prefer_edge_periods) {
    adjust = [&](uint32_t cell, int64_t cost) {
      const CellCoord& at = model.cells[cell];
      // The bonuses add up. A cost of 100 becomes 60 for periods 0 and 1 on day 0 and 80 on the
      // last day; in a one-day week such an early cell gets both and falls to 40.
      if (at.day == 0 && at.period <= 1) cost -= kFirstPeriodsBonus;
      if (at.day == last_day) cost -= kLastDayBonus;
      return cost;
    };
  }
  // No restoring step follows, since every queued unit was without a cell in the stored state too.
  for (uint32_t unit : queue) place_greedily(model, state, unit, kHomeroomDepth, chain, random, adjust);

  const ScoringConfig config = default_scoring_config();
  SolveResult result =
      build_solve_result(model, better_of(model, state, stored, config), config, elapsed_ms_since(start));
  apply_stored_locks(result, locks);
  // Locks each slot of a homeroom assignment, including those that were placed before the run.
  if (lock_after) {
    for (ScheduleSlot& slot : result.slots)
      if (slot.assignment_id && homeroom.count(*slot.assignment_id)) slot.is_locked = true;
  }
  return result;
}

}  // namespace kestrova
