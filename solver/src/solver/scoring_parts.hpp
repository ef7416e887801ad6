// scoring_parts.hpp - the penalty of a timetable taken apart by who bears it.
//
// The total penalty of evaluate_timetable is a sum of parts that each read
// one teacher's, one class's or one lesson group's cells only: a teacher's
// terms see the teacher's lessons (and their rooms' locations), a class's
// terms the class's lessons, a double requirement the cells of its lesson
// group, the perturbation term one unit.  A move then changes only the parts
// of the teachers, classes and groups of the units it moves, which is what
// lets the annealing score a move by recomputing those parts alone.
//
// Internal to the solver: the scorer defines these next to the terms they
// add up, and the score ledger keeps one value per part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kestrova/records/solver_settings.hpp"
#include "kestrova/solver/placement_state.hpp"
#include "kestrova/solver/solver_model.hpp"

namespace kestrova::scoring_parts {

// Buffers of the part functions, sized for one model; one per worker.
class PartScratch {
 public:
  explicit PartScratch(const SolverModel& model);
  ~PartScratch();
  PartScratch(const PartScratch&) = delete;
  PartScratch& operator=(const PartScratch&) = delete;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Every term of one teacher.
int64_t teacher_part(const SolverModel& model, const PlacementState& state, const ScoringConfig& config,
                     std::size_t teacher, PartScratch& scratch);

// Every term of one class's pass (0 with the class pass switched off),
// including the neighbour-day term of the subjects the class leads.
int64_t class_part(const SolverModel& model, const PlacementState& state, const ScoringConfig& config,
                   std::size_t class_index, PartScratch& scratch);

// The double-period terms of the requirements that share one lesson group,
// named by the group's first requirement (model.requirement_group).
int64_t double_group_part(const SolverModel& model, const PlacementState& state, uint32_t group,
                          PartScratch& scratch);

// The perturbation term of one unit.
int64_t perturbation_part(const SolverModel& model, const PlacementState& state, std::size_t unit);

}  // namespace kestrova::scoring_parts
